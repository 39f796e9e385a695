// Fault injection: lets a test make the next calls of a platform operation fail, so every
// failure path the engine handles can be driven without mocks.
#pragma once

// Every operation that can be made to fail, one name per operation per service, so a test
// cannot name an operation that never asks. The list also makes the printable names.
// A service or two to a line, as the formatter cannot lay out a macro list.
// clang-format off
#define ZUVO_FAULT_KEYS(KEY)                                                               \
  KEY(kernel_heap_create) KEY(kernel_heap_alloc) KEY(kernel_heap_realloc)                  \
  KEY(kernel_get_module_handle) KEY(kernel_load_library) KEY(kernel_get_proc_address)      \
  KEY(kernel_time_begin_period) KEY(kernel_create_file) KEY(kernel_read_file)              \
  KEY(kernel_write_file) KEY(kernel_set_file_pointer) KEY(kernel_get_file_size)            \
  KEY(kernel_close_handle)                                                                 \
  KEY(user_register_class) KEY(user_create_window)                                         \
  KEY(gdi_create_pen) KEY(gdi_create_solid_brush)                                          \
  KEY(ddraw_create) KEY(ddraw_set_cooperative_level) KEY(ddraw_set_display_mode)           \
  KEY(ddraw_create_surface) KEY(ddraw_create_palette) KEY(ddraw_lock) KEY(ddraw_get_dc)    \
  KEY(ddraw_flip) KEY(ddraw_blt) KEY(ddraw_blt_fast)                                       \
  KEY(d3d_create) KEY(d3d_enum_devices) KEY(d3d_create_device) KEY(d3d_begin_scene)        \
  KEY(dinput_create) KEY(dinput_create_device) KEY(dinput_set_data_format)                 \
  KEY(dinput_set_cooperative_level) KEY(dinput_set_property) KEY(dinput_acquire)           \
  KEY(dinput_get_device_state) KEY(dinput_get_device_data)                                 \
  KEY(dsound_create) KEY(dsound_set_cooperative_level) KEY(dsound_create_sound_buffer)     \
  KEY(dsound_duplicate_sound_buffer) KEY(dsound_buffer_lock) KEY(dsound_buffer_play)       \
  KEY(dsound_buffer_stop) KEY(dsound_buffer_set_current_position) KEY(dsound_buffer_set_pan) \
  KEY(dsound_buffer_set_frequency) KEY(dsound_buffer_set_volume)
// clang-format on

#define ZUVO_FAULT_KEY_ENUMERATOR(name) name,
enum class FaultKey { ZUVO_FAULT_KEYS(ZUVO_FAULT_KEY_ENUMERATOR) };
#undef ZUVO_FAULT_KEY_ENUMERATOR

// The key's name as written above (e.g. "ddraw_lock"), for test names and messages.
const char* fault_key_name(FaultKey key);

// Makes the next `count` calls of the operation `key` fail after `skip` calls that succeed.
void fault_fail_next(FaultKey key, int count, int skip = 0);

// Called by a platform operation on entry: true when this call must fail.
bool fault_should_fail(FaultKey key);

// Forgets every pending fault (tests call it in their set-up).
void fault_reset();
