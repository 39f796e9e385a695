// The SDL2 backend's clock for the frame pacer (platform/desktop/frame_pacer.h): CLOCK_MONOTONIC.
#pragma once
#include <cstdint>

#include "platform/desktop/frame_pacer.h"

// Nanoseconds on CLOCK_MONOTONIC.
std::int64_t pacing_now();

// Sleeps until CLOCK_MONOTONIC reaches `deadline` (TIMER_ABSTIME: a late wake-up does not
// push later deadlines back); returns at once when it has passed.
void pacing_sleep_until(std::int64_t deadline);
