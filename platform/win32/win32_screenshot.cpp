// F12: the last presented frame as a PNG in the working directory, beside the records,
// encoded by the Windows Imaging Component.
#include <wincodec.h>

#include <string>
#include <vector>

#include "platform/desktop/screenshot_name.h"
#include "platform/kernel_files.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_com.h"

namespace {
// The picture as rows of blue, green, red bytes, the PNG encoder's own 24-bit order.
std::vector<BYTE> rows_bgr(const std::vector<std::uint32_t>& frame) {
  // Each pixel's low byte is written as blue, the next as green and the third as red, and the top
  // byte is dropped: 0x00AABBCC gives CC, BB, AA. Rows follow one another with no padding, which
  // matches the width * 3 stride that png_encode passes to WritePixels.
  std::vector<BYTE> bytes;
  bytes.reserve(frame.size() * 3);
  for (std::uint32_t pixel : frame) {
    bytes.push_back(static_cast<BYTE>(pixel));
    bytes.push_back(static_cast<BYTE>(pixel >> 8));
    bytes.push_back(static_cast<BYTE>(pixel >> 16));
  }
  return bytes;
}

// Builds the chain factory, stream on the file, PNG encoder, then one frame, and returns false at
// the first failing step. Each pointer goes into a ComHeld right after it is obtained, before any
// later step can return.
bool png_encode(const wchar_t* name, std::vector<BYTE>& pixels, UINT width, UINT height) {
  IWICImagingFactory* made = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(&made))))
    return false;
  ComHeld<IWICImagingFactory> factory(made);
  IWICStream* opened = nullptr;
  if (FAILED(factory->CreateStream(&opened))) return false;
  ComHeld<IWICStream> stream(opened);
  IWICBitmapEncoder* encoding = nullptr;
  // The || short-circuits, so no encoder is created when the file cannot be opened for writing.
  if (FAILED(stream->InitializeFromFilename(name, GENERIC_WRITE)) ||
      FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoding)))
    return false;
  ComHeld<IWICBitmapEncoder> encoder(encoding);
  IWICBitmapFrameEncode* framing = nullptr;
  if (FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(&framing, nullptr)))
    return false;
  ComHeld<IWICBitmapFrameEncode> frame(framing);
  // SetPixelFormat may replace the requested format with one the encoder supports, so the
  // IsEqualGUID check stops the write unless 24-bit BGR was kept. The frame must be committed
  // before the encoder.
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  return SUCCEEDED(frame->Initialize(nullptr)) && SUCCEEDED(frame->SetSize(width, height)) &&
         SUCCEEDED(frame->SetPixelFormat(&format)) &&
         IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) &&
         SUCCEEDED(frame->WritePixels(height, width * 3, static_cast<UINT>(pixels.size()),
                                      pixels.data())) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}
}  // namespace

void Win32Backend::screenshot_save() const {
  // Nothing is written with no frame yet, without COM, or while file writes are refused.
  if (frame_.empty() || !com_ || kernel_file_writes_refused()) return;
  const std::string name = screenshot_name_free();
  // An empty name means no free screenshot name was found.
  if (name.empty()) return;
  std::vector<BYTE> pixels = rows_bgr(frame_);
  // Widening each char on its own gives the right wide name only for ASCII text.
  const std::wstring wide(name.begin(), name.end());  // ASCII
  // A failure can leave a partly written file, so the name is deleted whenever encoding fails.
  if (!png_encode(wide.c_str(), pixels, static_cast<UINT>(frame_width_),
                  static_cast<UINT>(frame_height_)))
    DeleteFileW(wide.c_str());  // no half-written picture left behind
}
