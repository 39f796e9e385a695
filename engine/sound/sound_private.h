// The sounds' insides, for the engine only: the record of one live sound.
#pragma once
#include "platform/dsound.h"
#include "core/object_table.h"
#include "sound/sound.h"

// One live sound in the sound table; an automatic sound's handle is its record's address.
struct SoundRecord {
  IDirectSoundBuffer* buffer;  // the own buffer, holding every sample; first, for liveness
  Chain channels;              // extra playback buffers: each node's payload is one buffer
  LONG pan;                    // as read after creation, copied onto every channel
  DWORD frequency;
  LONG volume;
};
