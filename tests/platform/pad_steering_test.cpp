// Gamepads through the headless backend's scripted pads: every button's mapping, the
// stick's dead zone and speed curve, the d-pad's nudge and ramp, held Back, letters typed by
// the d-pad, which pad steers, and the sound buttons and keys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/input/key_codes.h"
#include "platform/headless/headless_backend.h"
#include "platform/key_strokes.h"
#include "platform/master_volume.h"

namespace {

struct Seen {
  int frame;
  Event event;
};

// Runs the backend for `frames` frames, taking each frame's events before presenting it.
std::vector<Seen> run(HeadlessBackend& backend, int frames) {
  std::vector<Seen> seen;
  const std::uint32_t pixel = 0;
  for (int frame = 0; frame < frames; ++frame) {
    Event event;
    while (backend.event_poll(event)) seen.push_back({frame, event});
    backend.present(&pixel, 1, 1);
  }
  return seen;
}

PadState buttons(std::uint32_t held) { return {held, 0.0f, 0.0f}; }
PadState stick(float x, float y) { return {0, x, y}; }

std::vector<Seen> of_kind(const std::vector<Seen>& seen, EventKind kind) {
  std::vector<Seen> found;
  for (const Seen& s : seen)
    if (s.event.kind == kind) found.push_back(s);
  return found;
}

int moved_x(const std::vector<Seen>& seen) {
  int sum = 0;
  for (const Seen& s : of_kind(seen, EventKind::mouse_move)) sum += s.event.dx;
  return sum;
}

std::vector<int> keys_down(const std::vector<Seen>& seen) {
  std::vector<int> codes;
  for (const Seen& s : of_kind(seen, EventKind::key_down)) codes.push_back(s.event.code);
  return codes;
}

struct ButtonCase {
  PadButton button;
  EventKind down;
  EventKind up;
  int code;
};

TEST(PadSteering, EachButtonPressesItsKeyOrMouseButtonForAsLongAsItIsHeld) {
  const ButtonCase cases[] = {
      {pad_a, EventKind::mouse_button_down, EventKind::mouse_button_up, 0},
      {pad_b, EventKind::key_down, EventKind::key_up, DIK_BACK},
      {pad_x, EventKind::key_down, EventKind::key_up, DIK_N},
      {pad_y, EventKind::key_down, EventKind::key_up, DIK_M},
      {pad_start, EventKind::key_down, EventKind::key_up, DIK_RETURN},
  };
  for (const ButtonCase& c : cases) {
    HeadlessBackend backend;
    backend.pads().pad_set(2, 0, buttons(c.button));
    backend.pads().pad_set(5, 0, buttons(0));
    const auto seen = run(backend, 8);
    ASSERT_EQ(seen.size(), 2u) << c.code;
    EXPECT_EQ(seen[0].frame, 2);
    EXPECT_EQ(seen[0].event.kind, c.down);
    EXPECT_EQ(seen[0].event.code, c.code);
    EXPECT_EQ(seen[1].frame, 5);
    EXPECT_EQ(seen[1].event.kind, c.up);
    EXPECT_EQ(seen[1].event.code, c.code);
  }
}

TEST(PadSteering, ShouldersAndTheRightStickClickSetTheMasterVolume) {
  master_volume_set(5);
  master_volume_mute(false);
  HeadlessBackend backend;
  PadScript& pads = backend.pads();
  pads.pad_set(1, 0, buttons(pad_right_shoulder));
  pads.pad_set(2, 0, buttons(0));
  pads.pad_set(3, 0, buttons(pad_right_shoulder));  // 7
  pads.pad_set(4, 0, buttons(pad_right_stick));     // muted
  pads.pad_set(5, 0, buttons(0));
  run(backend, 6);
  EXPECT_EQ(master_volume(), 7);
  EXPECT_TRUE(master_volume_muted());
  pads.pad_set(6, 0, buttons(pad_left_shoulder));  // 6, heard again
  run(backend, 2);
  EXPECT_EQ(master_volume(), 6);
  EXPECT_FALSE(master_volume_muted());
  master_volume_set(master_volume_steps);
}

TEST(PadSteering, SoundKeysChangeTheVolumeAndReachNoKeyTable) {
  master_volume_set(master_volume_steps);
  master_volume_mute(false);
  KeyHolder keys;
  struct {
    int place;
    int volume;
    bool muted;
  } const cases[] = {{DIK_F3, 9, false}, {DIK_F3, 8, false}, {DIK_F2, 8, true},
                     {DIK_F2, 8, false}, {DIK_F4, 9, false}, {DIK_F4, 10, false},
                     {DIK_F4, 10, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(keys.translate({c.place, c.place, true, false, false}).code, 0);
    EXPECT_EQ(keys.translate({c.place, c.place, false, false, false}).code, 0);
    EXPECT_EQ(master_volume(), c.volume) << c.place;
    EXPECT_EQ(master_volume_muted(), c.muted) << c.place;
  }
}

// Pixels per second at a stick deflection (as a share of full deflection, any direction).
struct SpeedCase {
  float deflection;
  float speed;
};

TEST(PadSteering, TheStickHasARadialDeadZoneAndASquaredSpeedCurve) {
  const float dead = pad_dead_zone;
  const SpeedCase cases[] = {
      {0.2f, 0.0f},
      {dead + (1 - dead) * 0.1f, 16.0f},
      {dead + (1 - dead) * 0.5f, 400.0f},
      {1.0f, 1600.0f},
  };
  for (const SpeedCase& c : cases) {
    // Diagonal: the dead zone is a circle, not a square on each axis.
    const float axis = c.deflection / std::sqrt(2.0f);
    HeadlessBackend backend;
    backend.pads().pad_set(0, 0, stick(axis, axis));
    const int x = moved_x(run(backend, 61));  // 60 steps of 1/60 s
    EXPECT_NEAR(x, c.speed / std::sqrt(2.0f), 2 + c.speed * 0.02f) << c.deflection;
  }
}

TEST(PadSteering, AFullStickCrossesThePictureInHalfASecond) {
  HeadlessBackend backend;
  backend.pads().pad_set(0, 0, stick(1.0f, 0.0f));
  const auto seen = run(backend, 31);
  EXPECT_NEAR(moved_x(seen), 800, 16);
}

TEST(PadSteering, ADpadPressNudgesOnePixelAndAHoldSpeedsUp) {
  HeadlessBackend backend;
  backend.pads().pad_set(1, 0, buttons(pad_left));
  backend.pads().pad_set(2, 0, buttons(0));
  const auto tap = run(backend, 4);
  EXPECT_EQ(moved_x(tap), -1);
  backend.pads().pad_set(4, 0, buttons(pad_right));
  // Half a second of ramping (a third of the top speed's way) and half at the top speed.
  const auto hold = run(backend, 61);
  EXPECT_NEAR(moved_x(hold), 1 + 1600 / 6 + 800, 20);
}

TEST(PadSteering, BackHeldForASecondIsOneEscapeAndShorterIsNothing) {
  HeadlessBackend backend;
  backend.pads().pad_set(1, 0, buttons(pad_back));
  backend.pads().pad_set(55, 0, buttons(0));  // 0.9 s
  backend.pads().pad_set(60, 0, buttons(pad_back));
  backend.pads().pad_set(200, 0, buttons(0));
  const auto seen = run(backend, 210);
  const auto downs = of_kind(seen, EventKind::key_down);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].event.code, DIK_ESCAPE);
  EXPECT_EQ(downs[0].frame, 120);
  const auto ups = of_kind(seen, EventKind::key_up);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].frame, 121);
}

TEST(PadSteering, TheDpadTypesLettersAsBackspaceAndTheNextLetter) {
  HeadlessBackend backend;
  PadScript& pads = backend.pads();
  int frame = 1;
  auto press = [&](std::uint32_t button) {
    pads.pad_set(frame, 0, buttons(button));
    pads.pad_set(frame + 1, 0, buttons(0));
    frame += 10;
  };
  press(pad_up);     // A
  press(pad_up);     // B
  press(pad_right);  // on to the next place
  press(pad_down);   // Z
  press(pad_down);   // Y
  press(pad_a);      // on
  press(pad_up);     // A
  const auto seen = run(backend, frame + 5);
  const std::vector<int> typed = {DIK_A, DIK_BACK, DIK_B, DIK_Y, DIK_BACK,
                                  DIK_Z,  // Y: the letter table's German place
                                  DIK_A};
  EXPECT_EQ(keys_down(seen), typed);
  // One press or release a frame, each release before the next press.
  int last_frame = -1;
  for (const Seen& s : seen) {
    if (s.event.kind != EventKind::key_down && s.event.kind != EventKind::key_up) continue;
    EXPECT_GT(s.frame, last_frame);
    last_frame = s.frame;
  }
}

TEST(PadSteering, AHeldDpadRepeatsLettersAfterADelay) {
  HeadlessBackend backend;
  backend.pads().pad_set(1, 0, buttons(pad_up));
  backend.pads().pad_set(1 + 60, 0, buttons(0));  // one second
  const auto downs = keys_down(run(backend, 70));
  // The press, then from 0.4 s every 0.15 s: at 0.4, 0.55, 0.7, 0.85 s.
  const std::vector<int> typed = {DIK_A,    DIK_BACK, DIK_B,    DIK_BACK, DIK_C,
                                  DIK_BACK, DIK_D,    DIK_BACK, DIK_E};
  EXPECT_EQ(downs, typed);
}

TEST(PadSteering, TheFirstPadMovedSteersAloneUntilItIsUnplugged) {
  HeadlessBackend backend;
  PadScript& pads = backend.pads();
  pads.pad_set(0, 1, stick(0.1f, 0.0f));  // inside the dead zone: not moved
  pads.pad_set(0, 2, buttons(0));
  pads.pad_set(2, 2, buttons(pad_a));
  pads.pad_set(3, 1, buttons(pad_x));  // ignored
  pads.pad_set(4, 1, buttons(0));
  pads.pad_unplug(5, 2);  // lets go of the button
  pads.pad_set(6, 1, buttons(pad_y));
  const auto seen = run(backend, 8);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].event.kind, EventKind::mouse_button_down);
  EXPECT_EQ(seen[1].event.kind, EventKind::mouse_button_up);
  EXPECT_EQ(seen[1].frame, 5);
  EXPECT_EQ(seen[2].event.kind, EventKind::key_down);
  EXPECT_EQ(seen[2].event.code, DIK_M);
  EXPECT_EQ(seen[2].frame, 6);
}

}  // namespace
