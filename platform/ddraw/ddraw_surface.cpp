// DirectDraw surfaces: memory and lifetime, locks, colour keys, device contexts, loss and
// restore, flipping, descriptions and palettes. Blits are in ddraw_blit.cpp.
#include <algorithm>

#include "platform/ddraw/ddraw_private.h"
#include "platform/fault.h"
#include "platform/gdi.h"

namespace {
// Bytes of one row without padding: the width times the whole bytes per pixel.
int row_bytes(int width, const PixelFormat& format) { return width * (format.bits / 8); }
// Rows start on 32-byte boundaries, so the pitch is often wider than the row.
int aligned_pitch(int width, const PixelFormat& format) {
  // Adding 31 and clearing the low five bits rounds up to the next multiple of 32. For example,
  // 100 pixels at 24 bits make 300 bytes, which gives a pitch of 320.
  return (row_bytes(width, format) + 31) & ~31;
}
}  // namespace

DDPIXELFORMAT directdraw_pixel_format(const PixelFormat& format) {
  DDPIXELFORMAT out;
  out.dwSize = sizeof(DDPIXELFORMAT);
  // Only 8 bits counts as palette-indexed. Every other depth is described as RGB with the format's
  // masks, which are 0 in a palette format.
  out.dwFlags = format.bits == 8 ? DDPF_PALETTEINDEXED8 : DDPF_RGB;
  out.dwRGBBitCount = static_cast<DWORD>(format.bits);
  out.dwRBitMask = format.red_mask;
  out.dwGBitMask = format.green_mask;
  out.dwBBitMask = format.blue_mask;
  return out;
}

// The memory is pitch times height bytes, so it includes each row's padding. The surface holds a
// reference on its owner and stays in the owner's surface list until the destructor takes it out.
IDirectDrawSurface7::IDirectDrawSurface7(IDirectDraw7* owner, DWORD caps, int width, int height,
                                         const PixelFormat& format)
    : owner_(owner),
      caps_(caps),
      width_(width),
      height_(height),
      pitch_(aligned_pitch(width, format)),
      format_(format),
      memory_(static_cast<std::size_t>(pitch_) * height) {
  owner_->AddRef();
  owner_->surfaces_.push_back(this);
}

// The surface releases what it holds before it leaves the owner. The owner is released last
// because surface_gone still needs it.
IDirectDrawSurface7::~IDirectDrawSurface7() {
  if (back_buffer_) back_buffer_->Release();
  if (palette_) palette_->Release();
  gdi_dc_destroy(dc_);
  owner_->surface_gone(this);
  owner_->Release();
}

HRESULT IDirectDrawSurface7::GetAttachedSurface(const DDSCAPS2* caps,
                                                IDirectDrawSurface7** attached) {
  if (!caps || !attached) return DDERR_INVALIDPARAMS;
  *attached = nullptr;
  // Every requested caps bit must be set on the back buffer, so empty caps match any back buffer.
  // With no back buffer nothing is found.
  if (!back_buffer_ || (back_buffer_->caps_ & caps->dwCaps) != caps->dwCaps) return DDERR_NOTFOUND;
  // The caller gets its own reference and must Release it.
  back_buffer_->AddRef();
  *attached = back_buffer_;
  return DD_OK;
}

// Loss is checked before the lock, so a surface that is both lost and locked answers
// DDERR_SURFACELOST.
HRESULT IDirectDrawSurface7::check_usable() const {
  if (lost_) return DDERR_SURFACELOST;
  if (locked_) return DDERR_SURFACEBUSY;
  return DD_OK;
}

PixelBuffer IDirectDrawSurface7::pixel_buffer() {
  return PixelBuffer{memory_.data(), width_, height_, pitch_, format_};
}

void IDirectDrawSurface7::describe(DDSURFACEDESC2& desc) {
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT |
                 (has_key_ ? DDSD_CKSRCBLT : 0) | (back_buffer_ ? DDSD_BACKBUFFERCOUNT : 0);
  desc.dwWidth = static_cast<DWORD>(width_);
  desc.dwHeight = static_cast<DWORD>(height_);
  desc.lPitch = pitch_;
  desc.dwBackBufferCount = back_buffer_ ? 1 : 0;
  // lpSurface stays null here; only Lock fills it in.
  desc.lpSurface = nullptr;
  desc.ddckCKSrcBlt = has_key_ ? key_ : DDCOLORKEY{};
  desc.ddpfPixelFormat = directdraw_pixel_format(format_);
  desc.ddsCaps = DDSCAPS2{caps_, 0, 0, 0};
}

HRESULT IDirectDrawSurface7::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD, HANDLE) {
  if (!desc) return DDERR_INVALIDPARAMS;
  if (const HRESULT usable = check_usable(); FAILED(usable)) return usable;
  // A surface with a device context out cannot be locked, just as GetDC refuses a locked surface.
  if (dc_) return DDERR_SURFACEBUSY;
  // Right and bottom are exclusive, and empty or inverted rectangles are refused.
  if (rect && (rect->left < 0 || rect->top < 0 || rect->right > width_ || rect->bottom > height_ ||
               rect->left >= rect->right || rect->top >= rect->bottom))
    return DDERR_INVALIDRECT;
  if (fault_should_fail(FaultKey::ddraw_lock)) return DDERR_GENERIC;
  describe(*desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  // The pointer moves to the rectangle's top-left pixel. With a pitch of 224 at 16 bits, left 10
  // and top 2 give 2 * 224 + 10 * 2 = 468 bytes.
  const std::size_t offset =
      rect ? static_cast<std::size_t>(rect->top) * pitch_ + rect->left * (format_.bits / 8) : 0;
  desc->lpSurface = memory_.data() + offset;
  // Only one lock is held at a time: a second Lock fails with DDERR_SURFACEBUSY through
  // check_usable until Unlock.
  locked_ = true;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::Unlock(RECT*) {
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (flags != DDCKEY_SRCBLT) return DDERR_UNSUPPORTED;
  // A null key removes the source key; any other key is copied in.
  has_key_ = key != nullptr;
  if (key) key_ = *key;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (!key) return DDERR_INVALIDPARAMS;
  if (flags != DDCKEY_SRCBLT) return DDERR_UNSUPPORTED;
  if (!has_key_) return DDERR_NOCOLORKEY;
  *key = key_;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetDC(HDC* dc) {
  if (!dc) return DDERR_INVALIDPARAMS;
  *dc = nullptr;
  if (const HRESULT usable = check_usable(); FAILED(usable)) return usable;
  if (dc_) return DDERR_DCALREADYCREATED;
  if (fault_should_fail(FaultKey::ddraw_get_dc)) return DDERR_GENERIC;
  // GDI draws straight into the surface's memory, which is why Flip and Lock refuse while this DC
  // is out.
  dc_ = gdi_dc_create(pixel_buffer());
  if (!dc_) return DDERR_CANTCREATEDC;
  *dc = dc_;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::ReleaseDC(HDC dc) {
  // Only the handle this surface gave out is accepted.
  if (!dc_ || dc != dc_) return DDERR_NODC;
  gdi_dc_destroy(dc_);
  dc_ = nullptr;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::Flip(IDirectDrawSurface7* target, DWORD) {
  // Flipping goes only to the attached back buffer, so an explicit target is refused.
  if (target) return DDERR_INVALIDPARAMS;
  if (!back_buffer_) return DDERR_NOTFLIPPABLE;
  if (lost_ || back_buffer_->lost_) return DDERR_SURFACELOST;
  if (locked_ || back_buffer_->locked_ || dc_ || back_buffer_->dc_) return DDERR_SURFACEBUSY;
  if (fault_should_fail(FaultKey::ddraw_flip)) return DDERR_GENERIC;
  // Swapping the vectors exchanges the two buffers' storage, so any pointer taken before the flip
  // would now point into the other surface. The lock and DC checks above keep such pointers from
  // existing across a flip.
  memory_.swap(back_buffer_->memory_);
  owner_->present(*this);
  return DD_OK;
}

HRESULT IDirectDrawSurface7::IsLost() { return lost_ ? DDERR_SURFACELOST : DD_OK; }

HRESULT IDirectDrawSurface7::Restore() {
  // There is nothing to do unless this surface or its back buffer is lost.
  if (!lost_ && !(back_buffer_ && back_buffer_->lost_)) return DD_OK;
  if (!owner_->in_foreground()) return DDERR_NOEXCLUSIVEMODE;
  // Only a surface that was lost gets its memory scrambled. The back buffer's own Restore decides
  // for itself, and its result is not passed on.
  if (lost_) scramble();
  lost_ = false;
  if (back_buffer_) back_buffer_->Restore();
  return DD_OK;
}

// Video memory comes back with whatever the card left there: a pattern that no picture has,
// so a surface whose owner forgot to redraw it shows at once.
void IDirectDrawSurface7::scramble() {
  // An xorshift generator seeded from the buffer's size, so a given size always gives the same
  // pattern. Each byte takes the low 8 bits of the state.
  std::uint32_t state = 0x9E3779B9u ^ static_cast<std::uint32_t>(memory_.size());
  for (std::uint8_t& byte : memory_) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<std::uint8_t>(state);
  }
}

HRESULT IDirectDrawSurface7::GetPixelFormat(DDPIXELFORMAT* format) {
  if (!format) return DDERR_INVALIDPARAMS;
  *format = directdraw_pixel_format(format_);
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetSurfaceDesc(DDSURFACEDESC2* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  describe(*desc);
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetCaps(DDSCAPS2* caps) {
  if (!caps) return DDERR_INVALIDPARAMS;
  *caps = DDSCAPS2{caps_, 0, 0, 0};
  return DD_OK;
}

HRESULT IDirectDrawSurface7::SetPalette(IDirectDrawPalette* palette) {
  // Palettes attach only to 8-bit surfaces.
  if (format_.bits != 8) return DDERR_INVALIDPIXELFORMAT;
  // The new palette is referenced before the old one is released, so setting the same palette
  // again does not free it. A null palette detaches the current one.
  if (palette) palette->AddRef();
  if (palette_) palette_->Release();
  palette_ = palette;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetPalette(IDirectDrawPalette** palette) {
  if (!palette) return DDERR_INVALIDPARAMS;
  *palette = palette_;
  // With no palette attached, the caller gets null along with the error.
  if (!palette_) return DDERR_NOPALETTEATTACHED;
  palette_->AddRef();
  return DD_OK;
}
