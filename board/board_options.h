// zuvo-board's settings: from the command line, else from ZUVO_BOARD_* environment variables
// (for a service manager), else the defaults.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "verify_worker.h"

struct BoardOptions {
  std::string listen = "127.0.0.1";
  int port = 8080;
  std::string database;  // postgresql://... or a SQLite file; default in data_dir
  std::filesystem::path data_dir = "zuvo-board";  // the server's own files
  std::filesystem::path game_data;  // the game's pictures and sounds; found as zuvo finds them
  std::filesystem::path web_dir;    // the web game, served under /play/ when given
  std::string play_url = "/play/";  // the web game's page, for Watch
  int workers = 0;                  // verification workers; 0: one per processor
  int queue = 32;                   // submissions waiting beyond those being verified
  int threads = 64;                 // HTTP threads
  int read_timeout = 5;             // seconds a client may leave a read waiting
  int wall_seconds = 20;            // wall time for one verification
  int flood_per_minute = 12;        // submissions per address a minute (0: no limit)
  int cache_seconds = 1;  // with PostgreSQL: how long another server's writes may go unseen
  VerifyLimits limits;
  bool worker = false;  // started by a server as one of its workers
  bool help = false;
};

// Reads the options after `argv[0]`; false with `error` saying what is wrong.
bool board_options_read(int argc, char** argv, BoardOptions& options, std::string& error);
// What --help prints.
std::string board_options_help();
