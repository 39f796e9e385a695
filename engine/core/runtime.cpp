// Start of the runtime: the heaps, the module instance and the text buffer.
#include "core/runtime_private.h"

#include "platform/kernel.h"
#include "core/globals_private.h"

namespace {
RuntimeGlobals globals;
constexpr int text_first_capacity = 16;
}  // namespace

RuntimeGlobals& runtime_globals() { return globals; }

void runtime_start() {
  globals = RuntimeGlobals{};
  globals.instance = GetModuleHandleA(nullptr);
  globals.object_heap = HeapCreate(0, 4096, 0);
  globals.string_heap = HeapCreate(HEAP_NO_SERIALIZE, 4096, 0);
  globals.text.capacity = text_first_capacity;
  globals.text.data =
      static_cast<char*>(HeapAlloc(globals.string_heap, HEAP_NO_SERIALIZE, text_first_capacity));
  if (!globals.text.data) globals.text.capacity = 0;  // nothing fits; every reserve tries to grow
  globals.chain_heap = HeapCreate(0, 1024, 0);
}

HANDLE runtime_object_heap() { return globals.object_heap; }
HANDLE runtime_string_heap() { return globals.string_heap; }
HANDLE runtime_chain_heap() { return globals.chain_heap; }
HMODULE runtime_instance() { return globals.instance; }
