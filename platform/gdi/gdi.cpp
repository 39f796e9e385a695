// GDI device contexts, objects and state; the handle tables behind them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <unordered_map>

#include "platform/fault.h"
#include "platform/gdi/gdi_private.h"
#include "platform/ddraw/pixel_codec_private.h"

namespace {
enum class ObjectKind { pen, brush, font };

struct ObjectRecord {
  ObjectKind kind;
  bool visible;  // false for the null pen and brush
  COLORREF colour;
  // Stock records are skipped by DeleteObject, so their handles stay valid for the whole run.
  bool stock;
};

// Handles count up and are never reused, so a stale handle finds nothing. Stock objects
// take the handles 1 + their index.
constexpr std::uintptr_t first_created_handle = 0x100;
// DCs take their ids from this counter too, so no DC handle ever equals an object handle. Stock
// handles run 1 to 18 (the largest stock index is 17), below the first created handle.
std::uintptr_t next_handle = first_created_handle;

std::unordered_map<std::uintptr_t, ObjectRecord>& objects() {
  // Built once, on first use, with only the stock objects; object_create adds records and
  // DeleteObject removes them. Indices with no entry here (9 to 12 and 14 to 16) make
  // GetStockObject return null.
  static std::unordered_map<std::uintptr_t, ObjectRecord> table = [] {
    std::unordered_map<std::uintptr_t, ObjectRecord> stock;
    auto add = [&](int index, ObjectKind kind, bool visible, COLORREF colour) {
      stock[1 + index] = ObjectRecord{kind, visible, colour, true};
    };
    add(WHITE_BRUSH, ObjectKind::brush, true, 0xFFFFFF);
    add(LTGRAY_BRUSH, ObjectKind::brush, true, 0xC0C0C0);
    add(GRAY_BRUSH, ObjectKind::brush, true, 0x808080);
    add(DKGRAY_BRUSH, ObjectKind::brush, true, 0x404040);
    add(BLACK_BRUSH, ObjectKind::brush, true, 0);
    add(NULL_BRUSH, ObjectKind::brush, false, 0);
    add(WHITE_PEN, ObjectKind::pen, true, 0xFFFFFF);
    add(BLACK_PEN, ObjectKind::pen, true, 0);
    add(NULL_PEN, ObjectKind::pen, false, 0);
    add(SYSTEM_FONT, ObjectKind::font, true, 0);
    add(DEFAULT_GUI_FONT, ObjectKind::font, true, 0);
    return stock;
  }();
  return table;
}

// Live DCs by handle; gdi_dc_destroy erases the entry, so any later lookup of that handle finds
// nothing.
std::unordered_map<std::uintptr_t, DeviceContext>& contexts() {
  static std::unordered_map<std::uintptr_t, DeviceContext> table;
  return table;
}

std::uintptr_t key(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }
HGDIOBJ object_handle(std::uintptr_t id) { return reinterpret_cast<HGDIOBJ>(id); }

const ObjectRecord* object_find(HGDIOBJ object) {
  auto found = objects().find(key(object));
  // The pointer is into the map and stays valid until that record is erased.
  return found == objects().end() ? nullptr : &found->second;
}

HGDIOBJ object_create(ObjectKind kind, bool visible, COLORREF colour) {
  std::uintptr_t id = next_handle++;
  // The colour keeps only its low 24 bits, so a top byte set in a COLORREF never reaches drawing.
  objects()[id] = ObjectRecord{kind, visible, colour & 0xFFFFFF, false};
  return object_handle(id);
}

// The four results of a ROP2 code, one per (pen bit, destination bit) pair, as masks.
std::uint32_t rop2_apply(int rop2, std::uint32_t pen, std::uint32_t destination) {
  // Modes 1 to 16 become tables 0 to 15. Bit i of the table is the result for the pattern i = 2 ×
  // pen bit + destination bit. R2_XORPEN 7 gives 6 = 0b0110: only bits 1 and 2 are set, so the
  // result is 1 where exactly one input is 1. R2_COPYPEN 13 gives 0b1100, which is the pen.
  unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
  // Widens one table bit to all 32, so the four terms handle every bit of both pixels at once.
  auto when = [&](int index) { return (table >> index) & 1 ? ~0u : 0u; };
  return (when(0) & ~pen & ~destination) | (when(1) & ~pen & destination) |
         (when(2) & pen & ~destination) | (when(3) & pen & destination);
}
}  // namespace

DeviceContext* gdi_dc_find(HDC dc) {
  auto found = contexts().find(key(dc));
  return found == contexts().end() ? nullptr : &found->second;
}

void gdi_paint_span(const DeviceContext& dc, int x0, int x1, int y, std::uint32_t pixel, int rop2) {
  const PixelBuffer& target = dc.target;
  // R2_NOP leaves the destination as it is, so it returns before touching any pixel. Rows outside
  // the target are dropped here, and columns are clamped below.
  if (y < 0 || y >= target.height || rop2 == R2_NOP) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, target.width);
  if (x0 >= x1) return;
  // A copy into a 32-bit target needs no read and no mask: the pixel is stored whole, four bytes
  // per column.
  if (rop2 == R2_COPYPEN && target.format.bits == 32) {
    std::uint8_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
    for (int x = x0; x < x1; ++x) std::memcpy(row + 4 * x, &pixel, 4);
    return;
  }
  // rop2_apply works on 32-bit masks, so modes that invert also set bits above the format's colour
  // bits. The result is masked before it is written.
  std::uint32_t bits = pixel_colour_bits(target.format);
  for (int x = x0; x < x1; ++x) {
    std::uint32_t painted =
        rop2 == R2_COPYPEN ? pixel : rop2_apply(rop2, pixel, pixel_read(target, x, y));
    pixel_write(target, x, y, painted & bits);
  }
}

HDC gdi_dc_create(const PixelBuffer& target) {
  // A target with no pixels, no area or a depth for which pixel_bytes gives 0 gets no DC.
  if (!target.pixels || target.width <= 0 || target.height <= 0 || pixel_bytes(target.format) == 0)
    return nullptr;
  std::uintptr_t id = next_handle++;
  // The new entry starts from DeviceContext's defaults. Its pen and brush fields already match the
  // black pen and white brush selected below.
  DeviceContext& dc = contexts()[id];
  dc.target = target;
  dc.pen = GetStockObject(BLACK_PEN);
  dc.brush = GetStockObject(WHITE_BRUSH);
  dc.font = GetStockObject(SYSTEM_FONT);
  return reinterpret_cast<HDC>(id);
}

// Erasing a null or unknown handle finds nothing, so the call does nothing for it.
void gdi_dc_destroy(HDC dc) { contexts().erase(key(dc)); }

bool gdi_dc_live(HDC dc) { return gdi_dc_find(dc) != nullptr; }

BOOL DeleteDC(HDC dc) {
  // Unlike gdi_dc_destroy, this reports whether a live DC was ended.
  if (!gdi_dc_live(dc)) return FALSE;
  gdi_dc_destroy(dc);
  return TRUE;
}

HGDIOBJ GetStockObject(int index) {
  // The index check rejects negatives, and the lookup rejects indices that have no stock entry.
  HGDIOBJ object = object_handle(1 + static_cast<std::uintptr_t>(index));
  return index >= 0 && object_find(object) ? object : nullptr;
}

// The width is ignored: every pen draws one pixel wide. A PS_NULL pen is created invisible.
HPEN CreatePen(int style, int, COLORREF colour) {
  if (fault_should_fail(FaultKey::gdi_create_pen) || (style != PS_SOLID && style != PS_NULL))
    return nullptr;
  return object_create(ObjectKind::pen, style == PS_SOLID, colour);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  if (fault_should_fail(FaultKey::gdi_create_solid_brush)) return nullptr;
  return object_create(ObjectKind::brush, true, colour);
}

BOOL DeleteObject(HGDIOBJ object) {
  const ObjectRecord* record = object_find(object);
  if (!record) return FALSE;
  // A created object is erased. A DC that still has it selected keeps the colour and visibility it
  // copied.
  if (!record->stock) objects().erase(key(object));
  return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  DeviceContext* dc = gdi_dc_find(handle);
  const ObjectRecord* record = object_find(object);
  // A null, unknown or deleted object or DC fails with null and leaves the DC unchanged.
  if (!dc || !record) return nullptr;
  HGDIOBJ previous = nullptr;
  switch (record->kind) {
    case ObjectKind::pen:
      previous = std::exchange(dc->pen, object);
      // Drawing reads these copies, not the object record, so deleting the pen later does not
      // change what the DC paints.
      dc->pen_visible = record->visible;
      dc->pen_colour = record->colour;
      break;
    case ObjectKind::brush:
      previous = std::exchange(dc->brush, object);
      dc->brush_visible = record->visible;
      dc->brush_colour = record->colour;
      break;
    // Only the handle is recorded: text always draws in the one built-in font.
    case ObjectKind::font: previous = std::exchange(dc->font, object); break;
  }
  return previous;
}

int SetROP2(HDC handle, int mode) {
  DeviceContext* dc = gdi_dc_find(handle);
  // Refusing modes outside 1 to 16 keeps rop2_apply's table index in 0 to 15.
  if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
  return std::exchange(dc->rop2, mode);
}

int SetBkMode(HDC handle, int mode) {
  DeviceContext* dc = gdi_dc_find(handle);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->bk_mode, mode);
}

COLORREF SetBkColor(HDC handle, COLORREF colour) {
  DeviceContext* dc = gdi_dc_find(handle);
  return dc ? std::exchange(dc->bk_colour, colour & 0xFFFFFF) : CLR_INVALID;
}

COLORREF SetTextColor(HDC handle, COLORREF colour) {
  DeviceContext* dc = gdi_dc_find(handle);
  return dc ? std::exchange(dc->text_colour, colour & 0xFFFFFF) : CLR_INVALID;
}

UINT SetTextAlign(HDC handle, UINT align) {
  DeviceContext* dc = gdi_dc_find(handle);
  // Only the TA_UPDATECP bit is kept; every other alignment is the top-left default.
  return dc ? std::exchange(dc->text_align, align & TA_UPDATECP) : GDI_ERROR;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = gdi_dc_find(handle);
  const ObjectRecord* record = object_find(brush);
  // A pen or font handle passed as the brush fails with 0.
  if (!dc || !rect || !record || record->kind != ObjectKind::brush) return 0;
  // The null brush paints nothing but still reports success.
  if (!record->visible) return 1;
  // Painted with R2_COPYPEN, whatever the DC's mode or selected brush. Rows are clipped here and
  // columns in gdi_paint_span, so the rect {-5, 2, 3, 4} paints columns 0 to 2 of rows 2 and 3.
  std::uint32_t pixel = pixel_from_colour(dc->target.format, record->colour);
  int top = std::max<int>(rect->top, 0), bottom = std::min<int>(rect->bottom, dc->target.height);
  for (int y = top; y < bottom; ++y)
    gdi_paint_span(*dc, rect->left, rect->right, y, pixel, R2_COPYPEN);
  return 1;
}
