// DirectDraw 7 stand-in: display modes, software surfaces (flipping chain, off-screen,
// texture, system memory), fills, copy and colour-keyed blits, locks, device contexts,
// palettes, and surfaces lost when exclusive mode loses the foreground.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/ddraw/pixels_private.h"
#include "platform/ref_counted.h"
#include "platform/win_types.h"

// Result codes.
constexpr HRESULT directdraw_error(std::uint32_t code) {
  return static_cast<HRESULT>(0x88760000u + code);
}
inline constexpr HRESULT DD_OK = S_OK;
inline constexpr HRESULT DDERR_GENERIC = E_FAIL;
inline constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
inline constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
inline constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT DDERR_INVALIDMODE = directdraw_error(120);
inline constexpr HRESULT DDERR_INVALIDOBJECT = directdraw_error(130);
inline constexpr HRESULT DDERR_INVALIDPIXELFORMAT = directdraw_error(145);
inline constexpr HRESULT DDERR_INVALIDRECT = directdraw_error(150);
inline constexpr HRESULT DDERR_NOCOLORKEY = directdraw_error(215);
inline constexpr HRESULT DDERR_NOEXCLUSIVEMODE = directdraw_error(225);
inline constexpr HRESULT DDERR_NOTFOUND = directdraw_error(255);
inline constexpr HRESULT DDERR_SURFACEBUSY = directdraw_error(430);
inline constexpr HRESULT DDERR_SURFACELOST = directdraw_error(450);  // 0x887601C2
inline constexpr HRESULT DDERR_NOTFLIPPABLE = directdraw_error(538);
inline constexpr HRESULT DDERR_WASSTILLDRAWING = directdraw_error(540);
inline constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = directdraw_error(564);
inline constexpr HRESULT DDERR_NOPALETTEATTACHED = directdraw_error(572);
inline constexpr HRESULT DDERR_NOTLOCKED = directdraw_error(584);
inline constexpr HRESULT DDERR_CANTCREATEDC = directdraw_error(589);
inline constexpr HRESULT DDERR_NODC = directdraw_error(598);
inline constexpr HRESULT DDERR_DCALREADYCREATED = directdraw_error(620);

// Cooperative levels.
inline constexpr DWORD DDSCL_FULLSCREEN = 0x1;
inline constexpr DWORD DDSCL_NORMAL = 0x8;
inline constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

// Surface description fields present.
inline constexpr DWORD DDSD_CAPS = 0x1;
inline constexpr DWORD DDSD_HEIGHT = 0x2;
inline constexpr DWORD DDSD_WIDTH = 0x4;
inline constexpr DWORD DDSD_PITCH = 0x8;
inline constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
inline constexpr DWORD DDSD_LPSURFACE = 0x800;
inline constexpr DWORD DDSD_PIXELFORMAT = 0x1000;
inline constexpr DWORD DDSD_CKSRCBLT = 0x10000;

// Surface capabilities. Surfaces without DDSCAPS_SYSTEMMEMORY live in (emulated) video
// memory and are lost with exclusive mode.
inline constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
inline constexpr DWORD DDSCAPS_COMPLEX = 0x8;
inline constexpr DWORD DDSCAPS_FLIP = 0x10;
inline constexpr DWORD DDSCAPS_FRONTBUFFER = 0x20;
inline constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
inline constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
inline constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
inline constexpr DWORD DDSCAPS_TEXTURE = 0x1000;
inline constexpr DWORD DDSCAPS_3DDEVICE = 0x2000;
inline constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;

// Lock, Blt, BltFast and Flip flags.
inline constexpr DWORD DDLOCK_WAIT = 0x1;
inline constexpr DWORD DDLOCK_READONLY = 0x10;
inline constexpr DWORD DDLOCK_WRITEONLY = 0x20;
inline constexpr DWORD DDBLT_COLORFILL = 0x400;
inline constexpr DWORD DDBLT_KEYSRC = 0x8000;
inline constexpr DWORD DDBLT_WAIT = 0x01000000;
inline constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x0;
inline constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x1;
inline constexpr DWORD DDBLTFAST_WAIT = 0x10;
inline constexpr DWORD DDFLIP_WAIT = 0x1;

// Colour keys and pixel formats.
inline constexpr DWORD DDCKEY_SRCBLT = 0x8;
inline constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;
inline constexpr DWORD DDPF_RGB = 0x40;

// Palettes.
inline constexpr DWORD DDPCAPS_8BIT = 0x4;
inline constexpr DWORD DDPCAPS_ALLOW256 = 0x40;

// {15E65EC0-3B9C-11D2-B92F-00609797EA5B}
inline constexpr GUID IID_IDirectDraw7 = {
    0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

struct DDPIXELFORMAT {
  DWORD dwSize = 0;
  DWORD dwFlags = 0;  // DDPF_RGB, or DDPF_PALETTEINDEXED8 at 8 bits
  DWORD dwRGBBitCount = 0;
  DWORD dwRBitMask = 0;
  DWORD dwGBitMask = 0;
  DWORD dwBBitMask = 0;
};

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue = 0;   // the transparent pixel value
  DWORD dwColorSpaceHighValue = 0;  // kept as given; matching uses the low value
};

struct DDSCAPS2 {
  DWORD dwCaps = 0;
  DWORD dwCaps2 = 0;
  DWORD dwCaps3 = 0;
  DWORD dwCaps4 = 0;
};

struct DDSURFACEDESC2 {
  DWORD dwSize = 0;
  DWORD dwFlags = 0;  // DDSD_* naming the fields in use
  DWORD dwHeight = 0;
  DWORD dwWidth = 0;
  LONG lPitch = 0;
  DWORD dwBackBufferCount = 0;
  void* lpSurface = nullptr;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS2 ddsCaps;
};
// The size a surface description declares in dwSize: that of the record the engine was
// written against, whatever this one's layout.
inline constexpr DWORD surface_desc_size = 124;

struct DDBLTFX {
  DWORD dwSize = 0;
  DWORD dwFillColor = 0;  // a pixel value in the destination's format
};

struct PALETTEENTRY {
  BYTE peRed, peGreen, peBlue, peFlags;
};

class IDirectDraw7;
class IDirectDrawSurface7;
class WindowWatcher;

class IDirectDrawPalette : public RefCounted<IDirectDrawPalette> {
 public:
  HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, PALETTEENTRY* entries);
  HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries);

 private:
  friend class RefCounted<IDirectDrawPalette>;
  friend class IDirectDraw7;
  friend struct DirectDrawPrivate;
  const PALETTEENTRY* entries() const { return entries_; }
  IDirectDrawPalette() = default;
  PALETTEENTRY entries_[256] = {};
};

class IDirectDrawSurface7 : public RefCounted<IDirectDrawSurface7> {
 public:
  // The surface attached with all of `caps->dwCaps` (the back buffer of a flipping chain),
  // with a reference added for the caller.
  HRESULT GetAttachedSurface(const DDSCAPS2* caps, IDirectDrawSurface7** attached);

  // Locks `rect` (null: the whole surface); `desc` receives the size, pitch, pixel format
  // and the address of the rectangle's first pixel. One lock at a time.
  // Can fail: FaultKey::ddraw_lock.
  HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event);
  HRESULT Unlock(RECT* rect);

  // Colour fill (DDBLT_COLORFILL with fx->dwFillColor) or copy from `source`, stretched
  // with nearest sampling when the rectangles differ in size, source colour key with
  // DDBLT_KEYSRC. Rectangles (null: whole surface) must lie inside their surfaces; both
  // surfaces must share a pixel format. Can fail: FaultKey::ddraw_blt (DDERR_WASSTILLDRAWING
  // without DDBLT_WAIT, as a busy blitter would).
  HRESULT Blt(RECT* dest_rect, IDirectDrawSurface7* source, RECT* source_rect, DWORD flags,
              DDBLTFX* fx);
  // Unstretched copy of `source_rect` to (x, y), leaving out source pixels equal to the
  // source colour key with DDBLTFAST_SRCCOLORKEY. The destination must hold it whole.
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* source_rect, DWORD trans);

  // Only DDCKEY_SRCBLT; a null key removes it.
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);
  HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key);

  // A GDI device context on the surface's pixels (one at a time). Can fail: FaultKey::ddraw_get_dc.
  HRESULT GetDC(HDC* dc);
  HRESULT ReleaseDC(HDC dc);

  // Shows the back buffer: its pixels become the primary's and are presented by the
  // backend at the next emulated vertical blank. Only on the primary of a flipping chain;
  // `target` must be null. Can fail: FaultKey::ddraw_flip.
  HRESULT Flip(IDirectDrawSurface7* target, DWORD flags);

  // DD_OK, or DDERR_SURFACELOST while the surface is lost.
  HRESULT IsLost();
  // Gives a lost surface (and a primary's back buffer) its memory back, with scrambled
  // pixels. Fails with DDERR_NOEXCLUSIVEMODE while the exclusive owner is in the background.
  HRESULT Restore();

  HRESULT GetPixelFormat(DDPIXELFORMAT* format);
  HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc);
  HRESULT GetCaps(DDSCAPS2* caps);
  HRESULT SetPalette(IDirectDrawPalette* palette);
  // The attached palette with a reference added, or DDERR_NOPALETTEATTACHED.
  HRESULT GetPalette(IDirectDrawPalette** palette);

 private:
  friend class RefCounted<IDirectDrawSurface7>;
  friend class IDirectDraw7;
  friend struct DirectDrawPrivate;
  PixelBuffer pixel_buffer();
  bool lost() const { return lost_; }
  DWORD caps() const { return caps_; }
  const DDCOLORKEY* source_key() const { return has_key_ ? &key_ : nullptr; }
  IDirectDrawSurface7(IDirectDraw7* owner, DWORD caps, int width, int height,
                      const PixelFormat& format);
  ~IDirectDrawSurface7();
  bool video_memory() const { return !(caps_ & DDSCAPS_SYSTEMMEMORY); }
  void lose() { lost_ = video_memory(); }
  void scramble();
  HRESULT check_usable() const;
  void describe(DDSURFACEDESC2& desc);

  IDirectDraw7* owner_;
  DWORD caps_;
  int width_, height_, pitch_;
  PixelFormat format_;
  std::vector<std::uint8_t> memory_;
  IDirectDrawSurface7* back_buffer_ = nullptr;  // owned reference, primary only
  IDirectDrawPalette* palette_ = nullptr;       // owned reference
  DDCOLORKEY key_;
  bool has_key_ = false;
  bool lost_ = false;
  bool locked_ = false;
  HDC dc_ = nullptr;
};

class IDirectDraw7 : public RefCounted<IDirectDraw7> {
 public:
  // Other interfaces of the object (Direct3D) come from factories registered below.
  HRESULT QueryInterface(const GUID& iid, void** object);

  // DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN on a window, or DDSCL_NORMAL (window may be null).
  // While exclusive, the window's deactivation loses every video-memory surface.
  // Can fail: FaultKey::ddraw_set_cooperative_level.
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  // Any size at 8, 15, 16, 24 or 32 bits; `refresh_rate` 0.
  // Can fail: FaultKey::ddraw_set_display_mode.
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refresh_rate, DWORD flags);
  HRESULT GetDisplayMode(DDSURFACEDESC2* desc);

  // DDSD_CAPS with DDSCAPS_PRIMARYSURFACE (with DDSCAPS_FLIP | DDSCAPS_COMPLEX and a
  // back-buffer count of 1 in exclusive mode: a flipping chain), or DDSD_WIDTH|DDSD_HEIGHT
  // for an off-screen, texture or system-memory surface. Without DDSD_PIXELFORMAT a
  // surface takes the display's format. A side of more than 16 384 pixels is refused with
  // DDERR_INVALIDPARAMS (display modes have the same limit), so pictures the BMP decoder
  // takes up to 32 767 pixels a side become sprites only up to 16 384: a surface of the
  // decoder's largest size would hold 4 GB. Can fail: FaultKey::ddraw_create_surface.
  HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, void* outer);
  // DDPCAPS_8BIT palettes of 256 entries. Can fail: FaultKey::ddraw_create_palette.
  HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette,
                        void* outer);
  HRESULT RestoreAllSurfaces();

 private:
  friend class RefCounted<IDirectDraw7>;
  friend struct DirectDrawPrivate;
  bool in_foreground() const { return foreground_; }
  void activation_changed(bool active);  // the exclusive window's WM_ACTIVATE
  friend class IDirectDrawSurface7;
  friend HRESULT DirectDrawCreateEx(GUID*, void**, const GUID&, void*);
  IDirectDraw7();
  ~IDirectDraw7();
  HRESULT create_primary(const DDSURFACEDESC2& desc, IDirectDrawSurface7** surface);
  void surface_gone(IDirectDrawSurface7* surface);
  void present(IDirectDrawSurface7& primary);

  HWND exclusive_window_ = nullptr;
  WindowWatcher* watcher_ = nullptr;  // owned; watches the exclusive window
  bool foreground_ = true;
  int display_width_ = 0, display_height_ = 0;
  PixelFormat display_format_;
  IDirectDrawSurface7* primary_ = nullptr;      // not owned
  std::vector<IDirectDrawSurface7*> surfaces_;  // every live surface, not owned
  std::vector<std::uint32_t> frame_;            // the presented frame as 0x00RRGGBB
};

// The create entry of DDRAW.DLL: `driver` null (the display), `iid` IID_IDirectDraw7,
// `outer` null. Can fail: FaultKey::ddraw_create.
HRESULT DirectDrawCreateEx(GUID* driver, void** object, const GUID& iid, void* outer);
using DirectDrawCreateExFunction = HRESULT (*)(GUID*, void**, const GUID&, void*);
