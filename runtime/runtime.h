// Start and end of the runtime: the three heaps, the module instance, the text buffer, and
// the order in which the engine libraries are ended.
#pragma once
#include "platform/win_types.h"

// Clears the runtime's global state, then keeps the module instance and creates the object
// heap, the string heap (with the text buffer) and the chain heap. First runtime call of
// the process.
void runtime_start();
// Ends every library, in a fixed order. After it only HeapDestroy(runtime_object_heap())
// and the process exit may follow.
void runtime_end();

HANDLE runtime_object_heap();  // tables, records, buffers, pools
HANDLE runtime_string_heap();  // the text buffer and string values (unserialised)
HANDLE runtime_chain_heap();   // chain nodes
HMODULE runtime_instance();
