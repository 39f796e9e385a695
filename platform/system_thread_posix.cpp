// The calling thread's number on POSIX systems.
#include <unistd.h>

#include "platform/system_thread.h"

std::uint32_t system_thread_id() { return static_cast<std::uint32_t>(::gettid()); }
