// The DirectInput service on the headless backend: creation, formats, the foreground
// rule, the key table, the mouse's event buffer (order, merging, overflow) and its capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "key_codes.h"
#include "platform/dinput.h"
#include "platform/fault.h"
#include "platform/headless/headless_backend.h"
#include "platform/kernel.h"

namespace {
// The headless backend, with every capture change kept in order.
class ScriptBackend final : public HeadlessBackend {
 public:
  // Each value passed to pointer_capture, in call order; the capture test compares this list
  // against expected sequences.
  std::vector<bool> captures;

  // The base backend still does its own work first, so the capture is recorded without changing
  // what the service sees.
  void pointer_capture(bool captured) override {
    HeadlessBackend::pointer_capture(captured);
    captures.push_back(captured);
  }
};

// Fields go kind, code, then two deltas; a key or button puts its code second and leaves both
// deltas zero.
Event key(EventKind kind, int code) { return {kind, code, 0, 0}; }
Event move(int dx, int dy) { return {EventKind::mouse_move, 0, dx, dy}; }
Event button(EventKind kind, int which) { return {kind, which, 0, 0}; }
// A wheel turn carries its amount in the same slot as a move's vertical delta.
Event wheel(int dy) { return {EventKind::mouse_wheel, 0, 0, dy}; }
Event focus(bool gained) {
  return {gained ? EventKind::focus_gained : EventKind::focus_lost, 0, 0, 0};
}

// Any non-null handle serves, since SetCooperativeLevel refuses a null window, as the format test
// shows.
HWND const some_window = reinterpret_cast<HWND>(std::uintptr_t{0x1000});

class DirectInputTest : public testing::Test {
 protected:
  void SetUp() override {
    // Failures armed by an earlier test are cleared, and the backend is installed before anything
    // of the service is created.
    fault_reset();
    backend_set(&backend);
    // The creation function is looked up by name through the module, as a program loading the
    // library would.
    auto create = reinterpret_cast<DirectInputCreateExFunction>(
        GetProcAddress(LoadLibraryA("DINPUT.DLL"), "DirectInputCreateEx"));
    ASSERT_NE(create, nullptr);
    void* object = nullptr;
    // Version 0x0700 is asked for; the creation test shows 0x0800 is refused.
    ASSERT_EQ(create(GetModuleHandleA(nullptr), 0x0700, IID_IDirectInput7A, &object, nullptr),
              DI_OK);
    input = static_cast<IDirectInput7A*>(object);
  }
  // Devices are released before the input object that made them, and the backend is detached last.
  void TearDown() override {
    for (IDirectInputDevice7* device : devices) device->Release();
    input->Release();
    backend_set(nullptr);
  }

  // The device is recorded in devices before its format is checked, so TearDown releases it even
  // when a later expectation fails.
  IDirectInputDevice7* device(const GUID& which, const DIDATAFORMAT& format, DWORD level) {
    void* made = nullptr;
    EXPECT_EQ(input->CreateDeviceEx(which, IID_IDirectInputDevice7A, &made, nullptr), DI_OK);
    auto* created = static_cast<IDirectInputDevice7*>(made);
    devices.push_back(created);
    EXPECT_EQ(created->SetDataFormat(&format), DI_OK);
    EXPECT_EQ(created->SetCooperativeLevel(some_window, level), DI_OK);
    return created;
  }
  // A nonexclusive foreground keyboard, acquired at once; DISCL_NOWINKEY is why the left logo key
  // never reads down in the key table test.
  IDirectInputDevice7* keyboard() {
    IDirectInputDevice7* made = device(GUID_SysKeyboard, c_dfDIKeyboard,
                                       DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY);
    EXPECT_EQ(made->Acquire(), DI_OK);
    return made;
  }
  // The buffer size has to be set before Acquire, because SetProperty returns DIERR_ACQUIRED on an
  // acquired device; the default of 24 matches the default room of read.
  IDirectInputDevice7* mouse(DWORD buffer_size = 24) {
    IDirectInputDevice7* made =
        device(GUID_SysMouse, c_dfDIMouse, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    DIPROPDWORD size{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, buffer_size};
    EXPECT_EQ(made->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
    EXPECT_EQ(made->Acquire(), DI_OK);
    return made;
  }
  // Nothing is presented here, so events scripted for frame 0 come in the order fed.
  void feed(std::initializer_list<Event> more) {
    for (const Event& event : more) backend.script_add(0, event);
  }

  // The call's result, with the events cut down to the count the call reported.
  struct Read {
    HRESULT result;
    std::vector<DIDEVICEOBJECTDATA> events;
  };
  // Room is both the array's size and the count passed in; on return the count says how many
  // records were taken out, and on failure the list is emptied.
  Read read(IDirectInputDevice7* from, DWORD room = 24) {
    std::vector<DIDEVICEOBJECTDATA> data(room);
    DWORD count = room;
    HRESULT result = from->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data.data(), &count, 0);
    data.resize(SUCCEEDED(result) ? count : 0);
    return {result, data};
  }

  ScriptBackend backend;
  IDirectInput7A* input = nullptr;
  std::vector<IDirectInputDevice7*> devices;
};

TEST_F(DirectInputTest, CreationRefusesWhatItDoesNotOffer) {
  // The non-null start value shows that a failing call writes null rather than leaving the pointer
  // alone.
  void* object = reinterpret_cast<void*>(1);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  EXPECT_EQ(DirectInputCreateEx(instance, 0x0800, IID_IDirectInput7A, &object, nullptr),
            DIERR_OLDDIRECTINPUTVERSION);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(DirectInputCreateEx(instance, 0x0700, GUID_SysMouse, &object, nullptr),
            DIERR_NOINTERFACE);
  // Arms the creation fault, so only the following creation call returns DIERR_GENERIC.
  fault_fail_next(FaultKey::dinput_create, 1);
  EXPECT_EQ(DirectInputCreateEx(instance, 0x0700, IID_IDirectInput7A, &object, nullptr),
            DIERR_GENERIC);
  EXPECT_EQ(object, nullptr);

  void* made = reinterpret_cast<void*>(1);
  // GUID_Key names an object, not a device, so it is refused as not registered.
  EXPECT_EQ(input->CreateDeviceEx(GUID_Key, IID_IDirectInputDevice7A, &made, nullptr),
            DIERR_DEVICENOTREG);
  EXPECT_EQ(input->CreateDeviceEx(GUID_SysMouse, IID_IDirectInput7A, &made, nullptr),
            DIERR_NOINTERFACE);
  fault_fail_next(FaultKey::dinput_create_device, 1);
  EXPECT_EQ(input->CreateDeviceEx(GUID_SysMouse, IID_IDirectInputDevice7A, &made, nullptr),
            DIERR_GENERIC);
  EXPECT_EQ(made, nullptr);
}

TEST_F(DirectInputTest, OnlyTheDevicesOwnFormatIsAcceptedAndNeededForAcquire) {
  void* made = nullptr;
  ASSERT_EQ(input->CreateDeviceEx(GUID_SysKeyboard, IID_IDirectInputDevice7A, &made, nullptr),
            DI_OK);
  auto* keys = static_cast<IDirectInputDevice7*>(made);
  devices.push_back(keys);
  // A device without a data format cannot be acquired.
  EXPECT_EQ(keys->Acquire(), DIERR_INVALIDPARAM);
  EXPECT_EQ(keys->SetDataFormat(&c_dfDIMouse), DIERR_INVALIDPARAM);

  // A format built at run time with the standard content is the standard format.
  std::vector<DIOBJECTDATAFORMAT> objects(256);
  // One object per key code, each placed at the byte offset equal to its code, as in the standard
  // keyboard format.
  for (DWORD i = 0; i < 256; ++i) objects[i] = {&GUID_Key, i, 0x8000000Cu + i * 256, 0};
  DIDATAFORMAT built{sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS, 256, 256,
                     objects.data()};
  EXPECT_EQ(keys->SetDataFormat(&built), DI_OK);
  // The format points into objects, so moving one object's offset changes what SetDataFormat sees
  // and makes it differ from the standard format.
  objects[7].dwOfs = 8;
  EXPECT_EQ(keys->SetDataFormat(&built), DIERR_INVALIDPARAM);

  // Exclusive and nonexclusive together are refused, as is a null window.
  EXPECT_EQ(keys->SetCooperativeLevel(some_window,
                                      DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
            DIERR_INVALIDPARAM);
  EXPECT_EQ(keys->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
            DIERR_INVALIDPARAM);
  EXPECT_EQ(keys->Acquire(), DI_OK);
  // A second Acquire reports DI_NOEFFECT, and the format can't change while the device is
  // acquired.
  EXPECT_EQ(keys->Acquire(), DI_NOEFFECT);
  EXPECT_EQ(keys->SetDataFormat(&c_dfDIKeyboard), DIERR_ACQUIRED);
}

TEST_F(DirectInputTest, KeyTableFollowsKeysByScanCode) {
  IDirectInputDevice7* keys = keyboard();
  const int escape = DIK_ESCAPE, up_arrow = DIK_UP, keypad_enter = DIK_NUMPADENTER;
  const int left_logo = DIK_LWIN;
  // Keypad Enter is pressed and released before the read, and the left logo key is pressed on a
  // device set up with DISCL_NOWINKEY.
  feed({key(EventKind::key_down, escape), key(EventKind::key_down, up_arrow),
        key(EventKind::key_down, keypad_enter), key(EventKind::key_up, keypad_enter),
        key(EventKind::key_down, left_logo)});
  BYTE table[256];
  ASSERT_EQ(keys->GetDeviceState(sizeof table, table), DI_OK);
  for (int code = 0; code < 256; ++code)  // keypad Enter's tap reads down once
    EXPECT_EQ(table[code], code == escape || code == up_arrow || code == keypad_enter ? 0x80 : 0)
        << "code " << code;
  // The state must be read into a full 256-byte table; 255 bytes is refused.
  EXPECT_EQ(keys->GetDeviceState(255, table), DIERR_INVALIDPARAM);
}

// Quick taps: what one key (A) or the left button reads after each read, for presses and
// releases between the reads. Every press reads down at least once; nothing else changes.
struct TapCase {
  const char* name;
  std::vector<const char*> between;  // before each read: 'd' press, 'u' release
  const char* key_reads;             // the key table's byte: '1' down, '0' up
  const char* button_reads;          // the button as the buffered events leave it
};

// Traced for the key table, "tap then held" gives "100": press, release, press reads down, the
// release then reads up, and nothing more stays up; the button reads "110", holding down one read
// longer.
const TapCase tap_cases[] = {
    {"tap", {"du", ""}, "10", "10"},
    {"held", {"d", "", "u", ""}, "1100", "1100"},
    {"let go and pressed again", {"d", "ud", "u"}, "110", "110"},
    {"tap then held", {"dud", "u", ""}, "100", "110"},
    {"double tap", {"dudu", "", ""}, "100", "110"},
};

class DirectInputTapTest : public DirectInputTest, public testing::WithParamInterface<TapCase> {
 protected:
  // Read is the callable's type here and hides the fixture's Read struct inside this template.
  template <typename Read>
  std::string reads(EventKind down, EventKind up, int code, Read read) {
    std::string seen;
    for (const char* events : GetParam().between) {
      // Each character becomes one event fed for frame 0; any character other than 'd' is a
      // release.
      for (const char* e = events; *e; ++e) feed({{*e == 'd' ? down : up, code, 0, 0}});
      seen += read() ? '1' : '0';
    }
    return seen;
  }
};

TEST_P(DirectInputTapTest, KeyTable) {
  IDirectInputDevice7* keys = keyboard();
  const std::string seen = reads(EventKind::key_down, EventKind::key_up, DIK_A, [&] {
    BYTE table[256];
    EXPECT_EQ(keys->GetDeviceState(sizeof table, table), DI_OK);
    return table[DIK_A] == 0x80;
  });
  EXPECT_EQ(seen, GetParam().key_reads);
}

TEST_P(DirectInputTapTest, BufferedButton) {
  IDirectInputDevice7* buttons = mouse();
  // Kept across reads, so a read with no button 0 record leaves the previous state standing.
  bool left = false;
  const std::string seen = reads(EventKind::mouse_button_down, EventKind::mouse_button_up, 0, [&] {
    const Read got = read(buttons);
    EXPECT_EQ(got.result, DI_OK);
    for (const DIDEVICEOBJECTDATA& event : got.events)
      if (event.dwOfs == DIMOFS_BUTTON0) left = event.dwData & 0x80;
    return left;
  });
  EXPECT_EQ(seen, GetParam().button_reads);
}

// Test names may hold only letters, digits and underscores, so the spaces in each case's name
// become underscores.
INSTANTIATE_TEST_SUITE_P(Sequences, DirectInputTapTest, testing::ValuesIn(tap_cases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST_F(DirectInputTest, ATapIsForgottenWithTheFocus) {
  IDirectInputDevice7* keys = keyboard();
  // Both the tap and the focus change arrive before any read, unlike the tap case of the key
  // table, where the press reads down once.
  feed({key(EventKind::key_down, DIK_A), key(EventKind::key_up, DIK_A), focus(false), focus(true)});
  BYTE table[256];
  EXPECT_EQ(keys->GetDeviceState(sizeof table, table), DIERR_INPUTLOST);
  ASSERT_EQ(keys->Acquire(), DI_OK);
  ASSERT_EQ(keys->GetDeviceState(sizeof table, table), DI_OK);
  // After reacquiring, the tap made before the focus left is not reported.
  EXPECT_EQ(table[DIK_A], 0);
}

TEST_F(DirectInputTest, ForegroundKeyboardIsLostWithTheFocusAndComesBackOnAcquire) {
  IDirectInputDevice7* keys = keyboard();
  BYTE table[256];
  feed({key(EventKind::key_down, DIK_A), focus(false)});
  // The first read after the focus leaves reports DIERR_INPUTLOST, later ones DIERR_NOTACQUIRED,
  // and Acquire fails with DIERR_OTHERAPPHASPRIO while in the background.
  EXPECT_EQ(keys->GetDeviceState(sizeof table, table), DIERR_INPUTLOST);
  EXPECT_EQ(keys->GetDeviceState(sizeof table, table), DIERR_NOTACQUIRED);
  EXPECT_EQ(keys->Acquire(), DIERR_OTHERAPPHASPRIO);

  feed({key(EventKind::key_down, DIK_S), focus(true)});  // typed elsewhere: not seen
  ASSERT_EQ(keys->GetDeviceState(sizeof table, table), DIERR_NOTACQUIRED);
  ASSERT_EQ(keys->Acquire(), DI_OK);
  ASSERT_EQ(keys->GetDeviceState(sizeof table, table), DI_OK);
  EXPECT_EQ(table[DIK_A], 0);  // let go when the focus left
  EXPECT_EQ(table[DIK_S], 0);
}

TEST_F(DirectInputTest, MouseEventsComeBufferedInOrder) {
  IDirectInputDevice7* pointer = mouse();
  // The diagonal move becomes an X record and a Y record; button 0's release comes after its press
  // in the same interval and is held back to the next read.
  feed({move(5, 0), button(EventKind::mouse_button_down, 0), move(-3, 2), wheel(-120),
        button(EventKind::mouse_button_up, 0), button(EventKind::mouse_button_down, 3)});
  Read got = read(pointer);
  ASSERT_EQ(got.result, DI_OK);
  struct Expected {
    DWORD offset, data;
  };
  // Negative deltas are stored as their two's-complement DWORD.
  const Expected expected[] = {{DIMOFS_X, 5},
                               {DIMOFS_BUTTON0, 0x80},
                               {DIMOFS_X, static_cast<DWORD>(-3)},
                               {DIMOFS_Y, 2},
                               {DIMOFS_Z, static_cast<DWORD>(-120)},
                               {DIMOFS_BUTTON3, 0x80}};  // the release after the press waits
  ASSERT_EQ(got.events.size(), std::size(expected));
  for (std::size_t i = 0; i < got.events.size(); ++i) {
    EXPECT_EQ(got.events[i].dwOfs, expected[i].offset) << i;
    EXPECT_EQ(got.events[i].dwData, expected[i].data) << i;
    if (i > 0) {
      // Sequence numbers grow with each record taken out.
      EXPECT_GT(got.events[i].dwSequence, got.events[i - 1].dwSequence) << i;
    }
  }
  got = read(pointer);
  ASSERT_EQ(got.events.size(), 1u);
  EXPECT_EQ(got.events[0].dwOfs, DIMOFS_BUTTON0);
  EXPECT_EQ(got.events[0].dwData, 0u);
  EXPECT_EQ(read(pointer).events.size(), 0u);  // taken out by the reads
}

TEST_F(DirectInputTest, ReadTakesOnlyWhatFitsAndLeavesTheRest) {
  IDirectInputDevice7* pointer = mouse();
  // Ten records in all: five X moves and five button 1 releases, none of which merge since they
  // alternate.
  for (int i = 0; i < 5; ++i) feed({move(1, 0), button(EventKind::mouse_button_up, 1)});
  // Four fit in the first read and the other six stay for the second.
  EXPECT_EQ(read(pointer, 4).events.size(), 4u);
  EXPECT_EQ(read(pointer, 24).events.size(), 6u);
}

TEST_F(DirectInputTest, FastMovementMergesIntoTheNewestRecordOfItsAxis) {
  IDirectInputDevice7* pointer = mouse();
  // A thousand moves of (3, -1) fold into one X record of 3000 and one Y record of -1000, well
  // within the 24 records.
  for (int i = 0; i < 1000; ++i) feed({move(3, -1)});
  feed({button(EventKind::mouse_button_down, 0)});
  // The press ends the merging, so these moves start a new X record of 500.
  for (int i = 0; i < 500; ++i) feed({move(1, 0)});
  Read got = read(pointer);
  ASSERT_EQ(got.result, DI_OK);
  ASSERT_EQ(got.events.size(), 4u);
  EXPECT_EQ(got.events[0].dwOfs, DIMOFS_X);
  EXPECT_EQ(got.events[0].dwData, 3000u);
  EXPECT_EQ(got.events[1].dwOfs, DIMOFS_Y);
  EXPECT_EQ(static_cast<LONG>(got.events[1].dwData), -1000);
  EXPECT_EQ(got.events[2].dwOfs, DIMOFS_BUTTON0);
  EXPECT_EQ(got.events[3].dwOfs, DIMOFS_X);  // not moved before the press
  EXPECT_EQ(got.events[3].dwData, 500u);
}

TEST_F(DirectInputTest, OverflowReportsLossAndDropsWhatWasBuffered) {
  IDirectInputDevice7* pointer = mouse();
  // Thirteen press-and-release pairs are 26 records, more than the 24 the buffer holds.
  for (int i = 0; i < 13; ++i)
    feed({button(EventKind::mouse_button_down, 2), button(EventKind::mouse_button_up, 2)});
  EXPECT_EQ(read(pointer).result, DI_BUFFEROVERFLOW);
  // The overflowing read drops everything buffered, so the next read succeeds with nothing.
  Read after = read(pointer);
  EXPECT_EQ(after.result, DI_OK);
  EXPECT_EQ(after.events.size(), 0u);
}

TEST_F(DirectInputTest, BufferNeedsASizeAndAnAcquiredDevice) {
  void* made = nullptr;
  ASSERT_EQ(input->CreateDeviceEx(GUID_SysMouse, IID_IDirectInputDevice7A, &made, nullptr), DI_OK);
  auto* pointer = static_cast<IDirectInputDevice7*>(made);
  devices.push_back(pointer);
  ASSERT_EQ(pointer->SetDataFormat(&c_dfDIMouse), DI_OK);
  // No buffer size has been set yet, so buffered reads are refused.
  EXPECT_EQ(read(pointer).result, DIERR_NOTBUFFERED);
  DIPROPDWORD size{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 24};
  ASSERT_EQ(pointer->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
  feed({move(1, 1)});
  EXPECT_EQ(read(pointer).result, DIERR_NOTACQUIRED);
  ASSERT_EQ(pointer->Acquire(), DI_OK);
  // The move fed before the acquire is not kept.
  EXPECT_EQ(read(pointer).events.size(), 0u);  // nothing kept from before the acquire
  EXPECT_EQ(pointer->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DIERR_ACQUIRED);
}

TEST_F(DirectInputTest, ExclusiveMouseHoldsThePointerWhileAcquiredAndInFront) {
  IDirectInputDevice7* pointer = mouse();
  // Acquiring the exclusive foreground mouse takes the capture.
  EXPECT_EQ(backend.captures, (std::vector<bool>{true}));
  feed({focus(false), move(4, 4)});
  EXPECT_EQ(read(pointer).result, DIERR_INPUTLOST);
  // The capture is released once the read sees the focus gone.
  EXPECT_EQ(backend.captures, (std::vector<bool>{true, false}));
  feed({focus(true)});
  EXPECT_EQ(read(pointer).result, DIERR_NOTACQUIRED);
  ASSERT_EQ(pointer->Acquire(), DI_OK);
  EXPECT_EQ(read(pointer).events.size(), 0u);  // the move made elsewhere is not delivered
  EXPECT_EQ(pointer->Unacquire(), DI_OK);
  // Reacquiring takes the capture again and Unacquire releases it.
  EXPECT_EQ(backend.captures, (std::vector<bool>{true, false, true, false}));
}

TEST_F(DirectInputTest, MouseStateGivesMovementSinceTheLastRead) {
  IDirectInputDevice7* pointer = mouse();
  feed({move(7, -2), move(1, 0), wheel(240), button(EventKind::mouse_button_down, 1)});
  DIMOUSESTATE state{};
  ASSERT_EQ(pointer->GetDeviceState(sizeof state, &state), DI_OK);
  // The moves add up: 7 plus 1 gives 8 for X.
  EXPECT_EQ(state.lX, 8);
  EXPECT_EQ(state.lY, -2);
  EXPECT_EQ(state.lZ, 240);
  EXPECT_EQ(state.rgbButtons[1], 0x80);
  ASSERT_EQ(pointer->GetDeviceState(sizeof state, &state), DI_OK);
  // The second read gives no movement, since the deltas were taken by the first, but button 1
  // still reads down.
  EXPECT_EQ(state.lX, 0);
  EXPECT_EQ(state.rgbButtons[1], 0x80);
}

TEST_F(DirectInputTest, DeviceCallsFailOnDemand) {
  IDirectInputDevice7* pointer = mouse();
  fault_fail_next(FaultKey::dinput_get_device_data, 1);
  EXPECT_EQ(read(pointer).result, DIERR_GENERIC);
  // Unacquiring first keeps SetProperty and SetDataFormat from returning DIERR_ACQUIRED.
  ASSERT_EQ(pointer->Unacquire(), DI_OK);
  for (FaultKey operation : {FaultKey::dinput_set_cooperative_level, FaultKey::dinput_set_property,
                             FaultKey::dinput_acquire, FaultKey::dinput_set_data_format}) {
    fault_fail_next(operation, 1);
    DIPROPDWORD size{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 24};
    // A braced list evaluates its calls left to right, so the buffer size and format are set
    // before Acquire.
    const HRESULT results[] = {
        pointer->SetCooperativeLevel(some_window, DISCL_EXCLUSIVE | DISCL_FOREGROUND),
        pointer->SetProperty(DIPROP_BUFFERSIZE, &size.diph), pointer->SetDataFormat(&c_dfDIMouse),
        pointer->Acquire()};
    // Exactly one of the four calls, the one whose fault was armed, fails.
    EXPECT_EQ(std::count(std::begin(results), std::end(results), DIERR_GENERIC), 1)
        << fault_key_name(operation);
    // Released again so the next round's SetProperty and SetDataFormat work on an unacquired
    // device.
    pointer->Unacquire();
  }
}
}  // namespace
