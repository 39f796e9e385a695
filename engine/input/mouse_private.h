// The mouse's insides, for the engine only: its DirectInput device.
#pragma once
#include "input/mouse.h"
#include "platform/dinput.h"

// The mouse device, null when none exists; the window procedure unacquires it when the
// window is deactivated.
IDirectInputDevice7* mouse_device();
