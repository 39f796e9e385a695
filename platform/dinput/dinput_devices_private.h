// The DirectInput object's device makers (inside the DirectInput service only).
#pragma once
#include "platform/dinput.h"

// Each returns a new device with one reference, listening to the backend's events.
IDirectInputDevice7* dinput_keyboard_create();
IDirectInputDevice7* dinput_mouse_create();
