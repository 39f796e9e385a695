// The game's main program: start-up in its fixed order, the screen flow, and the end.
#pragma once

// Runs the whole game on the backend the caller has set (platform/backend.h) with the
// current directory as the data directory; returns the process exit code (0).
int game_main();

// The two ends of game_main, for tools that drive single frames (benchmarks): start-up in
// its fixed order up to the music, and the end of the engine with the object heap.
void game_startup();
void game_shutdown();
