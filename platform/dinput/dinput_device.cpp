// What keyboard and mouse devices share: data format, cooperative level, acquisition under
// the foreground rule, the state read and the event buffer.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/dinput.h"
#include "platform/fault.h"
#include "platform/kernel.h"

namespace {
// Shared by all devices, so events of two devices can be put in order.
DWORD sequence = 0;

// Pointer equality covers two nulls and the same identifier. Otherwise both must be non-null and
// equal in value, so null matches only null.
bool guids_match(const GUID* a, const GUID* b) { return a == b || (a && b && *a == *b); }

bool formats_match(const DIDATAFORMAT& given, const DIDATAFORMAT& standard) {
  if (given.dwSize != sizeof(DIDATAFORMAT) || given.dwObjSize != sizeof(DIOBJECTDATAFORMAT) ||
      given.dwFlags != standard.dwFlags || given.dwDataSize != standard.dwDataSize ||
      given.dwNumObjs != standard.dwNumObjs || !given.rgodf)
    return false;
  // Every object entry must equal the standard one field by field, so a caller's own copy of the
  // standard format passes even at another address.
  return std::equal(given.rgodf, given.rgodf + given.dwNumObjs, standard.rgodf,
                    [](const DIOBJECTDATAFORMAT& a, const DIOBJECTDATAFORMAT& b) {
                      return guids_match(a.pguid, b.pguid) && a.dwOfs == b.dwOfs &&
                             a.dwType == b.dwType && a.dwFlags == b.dwFlags;
                    });
}

bool level_valid(DWORD flags) {
  const DWORD sharing = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
  const DWORD when = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
  const DWORD known =
      DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND | DISCL_NOWINKEY;
  // Exactly one flag from each pair is required. EXCLUSIVE with NONEXCLUSIVE masks to 3 and
  // matches neither, and an absent pair masks to 0; both fail.
  return (flags & ~known) == 0 && (sharing == DISCL_EXCLUSIVE || sharing == DISCL_NONEXCLUSIVE) &&
         (when == DISCL_FOREGROUND || when == DISCL_BACKGROUND);
}
}  // namespace

IDirectInputDevice7::IDirectInputDevice7(const DIDATAFORMAT& standard_format)
    : standard_format_(standard_format) {
  // The device receives backend events from construction until its destructor unlistens.
  events_listen(this);
}

IDirectInputDevice7::~IDirectInputDevice7() { events_unlisten(this); }

HRESULT IDirectInputDevice7::SetDataFormat(const DIDATAFORMAT* format) {
  if (!format || !formats_match(*format, standard_format_)) return DIERR_INVALIDPARAM;
  if (acquired_) return DIERR_ACQUIRED;
  if (fault_should_fail(FaultKey::dinput_set_data_format)) return DIERR_GENERIC;
  formatted_ = true;
  return DI_OK;
}

HRESULT IDirectInputDevice7::SetCooperativeLevel(HWND window, DWORD flags) {
  if (!level_valid(flags)) return DIERR_INVALIDPARAM;
  // A foreground or exclusive level needs a window; background non-exclusive may pass null.
  if (!window && (flags & (DISCL_FOREGROUND | DISCL_EXCLUSIVE))) return DIERR_INVALIDPARAM;
  if (acquired_) return DIERR_ACQUIRED;
  if (fault_should_fail(FaultKey::dinput_set_cooperative_level)) return DIERR_GENERIC;
  window_ = window;
  level_ = flags;
  return DI_OK;
}

HRESULT IDirectInputDevice7::SetProperty(const GUID* property, const DIPROPHEADER* header) {
  if (property != DIPROP_BUFFERSIZE || !header || header->dwSize != sizeof(DIPROPDWORD) ||
      header->dwHeaderSize != sizeof(DIPROPHEADER) || header->dwHow != DIPH_DEVICE ||
      header->dwObj != 0)
    return DIERR_INVALIDPARAM;
  if (acquired_) return DIERR_ACQUIRED;
  if (fault_should_fail(FaultKey::dinput_set_property)) return DIERR_GENERIC;
  // The size is taken as given. 0 turns buffering off, after which GetDeviceData answers
  // DIERR_NOTBUFFERED.
  buffer_size_ = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
  return DI_OK;
}

HRESULT IDirectInputDevice7::Acquire() {
  if (!formatted_) return DIERR_INVALIDPARAM;
  if (acquired_) return DI_NOEFFECT;
  if (!window_in_front()) return DIERR_OTHERAPPHASPRIO;
  if (fault_should_fail(FaultKey::dinput_acquire)) return DIERR_GENERIC;
  acquired_ = true;
  lost_ = false;
  // Acquiring starts from an empty buffer with no overflow, so nothing from an earlier acquisition
  // is read.
  buffer_.clear();
  overflow_ = false;
  acquisition_changed(true);
  return DI_OK;
}

HRESULT IDirectInputDevice7::Unacquire() {
  // lost_ is cleared even when not acquired, so a read after Unacquire answers DIERR_NOTACQUIRED
  // rather than DIERR_INPUTLOST.
  lost_ = false;  // the caller knows now
  if (!acquired_) return DI_NOEFFECT;
  acquisition_end(false);
  return DI_OK;
}

HRESULT IDirectInputDevice7::GetDeviceState(DWORD size, void* data) {
  if (!data || size != standard_format_.dwDataSize) return DIERR_INVALIDPARAM;
  // Pumping comes before the acquisition check, so a focus loss still queued ends acquisition
  // within this very call.
  events_pump();
  // std::exchange makes only the first read after a loss answer DIERR_INPUTLOST; later reads get
  // DIERR_NOTACQUIRED.
  if (!acquired_) return std::exchange(lost_, false) ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
  if (fault_should_fail(FaultKey::dinput_get_device_state)) return DIERR_GENERIC;
  state_take(data);
  return DI_OK;
}

HRESULT IDirectInputDevice7::GetDeviceData(DWORD object_size, DIDEVICEOBJECTDATA* data,
                                           DWORD* count, DWORD flags) {
  if (object_size != sizeof(DIDEVICEOBJECTDATA) || !data || !count || flags != 0)
    return DIERR_INVALIDPARAM;
  if (buffer_size_ == 0) return DIERR_NOTBUFFERED;
  events_pump();
  if (!acquired_) return std::exchange(lost_, false) ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
  if (fault_should_fail(FaultKey::dinput_get_device_data)) return DIERR_GENERIC;
  // On overflow the oldest *count events are copied without holding back presses, every buffered
  // event is dropped, and events_read is not called.
  if (overflow_) {
    *count = static_cast<DWORD>(std::min<std::size_t>(*count, buffer_.size()));
    for (DWORD i = 0; i < *count; ++i) data[i] = buffer_[i].event;
    buffer_.clear();
    overflow_ = false;
    return DI_BUFFEROVERFLOW;
  }
  *count = buffer_take(data, *count);
  events_read(data, *count);
  return DI_OK;
}

// A button pressed and let go between two reads would end both reads up, its press never
// seen by a reader that keeps only the state the events leave: after a button's press, its
// later events wait for the next read. Axes and other buttons are taken as they come.
DWORD IDirectInputDevice7::buffer_take(DIDEVICEOBJECTDATA* data, DWORD room) {
  std::vector<DWORD> pressed;
  DWORD taken = 0;
  for (auto it = buffer_.begin(); it != buffer_.end() && taken < room;) {
    const DWORD object = it->event.dwOfs;
    // Unmerged events are treated as buttons; merged ones are axes and are never held back.
    const bool button = !it->merge;
    // Example: button 12 down, X move, 12 up, 12 down. This read takes 12 down and X. Both later
    // 12 events stay for the next read, which then takes 12 up and holds the new down behind it.
    if (button && std::find(pressed.begin(), pressed.end(), object) != pressed.end()) {
      ++it;
      continue;
    }
    if (button && (it->event.dwData & 0x80)) pressed.push_back(object);
    data[taken++] = it->event;
    // Erasing leaves held-back events in their places, so the next read meets them first and in
    // order.
    it = buffer_.erase(it);
  }
  return taken;
}

void IDirectInputDevice7::event_handle(const Event& event) {
  switch (event.kind) {
    case EventKind::focus_gained: focused_ = true; return;
    case EventKind::focus_lost:
      focused_ = false;
      // Only a foreground device loses acquisition, but input_release runs for every device, so
      // held keys are let go either way.
      if (acquired_ && (level_ & DISCL_FOREGROUND)) acquisition_end(true);
      input_release();
      return;
    default:
      // A foreground device whose window is not focused receives no input at all, so its state
      // stays released.
      if (window_in_front()) input_handle(event);
  }
}

void IDirectInputDevice7::buffer_add(DWORD offset, DWORD data, bool merge) {
  if (!acquired_ || buffer_size_ == 0) return;
  if (merge) {
    // Walks from newest to oldest while events are mergeable. With X +3 and Y +1 buffered, a new X
    // +2 makes X +5. If a button event is newer, the new X is appended.
    for (auto newer = buffer_.rbegin(); newer != buffer_.rend() && newer->merge; ++newer) {
      if (newer->event.dwOfs == offset) {
        newer->event.dwData += data;  // signed movement adds up in two's complement
        return;
      }
    }
  }
  // Merging runs before this check, so a full buffer still absorbs movement. A new event that does
  // not fit is dropped and marks overflow.
  if (buffer_.size() >= buffer_size_) {
    overflow_ = true;
    return;
  }
  // The sequence is pre-incremented and shared by all devices, so numbers start at 1 and order
  // events across both devices.
  buffer_.push_back({{offset, data, GetTickCount(), ++sequence}, merge});
}

DWORD IDirectInputDevice7::buffered_sum(DWORD offset) const {
  DWORD sum = 0;
  for (const Buffered& buffered : buffer_)
    if (buffered.event.dwOfs == offset) sum += buffered.event.dwData;
  return sum;
}

void IDirectInputDevice7::acquisition_end(bool lost) {
  acquired_ = false;
  lost_ = lost;
  acquisition_changed(false);
}

bool IDirectInputDevice7::window_in_front() const {
  // A background device always counts as in front, whatever the focus.
  return !(level_ & DISCL_FOREGROUND) || focused_;
}
