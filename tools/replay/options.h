// zuvo-replay's command line.
#pragma once
#include <cstdint>
#include <string>

struct ReplayOptions {
  std::string data;     // working directory: the pictures, sounds and record files
  std::string script;   // JSON lines of input by frame
  std::string trace;    // JSON lines of game state by frame
  std::string texts;    // JSON lines of the texts drawn by frame
  std::string png_dir;  // frame dumps
  std::string sums;     // lines of frame number and pixel checksum
  int png_every = 1;
  int frames = -1;     // stop after this many presented frames; -1: when the game ends
  std::string watch;   // a run file played in place of the game's screens, frames shown
  std::string verify;  // a run file verified as zuvo --verify does
  std::uint32_t seed = 0;
  bool autopilot = false;
  bool timedemo = false;
};

// False with `error` set on an unknown option or a bad value.
bool options_parse(int argc, char** argv, ReplayOptions& options, std::string& error);
const char* options_usage();
