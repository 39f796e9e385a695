// SDL game controllers opened and closed as they come and go, and read as pad states.
#include "platform/sdl/sdl_pads.h"

#include <SDL.h>

#include <algorithm>

namespace {
// Ties one SDL controller button to the pad bit it sets in a reading.
struct ButtonBit {
  SDL_GameControllerButton button;
  PadButton bit;
};
// Each entry is tested once per pad in pads_read, so a button not listed here never reaches the
// game.
constexpr ButtonBit button_bits[] = {
    {SDL_CONTROLLER_BUTTON_A, pad_a},
    {SDL_CONTROLLER_BUTTON_B, pad_b},
    {SDL_CONTROLLER_BUTTON_X, pad_x},
    {SDL_CONTROLLER_BUTTON_Y, pad_y},
    {SDL_CONTROLLER_BUTTON_BACK, pad_back},
    {SDL_CONTROLLER_BUTTON_START, pad_start},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, pad_left_shoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, pad_right_shoulder},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, pad_left_stick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, pad_right_stick},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, pad_up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, pad_down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, pad_left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, pad_right},
};

// The raw axis runs from -32768 to 32767; dividing by 32767 maps 32767 to exactly 1 but -32768 to
// about -1.00003, so the clamp keeps the share within -1..1.
float axis_share(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  return std::max(-1.0f, SDL_GameControllerGetAxis(pad, axis) / 32767.0f);
}

// Removal events name a pad by this joystick instance id in cdevice.which, so pads are matched by
// it.
int pad_id(SDL_GameController* pad) {
  return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}
}  // namespace

// started_ records whether the subsystem came up; pads_read does nothing and the destructor quits
// nothing without it.
SdlPads::SdlPads() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

SdlPads::~SdlPads() {
  for (SDL_GameController* pad : open_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlPads::device_event(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
    // SDL tells of a pad both at the start and when it is opened: keep it once.
    if (pad && std::find(open_.begin(), open_.end(), pad) == open_.end())
      open_.push_back(pad);
    else if (pad)
      SDL_GameControllerClose(pad);
    return true;
  }
  if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    auto gone = std::find_if(open_.begin(), open_.end(), [&](SDL_GameController* pad) {
      return pad_id(pad) == event.cdevice.which;
    });
    if (gone != open_.end()) {
      SDL_GameControllerClose(*gone);
      open_.erase(gone);
    }
    // Both device events count as handled, even when no matching pad was found.
    return true;
  }
  return false;
}

void SdlPads::pads_read(std::uint32_t now_ms) {
  if (!started_) return;
  // Rebuilt each frame from open_, so a pad that was closed drops out of the readings at once.
  readings_.clear();
  for (SDL_GameController* pad : open_) {
    PadReading reading{pad_id(pad), {}};
    for (const ButtonBit& entry : button_bits)
      if (SDL_GameControllerGetButton(pad, entry.button)) reading.state.buttons |= entry.bit;
    reading.state.stick_x = axis_share(pad, SDL_CONTROLLER_AXIS_LEFTX);
    reading.state.stick_y = axis_share(pad, SDL_CONTROLLER_AXIS_LEFTY);
    readings_.push_back(reading);
  }
  // The steering gets every open pad's state together, with the frame's time in milliseconds.
  steering_.pads_read(readings_, now_ms);
}
