// The Win32 backend's sound: the default output device in WASAPI shared mode, event driven,
// pulling 48 kHz stereo 16-bit from the attached source on a thread of its own (Windows
// converts to the device's format). Without a device the thread ends and nothing is pulled.
#pragma once
#include <windows.h>

#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/backend.h"

class Win32Audio {
 public:
  static constexpr int rate = 48000;

  Win32Audio();
  ~Win32Audio();
  Win32Audio(const Win32Audio&) = delete;
  Win32Audio& operator=(const Win32Audio&) = delete;

  // The source to pull from; null detaches (silence).
  void attach(AudioSource* source);

 private:
  void run();
  void fill(std::int16_t* stereo, int frames);

  std::mutex source_lock_;
  AudioSource* source_ = nullptr;
  HANDLE stop_ = nullptr;
  std::thread thread_;
};
