// The screens around play: main menu, credits and records, each a loop of frames.
#pragma once

// Runs main menu frames until a menu request is set or Escape is down.
void menu_loop();
// Run credits or records frames until "Back" is clicked or Escape is down. The records
// screen shows the records as last read.
void credits_loop();
void records_loop();
