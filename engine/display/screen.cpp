// The screen: opening the display on the shared window, flipping with the restore after a
// loss, clearing, the back buffer's canvas, closing, and colours as screen pixels.
#include "display/screen_private.h"

#include "display/blend_private.h"
#include "display/sprite_private.h"
#include "window/window_private.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"

namespace {
// `state` is the screen's own state; `shared` is the window's state, which holds the screen size
// and the active and close flags.
ScreenState state;
WindowState& shared = window_state();

constexpr DWORD exclusive_full_screen = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;

// Every step tolerates missing objects: it also ends a screen_open that failed halfway.
void teardown() {
  // The device goes first because it renders into the back buffer released below.
  blend_device_release();
  if (ObjectTable* sprites = sprite_table()) {
    table_walk_start(sprites);
    std::intptr_t number = 0;
    while (table_walk_next(sprites, &number)) sprite_free(number);
  }
  // Returns DirectDraw to normal cooperation, which gives up exclusive full-screen mode.
  if (IDirectDraw7* directdraw = directdraw_object())
    directdraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
  canvas_release();  // a DC still held would outlive its surface
  if (state.back_buffer) state.back_buffer->Release();
  state.back_buffer = nullptr;
  if (state.primary) state.primary->Release();
  state.primary = nullptr;
  // This balances screen_open's ShowCursor(FALSE), which runs only after the window handle was
  // found.
  if (shared.screen_window) ShowCursor(TRUE);
  ShowWindow(shared.screen_window, SW_HIDE);
}

// Creates a primary surface with one attached, 3D-capable back buffer, so the blend device can
// render into it. On a failure, teardown releases whatever was created.
bool create_flipping_chain(IDirectDraw7* directdraw) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = surface_desc_size;
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.dwBackBufferCount = 1;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
  if (FAILED(directdraw->CreateSurface(&desc, &state.primary, nullptr))) return false;
  DDSCAPS2 caps{};
  caps.dwCaps = DDSCAPS_BACKBUFFER | DDSCAPS_3DDEVICE;
  return SUCCEEDED(state.primary->GetAttachedSurface(&caps, &state.back_buffer));
}

void paint_black(IDirectDrawSurface7* surface) {
  HDC dc = nullptr;
  if (FAILED(surface->GetDC(&dc))) return;
  const RECT whole{0, 0, shared.screen_width, shared.screen_height};
  FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  surface->ReleaseDC(dc);
}

std::int32_t layout_of(std::int32_t depth, const DDPIXELFORMAT& format) {
  switch (depth) {
    // A 6-bit green mask (0x07E0) means 5-6-5. At 24 and 32 bits, a red mask of 0xFF puts red in
    // the low byte.
    case 16: return format.dwGBitMask == 0x07E0 ? pixel_layout_565 : pixel_layout_555;
    case 24: return format.dwRBitMask == 0xFF ? pixel_layout_24_red_low : pixel_layout_24_red_high;
    case 32: return format.dwRBitMask == 0xFF ? pixel_layout_32_red_low : pixel_layout_32_red_high;
    default: return pixel_layout_other;
  }
}

void detect_pixel_layout() {
  DDSURFACEDESC2 desc{};
  desc.dwSize = surface_desc_size;
  // The lock serves only to read the pixel format and is released at once. When it fails, the
  // earlier layout stays.
  if (FAILED(state.primary->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return;
  state.primary->Unlock(nullptr);
  state.pixel_layout = layout_of(state.depth, desc.ddpfPixelFormat);
}

void pump_messages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// In the background the game stands still: no frame passes, and the thread sleeps on the
// window's events until the focus is back or the window is asked to close.
void wait_while_inactive() {
  // Without a primary surface, no screen is open and there is nothing to wait for. A failing
  // WaitMessage ends the wait instead of spinning.
  while (state.primary && !shared.active && !shared.close_requested) {
    if (!WaitMessage()) return;
    pump_messages();
  }
}

// After a loss: exclusive mode, the mode, the surfaces and the sprites' pixels come back;
// every result is ignored and the next frame tries again.
void restore_display() {
  if (IDirectDraw7* directdraw = directdraw_object()) {
    directdraw->SetCooperativeLevel(shared.screen_window, exclusive_full_screen);
    directdraw->SetDisplayMode(shared.screen_width, shared.screen_height, state.depth,
                               state.refresh_rate, 0);
    directdraw->RestoreAllSurfaces();
  }
  ShowWindow(shared.screen_window, SW_SHOWMAXIMIZED);
  sprites_restore_all();
  IDirectDrawPalette* palette = nullptr;
  // On an 8-bit screen the primary's palette is set again after the restore.
  if (state.depth == 8 && SUCCEEDED(state.primary->GetPalette(&palette))) {
    state.primary->SetPalette(palette);
    palette->Release();
  }
}
}  // namespace

ScreenState& screen_state() { return state; }

std::int32_t screen_open(std::int32_t width, std::int32_t height, std::int32_t depth,
                         const char* title) {
  // Any earlier screen is closed first, so its surfaces and timer period are not leaked.
  screen_close();
  shared.screen_window = window_handle();
  shared.backup_hook = sprites_backup_all;
  SetWindowTextA(shared.screen_window, title);
  const std::int16_t w = static_cast<std::int16_t>(width), h = static_cast<std::int16_t>(height);
  MoveWindow(shared.screen_window, 0, 0, w, h, TRUE);
  if (!shared.screen_window) {
    teardown();
    return 0;
  }
  shared.screen_width = w;
  shared.screen_height = h;
  state.depth = static_cast<std::int16_t>(depth);
  ShowCursor(FALSE);
  IDirectDraw7* directdraw = directdraw_object();
  // Each failure unwinds the steps already taken through teardown and returns 0.
  if (!directdraw ||
      FAILED(directdraw->SetCooperativeLevel(shared.screen_window, exclusive_full_screen)) ||
      FAILED(directdraw->SetDisplayMode(static_cast<DWORD>(shared.screen_width),
                                        static_cast<DWORD>(shared.screen_height),
                                        static_cast<DWORD>(state.depth), state.refresh_rate, 0)) ||
      !create_flipping_chain(directdraw)) {
    teardown();
    return 0;
  }
  ShowWindow(shared.screen_window, SW_SHOWMAXIMIZED);
  // Both surfaces start black, so the first flip shows nothing left over.
  paint_black(state.back_buffer);
  paint_black(state.primary);
  detect_pixel_layout();
  shared.active = 1;
  shared.close_requested = 0;
  // A 1 ms timer resolution is requested. It is ended in screen_close only when this call
  // succeeded.
  state.timer_period_begun = timeBeginPeriod(1) == TIMERR_NOERROR;
  return 1;
}

void screen_flip() {
  // A DC from GetDC keeps the back buffer locked, so the canvas must be released before flipping.
  canvas_release();
  pump_messages();
  wait_while_inactive();
  if (!shared.active || !state.primary || state.drawing_off) return;
  // Only a lost surface triggers the restore; other flip errors are ignored until the next frame.
  if (state.primary->Flip(nullptr, DDFLIP_WAIT) == DDERR_SURFACELOST) restore_display();
}

void screen_clear(Colour colour) {
  if (!state.back_buffer || state.drawing_off) return;
  // Colour holds red in its low byte. For example, 0x0000FF becomes 0xF800 on a 16-bit screen. An
  // 8-bit screen takes the colour as a palette index.
  state.fill.dwFillColor = static_cast<DWORD>(
      state.depth > 8 ? colour_to_pixel(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF)
                      : colour);
  state.back_buffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &state.fill);
}

DrawTarget* screen_canvas() {
  // Only one canvas DC is handed out at a time; a second request returns null until
  // canvas_release.
  if (state.canvas_state || !state.back_buffer || state.drawing_off) return nullptr;
  HDC dc = nullptr;
  if (FAILED(state.back_buffer->GetDC(&dc))) return nullptr;
  state.canvas_state = dc;
  // canvas_release is the target's release function, so draw_end hands the DC back through it.
  state.canvas = DrawTarget{draw_target_screen_canvas, nullptr, dc, canvas_release};
  return &state.canvas;
}

void canvas_release() {
  if (!state.canvas_state) return;
  if (state.back_buffer) state.back_buffer->ReleaseDC(state.canvas_state);
  state.canvas_state = nullptr;
}

std::int32_t screen_is_active() { return shared.active; }

std::int32_t screen_width() { return shared.screen_width; }
std::int32_t screen_height() { return shared.screen_height; }

void screen_drawing_set(std::int32_t on) { state.drawing_off = on ? 0 : 1; }

void screen_tell(const char* text) {
  MessageBoxA(window_handle(), text, "Zuvo", MB_OK | MB_ICONWARNING);
}

void screen_close() {
  // A zero width marks the screen as closed, so a repeated close does nothing.
  if (shared.screen_width == 0) return;
  if (state.timer_period_begun) timeEndPeriod(1);
  state.timer_period_begun = 0;
  teardown();
  shared.screen_width = 0;
  shared.screen_height = 0;
}

void sprites_end() {
  if (!sprites_started()) return;
  screen_close();
  // The screen closes before DirectDraw is unloaded, because its surfaces belong to the DirectDraw
  // object.
  directdraw_unload();
  sprites_forget();
}

std::int32_t colour_to_pixel(std::int32_t red, std::int32_t green, std::int32_t blue) {
  switch (state.depth) {
    // 15 bits pack 5-5-5 and 16 bits pack 5-6-5. For example, red 255 at 16 bits gives 31 × 2048 =
    // 0xF800.
    case 15: return (red >> 3) * 1024 + (green >> 3) * 32 + (blue >> 3);
    case 16: return (red >> 3) * 2048 + (green >> 2) * 32 + (blue >> 3);
    case 24:
    case 32:
      if (state.pixel_layout == pixel_layout_24_red_low ||
          state.pixel_layout == pixel_layout_32_red_low)
        return red + green * 256 + blue * 65536;
      return blue + green * 256 + red * 65536;
    default: return 0;
  }
}
