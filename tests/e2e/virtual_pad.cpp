// A gamepad for the end-to-end test, preloaded into the game (LD_PRELOAD): when the game
// starts SDL's game controller part, SDL's virtual joystick is plugged in as a game
// controller, and a thread sets its buttons and left stick from the lines written to the
// FIFO named by ZUVO_E2E_PAD: "button B 0|1" (B: SDL's controller button number), "axis A
// VALUE" (A: SDL's axis number, VALUE from -32768 to 32767). The game then reads it through
// SDL as it reads a real pad.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {
void commands_follow(SDL_Joystick* pad, const char* fifo) {
  std::FILE* in = std::fopen(fifo, "r");
  if (!in) return;
  char line[80];
  while (std::fgets(line, sizeof line, in)) {
    int number = 0, value = 0;
    if (std::sscanf(line, "button %d %d", &number, &value) == 2)
      SDL_JoystickSetVirtualButton(pad, number, static_cast<Uint8>(value));
    else if (std::sscanf(line, "axis %d %d", &number, &value) == 2)
      SDL_JoystickSetVirtualAxis(pad, number, static_cast<Sint16>(value));
  }
  std::fclose(in);
}

void pad_attach() {
  const char* fifo = std::getenv("ZUVO_E2E_PAD");
  if (!fifo) return;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.button_mask = (1u << desc.nbuttons) - 1;
  desc.name = "Zuvo end-to-end pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  SDL_Joystick* pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  if (!pad) {
    std::fprintf(stderr, "virtual pad: %s\n", SDL_GetError());
    return;
  }
  std::thread(commands_follow, pad, fifo).detach();
}
}  // namespace

extern "C" int SDL_InitSubSystem(Uint32 flags) {
  using InitSubSystem = int (*)(Uint32);
  static auto real = reinterpret_cast<InitSubSystem>(dlsym(RTLD_NEXT, "SDL_InitSubSystem"));
  const int result = real(flags);
  if (result == 0 && (flags & SDL_INIT_GAMECONTROLLER)) pad_attach();
  return result;
}
