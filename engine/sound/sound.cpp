// The sound library: the sound object, the sound table, WAV loading and playback.
#include "sound/sound_private.h"

#include <cstring>

#include "window/window_private.h"
#include "platform/kernel.h"
#include "core/runtime_private.h"
#include "sound/wav_private.h"

namespace {
constexpr int table_step = 64;
constexpr DWORD sound_buffer_flags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                                     DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS |
                                     DSBCAPS_GETCURRENTPOSITION2;

ObjectTable* sounds = nullptr;
IDirectSound* direct_sound = nullptr;
HMODULE dsound_library = nullptr;

// A channel node's payload (it follows the node), which holds the channel's buffer.
void* channel_payload(ChainNode* node) { return node + 1; }
IDirectSoundBuffer* channel_buffer(ChainNode* node) {
  return *static_cast<IDirectSoundBuffer**>(channel_payload(node));
}

// Releases the sound object and its library, leaving no half-made start behind.
void sound_system_release() {
  if (direct_sound) direct_sound->Release();
  direct_sound = nullptr;
  if (dsound_library) FreeLibrary(dsound_library);
  dsound_library = nullptr;
}

bool sound_system_create() {
  dsound_library = LoadLibraryA("DSOUND.DLL");
  if (!dsound_library) return false;
  auto create =
      reinterpret_cast<DirectSoundCreateProc>(GetProcAddress(dsound_library, "DirectSoundCreate"));
  if (!create || FAILED(create(nullptr, &direct_sound, nullptr))) return false;
  if (FAILED(direct_sound->SetCooperativeLevel(window_handle(), DSSCL_PRIORITY))) return false;
  // The primary buffer stays the sound object's own; its interface is not kept.
  const DSBUFFERDESC primary{DSBUFFERDESC_SIZE, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  IDirectSoundBuffer* primary_buffer = nullptr;
  return SUCCEEDED(direct_sound->CreateSoundBuffer(&primary, &primary_buffer, nullptr));
}

// A stopped buffer holding a copy of the image's samples, or null.
IDirectSoundBuffer* buffer_from_wav(const WavImage& wav) {
  const DSBUFFERDESC description{DSBUFFERDESC_SIZE, sound_buffer_flags, wav.sample_bytes, 0,
                                 &wav.format};
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(direct_sound->CreateSoundBuffer(&description, &buffer, nullptr))) return nullptr;
  void* region = nullptr;
  DWORD region_bytes = 0;
  if (FAILED(buffer->Lock(0, wav.sample_bytes, &region, &region_bytes, nullptr, nullptr, 0))) {
    buffer->Release();
    return nullptr;
  }
  std::memcpy(region, wav.samples, region_bytes);
  buffer->Unlock(region, region_bytes, nullptr, 0);
  return buffer;
}

// Releases every channel that no longer plays; looping channels stay.
void channels_clean(Chain& channels) {
  for (ChainNode* node = channels.head; node;) {
    ChainNode* older = node->older;
    DWORD status = 0;
    channel_buffer(node)->GetStatus(&status);
    if (!(status & DSBSTATUS_PLAYING)) {
      channel_buffer(node)->Release();
      chain_remove(channels, channel_payload(node));
    }
    node = older;
  }
}

std::intptr_t channel_play(SoundRecord& sound, DWORD loop_flag) {
  channels_clean(sound.channels);
  auto* slot =
      static_cast<IDirectSoundBuffer**>(chain_add(sound.channels, sizeof(IDirectSoundBuffer*)));
  if (!slot) return 0;
  // A node without a buffer must not stay: cleaning and freeing use it.
  if (FAILED(direct_sound->DuplicateSoundBuffer(sound.buffer, slot))) {
    chain_remove(sound.channels, slot);
    return 0;
  }
  IDirectSoundBuffer* channel = *slot;
  channel->SetFrequency(sound.frequency);
  channel->SetVolume(sound.volume);
  channel->SetPan(sound.pan);
  channel->Play(0, 0, loop_flag);
  return reinterpret_cast<std::intptr_t>(slot);
}
}  // namespace

int sound_init() {
  // Made once per start: making it again would orphan every loaded sound.
  if (!sounds) sounds = table_create(sizeof(SoundRecord), table_step, &sound_free);
  if (!sounds || !window_init()) return 0;
  if (direct_sound) return 1;
  if (sound_system_create()) return 1;
  sound_system_release();
  return 0;
}

std::intptr_t sound_load(std::intptr_t number, const char* file_name, int flags) {
  HANDLE file = CreateFileA(file_name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  std::intptr_t result = 0;
  const DWORD size = GetFileSize(file, nullptr);
  // No sound decoder is registered, so a decoder load finds none.
  if (!(flags & sound_flag_decoder) && size != INVALID_FILE_SIZE) {
    if (void* block = HeapAlloc(runtime_object_heap(), 0, size ? size : 1)) {
      DWORD read = 0;
      if (ReadFile(file, block, size, &read, nullptr))
        result = sound_from_memory(number, block, read, 0);
      HeapFree(runtime_object_heap(), 0, block);
    }
  }
  CloseHandle(file);
  return result;
}

std::intptr_t sound_from_memory(std::intptr_t number, const void* image, std::size_t size, int) {
  WavImage wav;
  if (!sounds || !direct_sound || !wav_parse(image, size, wav)) return 0;
  IDirectSoundBuffer* buffer = buffer_from_wav(wav);
  if (!buffer) return 0;
  // Only now may an old sound of this number go.
  auto* sound = static_cast<SoundRecord*>(table_slot(sounds, number));
  if (!sound) {
    buffer->Release();
    return 0;
  }
  sound->buffer = buffer;
  sound->channels = Chain{};
  buffer->GetPan(&sound->pan);
  buffer->GetFrequency(&sound->frequency);
  buffer->GetVolume(&sound->volume);
  return number == -1 ? reinterpret_cast<std::intptr_t>(sound) : 1;
}

void sound_free(std::intptr_t number) {
  auto* sound = sounds ? static_cast<SoundRecord*>(table_get(sounds, number)) : nullptr;
  if (!sound) return;
  while (ChainNode* node = sound->channels.head) {
    channel_buffer(node)->Release();
    chain_remove(sound->channels, channel_payload(node));
  }
  sound->buffer->Release();
  table_release(sounds, number);
}

void sound_end() {
  if (!sounds) return;
  table_free_all(sounds);
  sounds = nullptr;  // its memory goes with the object heap
  sound_system_release();
}

static SoundPlayObserver play_observer = nullptr;

void sound_play_observer_set(SoundPlayObserver observer) { play_observer = observer; }

std::intptr_t sound_play(std::intptr_t number, int mode) {
  auto* sound = sounds ? static_cast<SoundRecord*>(table_get(sounds, number)) : nullptr;
  if (!sound) return 0;
  if (play_observer) play_observer(number, mode);
  const DWORD loop_flag = (mode & sound_mode_loop) ? DSBPLAY_LOOPING : 0;
  if (mode & sound_mode_new_channel) return channel_play(*sound, loop_flag);
  sound->buffer->Stop();
  sound->buffer->SetCurrentPosition(0);
  return sound->buffer->Play(0, 0, loop_flag) == DS_OK ? 1 : 0;
}
