// The sprite library's start, the sprite table, freeing sprites, and the copy of their
// pixels kept across a display loss.
#include "display/sprite.h"

#include <algorithm>
#include <cstring>

#include "display/screen.h"
#include "display/window.h"
#include "input/keyboard.h"
#include "platform/kernel.h"
#include "runtime/runtime.h"

namespace {
// Module state. `started` is set once the window and keyboard are up but before DirectDraw loads,
// so sprites_started can be true even when sprites_init returned 0 because directdraw_load failed.
struct SpriteModule {
  ObjectTable* table;
  DDCOLORKEY default_key;
  bool started;
};
SpriteModule module;

constexpr int sprite_table_step = 64;

// Table callback that returns 1 in every case. It copies the sprite's surface into a temporary
// system-memory surface with Blt, locks that copy and stores its pitch as 4 bytes followed by the
// rows in a heap block. Any failure leaves `backup` null, so restore_one later only restores the
// surface. Sprites that already hold a copy are skipped, which keeps an earlier copy from being
// overwritten by a lost surface.
int backup_one(std::intptr_t, void* record, std::intptr_t) {
  auto* sprite = static_cast<Sprite*>(record);
  IDirectDraw7* directdraw = directdraw_object();
  if (sprite->backup || !directdraw) return 1;
  DDSURFACEDESC2 desc{};
  // dwSize must carry the size of DDSURFACEDESC2 for DirectDraw to accept the record.
  desc.dwSize = 124;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = static_cast<DWORD>(sprite->width);
  desc.dwHeight = static_cast<DWORD>(sprite->height);
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  IDirectDrawSurface7* copy = nullptr;
  if (FAILED(directdraw->CreateSurface(&desc, &copy, nullptr))) return 1;
  DDSURFACEDESC2 locked{};
  locked.dwSize = 124;
  if (SUCCEEDED(copy->Blt(nullptr, sprite->surface, nullptr, DDBLT_WAIT, nullptr)) &&
      SUCCEEDED(copy->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr))) {
    const std::int32_t pitch = locked.lPitch;
    // The copy covers whole rows at the copy's own pitch. For example, a pitch of 256 and a height
    // of 32 give 8192 bytes, plus 4 for the pitch.
    const std::size_t bytes = static_cast<std::size_t>(pitch) * sprite->height;
    auto* backup = static_cast<std::uint8_t*>(HeapAlloc(runtime_object_heap(), 0, bytes + 4));
    if (backup) {
      std::memcpy(backup, &pitch, 4);
      std::memcpy(backup + 4, locked.lpSurface, bytes);
      sprite->backup = backup;
    }
    copy->Unlock(nullptr);
  }
  // The temporary surface is released whether or not the copy succeeded; only the heap block
  // outlives this call.
  copy->Release();
  return 1;
}

// Restores a lost surface before locking it, then writes the copy back row by row. Rows are copied
// at the smaller of the two pitches: a saved pitch of 256 against a current 320 copies 256 bytes
// per row and leaves the rest of each row as it was. The copy is freed afterwards, so the next
// deactivation takes a fresh one.
int restore_one(std::intptr_t, void* record, std::intptr_t) {
  auto* sprite = static_cast<Sprite*>(record);
  if (sprite->surface->IsLost() == DDERR_SURFACELOST) sprite->surface->Restore();
  if (!sprite->backup) return 1;
  DDSURFACEDESC2 locked{};
  locked.dwSize = 124;
  if (FAILED(sprite->surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr))) return 1;
  const auto* backup = static_cast<const std::uint8_t*>(sprite->backup);
  std::int32_t saved_pitch = 0;
  std::memcpy(&saved_pitch, backup, 4);
  const std::int32_t row = std::min(saved_pitch, locked.lPitch);
  auto* rows = static_cast<std::uint8_t*>(locked.lpSurface);
  for (int i = 0; i < sprite->height; ++i)
    std::memcpy(rows + static_cast<std::ptrdiff_t>(i) * locked.lPitch,
                backup + 4 + static_cast<std::ptrdiff_t>(i) * saved_pitch, row);
  sprite->surface->Unlock(nullptr);
  HeapFree(runtime_object_heap(), 0, sprite->backup);
  sprite->backup = nullptr;
  return 1;
}
}  // namespace

// Resets the screen module's fill record and canvas hold. The table exists even when the window or
// keyboard fails, in which case 0 is returned and `started` stays false.
int sprites_init() {
  module.default_key = DDCOLORKEY{};
  ScreenState& screen = screen_state();
  screen.fill = DDBLTFX{};
  // dwSize must carry the size of DDBLTFX for the blits that use this fill record.
  screen.fill.dwSize = 100;
  screen.refresh_rate = 0;
  screen.canvas_state = nullptr;
  module.table = table_create(sizeof(Sprite), sprite_table_step, sprite_free);
  if (!window_init()) return 0;
  if (!keyboard_init()) return 0;
  module.started = true;
  return directdraw_load() ? 1 : 0;
}

bool sprites_started() { return module.started; }

ObjectTable* sprite_table() { return module.table; }

// This is also the table's free callback, so the table's own teardown frees each sprite's surface
// and copy this way.
void sprite_free(std::intptr_t number) {
  auto* sprite = static_cast<Sprite*>(table_get(module.table, number));
  if (!sprite) return;
  sprite->surface->Release();
  if (sprite->backup) HeapFree(runtime_object_heap(), 0, sprite->backup);
  table_release(module.table, number);
}

// Does nothing before sprites_init has created the table.
void sprites_backup_all() {
  if (module.table) table_for_each(module.table, backup_one, 0);
}

void sprites_restore_all() {
  if (module.table) table_for_each(module.table, restore_one, 0);
}
