// Drawing passes through GDI on the pass's device context.
#include "display/drawing.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "display/screen_private.h"
#include "platform/gdi.h"

namespace {
// centre + offset, held to the coordinate range, so boxes far off the screen stay boxes.
std::int32_t edge(std::int32_t centre, std::int64_t offset) {
  // The sum is formed in 64 bits, then clamped. For example, centre INT32_MAX with offset 1 stays
  // INT32_MAX instead of wrapping.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(centre + offset, INT32_MIN, INT32_MAX));
}

// The pass's state. `dc` non-null marks an open pass. `saved_*` are the DC's own objects, restored
// by draw_end. `brush` and `pen` belong to the pass and are deleted at its end. The default pen
// and brush are created once and kept for the process.
struct DrawingState {
  HDC dc;  // null: no pass open
  Colour front_colour;
  std::int32_t mode;
  HBRUSH brush;  // the pass's own
  HPEN pen;
  HBRUSH default_brush;
  HPEN default_pen;
  HGDIOBJ saved_brush;
  HGDIOBJ saved_pen;
  std::int32_t target_kind;
  HWND target_window;
  void (*target_release)();
};
DrawingState state;

constexpr std::int32_t kind_window = 1;

// Windows have no pixels of their own on this platform (the screen belongs to DirectDraw),
// so a window target yields no device context and opens no pass.
HDC target_dc(const DrawTarget& target) { return target.kind == kind_window ? nullptr : target.dc; }

// Kinds 2, 5 and 7 hand the DC back through the target's callback; any other non-window kind is
// deleted.
void target_give_back() {
  switch (state.target_kind) {
    case kind_window: break;
    case 2:
    case 5:
    case 7:
      if (state.target_release) state.target_release();
      break;
    default: DeleteDC(state.dc); break;
  }
}

int text_length(const char* text) {
  // GDI takes an int length, so a longer text is cut to INT_MAX.
  return static_cast<int>(std::min<std::size_t>(std::strlen(text), INT_MAX));
}

// Replaces the pass's object `held` with `created` when GDI made one.
void object_replace(HGDIOBJ& held, HGDIOBJ created) {
  // When creation failed, the previous object stays selected and owned.
  if (!created) return;
  SelectObject(state.dc, created);
  // The old object is deleted only after the new one is selected, so the DC never holds a deleted
  // object.
  if (held) DeleteObject(held);
  held = created;
}

SIZE text_extent(const char* text) {
  SIZE size{0, 0};
  if (state.dc && text && *text) GetTextExtentPoint32A(state.dc, text, text_length(text), &size);
  return size;
}
}  // namespace

void drawing_init() {
  state = DrawingState{};
  state.default_brush = CreateSolidBrush(0);
  state.default_pen = CreatePen(PS_SOLID, 0, 0);
}

HDC draw_begin(DrawTarget* target) {
  // Any open pass ends first, so with a null target state.dc is already null and null is returned.
  draw_end();
  if (!target) return state.dc;
  state.target_kind = target->kind;
  state.target_window = target->window;
  state.target_release = target->release;
  state.mode = 0;
  state.dc = target_dc(*target);
  if (!state.dc) return nullptr;
  // TA_UPDATECP draws text at the current position and advances it; draw_text relies on this to
  // report the end x.
  SetTextAlign(state.dc, TA_UPDATECP);
  state.saved_brush = SelectObject(state.dc, state.default_brush);
  state.saved_pen = SelectObject(state.dc, state.default_pen);
  state.front_colour = 0;
  // The pass's black brush takes over only when draw_mode selects it. The pen stays null until
  // draw_colour makes one.
  state.brush = CreateSolidBrush(0);
  SetTextColor(state.dc, 0);
  return state.dc;
}

void draw_end() {
  if (!state.dc) return;
  SelectObject(state.dc, state.saved_brush);
  SelectObject(state.dc, state.saved_pen);
  if (state.brush) DeleteObject(state.brush);
  if (state.pen) DeleteObject(state.pen);
  state.brush = state.pen = nullptr;
  // A DC that its owner already reclaimed, for example by a flip, is not given back a second time.
  if (gdi_dc_live(state.dc)) target_give_back();
  state.dc = nullptr;
}

void draw_mode(std::int32_t mode) {
  if (!state.dc) return;
  state.mode = mode;
  SetROP2(state.dc, mode & draw_mode_invert ? R2_NOT : R2_COPYPEN);
  // The null brush is a stock object, so state.brush stays selected-out but still owned and
  // deleted at draw_end.
  SelectObject(state.dc, mode & draw_mode_hollow ? GetStockObject(NULL_BRUSH) : state.brush);
  SetBkMode(state.dc, mode & draw_mode_transparent_text ? TRANSPARENT : OPAQUE);
}

void draw_colour(Colour colour) {
  if (!state.dc) return;
  state.front_colour = colour;
  COLORREF value = static_cast<COLORREF>(colour);
  if (!(state.mode & draw_mode_hollow)) object_replace(state.brush, CreateSolidBrush(value));
  object_replace(state.pen, CreatePen(PS_SOLID, 0, value));
  SetTextColor(state.dc, value);
}

std::int32_t draw_text(std::int32_t x, std::int32_t y, const char* text) {
  if (!state.dc) return 0;
  MoveToEx(state.dc, x, y, nullptr);
  // With TA_UPDATECP the coordinates 0, 0 are ignored, and the text goes at (x, y) set by
  // MoveToEx.
  if (text && *text) TextOutA(state.dc, 0, 0, text, text_length(text));
  POINT after{x, y};
  // MoveToEx hands back the advanced position. For example, a 40-pixel text at x = 10 returns 50;
  // an empty text returns x.
  MoveToEx(state.dc, 0, 0, &after);
  return after.x;
}

void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (!state.dc) return;
  POINT kept{0, 0};
  MoveToEx(state.dc, x1, y1, &kept);
  LineTo(state.dc, x2, y2);
  // LineTo leaves out its end point, so the end point is painted here.
  SetPixelV(state.dc, x2, y2, static_cast<COLORREF>(state.front_colour));
  // The earlier current position is put back, so the line does not disturb text placement.
  MoveToEx(state.dc, kept.x, kept.y, nullptr);
}

void draw_circle(std::int32_t x, std::int32_t y, std::int32_t radius) {
  if (!state.dc) return;
  if (radius == 1) {
    // The box's right and bottom edges are exclusive, so x..x+1 covers one pixel.
    Rectangle(state.dc, x, y, edge(x, 1), edge(y, 1));
    return;
  }
  // Ellipse also excludes the right and bottom edges, which gives the box x - r .. x + r - 1.
  Ellipse(state.dc, edge(x, -std::int64_t{radius}), edge(y, -std::int64_t{radius}), edge(x, radius),
          edge(y, radius));
}

std::int32_t text_width(const char* text) { return text_extent(text).cx; }
std::int32_t text_height(const char* text) { return text_extent(text).cy; }
