// The DirectSound object: creation, cooperative level, buffer creation and duplication.
#include "platform/dsound.h"

#include <new>

#include "platform/backend.h"
#include "platform/fault.h"

namespace {
constexpr int silent_device_rate = 48000;  // mixes for nobody when there is no device

// Accepts only PCM with 1 or 2 channels of 8 or 16 bits at 8000..192000 Hz, and a block align that
// matches them: stereo 16-bit needs nBlockAlign 2 * 16 / 8 = 4. nAvgBytesPerSec is not checked.
bool format_playable(const WAVEFORMATEX& format) {
  return format.wFormatTag == WAVE_FORMAT_PCM && (format.nChannels == 1 || format.nChannels == 2) &&
         (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) &&
         format.nSamplesPerSec >= 8000 && format.nSamplesPerSec <= 192000 &&
         format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8;
}

// The size must be one of the two description sizes; any other value makes CreateSoundBuffer
// answer DSERR_INVALIDPARAM.
bool description_sized(const DSBUFFERDESC& description) {
  return description.dwSize == DSBUFFERDESC_SIZE || description.dwSize == DSBUFFERDESC1_SIZE;
}

// Silent samples for a secondary buffer, or null when memory is short.
std::shared_ptr<SampleStore> store_create(const WAVEFORMATEX& format, DWORD bytes) {
  auto store = std::make_shared<SampleStore>();
  store->format = format;
  // No extra format bytes are kept, so the stored format always says there are none.
  store->format.cbSize = 0;
  store->bytes = bytes;
  // Rounds up to whole 16-bit values so an odd byte count still fits: 5 bytes take 3 values. The
  // trailing () zero-fills them, and nothrow lets a failed allocation come back as null instead of
  // throwing.
  store->storage.reset(new (std::nothrow) std::int16_t[(bytes + 1) / 2]());
  if (!store->storage) return nullptr;
  return store;
}
}  // namespace

HRESULT DirectSoundCreate(const GUID* device, IDirectSound** sound, void* outer) {
  // The out pointer is cleared before any other check, so every later failure leaves it null.
  if (!sound) return DSERR_INVALIDPARAM;
  *sound = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  // Any non-null device GUID fails; only the default device is made.
  if (device || fault_should_fail(FaultKey::dsound_create)) return DSERR_NODRIVER;
  *sound = new IDirectSound();
  return DS_OK;
}

// The object keeps the backend current at its creation; without one, or when audio_rate is not
// positive, the mixer runs at silent_device_rate and is attached to nothing.
IDirectSound::IDirectSound() : backend(backend_current()) {
  const int rate = backend ? backend->audio_rate() : 0;
  mixer_ = std::make_unique<Mixer>(rate > 0 ? rate : silent_device_rate);
  if (backend) backend->audio_attach(mixer_.get());
}

IDirectSound::~IDirectSound() {
  // The primary buffer holds no reference to this object, so it is freed along with it; its
  // destructor clears primary.
  delete primary;
  // The backend stops pulling before audio_attach returns; a replaced backend is left alone.
  if (backend && backend_current() == backend) backend->audio_attach(nullptr);
}

HRESULT IDirectSound::SetCooperativeLevel(HWND window, DWORD new_level) {
  // A null window or a level outside 1..4 is rejected; Play later only checks that some level was
  // set.
  if (!window || new_level < DSSCL_NORMAL || new_level > DSSCL_WRITEPRIMARY)
    return DSERR_INVALIDPARAM;
  if (fault_should_fail(FaultKey::dsound_set_cooperative_level)) return DSERR_ALLOCATED;
  level = new_level;
  return DS_OK;
}

HRESULT IDirectSound::CreateSoundBuffer(const DSBUFFERDESC* description,
                                        IDirectSoundBuffer** buffer, void* outer) {
  if (!buffer) return DSERR_INVALIDPARAM;
  *buffer = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  if (!description || !description_sized(*description)) return DSERR_INVALIDPARAM;
  if (description->dwFlags & DSBCAPS_PRIMARYBUFFER) {
    if (description->dwBufferBytes != 0 || description->lpwfxFormat) return DSERR_INVALIDPARAM;
    if (fault_should_fail(FaultKey::dsound_create_sound_buffer)) return DSERR_OUTOFMEMORY;
    // The primary buffer is shared: a second request hands back the same object with one more
    // reference, and its destructor clears primary so a later request makes a new one.
    if (primary)
      primary->AddRef();
    else
      primary = new IDirectSoundBuffer(this, description->dwFlags, nullptr);
    *buffer = primary;
    return DS_OK;
  }
  const DWORD bytes = description->dwBufferBytes;
  // Checks run in order: parameters, then format, then the injected fault, then allocation, so a
  // bad format is reported even when a fault is pending.
  if (!description->lpwfxFormat || bytes < DSBSIZE_MIN || bytes > DSBSIZE_MAX)
    return DSERR_INVALIDPARAM;
  if (!format_playable(*description->lpwfxFormat)) return DSERR_BADFORMAT;
  if (fault_should_fail(FaultKey::dsound_create_sound_buffer)) return DSERR_OUTOFMEMORY;
  auto store = store_create(*description->lpwfxFormat, bytes);
  if (!store) return DSERR_OUTOFMEMORY;
  *buffer = new IDirectSoundBuffer(this, description->dwFlags, std::move(store));
  return DS_OK;
}

HRESULT IDirectSound::DuplicateSoundBuffer(IDirectSoundBuffer* original,
                                           IDirectSoundBuffer** duplicate) {
  if (!duplicate) return DSERR_INVALIDPARAM;
  *duplicate = nullptr;
  // Only secondary buffers made by this object can be duplicated, since the copy shares the
  // original's samples and plays through this object's mixer.
  if (!original || original->primary() || original->owner != this) return DSERR_INVALIDPARAM;
  if (fault_should_fail(FaultKey::dsound_duplicate_sound_buffer)) return DSERR_OUTOFMEMORY;
  // The copy shares the original's SampleStore, so bytes written through Lock on either are heard
  // by both; its constructor set the rate from the format, so frequency, volume and pan are copied
  // and pushed to the mixer afterwards.
  auto* copy = new IDirectSoundBuffer(this, original->flags, original->store);
  copy->frequency = original->frequency;
  copy->volume = original->volume;
  copy->pan = original->pan;
  mixer_->voice_rate(*copy->voice, copy->frequency);
  mixer_->voice_gain(*copy->voice, copy->volume, copy->pan);
  *duplicate = copy;
  return DS_OK;
}
