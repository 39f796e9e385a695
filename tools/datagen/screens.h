// The three full-screen backgrounds: main menu, credits and records, each 800 x 600.
#pragma once

#include "tools/datagen/image.h"

namespace datagen {

// Leaves the five button places clear and a light strip at y 575-600 for black text.
Image menu_background();

// The whole credits screen; the Back button's place at (20, 500) stays clear.
Image credits_background();

// A light panel at x 355-745, y 235-440 where the records are written in black.
Image records_background();

}  // namespace datagen
