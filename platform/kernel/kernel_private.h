// The kernel's counts and switches for the platform's tests and the tools that check the
// game: what the engine's interface in kernel.h does not offer.
#pragma once
#include <cstddef>

#include "platform/kernel.h"

std::size_t heap_block_count(HANDLE heap);  // blocks not yet freed
// A library marked missing fails to load, as on a machine without it.
void library_set_missing(const char* name, bool missing);
int library_load_count(const char* name);  // loads not yet freed
int timer_period_count();                  // periods begun and not yet ended
