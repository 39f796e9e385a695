// The heads-up display, the game-over overlay with its settle rule and menu key, the name
// entry blocks, and the restart key.
#pragma once

// One drawing pass: the four run counters, and once the figure is out the results, the
// keys and the blocks of the broken records.
void hud_pass();
// After the flip: N on a settled game over asks for a new run while it is held.
void restart_key();
