// GDI's insides: the record behind a device context and the pixel painting the GDI files
// share; and, for the tests and tools, an observer of the text drawn.
#pragma once
#include <cstdint>

#include "platform/gdi.h"

struct DeviceContext {
  PixelBuffer target;
  HGDIOBJ pen = nullptr;  // selected handles, handed back by SelectObject
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  bool pen_visible = true;  // what the DC keeps of its selected pen and brush
  COLORREF pen_colour = 0;
  bool brush_visible = true;
  COLORREF brush_colour = 0xFFFFFF;
  int rop2 = R2_COPYPEN;
  int bk_mode = OPAQUE;
  COLORREF bk_colour = 0xFFFFFF;
  COLORREF text_colour = 0;
  UINT text_align = TA_NOUPDATECP;
  POINT position{0, 0};
};

// The live DC behind a handle, or null.
DeviceContext* gdi_dc_find(HDC dc);

// Paints the pixels x0 <= x < x1 of row y, clipped to the target, with `pixel` through the
// raster operation `rop2`.
void gdi_paint_span(const DeviceContext& dc, int x0, int x1, int y, std::uint32_t pixel, int rop2);

// Tests and tools: sees every text TextOutA draws, with its top-left corner and colour.
using TextOutObserver = void (*)(int x, int y, COLORREF colour, const char* text, int length);
void gdi_text_observer_set(TextOutObserver observer);
