// The game's main program: start-up in its fixed order, the screen flow, and the end.
#pragma once

// Runs the whole game on the backend the caller has set (platform/backend.h) with the
// current directory as the data directory; returns the process exit code (0).
int game_main();
