// Play: runs of play frames, from "Start Game" until Escape or the menu key; the restart
// key begins a new run without leaving.
#pragma once

void play();

// A run's start and one play frame, for tools that drive single frames (benchmarks).
void run_start();
void play_frame();
// True once the latest play frame ended its run (Escape, the restart key, the menu key).
bool run_left();
