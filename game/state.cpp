// The game's one program-wide state record.
#include "state.h"

GameState game;
