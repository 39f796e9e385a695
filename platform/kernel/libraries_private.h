// The platform's built-in libraries, as LoadLibraryA finds them.
#pragma once
#include "platform/win_types.h"

struct LibraryExport {
  const char* name;
  FARPROC entry;
};

struct BuiltinLibrary {
  const char* name;              // e.g. "DDRAW.DLL"
  const LibraryExport* exports;  // ends with a null name
};

// Every library the platform offers; ends with a null name.
const BuiltinLibrary* libraries_builtin();
