// Start of the runtime: the three heaps, the module instance and the text buffer. The
// engine's end order (runtime_end) lives at the top of the engine, in engine.h.
#pragma once
#include "platform/win_types.h"

// Clears the runtime's global state, then keeps the module instance and creates the object
// heap, the string heap (with the text buffer) and the chain heap. First runtime call of
// the process.
void runtime_start();

HANDLE runtime_object_heap();  // tables, records, buffers, pools
HANDLE runtime_string_heap();  // the text buffer and string values (unserialised)
HANDLE runtime_chain_heap();   // chain nodes
HMODULE runtime_instance();
