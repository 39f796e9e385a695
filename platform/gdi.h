// GDI on pixel memory: device contexts over a PixelBuffer, pens, brushes, stock objects,
// raster operations, lines, rectangles, ellipses and text in one built-in proportional font.
// Handles are opaque numbers that are never reused: a call with a destroyed DC or a deleted
// object fails harmlessly instead of touching freed memory.
#pragma once
#include "platform/ddraw/pixels_private.h"
#include "platform/win_types.h"

// 0x00BBGGRR, converted to the target's pixel format when drawn. On an 8-bit target the low
// byte is the palette index.
using COLORREF = DWORD;
inline constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
  return red | (green << 8) | (static_cast<DWORD>(blue) << 16);
}
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Stock objects (GetStockObject).
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Pen styles: every pen is one pixel wide; PS_NULL draws nothing.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_NULL = 5;

// Raster operations of pen and brush (SetROP2), R2_BLACK 1 to R2_WHITE 16.
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_WHITE = 16;

// Background modes of text cells (SetBkMode).
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Text alignment (SetTextAlign): top-left only; TA_UPDATECP places text at, and moves, the
// current position.
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT GDI_ERROR = 0xFFFFFFFF;

// A device context drawing into `target`'s pixels, which must outlive it (the surface's
// GetDC/ReleaseDC pair brackets one). Starts as a fresh DC: black pen, white brush, the
// font, R2_COPYPEN, OPAQUE on white, black text, TA_NOUPDATECP, current position (0, 0).
// Null for a target without pixels or with an unknown depth.
HDC gdi_dc_create(const PixelBuffer& target);
// Ends a DC from gdi_dc_create; a destroyed or null DC is ignored.
void gdi_dc_destroy(HDC dc);
// True until the DC is destroyed.
bool gdi_dc_live(HDC dc);
// Same as gdi_dc_destroy (DCs are not created any other way here).
BOOL DeleteDC(HDC dc);

// Objects. Stock objects are never deleted; DeleteObject of one succeeds and does nothing.
// A DC keeps what it needs of a selected object, so deleting it while selected is harmless.
HGDIOBJ GetStockObject(int index);
// Can fail: FaultKey::gdi_create_pen and FaultKey::gdi_create_solid_brush.
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
BOOL DeleteObject(HGDIOBJ object);
// Returns the object of the same kind that it displaces, or null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// State. Each returns the previous value, or 0 (CLR_INVALID for colours, GDI_ERROR for the
// alignment) when the DC is not live.
int SetROP2(HDC dc, int mode);
int SetBkMode(HDC dc, int mode);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF SetTextColor(HDC dc, COLORREF colour);
UINT SetTextAlign(HDC dc, UINT align);

// Drawing, clipped to the target. Lines leave out their end point; Rectangle and Ellipse
// cover the box without its right column and bottom row, outlined with the pen and filled
// with the brush, both through the ROP2 mode. FillRect paints the brush's colour as it is.
BOOL MoveToEx(HDC dc, int x, int y, POINT* old_position);
BOOL LineTo(HDC dc, int x, int y);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// Text: `length` bytes of Windows-1252 text in the one font, top-left at (x, y) or at the
// current position with TA_UPDATECP; cells filled with the background colour when OPAQUE.
// The extent is exactly the cells TextOutA covers.
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size);
