// The player's settings file as a desktop backend takes it up: the volume applied, the scaling
// asked for.
#pragma once
#include "platform/desktop/picture_view.h"
#include "platform/kernel/settings.h"

// Reads the settings file at `path` into `settings` (platform/kernel/settings.h: a missing
// file gives the defaults), applies its volume and mute, and returns the picture fit its
// scaling asks for. The window's place is the backend's to apply.
PictureFit desktop_settings_load(const char* path, Settings& settings);
