// The calling thread's number on Windows.
#include <windows.h>

#include "platform/kernel/system_thread_private.h"

std::uint32_t system_thread_id() { return ::GetCurrentThreadId(); }
