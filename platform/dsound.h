// The sound service: a DirectSound object with static secondary buffers, their duplicates,
// and the primary buffer, all played through the software mixer (platform/dsound/mixer_private.h).
// Reference counted: Release deletes at zero.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/dsound/mixer_private.h"
#include "platform/ref_counted.h"
#include "platform/win_types.h"

inline constexpr HRESULT DS_OK = S_OK;
inline constexpr HRESULT DSERR_ALLOCATED = static_cast<HRESULT>(0x8878000Au);
inline constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
inline constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
inline constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
inline constexpr HRESULT DSERR_GENERIC = E_FAIL;
inline constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88780046u);
inline constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
inline constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
inline constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
inline constexpr HRESULT DSERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);

// Cooperative levels.
inline constexpr DWORD DSSCL_NORMAL = 1;
inline constexpr DWORD DSSCL_PRIORITY = 2;
inline constexpr DWORD DSSCL_EXCLUSIVE = 3;
inline constexpr DWORD DSSCL_WRITEPRIMARY = 4;

// Buffer capabilities.
inline constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;
inline constexpr DWORD DSBCAPS_STATIC = 0x2;
inline constexpr DWORD DSBCAPS_LOCHARDWARE = 0x4;
inline constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x8;
inline constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
inline constexpr DWORD DSBCAPS_CTRLPAN = 0x40;
inline constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
inline constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x8000;
inline constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x10000;

inline constexpr DWORD DSBPLAY_LOOPING = 0x1;
inline constexpr DWORD DSBSTATUS_PLAYING = 0x1;
inline constexpr DWORD DSBSTATUS_BUFFERLOST = 0x2;
inline constexpr DWORD DSBSTATUS_LOOPING = 0x4;
inline constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x1;
inline constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x2;

inline constexpr LONG DSBVOLUME_MIN = -10000;
inline constexpr LONG DSBVOLUME_MAX = 0;
inline constexpr LONG DSBPAN_LEFT = -10000;
inline constexpr LONG DSBPAN_CENTER = 0;
inline constexpr LONG DSBPAN_RIGHT = 10000;
inline constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
inline constexpr DWORD DSBFREQUENCY_MIN = 100;
inline constexpr DWORD DSBFREQUENCY_MAX = 200000;
inline constexpr DWORD DSBSIZE_MIN = 4;
inline constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

inline constexpr WORD WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;  // extra format bytes; none for PCM
};

// Descriptions are 36 bytes (20 in the older, shorter form); the size field is checked.
inline constexpr DWORD DSBUFFERDESC_SIZE = 36;
inline constexpr DWORD DSBUFFERDESC1_SIZE = 20;
struct DSBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;  // 0 for the primary buffer
  DWORD dwReserved;
  const WAVEFORMATEX* lpwfxFormat;  // null for the primary buffer
};

class IDirectSound;

// The samples of a buffer and its duplicates, in the buffer's format. Held as 16-bit values
// so that both sample widths may be read in place.
struct SampleStore {
  WAVEFORMATEX format;
  DWORD bytes;
  std::unique_ptr<std::int16_t[]> storage;
  std::uint8_t* data() const { return reinterpret_cast<std::uint8_t*>(storage.get()); }
};

class IDirectSoundBuffer : public RefCounted<IDirectSoundBuffer> {
 public:
  // The primary buffer stands for the device only: every call on it but the reference
  // counts and GetStatus answers DSERR_INVALIDCALL.

  // Hands out the bytes from `offset` (or the write cursor) on, as a first region up to the
  // buffer's end and a second one from its start when the range wraps (only when `second`
  // is asked for). Writing them changes the samples of every duplicate.
  HRESULT Lock(DWORD offset, DWORD bytes, void** first, DWORD* first_bytes, void** second,
               DWORD* second_bytes, DWORD flags);
  HRESULT Unlock(void* first, DWORD first_bytes, void* second, DWORD second_bytes);

  // Plays from the current position, once (stopping at the end, back at position 0) or
  // with DSBPLAY_LOOPING until stopped. `reserved` and `priority` must be 0.
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
  HRESULT Stop();  // keeps the position
  HRESULT SetCurrentPosition(DWORD byte_offset);
  HRESULT GetCurrentPosition(DWORD* play_cursor, DWORD* write_cursor);
  HRESULT GetStatus(DWORD* status);

  HRESULT GetPan(LONG* pan);
  HRESULT SetPan(LONG pan);  // DSBPAN_LEFT..DSBPAN_RIGHT
  HRESULT GetFrequency(DWORD* frequency);
  HRESULT SetFrequency(DWORD frequency);  // DSBFREQUENCY_MIN..MAX, or ORIGINAL
  HRESULT GetVolume(LONG* volume);
  HRESULT SetVolume(LONG volume);  // DSBVOLUME_MIN..DSBVOLUME_MAX

 private:
  friend class RefCounted<IDirectSoundBuffer>;
  friend class IDirectSound;
  IDirectSoundBuffer(IDirectSound* owner, DWORD flags, std::shared_ptr<SampleStore> store);
  ~IDirectSoundBuffer();
  bool primary() const { return store == nullptr; }
  HRESULT control_check(DWORD capability) const;

  IDirectSound* owner;
  DWORD flags;
  std::shared_ptr<SampleStore> store;  // shared with duplicates; null for the primary
  std::unique_ptr<MixerVoice> voice;
  LONG pan = DSBPAN_CENTER;
  LONG volume = DSBVOLUME_MAX;
  DWORD frequency = 0;
};

class IDirectSound : public RefCounted<IDirectSound> {
 public:
  // `window` must be a window; `level` one of the DSSCL_ values. Buffers play only once a
  // level is set.
  HRESULT SetCooperativeLevel(HWND window, DWORD level);
  // The primary buffer (DSBCAPS_PRIMARYBUFFER, no size, no format; one per object), or a
  // static secondary buffer of PCM 8/16-bit mono/stereo at 8000..192000 Hz, silent and
  // stopped. `outer` must be null.
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                            void* outer);
  // A new secondary buffer over the same samples, with the original's frequency, volume and
  // pan, stopped at position 0.
  HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate);

  Mixer& mixer() { return *mixer_; }

 private:
  friend class RefCounted<IDirectSound>;
  friend HRESULT DirectSoundCreate(const GUID*, IDirectSound**, void*);
  friend class IDirectSoundBuffer;
  IDirectSound();
  ~IDirectSound();

  DWORD level = 0;
  std::unique_ptr<Mixer> mixer_;
  Backend* backend;  // the one the mixer is attached to, or null
  IDirectSoundBuffer* primary = nullptr;
};

// Creates the sound object for the default device (`device` null) and attaches its mixer
// to the current backend; without a backend or device it works silently. `outer` must be
// null. Each secondary buffer holds a reference to the object that made it.
HRESULT DirectSoundCreate(const GUID* device, IDirectSound** sound, void* outer);
using DirectSoundCreateProc = HRESULT (*)(const GUID* device, IDirectSound** sound, void* outer);
