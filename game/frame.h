// The end of every frame of every screen: the flip, counted so that observers of the game
// (traces, replays) can tell frames apart also while nothing is presented.
#pragma once

// screen_flip, then one more flip in the game state's count.
void frame_flip();
