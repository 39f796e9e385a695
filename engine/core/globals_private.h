// The runtime's global state block: one record, cleared by runtime_start.
#pragma once
#include "platform/win_types.h"
#include "core/object_table.h"
#include "core/random.h"
#include "core/text.h"

struct RuntimeGlobals {
  HMODULE instance;
  HANDLE object_heap;
  HANDLE string_heap;
  HANDLE chain_heap;
  TextBuffer text;
  RandomState random;
  ObjectTable* file_table;
};

RuntimeGlobals& runtime_globals();
