// The player's settings: full screen or a window, the window's place and monitor, the sound's
// volume and mute, and whole-number scales, kept as `key = value` lines in a small text file
// beside the records (on the page: the same text in its local storage). A line it does not
// know is kept as it was; a value it cannot use is left at its default, with a warning.
#pragma once
#include <string>
#include <vector>

// A rectangle in the desktop's pixels: a window's place and size, or a monitor's area.
struct SettingsArea {
  int x = 0, y = 0, width = 0, height = 0;
};

struct Settings {
  bool full_screen = true;
  bool window_known = false;  // `window` holds the window's place when it was last a window
  SettingsArea window;
  int monitor = 0;  // the monitor full screen is on, 0 the main one
  int volume = -1;  // the master volume's step; -1: none kept
  bool muted = false;
  bool whole_scales = false;       // whole-number scales only, with bars
  std::vector<std::string> lines;  // the file's lines as read, written back around the values
};

// The settings in `text`; each value that cannot be used adds a line to `warnings` and keeps
// its default.
Settings settings_parse(const std::string& text, std::vector<std::string>& warnings);
// The text to keep: the lines read, each known key's line given its current value in place,
// known keys not yet there added at the end.
std::string settings_text(const Settings& settings);

// Reads the file at `path` (a missing file gives the defaults), telling standard error of
// each value it ignores.
Settings settings_load(const char* path);
// Replaces the file at `path` whole (it holds the old settings or the new ones at any
// instant). False when it could not.
bool settings_save(const Settings& settings, const char* path);

// The master volume and mute from the settings, and back (the mixer's master volume: a
// setting without a volume leaves the mixer's own).
void settings_sound_apply(const Settings& settings);
void settings_sound_take(Settings& settings);

// Where a window kept at `window` goes back to: there when enough of it shows on one of
// `monitors` (their areas, the main one first) to be seen and taken (64 x 32 pixels, or all
// of a smaller one), else the same size centred on the main monitor, no larger than it.
SettingsArea settings_window_place(const SettingsArea& window,
                                   const std::vector<SettingsArea>& monitors);
