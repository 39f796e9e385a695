// The game's one program-wide state record.
#include "game/state.h"

GameState game;
