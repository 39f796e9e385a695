// The display's insides, for the engine only: the drawing target record, the pixel layout
// codes and the display's module state.
#pragma once
#include <cstdint>

#include "display/screen.h"
#include "platform/ddraw.h"
#include "platform/win_types.h"

// What draw_begin takes: the screen canvas has kind 7 and hands out the back buffer's DC.
struct DrawTarget {
  std::int32_t kind;
  HWND window;  // null for the screen canvas
  HDC dc;
  void (*release)();  // ends the target's hold on `dc`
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
  IDirectDrawSurface7* primary;
  IDirectDrawSurface7* back_buffer;  // every drawing operation targets it
  std::int32_t depth;                // 8, 15, 16, 24 or 32 as requested
  std::int32_t refresh_rate;         // always 0
  std::int32_t pixel_layout;         // PixelLayout, 0 until detected
  HDC canvas_state;                  // the back buffer's DC while the canvas holds it
  DDBLTFX fill;                      // screen_clear's fill record
  DrawTarget canvas;
  std::int32_t timer_period_begun;  // screen_open began the 1 ms timer period
  std::int32_t drawing_off;         // frames are worked out but nothing is drawn or shown
};

ScreenState& screen_state();
