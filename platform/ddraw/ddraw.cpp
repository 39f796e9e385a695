// The DirectDraw object: cooperative level and the exclusive window's activation, display
// modes and their pixel formats, surface and palette creation, presentation of the primary.
#include "platform/ddraw/ddraw_private.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>
#include <utility>

#include "platform/backend.h"
#include "platform/fault.h"
#include "platform/user/user_private.h"

namespace {
// Largest width or height accepted for a display mode or an off-screen surface; SetDisplayMode and
// CreateSurface reject any side outside 1..16384.
constexpr int max_side = 16384;

// Depths 15 and 16 both store 16-bit pixels and differ only in their masks (5-5-5 against 5-6-5).
// Depth 8 has no masks because its pixels index a palette. Any unlisted depth falls to the 32-bit
// format.
PixelFormat default_mode_format(int depth) {
  switch (depth) {
    case 8: return {8, 0, 0, 0};
    case 15: return {16, 0x7C00, 0x03E0, 0x001F};
    case 16: return {16, 0xF800, 0x07E0, 0x001F};
    case 24: return {24, 0xFF0000, 0x00FF00, 0x0000FF};
    default: return {32, 0xFF0000, 0x00FF00, 0x0000FF};
  }
}

// Indexed directly by bit depth, so only the slots for 8, 15, 16, 24 and 32 are filled. It is
// built on first use and then rewritten by directdraw_mode_format_set and
// directdraw_mode_formats_reset.
std::array<PixelFormat, 33>& mode_formats() {
  static std::array<PixelFormat, 33> formats = [] {
    std::array<PixelFormat, 33> all{};
    for (int depth : {8, 15, 16, 24, 32}) all[depth] = default_mode_format(depth);
    return all;
  }();
  return formats;
}

// Also guards directdraw_mode_format_set, so it can never write a table slot outside the five
// depths.
bool mode_depth_supported(DWORD bits) {
  return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// Searched in order by QueryInterface; each GUID appears at most once because
// directdraw_interface_register replaces an existing entry.
std::vector<std::pair<GUID, DirectDrawInterfaceFactory>>& interface_factories() {
  static std::vector<std::pair<GUID, DirectDrawInterfaceFactory>> factories;
  return factories;
}

// Deactivation of the exclusive window loses the video memory, after the window
// procedure has seen the message (so it can still copy surfaces aside).
class ExclusiveWatcher final : public WindowWatcher {
 public:
  explicit ExclusiveWatcher(IDirectDraw7* owner) : owner_(owner) {}
  // Only WM_ACTIVATE matters: a low word of WA_INACTIVE means deactivation, and any other value
  // counts as activation.
  void window_message(HWND, UINT message, WPARAM wparam, LPARAM) override {
    if (message == WM_ACTIVATE)
      DirectDrawPrivate::activation_changed(*owner_, LOWORD(wparam) != WA_INACTIVE);
  }

 private:
  // The object whose destructor deletes this watcher.
  IDirectDraw7* owner_;
};

// One 0x00RRGGBB value from a pixel of a masked format: each channel scaled to 8 bits.
std::uint32_t channel_to_8(std::uint32_t pixel, std::uint32_t mask) {
  // A channel the format lacks reads as 0, which also keeps the division below away from a zero
  // max.
  if (!mask) return 0;
  // max is the channel's largest field value; for example, mask 0x07E0 shifts by 5 and gives max
  // 63.
  const std::uint32_t max = mask >> std::countr_zero(mask);
  // Rounds to the nearest level. Under mask 0x07E0, a field of 32 gives (32*255+31)/63 = 130, and
  // a full 63 gives 255.
  return (((pixel & mask) >> std::countr_zero(mask)) * 255 + max / 2) / max;
}

// Assembles 1 to 4 bytes little-endian without reading past the pixel; for example, bytes 0x11
// 0x22 0x33 give 0x332211.
std::uint32_t pixel_load(const std::uint8_t* at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return v;
}

// Requires an exact match, so a 32-bit mode configured with other masks goes through the general
// per-channel conversion.
bool is_default_32(const PixelFormat& f) {
  return f.bits == 32 && f.red_mask == 0xFF0000 && f.green_mask == 0xFF00 && f.blue_mask == 0xFF;
}

bool is_backend_layout(const PixelBuffer& buffer) {
  // Rows must also be tightly packed, because the backend receives the pixels as one contiguous
  // width*height array.
  return is_default_32(buffer.format) && buffer.pitch == buffer.width * 4;
}

void convert_row(const std::uint8_t* row, std::uint32_t* out, int width, const PixelFormat& f,
                 const IDirectDrawPalette* palette) {
  if (is_default_32(f)) {
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(row);
    // Drops the top byte so the output is 0x00RRGGBB whatever those bits hold.
    for (int x = 0; x < width; ++x) out[x] = pixels[x] & 0xFFFFFF;
    return;
  }
  // Formats for depth 15 are stored with 16 bits, so they take 2 bytes here as well.
  const int bytes = f.bits / 8;
  for (int x = 0; x < width; ++x) {
    const std::uint32_t v = pixel_load(row + x * bytes, bytes);
    if (f.bits == 8) {
      // An 8-bit load keeps v within 0..255, inside the 256-entry palette.
      const PALETTEENTRY* e = palette ? &DirectDrawPrivate::palette_entries(*palette)[v] : nullptr;
      // Without a palette, the index is shown as a grey level; for example, 0x40 becomes 0x404040.
      out[x] = e ? (e->peRed << 16 | e->peGreen << 8 | e->peBlue) : (v << 16 | v << 8 | v);
    } else {
      out[x] = channel_to_8(v, f.red_mask) << 16 | channel_to_8(v, f.green_mask) << 8 |
               channel_to_8(v, f.blue_mask);
    }
  }
}
}  // namespace

void directdraw_mode_format_set(int depth, const PixelFormat& format) {
  // Other depths are ignored. The change affects only later SetDisplayMode calls, which read the
  // table at that time.
  if (mode_depth_supported(depth)) mode_formats()[depth] = format;
}

void directdraw_mode_formats_reset() {
  for (int depth : {8, 15, 16, 24, 32}) mode_formats()[depth] = default_mode_format(depth);
}

// Replaces the factory of a GUID that is already registered, otherwise appends a new entry.
// QueryInterface answers IID_IDirectDraw7 itself, so a factory registered for it is never called.
void directdraw_interface_register(const GUID& iid, DirectDrawInterfaceFactory factory) {
  for (auto& entry : interface_factories())
    if (entry.first == iid) {
      entry.second = factory;
      return;
    }
  interface_factories().emplace_back(iid, factory);
}

HRESULT DirectDrawCreateEx(GUID* driver, void** object, const GUID& iid, void* outer) {
  // The output is cleared first, so the caller sees null on every later failure.
  if (!object) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  // Accepts only the default driver, no aggregation, and the IDirectDraw7 interface.
  if (driver || outer || !(iid == IID_IDirectDraw7)) return DDERR_INVALIDPARAMS;
  if (fault_should_fail(FaultKey::ddraw_create)) return DDERR_GENERIC;
  *object = new IDirectDraw7();
  return DD_OK;
}

// The display before any mode is set: the picture the backend shows.
IDirectDraw7::IDirectDraw7() : display_width_(800), display_height_(600) {}

IDirectDraw7::~IDirectDraw7() {
  // Detaches the watcher before deleting it, so the window is left with no watcher pointing at the
  // deleted object.
  window_watch(exclusive_window_, nullptr);
  delete watcher_;
}

HRESULT IDirectDraw7::QueryInterface(const GUID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IDirectDraw7) {
    AddRef();
    *object = this;
    return S_OK;
  }
  for (const auto& [known, factory] : interface_factories())
    if (known == iid) return factory(this, object);
  return E_NOINTERFACE;
}

HRESULT IDirectDraw7::SetCooperativeLevel(HWND window, DWORD flags) {
  if (fault_should_fail(FaultKey::ddraw_set_cooperative_level)) return DDERR_GENERIC;
  const bool exclusive = flags & DDSCL_EXCLUSIVE;
  // Exclusive mode needs DDSCL_FULLSCREEN and an existing window. All checks run before anything
  // changes, so a rejected call keeps the previous window watched.
  if (exclusive && (!(flags & DDSCL_FULLSCREEN) || !window_facts(window).exists))
    return DDERR_INVALIDPARAMS;
  if (!exclusive && !(flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
  // Unhooks the previous exclusive window before switching.
  window_watch(exclusive_window_, nullptr);
  exclusive_window_ = exclusive ? window : nullptr;
  if (!exclusive) {
    foreground_ = true;  // a windowed display loses nothing
    return DD_OK;
  }
  // A single watcher is created once and reused for every later exclusive window.
  if (!watcher_) watcher_ = new ExclusiveWatcher(this);
  window_watch(window, watcher_);
  return DD_OK;
}

HRESULT IDirectDraw7::SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refresh_rate,
                                     DWORD) {
  if (fault_should_fail(FaultKey::ddraw_set_display_mode)) return DDERR_GENERIC;
  if (!exclusive_window_) return DDERR_NOEXCLUSIVEMODE;
  // The only refresh rates accepted are 0 and 60.
  if (width < 1 || width > max_side || height < 1 || height > max_side ||
      !mode_depth_supported(bits) || (refresh_rate != 0 && refresh_rate != 60))
    return DDERR_INVALIDMODE;
  const PixelFormat& format = mode_formats()[bits];
  // Setting the same mode again keeps the surfaces. A real change loses them all; for example,
  // going from 16 to 15 keeps 16 bits but changes the red mask.
  const bool same =
      static_cast<int>(width) == display_width_ && static_cast<int>(height) == display_height_ &&
      format.bits == display_format_.bits && format.red_mask == display_format_.red_mask &&
      format.green_mask == display_format_.green_mask;
  if (!same)
    for (IDirectDrawSurface7* surface : surfaces_) surface->lose();
  display_width_ = static_cast<int>(width);
  display_height_ = static_cast<int>(height);
  display_format_ = format;
  return DD_OK;
}

HRESULT IDirectDraw7::GetDisplayMode(DDSURFACEDESC2* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(display_width_);
  desc->dwHeight = static_cast<DWORD>(display_height_);
  desc->ddpfPixelFormat = directdraw_pixel_format(display_format_);
  return DD_OK;
}

HRESULT IDirectDraw7::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface,
                                    void* outer) {
  if (!desc || !surface || outer) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (fault_should_fail(FaultKey::ddraw_create_surface)) return DDERR_OUTOFMEMORY;
  // A description without DDSD_CAPS is treated as a plain off-screen surface.
  const DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : DDSCAPS_OFFSCREENPLAIN;
  // The primary takes the display's size and format, so the width and height checks below apply
  // only to other surfaces.
  if (caps & DDSCAPS_PRIMARYSURFACE) return create_primary(*desc, surface);
  if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) ||
      desc->dwWidth < 1 || desc->dwWidth > max_side || desc->dwHeight < 1 ||
      desc->dwHeight > max_side)
    return DDERR_INVALIDPARAMS;
  // Surfaces use the display's format unless the description gives one.
  PixelFormat format = display_format_;
  if (desc->dwFlags & DDSD_PIXELFORMAT) {
    const DDPIXELFORMAT& asked = desc->ddpfPixelFormat;
    // 15 is a mode depth only; an explicit format must give 16 bits with 5-5-5 masks, which are
    // then taken as given.
    if (!mode_depth_supported(asked.dwRGBBitCount) || asked.dwRGBBitCount == 15)
      return DDERR_INVALIDPIXELFORMAT;
    format = {static_cast<int>(asked.dwRGBBitCount), asked.dwRBitMask, asked.dwGBitMask,
              asked.dwBBitMask};
  }
  // Every surface not asked for in system memory is marked as video memory.
  const DWORD memory = (caps & DDSCAPS_SYSTEMMEMORY) ? 0 : DDSCAPS_VIDEOMEMORY;
  // A failed allocation leaves *surface null and returns DDERR_OUTOFMEMORY.
  try {
    *surface = new IDirectDrawSurface7(this, caps | memory, static_cast<int>(desc->dwWidth),
                                       static_cast<int>(desc->dwHeight), format);
  } catch (const std::bad_alloc&) {
    return DDERR_OUTOFMEMORY;
  }
  return DD_OK;
}

HRESULT IDirectDraw7::create_primary(const DDSURFACEDESC2& desc, IDirectDrawSurface7** surface) {
  const DWORD asked = desc.ddsCaps.dwCaps;
  const bool flipping = asked & DDSCAPS_FLIP;
  // One primary per object; surface_gone clears primary_ so another can be created.
  if (primary_) return DDERR_PRIMARYSURFACEALREADYEXISTS;
  if (flipping && !exclusive_window_) return DDERR_NOEXCLUSIVEMODE;
  // A flipping chain needs DDSCAPS_COMPLEX and exactly one back buffer.
  if (flipping && (!(asked & DDSCAPS_COMPLEX) || !(desc.dwFlags & DDSD_BACKBUFFERCOUNT) ||
                   desc.dwBackBufferCount != 1))
    return DDERR_INVALIDPARAMS;
  // Both buffers share the flip, complex and 3D caps and are marked as video memory.
  const DWORD shared =
      (asked & (DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE)) | DDSCAPS_VIDEOMEMORY;
  try {
    auto* front =
        new IDirectDrawSurface7(this, shared | DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER,
                                display_width_, display_height_, display_format_);
    if (flipping) {
      try {
        front->back_buffer_ = new IDirectDrawSurface7(
            this, shared | DDSCAPS_BACKBUFFER, display_width_, display_height_, display_format_);
      } catch (const std::bad_alloc&) {
        // Releases the front buffer before rethrowing to the outer catch, so a failed back buffer
        // leaks nothing and primary_ stays null.
        front->Release();
        throw;
      }
    }
    // Set only after both buffers exist.
    primary_ = front;
    *surface = front;
  } catch (const std::bad_alloc&) {
    return DDERR_OUTOFMEMORY;
  }
  return DD_OK;
}

HRESULT IDirectDraw7::CreatePalette(DWORD flags, const PALETTEENTRY* entries,
                                    IDirectDrawPalette** palette, void* outer) {
  // Only 8-bit palettes; all 256 entries are read from entries.
  if (!palette || !entries || outer || !(flags & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
  *palette = nullptr;
  if (fault_should_fail(FaultKey::ddraw_create_palette)) return DDERR_OUTOFMEMORY;
  *palette = new IDirectDrawPalette();
  (*palette)->SetEntries(0, 0, 256, entries);
  return DD_OK;
}

HRESULT IDirectDraw7::RestoreAllSurfaces() {
  HRESULT result = DD_OK;
  // Tries every surface even after one fails, and reports the last failure's code.
  for (IDirectDrawSurface7* surface : surfaces_) {
    const HRESULT restored = surface->Restore();
    if (FAILED(restored)) result = restored;
  }
  return result;
}

void IDirectDraw7::activation_changed(bool active) {
  foreground_ = active;
  // Activation only records the state; surfaces stay lost until restored.
  if (active) return;
  for (IDirectDrawSurface7* surface : surfaces_) surface->lose();
}

void IDirectDraw7::surface_gone(IDirectDrawSurface7* surface) {
  std::erase(surfaces_, surface);
  // Clearing primary_ allows a new primary to be created.
  if (primary_ == surface) primary_ = nullptr;
}

void IDirectDraw7::present(IDirectDrawSurface7& primary) {
  Backend* backend = backend_current();
  // With no backend, nothing is shown.
  if (!backend) return;
  const PixelBuffer buffer = primary.pixel_buffer();
  // The usual 32-bit mode already is the backend's layout: hand it over without a copy.
  if (is_backend_layout(buffer)) {
    backend->present(reinterpret_cast<const std::uint32_t*>(buffer.pixels), buffer.width,
                     buffer.height);
    return;
  }
  // frame_ is reused between frames and resized to the surface. Its rows are packed width pixels
  // apart, while the source rows step by pitch.
  frame_.resize(static_cast<std::size_t>(buffer.width) * buffer.height);
  for (int y = 0; y < buffer.height; ++y)
    convert_row(buffer.pixels + static_cast<std::size_t>(y) * buffer.pitch,
                frame_.data() + static_cast<std::size_t>(y) * buffer.width, buffer.width,
                buffer.format, primary.palette_);
  backend->present(frame_.data(), buffer.width, buffer.height);
}

HRESULT IDirectDrawPalette::GetEntries(DWORD, DWORD base, DWORD count, PALETTEENTRY* entries) {
  // base is checked first, so 256 - base cannot wrap. For example, base 250 allows a count of up
  // to 6, and a count of 7 is rejected.
  if (!entries || base > 256 || count > 256 - base) return DDERR_INVALIDPARAMS;
  std::copy_n(entries_ + base, count, entries);
  return DD_OK;
}

HRESULT IDirectDrawPalette::SetEntries(DWORD, DWORD start, DWORD count,
                                       const PALETTEENTRY* entries) {
  // Same bounds as GetEntries; a count of 0 is accepted and copies nothing.
  if (!entries || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::copy_n(entries, count, entries_ + start);
  return DD_OK;
}
