// Replay scripts: JSON lines of input, each for the frame it names, turned into the
// backend's raw events.
#pragma once
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_pads.h"

// Events by frame number: those of frame N reach the devices right after flip N - 1.
using ScriptEvents = std::map<int, std::vector<Event>>;

// Reads a script: one object per line, {"frame": N, "move": [dx, dy], "down": [codes],
// "up": [codes], "press": [buttons], "release": [buttons], "focus": "lost"|"gained",
// "close": true, "pad": {...}}, every key but "frame" optional, a line's events in this
// order; keys are scan codes, buttons 1 left, 2 right, 3 middle; "close" asks the window to
// close. "pad" sets a gamepad's whole state from that frame on: {"id": N (0 if left out),
// "buttons": ["a", "b", "x", "y", "back", "start", "left_shoulder", "right_shoulder",
// "left_stick", "right_stick", "up", "down", "left", "right"], "stick": [x, y] (-1 to 1, y
// down)}, or {"id": N, "unplugged": true}. Blank lines are skipped. On a malformed line
// returns false with `error` naming it.
bool script_read(std::istream& in, ScriptEvents& events, PadScript& pads, std::string& error);
