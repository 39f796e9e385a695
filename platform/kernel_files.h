// The kernel's files as a program's start-up sets them: where the game's pictures and sounds
// are found, and whether anything may be written. Plain types only, so that a start-up can
// include it beside the system's own headers.
#pragma once

// Whether `name` is one of the game's pictures or sounds by its name alone: a .bmp or .wav
// file named without a folder. Records, runs, settings and F12 pictures are not.
bool kernel_data_file(const char* name);
// Where pictures and sounds opened only to be read are found (UTF-8), when not in the
// working directory: a program whose data lies elsewhere (unpacked beside zuvo.exe) plays in
// the player's own folder and reads them there. Empty (the default): the working directory.
void kernel_data_folder_set(const char* folder);

// With true, every CreateFileA that would write fails, as on a folder that cannot be
// written: a program without a folder of the player's own plays on, keeping nothing.
void kernel_file_writes_refuse(bool refused);

// Whether writes are refused: what the program writes by other means (a screenshot) follows.
bool kernel_file_writes_refused();
