// Play: runs of play frames, from "Start Game" until Escape or the menu key; the restart
// key begins a new run without leaving.
#pragma once

void play();

// A run's start and one play frame, for tools that drive single frames (benchmarks).
void run_start();
void play_frame();
