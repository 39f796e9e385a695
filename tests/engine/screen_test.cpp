// The screen: opening and its failures, flipping while inactive, losing and restoring the
// display with the sprites' pixels, the canvas, clearing and colours as pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "key_codes.h"
#include "platform/fault.h"
#include "platform/gdi.h"
#include "platform/kernel/kernel_private.h"
#include "platform/user/user_private.h"

namespace {
// The first pixel of a surface, as its bytes read little-endian.
std::uint32_t first_pixel(IDirectDrawSurface7* surface) {
  // Locks the whole surface and copies dwRGBBitCount / 8 bytes into a zeroed 32-bit value, so an
  // 8-bit surface gives its index byte and a 16-bit one two bytes. A failed lock returns a fixed
  // value that none of the expected pixels equal.
  DDSURFACEDESC2 desc{};
  if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return 0xDEADBEEF;
  std::uint32_t value = 0;
  std::memcpy(&value, desc.lpSurface, desc.ddpfPixelFormat.dwRGBBitCount / 8);
  surface->Unlock(nullptr);
  return value;
}
}  // namespace

using ScreenTest = DisplayTest;

struct OpenFailure {
  const char* name;
  // The fault is injected once into the named step of screen_open.
  std::optional<FaultKey> fault;  // none: DirectDraw unloaded instead
};

class ScreenOpenFailure : public DisplayTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(ScreenOpenFailure, TearsDownAndReturnsZero) {
  const int cursor_before = cursor_show_count();
  // The object is taken before the failure so it can be asked afterwards whether exclusive mode
  // was left. When the case unloads DirectDraw, a new object is loaded further down instead.
  IDirectDraw7* directdraw = directdraw_object();
  if (GetParam().fault)
    fault_fail_next(*GetParam().fault, 1);
  else
    directdraw_unload();

  EXPECT_EQ(screen_open(800, 600, 32, "Zuvo"), 0);
  const ScreenState& screen = screen_state();
  EXPECT_EQ(screen.primary, nullptr);
  EXPECT_EQ(screen.back_buffer, nullptr);
  // The size stays recorded until the next screen_close.
  EXPECT_EQ(window_state().screen_width, 800);
  EXPECT_FALSE(backend.shown());
  EXPECT_FALSE(window_facts(window_handle()).visible);
  // The failed open leaves the cursor's show count as it found it.
  EXPECT_EQ(cursor_show_count(), cursor_before);

  if (!GetParam().fault) directdraw = directdraw_load();  // a new object for the next open
  // Exclusive mode was left: a mode change is refused until it is asked again.
  EXPECT_EQ(directdraw->SetDisplayMode(640, 480, 32, 0, 0), DDERR_NOEXCLUSIVEMODE);
  // The failure leaves nothing that blocks a retry: the same open now succeeds and shows the
  // screen.
  EXPECT_EQ(screen_open(800, 600, 32, "Zuvo"), 1);
  EXPECT_TRUE(backend.shown());
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, ScreenOpenFailure,
    ::testing::Values(OpenFailure{"no_directdraw", std::nullopt},
                      OpenFailure{"cooperative_level", FaultKey::ddraw_set_cooperative_level},
                      OpenFailure{"display_mode", FaultKey::ddraw_set_display_mode},
                      OpenFailure{"flipping_chain", FaultKey::ddraw_create_surface}),
    [](const auto& info) { return std::string(info.param.name); });

// The window exists once per process, so its failure runs in a process of its own.
TEST(ScreenOpenWithoutWindow, TearsDownAndReturnsZero) {
  // The threadsafe style runs the child as a fresh run of the test binary, so the failing window
  // creation never touches this process's single window.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        HeadlessBackend backend;
        backend_set(&backend);
        runtime_start();
        fault_fail_next(FaultKey::user_create_window, 1);
        const bool failed = engine_display_start() == 0 && screen_open(800, 600, 32, "Zuvo") == 0 &&
                            window_state().screen_width == 0 && cursor_show_count() == 0 &&
                            !backend.shown();
        std::exit(failed ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ScreenTest, OpenShowsABlackScreenAndFlipPresentsTheBackBuffer) {
  ASSERT_EQ(screen_open(800, 600, 32, "Zuvo"), 1);
  EXPECT_EQ(backend.title(), "Zuvo");
  EXPECT_EQ(first_pixel(screen_state().primary), 0u);
  // An open screen holds one timer period; screen_close gives it back, bringing the count to 0.
  EXPECT_EQ(timer_period_count(), 1);
  screen_clear(rgb(255, 128, 0));
  screen_flip();
  ASSERT_EQ(backend.frames_presented(), 1);
  // rgb(255, 128, 0) is presented as 0xFF8000 at the first pixel and at the last, index 479999 of
  // 800 x 600.
  EXPECT_EQ(last_frame[0], 0xFF8000u);
  EXPECT_EQ(last_frame[800 * 600 - 1], 0xFF8000u);
  screen_close();
  EXPECT_EQ(timer_period_count(), 0);
  EXPECT_FALSE(backend.shown());
  screen_close();  // nothing open: nothing happens
  EXPECT_EQ(timer_period_count(), 0);
}

// What ends a flip's wait in the background: the focus coming back (the flip then finds
// the display lost and shows nothing), a close request, or a script with nothing more.
struct WaitCase {
  const char* name;
  std::vector<EventKind> later;  // scripted 100 frames on, in this order
  // The expected values of screen_is_active and close_requested once the flip returns.
  int active_after, close_requested_after;
};

class ScreenWaitTest : public DisplayTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ScreenWaitTest, FlipWhileInactiveWaitsWithoutPresenting) {
  ASSERT_EQ(screen_open(800, 600, 32, "Zuvo"), 1);
  focus(false);
  ASSERT_EQ(screen_is_active(), 0);
  // The events are scripted 100 frames on, so the flip's wait has to pump for them.
  for (EventKind kind : GetParam().later) backend.script_add(100, {kind, 30, 0, 0});
  const std::uint32_t ticks = GetTickCount();
  screen_flip();
  EXPECT_EQ(screen_is_active(), GetParam().active_after);
  EXPECT_EQ(window_state().close_requested, GetParam().close_requested_after);
  EXPECT_EQ(backend.frames_presented(), 0);
  // The wait ended without advancing the frame count, presenting nothing and leaving no scripted
  // event unread.
  EXPECT_EQ(GetTickCount(), ticks) << "no frame passed";
  Event left;
  EXPECT_FALSE(backend.event_poll(left)) << "the wait took the scripted events";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ScreenWaitTest,
    ::testing::Values(WaitCase{"focus_back", {EventKind::key_down, EventKind::focus_gained}, 1, 0},
                      WaitCase{"close", {EventKind::mouse_move, EventKind::close}, 0, 1},
                      WaitCase{"nothing_more", {EventKind::key_down}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenTest, FlipsGoOnWithoutWaitingOnceAskedToClose) {
  ASSERT_EQ(screen_open(800, 600, 32, "Zuvo"), 1);
  focus(false);
  // The close at frame 5 ends the first flip's wait. The focus scripted at frame 9 is never
  // reached by the second flip, which does not wait once close_requested is 1.
  backend.script_add(5, {EventKind::close, 0, 0, 0});
  backend.script_add(9, {EventKind::focus_gained, 0, 0, 0});
  screen_flip();
  ASSERT_EQ(window_state().close_requested, 1);
  screen_flip();  // the focus is still away: the game's loops run on to their end
  EXPECT_EQ(screen_is_active(), 0);
  EXPECT_EQ(backend.frames_presented(), 0);
}

class ScreenLossTest : public DisplayTest {
 protected:
  // Opens a screen and fills a 5 x 4 offscreen surface in a sprite-table slot with 0x123456, so
  // first_pixel can show whether the sprite's pixels survive a loss.
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_EQ(screen_open(800, 600, 32, "Zuvo"), 1);
    // The slot's storage is used as a Sprite whose surface, width and height the test sets by
    // hand, with no loader involved.
    sprite = static_cast<Sprite*>(table_slot(sprite_table(), 3));
    DDSURFACEDESC2 desc{};
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = 5;
    desc.dwHeight = 4;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    ASSERT_EQ(directdraw_object()->CreateSurface(&desc, &sprite->surface, nullptr), DD_OK);
    sprite->width = 5;
    sprite->height = 4;
    DDBLTFX fill{};
    fill.dwFillColor = 0x123456;
    sprite->surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);
  }

  Sprite* sprite = nullptr;
};

TEST_F(ScreenLossTest, ReactivationRestoresModeSurfacesAndSpritesThenPresentsNextFrame) {
  focus(false);
  EXPECT_EQ(screen_is_active(), 0);
  // The focus loss itself took a copy of the sprite's pixels before the surfaces were lost.
  EXPECT_NE(sprite->backup, nullptr);
  EXPECT_EQ(screen_state().back_buffer->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(sprite->surface->IsLost(), DDERR_SURFACELOST);

  focus(true);  // this flip finds the loss: it restores and shows nothing
  EXPECT_EQ(screen_is_active(), 1);
  EXPECT_EQ(backend.frames_presented(), 0);
  EXPECT_EQ(screen_state().primary->IsLost(), DD_OK);
  EXPECT_EQ(screen_state().back_buffer->IsLost(), DD_OK);
  EXPECT_EQ(first_pixel(sprite->surface), 0x123456u);
  // The restoring flip copied the pixels back and freed the copy.
  EXPECT_EQ(sprite->backup, nullptr);

  screen_clear(rgb(0, 0, 255));
  screen_flip();
  ASSERT_EQ(backend.frames_presented(), 1);
  EXPECT_EQ(last_frame[0], 0x0000FFu);
}

TEST_F(ScreenLossTest, AltReleaseCopiesSpritesOnceBeforeTheLoss) {
  // A left Alt press and release handled in one flip take the sprite copy while the screen stays
  // active.
  send({EventKind::key_down, DIK_LMENU, 0, 0});
  send({EventKind::key_up, DIK_LMENU, 0, 0});
  screen_flip();
  void* const copy = sprite->backup;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(window_state().backup_taken, 1);
  EXPECT_EQ(screen_is_active(), 1);  // still in front: only the copy was taken
  focus(false);
  // The focus loss keeps the copy already taken instead of taking another.
  EXPECT_EQ(sprite->backup, copy);
  focus(true);
  // Regaining the focus clears backup_taken and puts the pixels back.
  EXPECT_EQ(window_state().backup_taken, 0);
  EXPECT_EQ(first_pixel(sprite->surface), 0x123456u);
}

TEST_F(ScreenTest, CloseEventIsRequestedAndMouseButtonsAreSwallowed) {
  ASSERT_EQ(screen_open(800, 600, 32, "Zuvo"), 1);
  send({EventKind::close, 0, 0, 0});
  send({EventKind::mouse_button_down, 0, 0, 0});
  screen_flip();
  // The close request leaves the window visible, and the same flip still presents its frame. A new
  // screen_open clears the request.
  EXPECT_EQ(window_state().close_requested, 1);
  EXPECT_TRUE(window_facts(window_handle()).visible);  // until the game's end closes it
  EXPECT_EQ(backend.frames_presented(), 1);
  ASSERT_EQ(screen_open(800, 600, 32, "Zuvo"), 1);
  EXPECT_EQ(window_state().close_requested, 0);
}

TEST_F(ScreenTest, CanvasIsHeldOnceAndAFlipReleasesAForgottenOne) {
  EXPECT_EQ(screen_canvas(), nullptr);  // no screen yet
  ASSERT_EQ(screen_open(800, 600, 32, "Zuvo"), 1);
  // The first call hands out a draw target of kind 7 with no window, a live DC and canvas_release
  // to release it.
  DrawTarget* canvas = screen_canvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->kind, 7);
  EXPECT_EQ(canvas->window, nullptr);
  EXPECT_TRUE(gdi_dc_live(canvas->dc));
  EXPECT_EQ(canvas->release, &canvas_release);
  const HDC dc = canvas->dc;
  // While one canvas is held, another call returns null.
  EXPECT_EQ(screen_canvas(), nullptr);
  // The flip releases the DC left unreleased and clears canvas_state, so the next call succeeds.
  screen_flip();
  EXPECT_FALSE(gdi_dc_live(dc));
  EXPECT_EQ(screen_state().canvas_state, nullptr);
  EXPECT_NE(screen_canvas(), nullptr);
}

TEST_F(ScreenTest, ClearOnAnEightBitScreenWritesTheColourValueAsIndex) {
  ASSERT_EQ(screen_open(640, 480, 8, "Zuvo"), 1);
  EXPECT_EQ(screen_state().pixel_layout, pixel_layout_other);
  // At 8 bits the colour value's low byte, 0x56, is written as the palette index, and first_pixel
  // reads that one byte.
  screen_clear(0x00123456);
  EXPECT_EQ(first_pixel(screen_state().back_buffer), 0x56u);
}

TEST_F(ScreenTest, SizeAndDepthAreCutToSixteenBits) {
  // Width, height and depth each keep only their low 16 bits: 800 + 65536 gives 800, 600 + 131072
  // gives 600, and 32 + 65536 gives 32, as the primary's own description confirms.
  ASSERT_EQ(screen_open(800 + 65536, 600 + 131072, 32 + 65536, "Zuvo"), 1);
  EXPECT_EQ(window_state().screen_width, 800);
  EXPECT_EQ(window_state().screen_height, 600);
  EXPECT_EQ(screen_state().depth, 32);
  DDSURFACEDESC2 desc{};
  screen_state().primary->GetSurfaceDesc(&desc);
  EXPECT_EQ(desc.dwWidth, 800u);
  EXPECT_EQ(desc.dwHeight, 600u);
  // 70000 is 4464 in 16 bits; a negative cut is refused by the mode.
  EXPECT_EQ(screen_open(70000, 600, 32, "Zuvo"), 1);
  EXPECT_EQ(window_state().screen_width, 4464);
  // As a signed 16-bit value, 40000 becomes 40000 - 65536 = -25536. That value is recorded as the
  // width, and the mode refuses it.
  EXPECT_EQ(screen_open(40000, 600, 32, "Zuvo"), 0);
  EXPECT_EQ(window_state().screen_width, 40000 - 65536);
}

struct PixelCase {
  int depth;
  PixelFormat format;
  // The value expected in screen_state().pixel_layout, with pixel being what colour_to_pixel
  // should return for red, green and blue.
  std::int32_t layout;
  int red, green, blue;
  std::int32_t pixel;
};

class ColourToPixel : public DisplayTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(ColourToPixel, FollowsDepthAndLayout) {
  const PixelCase& c = GetParam();
  // Makes the headless display report this format for the depth before the screen opens.
  directdraw_mode_format_set(c.depth, c.format);
  ASSERT_EQ(screen_open(320, 200, c.depth, "Zuvo"), 1);
  EXPECT_EQ(screen_state().pixel_layout, c.layout);
  EXPECT_EQ(colour_to_pixel(c.red, c.green, c.blue), c.pixel);
  screen_clear(rgb(c.red, c.green, c.blue));
  // At 8 bits the cleared pixel is an index, so only the other depths check it against
  // colour_to_pixel.
  if (c.depth > 8) {
    EXPECT_EQ(first_pixel(screen_state().back_buffer), static_cast<std::uint32_t>(c.pixel));
  }
}

// Each format lists its bit count, then its red, green and blue masks.
constexpr PixelFormat rgb565{16, 0xF800, 0x07E0, 0x001F};
constexpr PixelFormat rgb555{16, 0x7C00, 0x03E0, 0x001F};
constexpr PixelFormat bgr24{24, 0xFF0000, 0xFF00, 0xFF};
constexpr PixelFormat rgb24{24, 0xFF, 0xFF00, 0xFF0000};
constexpr PixelFormat bgrx32{32, 0xFF0000, 0xFF00, 0xFF};
constexpr PixelFormat rgbx32{32, 0xFF, 0xFF00, 0xFF0000};

INSTANTIATE_TEST_SUITE_P(Table, ColourToPixel,
                         ::testing::Values(PixelCase{32, bgrx32, 7, 255, 128, 0, 0x00FF8000},
                                           PixelCase{32, rgbx32, 6, 255, 128, 0, 0x000080FF},
                                           PixelCase{24, bgr24, 5, 1, 2, 3, 0x010203},
                                           PixelCase{24, rgb24, 4, 1, 2, 3, 0x030201},
                                           PixelCase{16, rgb565, 3, 255, 255, 255, 0xFFFF},
                                           // a 5-5-5 display still gets a 5-6-5 value
                                           PixelCase{16, rgb555, 2, 8, 4, 16, 8 * 256 + 1 * 32 + 2},
                                           PixelCase{15, rgb555, 1, 255, 8, 16,
                                                     31 * 1024 + 1 * 32 + 2},
                                           PixelCase{8, {8, 0, 0, 0}, 1, 255, 255, 255, 0}));
