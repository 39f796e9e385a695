// A switch over the kernel's files for a program's start-up. Plain types only, so a program
// can include the system's own headers beside this one.
#pragma once

// With true, every CreateFileA that would write fails, as on a folder that cannot be
// written: a program without a folder of the player's own plays on, keeping nothing.
void kernel_file_writes_refuse(bool refused);

// Whether writes are refused: what the program writes by other means (a screenshot) follows.
bool kernel_file_writes_refused();
