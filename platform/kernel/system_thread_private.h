// The operating system's number for the calling thread, for GetCurrentThreadId when no
// backend sets one: gettid on Linux and in the browser (system_thread_posix.cpp), the
// Windows thread id there (system_thread_win32.cpp).
#pragma once
#include <cstdint>

std::uint32_t system_thread_id();
