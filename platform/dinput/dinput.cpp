// DINPUT.DLL's entry, the DirectInput object and the identifiers and standard formats.
#include "platform/dinput.h"

#include <array>

#include "platform/dinput/dinput_devices_private.h"
#include "platform/fault.h"

const GUID IID_IDirectInput7A{
    0x9A4CB684, 0x236D, 0x11D3, {0x8E, 0x9D, 0x00, 0xC0, 0x4F, 0x68, 0x44, 0xAE}};
const GUID IID_IDirectInputDevice7A{
    0x57D7C6BC, 0x2356, 0x11D3, {0x8E, 0x9D, 0x00, 0xC0, 0x4F, 0x68, 0x44, 0xAE}};
const GUID GUID_SysMouse{
    0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysKeyboard{
    0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_XAxis{0xA36D02E0, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_YAxis{0xA36D02E1, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_ZAxis{0xA36D02E2, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_Key{0x55728220, 0xD33C, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

namespace {
// Built at compile time: entry k is key k at byte offset k, an optional button with instance k. A
// caller's format matches only if it lists the same 256 entries in this order.
constexpr auto keyboard_objects = [] {
  std::array<DIOBJECTDATAFORMAT, 256> objects{};
  for (DWORD key = 0; key < objects.size(); ++key)
    objects[key] = {&GUID_Key, key, DIDFT_OPTIONAL | DIDFT_BUTTON | DIDFT_MAKEINSTANCE(key), 0};
  return objects;
}();

constexpr DWORD any_axis = DIDFT_AXIS | DIDFT_ANYINSTANCE;
constexpr DWORD any_button = DIDFT_BUTTON | DIDFT_ANYINSTANCE;
// Offsets follow DIMOUSESTATE: three axes, then one byte for each of four buttons. Z and buttons 2
// and 3 are optional.
constexpr DIOBJECTDATAFORMAT mouse_objects[] = {
    {&GUID_XAxis, DIMOFS_X, any_axis, 0},
    {&GUID_YAxis, DIMOFS_Y, any_axis, 0},
    {&GUID_ZAxis, DIMOFS_Z, DIDFT_OPTIONAL | any_axis, 0},
    {nullptr, DIMOFS_BUTTON0, any_button, 0},
    {nullptr, DIMOFS_BUTTON1, any_button, 0},
    {nullptr, DIMOFS_BUTTON2, DIDFT_OPTIONAL | any_button, 0},
    {nullptr, DIMOFS_BUTTON3, DIDFT_OPTIONAL | any_button, 0},
};
}  // namespace

// 256 objects in 256 bytes, one byte per key code.
const DIDATAFORMAT c_dfDIKeyboard{
    sizeof(DIDATAFORMAT),   sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, 256, 256,
    keyboard_objects.data()};
const DIDATAFORMAT c_dfDIMouse{
    sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, sizeof(DIMOUSESTATE), 7,
    mouse_objects};

HRESULT IDirectInput7A::CreateDeviceEx(const GUID& device, const GUID& iid, void** out,
                                       void* outer) {
  // out is checked first and cleared before the other checks, so every later failure leaves *out
  // null.
  if (!out) return DIERR_INVALIDPARAM;
  *out = nullptr;
  if (outer) return DIERR_NOAGGREGATION;
  if (!(iid == IID_IDirectInputDevice7A)) return DIERR_NOINTERFACE;
  // fault_should_fail can turn this call into DIERR_GENERIC before any device is made.
  if (fault_should_fail(FaultKey::dinput_create_device)) return DIERR_GENERIC;
  if (device == GUID_SysKeyboard) {
    *out = dinput_keyboard_create();
  } else if (device == GUID_SysMouse) {
    *out = dinput_mouse_create();
  } else {
    return DIERR_DEVICENOTREG;
  }
  return DI_OK;
}

HRESULT DirectInputCreateEx(HINSTANCE instance, DWORD version, const GUID& iid, void** out,
                            void* outer) {
  if (!out) return DIERR_INVALIDPARAM;
  *out = nullptr;
  if (!instance) return DIERR_INVALIDPARAM;
  if (outer) return DIERR_NOAGGREGATION;
  // Only exactly 0x0700 is accepted; any other version, higher or lower, gets
  // DIERR_OLDDIRECTINPUTVERSION.
  if (version != DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
  if (!(iid == IID_IDirectInput7A)) return DIERR_NOINTERFACE;
  if (fault_should_fail(FaultKey::dinput_create)) return DIERR_GENERIC;
  *out = new IDirectInput7A;
  return DI_OK;
}
