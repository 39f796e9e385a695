// The table of built-in libraries: each service adds its create entry here.
#include "platform/libraries.h"

namespace {
// DDRAW.DLL, DINPUT.DLL and DSOUND.DLL join as their services land.
constexpr LibraryExport no_exports[] = {{nullptr, nullptr}};
constexpr BuiltinLibrary builtin[] = {
    {"KERNEL32.DLL", no_exports},
    {nullptr, nullptr},
};
}  // namespace

const BuiltinLibrary* libraries_builtin() { return builtin; }
