// Sounds: WAV images loaded into static sound buffers by number, played once, looped or on
// extra channels that share the samples.
#pragma once
#include <cstddef>
#include <cstdint>

// Start-up, once, after the keyboard and mouse: the sound table, the shared window, the
// sound object at priority level and its primary buffer. Non-zero when sounds can play;
// a failed start leaves nothing half made, so a later call tries again.
int sound_init();

// Flags of sound_load: asks for a sound decoder, of which there are none.
inline constexpr int sound_flag_decoder = 1;

// Loads the WAV file `file_name` as sound `number` (-1: an automatic number). With
// sound_flag_decoder the load fails. 0 on failure; the
// automatic number for -1; otherwise non-zero.
std::intptr_t sound_load(std::intptr_t number, const char* file_name, int flags);

// As sound_load, from a WAV image of `size` bytes that is never read beyond its end; the
// samples are copied. A "data" chunk claiming more than the image holds is cut at its end.
// A failed load leaves any sound of that number as it was.
std::intptr_t sound_from_memory(std::intptr_t number, const void* image, std::size_t size,
                                int flags);

// Frees a sound with its buffer and every channel; nothing for a number without a sound.
// Also the sound table's free hook.
void sound_free(std::intptr_t number);

// Frees every sound and releases the sound system, the sound table included (called by
// runtime_end); sound_init may start it again.
void sound_end();

// Mode bits of sound_play.
inline constexpr int sound_mode_loop = 1;
inline constexpr int sound_mode_new_channel = 2;

// Without sound_mode_new_channel: restarts the sound's own buffer from its beginning, once or
// looping; 1 when it plays, else 0. With it: first releases the sound's finished channels,
// then plays a new duplicate of the buffer alongside every other play; the address of the
// channel's record, or 0. 0 for a number without a sound.
std::intptr_t sound_play(std::intptr_t number, int mode = 0);

// Tests and tools: sees every sound_play of a live sound, with its number and mode.
using SoundPlayObserver = void (*)(std::intptr_t number, int mode);
void sound_play_observer_set(SoundPlayObserver observer);
