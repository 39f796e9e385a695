// Play: runs of play frames, from "Start Game" until Escape or the menu key; the restart
// key begins a new run without leaving.
#pragma once

void play();
