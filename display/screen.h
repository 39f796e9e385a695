// The full-screen double-buffered display: open, flip (with the restore after a display
// loss), clear, the back buffer's drawing canvas, close, and colours as screen pixels.
#pragma once
#include <cstdint>

#include "platform/ddraw.h"
#include "platform/win_types.h"
#include "runtime/colour.h"

// What draw_begin takes: the screen canvas has kind 7 and hands out the back buffer's DC.
struct DrawTarget {
  std::int32_t kind;
  HWND window;          // null for the screen canvas
  HDC dc;
  void (*release)();    // ends the target's hold on `dc`
};

inline constexpr std::int32_t draw_target_screen_canvas = 7;

// Pixel layout codes, from the primary surface's masks at screen_open.
enum PixelLayout : std::int32_t {
  pixel_layout_other = 1,
  pixel_layout_555 = 2,
  pixel_layout_565 = 3,
  pixel_layout_24_red_low = 4,
  pixel_layout_24_red_high = 5,
  pixel_layout_32_red_low = 6,
  pixel_layout_32_red_high = 7,
};

// The display's module state, zero at process start.
struct ScreenState {
  HWND window;
  IDirectDrawSurface7* primary;
  IDirectDrawSurface7* back_buffer;  // every drawing operation targets it
  std::int32_t width;                // nonzero while a screen is open
  std::int32_t height;
  std::int32_t depth;                // 8, 15, 16, 24 or 32 as requested
  std::int32_t refresh_rate;         // always 0
  std::int32_t pixel_layout;         // PixelLayout, 0 until detected
  std::int32_t active;               // foreground exclusive display
  std::int32_t backup_taken;         // sprites copied aside since the last activation
  void (*deactivate_hook)();         // sprites_backup_all once a screen was opened
  HDC canvas_state;                  // the back buffer's DC while the canvas holds it
  DDBLTFX fill;                      // screen_clear's fill record
  DrawTarget canvas;
  std::int32_t timer_period_begun;   // screen_open began the 1 ms timer period
  std::int32_t close_requested;      // the window was asked to close; reads as Escape held
};

ScreenState& screen_state();

// Opens the screen on the shared window at width x height x depth (each cut to 16 bits),
// closing an open one first with its sprites. 1 on success; 0 after the teardown when the
// window, DirectDraw, the cooperative level, the mode or the flipping chain fails.
std::int32_t screen_open(std::int32_t width, std::int32_t height, std::int32_t depth,
                         const char* title);
// The program's message loop and pacing: releases a forgotten canvas, pumps the window
// messages and, while active, presents the back buffer at the next vertical blank. While an
// open screen is inactive it waits on the window's messages, presenting nothing, until the
// screen is active again or its window was asked to close. A lost display is restored
// (mode, surfaces, sprites) and shown again from the next frame.
void screen_flip();
// Fills the back buffer with `colour` (a palette index on an 8-bit screen). Failures,
// including a lost display, leave it unchanged.
void screen_clear(Colour colour);
// The canvas on the back buffer's DC, or null when it is held already or no DC can be had.
DrawTarget* screen_canvas();
// Gives the canvas's DC back; nothing when it is not held.
void canvas_release();
std::int32_t screen_is_active();
// Frees every sprite and the Direct3D device, leaves exclusive mode, releases the
// surfaces and hides the window. Nothing when no screen is open.
void screen_close();
// The display's end step in runtime_end: closes the screen and unloads DirectDraw, when
// sprites_init ran.
void sprites_end();
// A pixel of the open screen's depth and layout (0 at 8 bits; 5-6-5 at 16 bits).
std::int32_t colour_to_pixel(std::int32_t red, std::int32_t green, std::int32_t blue);
