// Kernel and multimedia-timer services: heaps, files, module and library handles, time,
// thread identity and process exit. The operating system's files and threads underneath
// (platform/system_file.h, system_thread.h); every call that can fail can be made to fail by
// fault injection (platform/fault.h) under its own key (`FaultKey::kernel_...`).
#pragma once
#include <cstddef>

#include "platform/win_types.h"

// Heaps. A heap hands out blocks; HeapDestroy frees every block it still holds.
inline constexpr DWORD HEAP_NO_SERIALIZE = 0x1;
inline constexpr DWORD HEAP_ZERO_MEMORY = 0x8;
HANDLE HeapCreate(DWORD options, std::size_t initial_size, std::size_t maximum_size);
void* HeapAlloc(HANDLE heap, DWORD flags, std::size_t bytes);
// Resizes a block, keeping its contents; with HEAP_ZERO_MEMORY the added bytes are zero.
void* HeapReAlloc(HANDLE heap, DWORD flags, void* block, std::size_t bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, void* block);
std::size_t HeapSize(HANDLE heap, DWORD flags, const void* block);
BOOL HeapDestroy(HANDLE heap);

// Files.
inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

// Returns INVALID_HANDLE_VALUE on failure. `security` and `template_file` must be null.
HANDLE CreateFileA(const char* name, DWORD access, DWORD share_mode, void* security,
                   DWORD disposition, DWORD flags_and_attributes, HANDLE template_file);
// `overlapped` must be null. A handle opened without the needed access right fails.
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytes_to_read, DWORD* bytes_read, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytes_to_write, DWORD* bytes_written,
               void* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* size_high);
BOOL CloseHandle(HANDLE object);

// Modules and the library registry. The platform's own services (DDRAW.DLL, DINPUT.DLL,
// DSOUND.DLL) are found here by name, case-insensitively.
HMODULE GetModuleHandleA(const char* module_name);
HMODULE LoadLibraryA(const char* name);
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);

// Time and identity, from the current backend (a monotonic clock when none is set).
DWORD GetTickCount();
DWORD GetCurrentThreadId();
inline constexpr UINT TIMERR_NOERROR = 0;
inline constexpr UINT TIMERR_NOCANDO = 97;
UINT timeBeginPeriod(UINT period_ms);
UINT timeEndPeriod(UINT period_ms);

// Ends the process with `exit_code`.
[[noreturn]] void ExitProcess(UINT exit_code);
