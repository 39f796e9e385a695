// The calling thread's number on Windows.
#include <windows.h>

#include "platform/system_thread.h"

std::uint32_t system_thread_id() { return ::GetCurrentThreadId(); }
