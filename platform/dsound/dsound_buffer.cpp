// Sound buffers: sample access, playback control and the pan, frequency and volume controls.
#include <algorithm>

#include "platform/dsound.h"
#include "platform/fault.h"

namespace {
constexpr DWORD write_ahead_divisor = 100;  // the write cursor runs 10 ms ahead while playing

// True when the region from pointer for bytes lies within the store; comparing bytes against what
// remains avoids forming pointer + bytes. With a 100-byte store and pointer at offset 90, up to 10
// bytes pass.
bool inside(const SampleStore& store, const void* pointer, DWORD bytes) {
  const auto* at = static_cast<const std::uint8_t*>(pointer);
  const std::uint8_t* begin = store.data();
  return at >= begin && at <= begin + store.bytes && bytes <= store.bytes - (at - begin);
}
}  // namespace

IDirectSoundBuffer::IDirectSoundBuffer(IDirectSound* owner, DWORD flags,
                                       std::shared_ptr<SampleStore> samples)
    : owner(owner), flags(flags), store(std::move(samples)) {
  if (primary()) return;  // a part of its owner, holding no reference to it
  owner->AddRef();
  const WAVEFORMATEX& format = store->format;
  // The voice counts whole frames: a 10-byte buffer of 4-byte frames gives 2 frames, and the
  // trailing bytes are never played.
  voice = std::make_unique<MixerVoice>(store->data(), store->bytes / format.nBlockAlign,
                                       format.nChannels, format.wBitsPerSample);
  frequency = format.nSamplesPerSec;
  owner->mixer().voice_rate(*voice, frequency);
}

// The primary only clears its owner's pointer; a secondary stops its voice before freeing it so
// the mixer stops using it, and releases the owner last because the owner's mixer is used first.
IDirectSoundBuffer::~IDirectSoundBuffer() {
  if (primary()) {
    owner->primary = nullptr;
    return;
  }
  owner->mixer().voice_stop(*voice);
  voice.reset();
  store.reset();
  owner->Release();
}

HRESULT IDirectSoundBuffer::control_check(DWORD capability) const {
  // The primary answers DSERR_INVALIDCALL before any capability is looked at; otherwise the
  // control must have been asked for in the creation flags.
  if (primary()) return DSERR_INVALIDCALL;
  return (flags & capability) ? DS_OK : DSERR_CONTROLUNAVAIL;
}

HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, void** first, DWORD* first_bytes,
                                 void** second, DWORD* second_bytes, DWORD lock_flags) {
  if (primary()) return DSERR_INVALIDCALL;
  if (!first || !first_bytes) return DSERR_INVALIDPARAM;
  // With DSBLOCK_FROMWRITECURSOR the write cursor replaces the offset argument; with
  // DSBLOCK_ENTIREBUFFER the whole size replaces the byte count.
  if (lock_flags & DSBLOCK_FROMWRITECURSOR) GetCurrentPosition(nullptr, &offset);
  if (lock_flags & DSBLOCK_ENTIREBUFFER) bytes = store->bytes;
  // The offset must lie inside the buffer and the count must be 1 to the buffer size.
  if (offset >= store->bytes || bytes == 0 || bytes > store->bytes) return DSERR_INVALIDPARAM;
  if (fault_should_fail(FaultKey::dsound_buffer_lock)) return DSERR_INVALIDCALL;
  // With a 100-byte buffer, offset 80 and 30 bytes, the first region is 20 bytes at offset 80 and
  // the second 10 bytes at the start; without a second pointer only the first 20 bytes are handed
  // out and second_bytes reads 0.
  const DWORD to_end = store->bytes - offset;
  *first = store->data() + offset;
  *first_bytes = std::min(bytes, to_end);
  if (second) *second = bytes > to_end ? store->data() : nullptr;
  if (second_bytes) *second_bytes = bytes > to_end && second ? bytes - to_end : 0;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Unlock(void* first, DWORD first_bytes, void* second,
                                   DWORD second_bytes) {
  if (primary()) return DSERR_INVALIDCALL;
  // Lock handed out the store's own memory, so writes are already in place; Unlock only checks
  // that each region lies inside the store.
  if (!first || !inside(*store, first, first_bytes)) return DSERR_INVALIDPARAM;
  if (second && !inside(*store, second, second_bytes)) return DSERR_INVALIDPARAM;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Play(DWORD reserved, DWORD priority, DWORD play_flags) {
  if (primary()) return DSERR_INVALIDCALL;
  if (reserved != 0 || priority != 0) return DSERR_INVALIDPARAM;
  // Any cooperative level set on the owner allows playing.
  if (owner->level == 0) return DSERR_PRIOLEVELNEEDED;
  if (fault_should_fail(FaultKey::dsound_buffer_play)) return DSERR_GENERIC;
  owner->mixer().voice_play(*voice, (play_flags & DSBPLAY_LOOPING) != 0);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop() {
  if (primary()) return DSERR_INVALIDCALL;
  if (fault_should_fail(FaultKey::dsound_buffer_stop)) return DSERR_GENERIC;
  owner->mixer().voice_stop(*voice);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD byte_offset) {
  if (primary()) return DSERR_INVALIDCALL;
  // Bytes become frames by integer division, so offset 6 in a buffer of 4-byte frames seeks frame
  // 1, byte 4.
  if (byte_offset >= store->bytes) return DSERR_INVALIDPARAM;
  if (fault_should_fail(FaultKey::dsound_buffer_set_current_position)) return DSERR_GENERIC;
  owner->mixer().voice_seek(*voice, byte_offset / store->format.nBlockAlign);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetCurrentPosition(DWORD* play_cursor, DWORD* write_cursor) {
  if (primary()) return DSERR_INVALIDCALL;
  Mixer& mixer = owner->mixer();
  const DWORD align = store->format.nBlockAlign;
  // The play cursor is always on a frame boundary.
  const DWORD play = mixer.voice_frame(*voice) * align;
  DWORD write = play;
  if (mixer.voice_playing(*voice))
    write = (play + frequency / write_ahead_divisor * align) % store->bytes;
  if (play_cursor) *play_cursor = play;
  if (write_cursor) *write_cursor = write;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(DWORD* status) {
  if (!status) return DSERR_INVALIDPARAM;
  *status = 0;
  // The primary always reports status 0.
  if (primary()) return DS_OK;
  Mixer& mixer = owner->mixer();
  if (mixer.voice_playing(*voice)) {
    *status = DSBSTATUS_PLAYING;
    if (mixer.voice_looping(*voice)) *status |= DSBSTATUS_LOOPING;
  }
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetPan(LONG* value) {
  // The capability is checked before the pointer, so a missing control reports
  // DSERR_CONTROLUNAVAIL even when the pointer is null.
  if (const HRESULT result = control_check(DSBCAPS_CTRLPAN); FAILED(result)) return result;
  if (!value) return DSERR_INVALIDPARAM;
  *value = pan;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetPan(LONG value) {
  if (const HRESULT result = control_check(DSBCAPS_CTRLPAN); FAILED(result)) return result;
  if (value < DSBPAN_LEFT || value > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  if (fault_should_fail(FaultKey::dsound_buffer_set_pan)) return DSERR_GENERIC;
  pan = value;
  // Volume and pan go to the mixer together, so both setters pass the stored value of the other.
  owner->mixer().voice_gain(*voice, volume, pan);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFrequency(DWORD* value) {
  if (const HRESULT result = control_check(DSBCAPS_CTRLFREQUENCY); FAILED(result)) return result;
  if (!value) return DSERR_INVALIDPARAM;
  *value = frequency;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFrequency(DWORD value) {
  if (const HRESULT result = control_check(DSBCAPS_CTRLFREQUENCY); FAILED(result)) return result;
  // DSBFREQUENCY_ORIGINAL (0) turns into the format's rate before the range check; a 22050 Hz
  // buffer set to 0 plays at 22050.
  if (value == DSBFREQUENCY_ORIGINAL) value = store->format.nSamplesPerSec;
  if (value < DSBFREQUENCY_MIN || value > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  if (fault_should_fail(FaultKey::dsound_buffer_set_frequency)) return DSERR_GENERIC;
  frequency = value;
  // The stored frequency also sets how far ahead GetCurrentPosition puts the write cursor.
  owner->mixer().voice_rate(*voice, frequency);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* value) {
  if (const HRESULT result = control_check(DSBCAPS_CTRLVOLUME); FAILED(result)) return result;
  if (!value) return DSERR_INVALIDPARAM;
  *value = volume;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetVolume(LONG value) {
  if (const HRESULT result = control_check(DSBCAPS_CTRLVOLUME); FAILED(result)) return result;
  if (value < DSBVOLUME_MIN || value > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  if (fault_should_fail(FaultKey::dsound_buffer_set_volume)) return DSERR_GENERIC;
  volume = value;
  owner->mixer().voice_gain(*voice, volume, pan);
  return DS_OK;
}
