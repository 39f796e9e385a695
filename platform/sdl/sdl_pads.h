// The SDL backend's gamepads: SDL's game controllers (its built-in mapping database, or the
// player's own in SDL_GAMECONTROLLERCONFIG), plugged in and out while the game runs, read
// once a frame into the shared pad steering.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/pad_steering.h"

struct _SDL_GameController;
union SDL_Event;

class SdlPads {
 public:
  // Starts SDL's game controller part; without it there are simply no pads. SDL then tells
  // of the pads already plugged in as it tells of new ones.
  SdlPads();
  ~SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;

  // Opens a pad plugged in, closes one pulled out; false for every other event.
  bool device_event(const SDL_Event& event);
  // Once a frame, with SDL's events pumped just before: the pads as they are now.
  void pads_read(std::uint32_t now_ms);
  bool event_take(Event& out) { return steering_.event_take(out); }

 private:
  bool started_ = false;
  std::vector<_SDL_GameController*> open_;
  std::vector<PadReading> readings_;
  PadSteering steering_;
};
