// Drawing passes on a device context (in the game, the back buffer's): text in the default
// font, lines and filled circles in one front colour, with a small mode bit set.
#pragma once
#include <cstdint>

#include "display/screen.h"
#include "core/colour.h"

// A device context of the platform's GDI (its HDC), handed out by draw_begin.
struct DeviceContext;

// draw_mode bits.
inline constexpr std::int32_t draw_mode_transparent_text =
    1;                                               // else cells take the DC's background
inline constexpr std::int32_t draw_mode_invert = 2;  // pen and brush invert what they cover
inline constexpr std::int32_t draw_mode_hollow = 4;  // circles are not filled

// Zeroes the drawing state and creates the default black pen and brush; once at start-up.
void drawing_init();
// Closes an open pass, then opens one on the target's DC (kind 1: the window's DC; other
// kinds: the target's `dc`). The DC, or null when no pass opened (null target or no DC).
// Within a pass the mode is 0 and text, pen and brush are black.
DeviceContext* draw_begin(DrawTarget* target);
// Restores the DC's pen and brush, deletes the pass's own, and gives the DC back (kind 1:
// to the window; 2, 5 and 7: the target's `release`; others: DeleteDC). Nothing without a
// pass. A DC that its owner took back already (a flip during the pass) is not given again.
void draw_end();
// Everything below does nothing (or returns 0) while no pass is open.
void draw_mode(std::int32_t mode);
// The front colour of text, pen and (unless hollow) brush.
void draw_colour(Colour colour);
// Draws `text` with its top-left corner at (x, y); the x just right of it (x for an empty text).
std::int32_t draw_text(std::int32_t x, std::int32_t y, const char* text);
// Both end points included; the last one is painted in the front colour whatever the mode.
void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// Radius 1: the pixel (x, y); otherwise the disc in the box x - r .. x + r - 1, y - r .. y + r - 1.
void draw_circle(std::int32_t x, std::int32_t y, std::int32_t radius);
// The size of `text` as draw_text draws it; 0 for a null or empty text.
std::int32_t text_width(const char* text);
std::int32_t text_height(const char* text);
