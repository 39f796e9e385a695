// The player's master volume and mute: applied by the mixer over everything the game plays
// (the game's own volumes stay as they are), changed by keys, pads and the page, and kept by
// whoever stores the player's settings. Safe from any thread.
#pragma once

// Volume steps from 0 (silent) to master_volume_steps (the game's own level, the start).
inline constexpr int master_volume_steps = 10;

int master_volume();
// Holds `step` inside 0 to master_volume_steps. Leaves the mute as it is.
void master_volume_set(int step);
bool master_volume_muted();
void master_volume_mute(bool muted);

// What the player's controls ask for: a step quieter or louder (either one unmutes, so the
// change is heard), or the mute turned over.
enum class VolumeChange { quieter, louder, mute_toggle };
void master_volume_change(VolumeChange change);

// The factor the mixer multiplies its sum by: 0 while muted, else (step / steps) squared,
// so that each step sounds about as big a change as the one before.
float master_volume_gain();
