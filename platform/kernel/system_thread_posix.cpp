// The calling thread's number on POSIX systems.
#include <unistd.h>

#include "platform/kernel/system_thread_private.h"

std::uint32_t system_thread_id() { return static_cast<std::uint32_t>(::gettid()); }
