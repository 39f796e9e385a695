// DirectDraw's insides for the rest of the platform (Direct3D and GDI draw on its surfaces)
// and for the platform's tests: what the engine's interface in ddraw.h does not offer.
#pragma once
#include "platform/ddraw.h"

struct DirectDrawPrivate {
  // The palette's 256 entries.
  static const PALETTEENTRY* palette_entries(const IDirectDrawPalette& palette) {
    return palette.entries();
  }
  // The surface's pixels; the pointer stays valid until the next Flip, Restore or Release.
  static PixelBuffer surface_pixels(IDirectDrawSurface7& surface) { return surface.pixel_buffer(); }
  static bool surface_lost(const IDirectDrawSurface7& surface) { return surface.lost(); }
  static DWORD surface_caps(const IDirectDrawSurface7& surface) { return surface.caps(); }
  // The source colour key, or null when none is set.
  static const DDCOLORKEY* surface_source_key(const IDirectDrawSurface7& surface) {
    return surface.source_key();
  }
  static IDirectDraw7* surface_owner(const IDirectDrawSurface7& surface) { return surface.owner_; }
  // The exclusive window's WM_ACTIVATE.
  static void activation_changed(IDirectDraw7& directdraw, bool active) {
    directdraw.activation_changed(active);
  }
};

// Another interface that IDirectDraw7::QueryInterface hands out for `iid` (Direct3D
// registers its own when its module is linked in). The factory adds its own references.
using DirectDrawInterfaceFactory = HRESULT (*)(IDirectDraw7* owner, void** object);
void directdraw_interface_register(const GUID& iid, DirectDrawInterfaceFactory factory);

// The description of one of our pixel formats.
DDPIXELFORMAT directdraw_pixel_format(const PixelFormat& format);

// Tests: the pixel format that later display modes of `depth` bits take (15 and 16 bits:
// 5-6-5 or 5-5-5; 24 and 32: red mask 0xFF0000 or 0xFF); the defaults come back on reset.
void directdraw_mode_format_set(int depth, const PixelFormat& format);
void directdraw_mode_formats_reset();
