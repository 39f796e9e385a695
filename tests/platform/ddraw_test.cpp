// The DirectDraw service: keyed and plain blits over every depth, fills and stretches, loss
// and restore with exclusive mode, presentation of each pixel format, chain references.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ddraw/ddraw_private.h"
#include "platform/fault.h"
#include "platform/headless/headless_backend.h"
#include "platform/user.h"

namespace {
LRESULT quiet_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

// Each test gets fresh fault state and a headless backend whose observer copies every presented
// frame into frame. It also gets a 1x1 popup window and a DirectDraw7 object in exclusive
// fullscreen mode. Exclusive mode is needed before display modes or flip chains can be set, as
// RefusesWhatItDoesNotOffer shows by dropping to normal mode. TearDown expects the object's last
// reference to go, so every test must release each surface it made.
class DirectDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fault_reset();
    // Copies width * height pixels per Flip, so a 3x2 mode leaves six values in frame for the test
    // to check.
    backend.frame_observer_set([this](const std::uint32_t* pixels, int width, int height, int) {
      frame.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    });
    backend_set(&backend);
    WNDCLASSEXA window_class{};
    // Passes every message to DefWindowProcA, so the window does nothing beyond what the focus
    // events in deactivate cause.
    window_class.lpfnWndProc = quiet_procedure;
    window_class.lpszClassName = "DirectDrawTest";
    RegisterClassExA(&window_class);
    window = CreateWindowExA(0, "DirectDrawTest", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             nullptr, nullptr);
    void* object = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
    directdraw = static_cast<IDirectDraw7*>(object);
    // The window made just above is what the cooperative level binds to.
    ASSERT_EQ(directdraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  }

  void TearDown() override {
    EXPECT_EQ(directdraw->Release(), 0u);  // every surface of the test was released
    DestroyWindow(window);
    // Clears any format set through directdraw_mode_format_set, so one Presentation case does not
    // change the pixel format of later tests.
    directdraw_mode_formats_reset();
    backend_set(nullptr);
  }

  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
  // void. On failure, the caller gets whatever CreateSurface left in made.
  IDirectDrawSurface7* surface(int width, int height, DWORD caps = DDSCAPS_OFFSCREENPLAIN) {
    DDSURFACEDESC2 desc{};
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddsCaps.dwCaps = caps;
    IDirectDrawSurface7* made = nullptr;
    EXPECT_EQ(directdraw->CreateSurface(&desc, &made, nullptr), DD_OK);
    return made;
  }

  // Pixel values of one row, little-endian, as many bytes each as the format has.
  static void row_write(IDirectDrawSurface7* s, int y, const std::vector<std::uint32_t>& values) {
    DDSURFACEDESC2 desc{};
    ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // Bytes per pixel come from the surface's format. Rows start at y * lPitch because the pitch
    // can exceed width times bytes, as RefusesWhatItDoesNotOffer allows.
    const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    auto* row = static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch;
    // Copies the low bytes of each value. For example, a 16-bit 0xF81F is written as 1F F8.
    for (std::size_t x = 0; x < values.size(); ++x) std::memcpy(row + x * bytes, &values[x], bytes);
    s->Unlock(nullptr);
  }
  static std::vector<std::uint32_t> row_read(IDirectDrawSurface7* s, int y, int count) {
    DDSURFACEDESC2 desc{};
    EXPECT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    const auto* row = static_cast<const std::uint8_t*>(desc.lpSurface) + y * desc.lPitch;
    // Values start at zero, so bytes above the format's size stay clear; a 24-bit pixel reads back
    // as 0x00RRGGBB.
    std::vector<std::uint32_t> values(count, 0);
    for (int x = 0; x < count; ++x) std::memcpy(&values[x], row + x * bytes, bytes);
    s->Unlock(nullptr);
    return values;
  }

  void deactivate(bool inactive) {
    // Queues the focus event at the current presented-frame count. The message pump below then
    // delivers it before the caller checks anything.
    backend.script_add(backend.frames_presented(),
                       {inactive ? EventKind::focus_lost : EventKind::focus_gained, 0, 0, 0});
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }

  HeadlessBackend backend;
  std::vector<std::uint32_t> frame;
  HWND window = nullptr;
  IDirectDraw7* directdraw = nullptr;
};

// key is the source colour key, a and b are pixels that must survive the keyed blit, and under is
// the target's fill colour.
struct KeyCase {
  int depth;
  std::uint32_t key, a, b, under;
  std::uint32_t key_with_spare_bits;  // differs from key only outside the colour bits
};

class KeyedBlit : public DirectDrawTest, public ::testing::WithParamInterface<KeyCase> {};

// The sprite row repeats key, a, key, b, spare-bit key. Keyed at x = 2 onto a 40-wide target, the
// expected row is two under pixels, then a or b where x % 5 is 1 or 3, under elsewhere, then one
// under at the end: 2 + 37 + 1 = 40.
TEST_P(KeyedBlit, LeavesOutKeyPixelsOnlyWhenAsked) {
  const KeyCase& c = GetParam();
  // The display mode's depth sets the pixel format of the surfaces made after it.
  ASSERT_EQ(directdraw->SetDisplayMode(64, 64, c.depth, 0, 0), DD_OK);
  // Wide enough for whole 16-byte groups at every depth plus a ragged end.
  constexpr int width = 37;
  const std::uint32_t pattern[] = {c.key, c.a, c.key, c.b, c.key_with_spare_bits};
  std::vector<std::uint32_t> row, keyed(2, c.under);
  for (int x = 0; x < width; ++x) {
    row.push_back(pattern[x % 5]);
    keyed.push_back(x % 5 == 1 ? c.a : x % 5 == 3 ? c.b : c.under);
  }
  keyed.push_back(c.under);
  IDirectDrawSurface7* sprite = surface(width, 1);
  IDirectDrawSurface7* target = surface(width + 3, 2);
  row_write(sprite, 0, row);
  // A key range whose low and high are equal matches exactly one colour.
  DDCOLORKEY key{c.key, c.key};
  ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  DDBLTFX fill{};
  fill.dwFillColor = c.under;
  ASSERT_EQ(target->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill), DD_OK);

  ASSERT_EQ(target->BltFast(2, 0, sprite, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  // Copies source pixels 1 to 3 unkeyed, so the key colour lands on row 1. Target pixel 3 keeps
  // the fill.
  RECT part{1, 0, 4, 1};
  ASSERT_EQ(target->BltFast(0, 1, sprite, &part, DDBLTFAST_NOCOLORKEY), DD_OK);
  EXPECT_EQ(row_read(target, 0, width + 3), keyed);
  EXPECT_EQ(row_read(target, 1, 4), (std::vector<std::uint32_t>{c.a, c.key, c.b, c.under}));
  // Wholly inside or refused: BltFast does not clip.
  EXPECT_EQ(target->BltFast(4, 0, sprite, nullptr, DDBLTFAST_SRCCOLORKEY), DDERR_INVALIDRECT);
  sprite->Release();
  target->Release();
}

// Only the 32-bit case has bits outside the colour mask (top byte 0xAA). Its pixel must still be
// left out, so the key compare ignores that byte.
INSTANTIATE_TEST_SUITE_P(
    EveryDepth, KeyedBlit,
    ::testing::Values(KeyCase{8, 0xF8, 0x01, 0x02, 0x33, 0xF8},
                      KeyCase{16, 0xF81F, 0x1234, 0x0001, 0x7777, 0xF81F},
                      KeyCase{24, 0xFF00FF, 0x123456, 0x000001, 0x808080, 0xFF00FF},
                      KeyCase{32, 0xFF00FF, 0x123456, 0x000001, 0x808080, 0xAAFF00FF}));

TEST_F(DirectDrawTest, FillsRectanglesAndStretchesWithNearestPixels) {
  IDirectDrawSurface7* source = surface(2, 1);
  IDirectDrawSurface7* target = surface(6, 2);
  row_write(source, 0, {0x111111, 0x222222});
  DDBLTFX fill{};
  fill.dwFillColor = 0x0000FF;
  RECT middle{1, 0, 5, 2};
  // Fills columns 1 to 4 of both rows. Column 0 stays zero, which is what a new surface reads as
  // here.
  ASSERT_EQ(target->Blt(&middle, nullptr, nullptr, DDBLT_COLORFILL, &fill), DD_OK);
  EXPECT_EQ(row_read(target, 1, 6)[0], 0u);
  EXPECT_EQ(row_read(target, 1, 6)[1], 0x0000FFu);
  RECT wide{0, 0, 4, 2};
  // Stretches two pixels across four columns, doubling each with nearest-pixel sampling. Column 4
  // keeps the blue fill and column 5 stays zero.
  ASSERT_EQ(target->Blt(&wide, source, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(row_read(target, 1, 6),
            (std::vector<std::uint32_t>{0x111111, 0x111111, 0x222222, 0x222222, 0xFF, 0}));
  RECT outside{4, 0, 7, 1};
  // The right edge of 7 passes the target's width of 6, and Blt refuses rather than clipping.
  EXPECT_EQ(target->Blt(&outside, nullptr, nullptr, DDBLT_COLORFILL, &fill), DDERR_INVALIDRECT);
  // One injected failure of the blit operation surfaces as DDERR_WASSTILLDRAWING on the next call
  // only.
  fault_fail_next(FaultKey::ddraw_blt, 1);
  EXPECT_EQ(target->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill), DDERR_WASSTILLDRAWING);
  source->Release();
  target->Release();
}

// Losing focus loses the primary chain and the default offscreen surface, but not the
// system-memory one. Restore is refused while the program is not in front. After focus returns,
// RestoreAllSurfaces brings them back with scrambled contents, so callers must redraw before the
// first successful Flip presents a frame.
TEST_F(DirectDrawTest, DeactivationLosesVideoMemoryUntilRestoredInFront) {
  ASSERT_EQ(directdraw->SetDisplayMode(800, 600, 32, 0, 0), DD_OK);
  ShowWindow(window, SW_SHOWMAXIMIZED);
  DDSURFACEDESC2 chain{};
  chain.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  chain.dwBackBufferCount = 1;
  chain.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(directdraw->CreateSurface(&chain, &primary, nullptr), DD_OK);
  IDirectDrawSurface7* video = surface(4, 4);
  IDirectDrawSurface7* system = surface(4, 4, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
  row_write(video, 0, {0, 0, 0, 0});

  deactivate(true);
  DDSURFACEDESC2 desc{};
  HDC dc = nullptr;
  DDBLTFX fill{};
  EXPECT_EQ(video->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(video->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(video->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill), DDERR_SURFACELOST);
  EXPECT_EQ(system->BltFast(0, 0, video, nullptr, 0), DDERR_SURFACELOST);
  EXPECT_EQ(video->GetDC(&dc), DDERR_SURFACELOST);
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
  EXPECT_EQ(system->IsLost(), DD_OK);
  EXPECT_EQ(system->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill), DD_OK);
  EXPECT_EQ(video->Restore(), DDERR_NOEXCLUSIVEMODE);

  deactivate(false);
  EXPECT_EQ(directdraw->RestoreAllSurfaces(), DD_OK);
  EXPECT_EQ(video->IsLost(), DD_OK);
  EXPECT_NE(row_read(video, 0, 4), (std::vector<std::uint32_t>{0, 0, 0, 0}));  // scrambled
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(backend.frames_presented(), 1);
  video->Release();
  system->Release();
  primary->Release();
}

// pixel is the value written to the back buffer in the mode's format; shown is the RGB value the
// frame observer must receive.
struct PresentCase {
  int depth;
  PixelFormat format;
  std::uint32_t pixel;
  std::uint32_t shown;  // 0x00RRGGBB
};

class Presentation : public DirectDrawTest, public ::testing::WithParamInterface<PresentCase> {};

TEST_P(Presentation, FlipShowsTheBackBufferAsRgb) {
  const PresentCase& c = GetParam();
  // The format is set before SetDisplayMode so that the mode and its flip chain use it.
  directdraw_mode_format_set(c.depth, c.format);
  ASSERT_EQ(directdraw->SetDisplayMode(3, 2, c.depth, 0, 0), DD_OK);
  DDSURFACEDESC2 chain{};
  chain.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  chain.dwBackBufferCount = 1;
  chain.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(directdraw->CreateSurface(&chain, &primary, nullptr), DD_OK);
  DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
  IDirectDrawSurface7* back = nullptr;
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
  // An 8-bit mode shows pixels through the primary's palette. The entry at index pixel maps to
  // 0x12, 0x34, 0x56, giving 0x123456.
  if (c.depth == 8) {
    PALETTEENTRY entries[256] = {};
    entries[c.pixel] = {0x12, 0x34, 0x56, 0};
    IDirectDrawPalette* palette = nullptr;
    ASSERT_EQ(
        directdraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr),
        DD_OK);
    primary->SetPalette(palette);
    palette->Release();
  }
  // Writes row 1, column 2 of a 3-wide mode, which is frame index 1 * 3 + 2 = 5.
  row_write(back, 1, {0, 0, c.pixel});
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  ASSERT_EQ(frame.size(), 6u);
  EXPECT_EQ(frame[5], c.shown);
  EXPECT_EQ(back->Release(), 1u);  // the primary still holds its back buffer
  primary->Release();
}

// The first case drops the top byte, and the second swaps the channel order. In 565, 0xF81F has
// full red and blue, which widen to 0xFF00FF. In 555, 0x03E0 is full green, giving 0x00FF00.
INSTANTIATE_TEST_SUITE_P(
    EveryFormat, Presentation,
    ::testing::Values(PresentCase{32, {32, 0xFF0000, 0xFF00, 0xFF}, 0xAB123456, 0x123456},
                      PresentCase{32, {32, 0xFF, 0xFF00, 0xFF0000}, 0x563412, 0x123456},
                      PresentCase{24, {24, 0xFF0000, 0xFF00, 0xFF}, 0x123456, 0x123456},
                      PresentCase{16, {16, 0xF800, 0x07E0, 0x001F}, 0xF81F, 0xFF00FF},
                      PresentCase{16, {16, 0x7C00, 0x03E0, 0x001F}, 0x03E0, 0x00FF00},
                      PresentCase{8, {8, 0, 0, 0}, 7, 0x123456}));

// Unknown interfaces, a failed creation (which leaves object null), depth 12 and a non-exclusive
// level each get their own error. A second Lock reports busy and a second Unlock reports not
// locked.
TEST_F(DirectDrawTest, RefusesWhatItDoesNotOffer) {
  void* object = nullptr;
  EXPECT_EQ(directdraw->QueryInterface(GUID{1, 2, 3, {}}, &object), E_NOINTERFACE);
  EXPECT_EQ(DirectDrawCreateEx(nullptr, &object, GUID{1, 2, 3, {}}, nullptr), DDERR_INVALIDPARAMS);
  fault_fail_next(FaultKey::ddraw_create, 1);
  EXPECT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DDERR_GENERIC);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(directdraw->SetDisplayMode(800, 600, 12, 0, 0), DDERR_INVALIDMODE);
  ASSERT_EQ(directdraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  EXPECT_EQ(directdraw->SetDisplayMode(800, 600, 32, 0, 0), DDERR_NOEXCLUSIVEMODE);
  DDSURFACEDESC2 chain{};
  chain.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  chain.dwBackBufferCount = 1;
  chain.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  IDirectDrawSurface7* primary = nullptr;
  EXPECT_EQ(directdraw->CreateSurface(&chain, &primary, nullptr), DDERR_NOEXCLUSIVEMODE);
  IDirectDrawSurface7* plain = surface(2, 2);
  DDSURFACEDESC2 desc{};
  ASSERT_EQ(plain->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(plain->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  // A 2-pixel-wide surface gets a pitch of at least 8 bytes, a multiple of 4.
  EXPECT_EQ(desc.lPitch % 4, 0);
  EXPECT_GE(desc.lPitch, 8);
  plain->Unlock(nullptr);
  EXPECT_EQ(plain->Unlock(nullptr), DDERR_NOTLOCKED);
  plain->Release();
}

// Surfaces are made up to 16 384 pixels a side; longer sides are refused.
TEST_F(DirectDrawTest, SurfaceSidesUpTo16384) {
  struct Case {
    DWORD width, height;
    HRESULT result;
  };
  const Case cases[] = {{16384, 1, DD_OK},
                        {1, 16384, DD_OK},
                        {16385, 1, DDERR_INVALIDPARAMS},
                        {1, 16385, DDERR_INVALIDPARAMS},
                        {32767, 1, DDERR_INVALIDPARAMS}};
  for (const Case& c : cases) {
    DDSURFACEDESC2 desc{};
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = c.width;
    desc.dwHeight = c.height;
    IDirectDrawSurface7* made = nullptr;
    EXPECT_EQ(directdraw->CreateSurface(&desc, &made, nullptr), c.result)
        << c.width << " x " << c.height;
    // Only surfaces that were made are released, keeping the TearDown count at zero.
    if (made) made->Release();
  }
}
}  // namespace
