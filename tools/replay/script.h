// Replay scripts: JSON lines of input, each for the frame it names, turned into the
// backend's raw events.
#pragma once
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"

// Events by frame number: those of frame N reach the devices right after flip N - 1.
using ScriptEvents = std::map<int, std::vector<Event>>;

// Reads a script: one object per line, {"frame": N, "move": [dx, dy], "down": [codes],
// "up": [codes], "press": [buttons], "release": [buttons], "focus": "lost"|"gained",
// "close": true}, every key but "frame" optional, a line's events in this order; keys are
// scan codes, buttons 1 left, 2 right, 3 middle; "close" asks the window to close. Blank
// lines are skipped. On a malformed line returns false with `error` naming it.
bool script_read(std::istream& in, ScriptEvents& events, std::string& error);
