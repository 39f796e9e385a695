// WASAPI shared-mode output: the device opened on the audio thread, each buffer request
// filled from the source.
#include "platform/win32/win32_audio.h"

#include <audioclient.h>
#include <mmdeviceapi.h>

#include <cstring>

#include "platform/win32/win32_com.h"

namespace {
// 400 000 units of 100 ns is 40 ms, about 1920 frames at 48 000 Hz. The engine may grant another
// size, so run() reads the real one back with GetBufferSize.
constexpr REFERENCE_TIME buffer_length = 400'000;  // 40 ms, in 100 ns units
// EVENTCALLBACK has the engine signal the handle given to SetEventHandle. AUTOCONVERTPCM with
// default-quality resampling lets shared mode take this format even when the device's mix format
// differs.
constexpr DWORD stream_flags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK |
                               AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                               AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;

WAVEFORMATEX stream_format() {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = Win32Audio::rate;
  format.wBitsPerSample = 16;
  // A frame is 2 channels of 2 bytes, so 4 bytes; 48 000 frames a second makes 192 000 bytes.
  // fill() relies on the same 4 bytes a frame.
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = Win32Audio::rate * 4;
  return format;
}

// The default output device's client, set up to signal `ready` when it wants samples; null
// when there is no device or it takes no stream.
ComHeld<IAudioClient> client_open(HANDLE ready) {
  // Each raw pointer goes into a ComHeld as soon as it is obtained, so every later early return
  // releases what was already acquired.
  IMMDeviceEnumerator* enumerator = nullptr;
  if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                              __uuidof(IMMDeviceEnumerator),
                              reinterpret_cast<void**>(&enumerator))))
    return nullptr;
  ComHeld<IMMDeviceEnumerator> devices(enumerator);
  IMMDevice* found = nullptr;
  if (FAILED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &found))) return nullptr;
  ComHeld<IMMDevice> device(found);
  IAudioClient* opened = nullptr;
  if (FAILED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                              reinterpret_cast<void**>(&opened))))
    return nullptr;
  ComHeld<IAudioClient> client(opened);
  const WAVEFORMATEX format = stream_format();
  // Initialize must succeed before SetEventHandle can attach the event. A period of 0 lets shared
  // mode pick its own.
  if (FAILED(client->Initialize(AUDCLNT_SHAREMODE_SHARED, stream_flags, buffer_length, 0, &format,
                                nullptr)) ||
      FAILED(client->SetEventHandle(ready)))
    return nullptr;
  return client;
}
}  // namespace

Win32Audio::Win32Audio() {
  // Manual reset: once set it stays signalled, so the thread's wait sees it however late it looks.
  // It exists before the thread starts, because run() reads it.
  stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (stop_) thread_ = std::thread([this] { run(); });
}

Win32Audio::~Win32Audio() {
  if (thread_.joinable()) {
    // Wakes the audio thread's wait so join does not block for up to the 1 s timeout.
    SetEvent(stop_);
    thread_.join();
  }
  if (stop_) CloseHandle(stop_);
}

void Win32Audio::attach(AudioSource* source) {
  // fill() holds the same lock while rendering, so once attach returns, the previous source is
  // never called again.
  std::lock_guard<std::mutex> hold(source_lock_);
  source_ = source;
}

void Win32Audio::fill(std::int16_t* stereo, int frames) {
  std::lock_guard<std::mutex> hold(source_lock_);
  if (source_)
    source_->audio_render(stereo, frames);
  else
    std::memset(stereo, 0, static_cast<std::size_t>(frames) * 4);
}

// Until stopped or the device goes away (unplugged, its format changed): then silence.
void Win32Audio::run() {
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return;
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
  // Auto reset: each wait consumes one signal from the engine.
  HANDLE ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ComHeld<IAudioClient> client = ready ? client_open(ready) : nullptr;
  IAudioRenderClient* service = nullptr;
  UINT32 buffer_frames = 0;
  if (client && SUCCEEDED(client->GetBufferSize(&buffer_frames)) &&
      SUCCEEDED(
          client->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(&service)))) {
    ComHeld<IAudioRenderClient> render(service);
    const HANDLE waits[] = {stop_, ready};
    bool flowing = SUCCEEDED(client->Start());
    while (flowing) {
      const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, 1000);
      // Index 0 is stop_; WAIT_FAILED also breaks. A timeout still tries to fill, so a missed
      // signal costs at most one second.
      if (woken != WAIT_OBJECT_0 + 1 && woken != WAIT_TIMEOUT) break;  // stopped, or failed
      UINT32 padding = 0;
      BYTE* data = nullptr;
      flowing = SUCCEEDED(client->GetCurrentPadding(&padding));
      // Only the free part is written. With a 1920-frame buffer and 1440 frames still queued, 480
      // are filled.
      const UINT32 frames = buffer_frames - padding;
      if (!flowing || frames == 0) continue;
      flowing = SUCCEEDED(render->GetBuffer(frames, &data));
      if (!flowing) continue;
      fill(reinterpret_cast<std::int16_t*>(data), static_cast<int>(frames));
      render->ReleaseBuffer(frames, 0);
    }
    client->Stop();
  }
  // Released before CoUninitialize; the render service already went out of scope with its block.
  client.reset();
  if (ready) CloseHandle(ready);
  CoUninitialize();
}
