// The background music: a 16-bar chiptune loop in A minor whose end runs into its start.
#pragma once

#include <vector>

namespace datagen {

// Mono samples at kSampleRate, one exact loop; notes that ring past the end are wrapped
// onto the start, so playing it repeatedly has no seam.
std::vector<float> music_loop();

}  // namespace datagen
