// The table of built-in libraries: each service adds its create entry here.
#include "platform/kernel/libraries_private.h"

#include "platform/ddraw.h"
#include "platform/dinput.h"
#include "platform/dsound.h"

namespace {
// DDRAW.DLL, DINPUT.DLL and DSOUND.DLL join as their services land.
constexpr LibraryExport no_exports[] = {{nullptr, nullptr}};
const LibraryExport ddraw_exports[] = {
    {"DirectDrawCreateEx", reinterpret_cast<FARPROC>(&DirectDrawCreateEx)}, {nullptr, nullptr}};
const LibraryExport dinput_exports[] = {
    {"DirectInputCreateEx", reinterpret_cast<FARPROC>(&DirectInputCreateEx)}, {nullptr, nullptr}};
const LibraryExport dsound_exports[] = {
    {"DirectSoundCreate", reinterpret_cast<FARPROC>(&DirectSoundCreate)}, {nullptr, nullptr}};
constexpr BuiltinLibrary builtin[] = {
    {"KERNEL32.DLL", no_exports},   {"DDRAW.DLL", ddraw_exports}, {"DINPUT.DLL", dinput_exports},
    {"DSOUND.DLL", dsound_exports}, {nullptr, nullptr},
};
}  // namespace

const BuiltinLibrary* libraries_builtin() { return builtin; }
