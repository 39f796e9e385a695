// DirectInput 7 stand-in: the system keyboard as a 256-byte key table and the system mouse
// as buffered relative events, both fed by the backend's raw input events.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

#include "key_codes.h"  // the key table is indexed by these codes
#include "platform/user/events_private.h"
#include "platform/ref_counted.h"
#include "platform/win_types.h"

inline constexpr HRESULT DI_OK = S_OK;
inline constexpr HRESULT DI_NOEFFECT = S_FALSE;        // e.g. Acquire of an acquired device
inline constexpr HRESULT DI_BUFFEROVERFLOW = S_FALSE;  // events were lost; the buffer was emptied
inline constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
inline constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
inline constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AAu);
inline constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
inline constexpr HRESULT DIERR_NOTBUFFERED = static_cast<HRESULT>(0x80040207u);
inline constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT DIERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);
inline constexpr HRESULT DIERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
inline constexpr HRESULT DIERR_NOINTERFACE = E_NOINTERFACE;
inline constexpr HRESULT DIERR_GENERIC = E_FAIL;

inline constexpr DWORD DIRECTINPUT_VERSION = 0x0700;

// Device and object identifiers.
extern const GUID IID_IDirectInput7A;
extern const GUID IID_IDirectInputDevice7A;
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
extern const GUID GUID_Key;
extern const GUID GUID_XAxis;
extern const GUID GUID_YAxis;
extern const GUID GUID_ZAxis;

// Data formats: which device object lands at which offset of the caller's data.
inline constexpr DWORD DIDF_ABSAXIS = 0x1;
inline constexpr DWORD DIDF_RELAXIS = 0x2;
inline constexpr DWORD DIDFT_AXIS = 0x03;
inline constexpr DWORD DIDFT_BUTTON = 0x0C;
inline constexpr DWORD DIDFT_ANYINSTANCE = 0x00FFFF00;
inline constexpr DWORD DIDFT_OPTIONAL = 0x80000000;
inline constexpr DWORD DIDFT_MAKEINSTANCE(DWORD n) { return n << 8; }

struct DIOBJECTDATAFORMAT {
  const GUID* pguid;  // null: any object of the type
  DWORD dwOfs;
  DWORD dwType;
  DWORD dwFlags;
};

struct DIDATAFORMAT {
  DWORD dwSize;     // sizeof(DIDATAFORMAT)
  DWORD dwObjSize;  // sizeof(DIOBJECTDATAFORMAT)
  DWORD dwFlags;
  DWORD dwDataSize;
  DWORD dwNumObjs;
  const DIOBJECTDATAFORMAT* rgodf;
};

// The standard formats: 256 key bytes by scan code; a DIMOUSESTATE.
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse;

struct DIMOUSESTATE {
  LONG lX, lY, lZ;
  BYTE rgbButtons[4];
};

// Offsets of the mouse objects in the standard mouse format, as its buffered events carry.
inline constexpr DWORD DIMOFS_X = 0;
inline constexpr DWORD DIMOFS_Y = 4;
inline constexpr DWORD DIMOFS_Z = 8;
inline constexpr DWORD DIMOFS_BUTTON0 = 12;
inline constexpr DWORD DIMOFS_BUTTON1 = 13;
inline constexpr DWORD DIMOFS_BUTTON2 = 14;
inline constexpr DWORD DIMOFS_BUTTON3 = 15;

// One buffered event: the object's offset, its data (signed movement for an axis, 0x80 for a
// pressed button), time in milliseconds and a sequence number shared by all devices.
struct DIDEVICEOBJECTDATA {
  DWORD dwOfs;
  DWORD dwData;
  DWORD dwTimeStamp;
  DWORD dwSequence;
};

// Cooperative levels.
inline constexpr DWORD DISCL_EXCLUSIVE = 0x01;
inline constexpr DWORD DISCL_NONEXCLUSIVE = 0x02;
inline constexpr DWORD DISCL_FOREGROUND = 0x04;
inline constexpr DWORD DISCL_BACKGROUND = 0x08;
inline constexpr DWORD DISCL_NOWINKEY = 0x10;

// Properties.
struct DIPROPHEADER {
  DWORD dwSize;        // sizeof the whole property record
  DWORD dwHeaderSize;  // sizeof(DIPROPHEADER)
  DWORD dwObj;
  DWORD dwHow;
};
struct DIPROPDWORD {
  DIPROPHEADER diph;
  DWORD dwData;
};
inline constexpr DWORD DIPH_DEVICE = 0;
// Property identifiers are small numbers posing as GUID addresses; never dereferenced.
inline const GUID* const DIPROP_BUFFERSIZE = reinterpret_cast<const GUID*>(std::uintptr_t{1});

// A keyboard or mouse. Reads (GetDeviceState, GetDeviceData) first pump the backend's
// events. A foreground device is acquirable only while the window is in front and is
// unacquired when it loses the foreground; its next read answers DIERR_INPUTLOST, later ones
// DIERR_NOTACQUIRED. An exclusive foreground mouse captures the pointer while acquired.
class IDirectInputDevice7 : public EventListener, public RefCounted<IDirectInputDevice7> {
 public:
  IDirectInputDevice7(const IDirectInputDevice7&) = delete;
  IDirectInputDevice7& operator=(const IDirectInputDevice7&) = delete;

  // Only the device's standard format is accepted; not while acquired.
  HRESULT SetDataFormat(const DIDATAFORMAT* format);
  // One of EXCLUSIVE/NONEXCLUSIVE and one of FOREGROUND/BACKGROUND, plus NOWINKEY for the
  // keyboard (the logo keys are then not seen). Not while acquired.
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  // DIPROP_BUFFERSIZE with a DIPROPDWORD for the device (DIPH_DEVICE): events kept between
  // reads, 0 (the start) for none. Not while acquired.
  HRESULT SetProperty(const GUID* property, const DIPROPHEADER* header);

  // DI_OK, or DI_NOEFFECT when already acquired; DIERR_INVALIDPARAM before a data format;
  // DIERR_OTHERAPPHASPRIO for a foreground device whose window is not in front.
  HRESULT Acquire();
  HRESULT Unacquire();  // DI_NOEFFECT when not acquired

  // The device's current state in its data format (`size` must be the format's data size).
  // Axes of a mouse are the movement since the previous read; a key pressed and let go
  // since the previous read reads down.
  HRESULT GetDeviceState(DWORD size, void* data);
  // Takes up to *count buffered events (oldest first) into `data` and sets *count to the
  // number taken; `object_size` is sizeof(DIDEVICEOBJECTDATA), flags 0. A button's events
  // after its press in the same read wait for the next read, so every press ends some read
  // down. DI_BUFFEROVERFLOW when more events arrived than the buffer holds: what was
  // buffered is then dropped.
  HRESULT GetDeviceData(DWORD object_size, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD flags);

  void event_handle(const Event& event) override;

 protected:
  explicit IDirectInputDevice7(const DIDATAFORMAT& standard_format);
  ~IDirectInputDevice7() override;

  // The device's part of an input event, seen only while the window is in front.
  virtual void input_handle(const Event& event) = 0;
  // Called when the foreground is lost: what was held is let go.
  virtual void input_release() = 0;
  // Copies the state in the standard format; relative axes start again from zero.
  virtual void state_take(void* data) = 0;
  // The device became acquired (true) or stopped being acquired (false).
  virtual void acquisition_changed(bool /*acquired*/) {}

  DWORD level() const { return level_; }
  // Buffers one event while acquired. A `merge` event joins the newest buffered event of the
  // same object unless an unmerged event came after it, so fast movement cannot overflow.
  void buffer_add(DWORD offset, DWORD data, bool merge);
  // The data of one object's buffered events, not read yet, added up (movement of an axis).
  DWORD buffered_sum(DWORD offset) const;
  // GetDeviceData handed out these events without loss (dropped ones never come here).
  virtual void events_read(const DIDEVICEOBJECTDATA* /*events*/, DWORD /*count*/) {}

 private:
  friend class RefCounted<IDirectInputDevice7>;
  void last_reference_released() { Unacquire(); }  // a device is let go of first
  void acquisition_end(bool lost);
  bool window_in_front() const;
  // Moves up to `room` buffered events into `data`, holding back a button's events after
  // its press; returns how many.
  DWORD buffer_take(DIDEVICEOBJECTDATA* data, DWORD room);

  const DIDATAFORMAT& standard_format_;
  bool formatted_ = false;
  HWND window_ = nullptr;
  DWORD level_ = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
  bool focused_ = true;
  bool acquired_ = false;
  bool lost_ = false;
  std::size_t buffer_size_ = 0;
  struct Buffered {
    DIDEVICEOBJECTDATA event;
    bool merge;
  };
  std::deque<Buffered> buffer_;
  bool overflow_ = false;
};

class IDirectInput7A : public RefCounted<IDirectInput7A> {
 public:
  IDirectInput7A() = default;
  IDirectInput7A(const IDirectInput7A&) = delete;
  IDirectInput7A& operator=(const IDirectInput7A&) = delete;

  // Creates the device `device` (GUID_SysKeyboard or GUID_SysMouse) with the interface
  // `iid` (IID_IDirectInputDevice7A) into *out; `outer` must be null.
  HRESULT CreateDeviceEx(const GUID& device, const GUID& iid, void** out, void* outer);

 private:
  friend class RefCounted<IDirectInput7A>;
  ~IDirectInput7A() = default;
};

// DINPUT.DLL's entry: the DirectInput object for `version` 0x0700 and IID_IDirectInput7A.
HRESULT DirectInputCreateEx(HINSTANCE instance, DWORD version, const GUID& iid, void** out,
                            void* outer);
using DirectInputCreateExFunction = HRESULT (*)(HINSTANCE, DWORD, const GUID&, void**, void*);
