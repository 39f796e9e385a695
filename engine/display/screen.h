// The full-screen double-buffered display: open, flip (with the restore after a display
// loss), clear, the back buffer's drawing canvas, close, and colours as screen pixels.
#pragma once
#include <cstdint>

#include "core/colour.h"

// The drawing target of the back buffer (display/screen_private.h); draw_begin takes it.
struct DrawTarget;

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
// The open screen's size in pixels, 0 while no screen is open.
std::int32_t screen_width();
std::int32_t screen_height();
// With 0, frames are still worked out but nothing is drawn or shown: sprites, blended
// sprites, the canvas (null), clears and flips (which then only pump messages) do nothing;
// collisions still read the sprites. A run checked headless needs no pictures. 1 again
// draws as before.
void screen_drawing_set(std::int32_t on);
// Frees every sprite and the Direct3D device, leaves exclusive mode, releases the
// surfaces and hides the window. Nothing when no screen is open.
void screen_close();
// The display's end step in runtime_end: closes the screen and unloads DirectDraw, when
// engine_display_start ran.
void sprites_end();
// Tells the player `text`, a line the game's screens do not show, where the platform shows
// such lines (the terminal, the page's message line, a box once the window has closed).
// Returns at once: the game plays on.
void screen_tell(const char* text);
// A pixel of the open screen's depth and layout (0 at 8 bits; 5-6-5 at 16 bits).
std::int32_t colour_to_pixel(std::int32_t red, std::int32_t green, std::int32_t blue);
