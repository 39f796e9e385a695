// A platform source that reaches up into the engine, never built: the include check must
// refuse the folder it is in.
#include "engine/engine.h"
