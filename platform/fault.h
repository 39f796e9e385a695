// Fault injection: lets a test make the next calls of a platform operation fail, so every
// failure path the engine handles can be driven without mocks.
#pragma once

// Makes the next `count` calls of `operation` (its platform name, e.g. "HeapCreate",
// "CreateSurface", "SetDisplayMode") fail after `skip` calls that succeed.
void fault_fail_next(const char* operation, int count, int skip = 0);

// Called by a platform operation on entry: true when this call must fail.
bool fault_should_fail(const char* operation);

// Forgets every pending fault (tests call it in their set-up).
void fault_reset();
