// The sprite library's start, the sprite table, loading sprites from BMP files, freeing
// them, and the copy of their pixels kept across a display loss.
#include "display/sprite_private.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "display/bmp_decode.h"
#include "display/screen_private.h"
#include "window/window_private.h"
#include "platform/kernel.h"
#include "core/runtime_private.h"

namespace {
// Module state: the sprite table, the key copied into each newly loaded sprite, and the start flag
// that sprites_directdraw_load sets and sprites_forget clears.
struct SpriteModule {
  ObjectTable* table;
  DDCOLORKEY default_key;
  bool started;
};
// Namespace-scope, so zero at process start: no table, a black default key and not started until
// the start-up calls run.
SpriteModule module;

constexpr int sprite_table_step = 64;

// A whole file read into one block of the object heap.
struct FileImage {
  std::uint8_t* bytes = nullptr;
  DWORD size = 0;
  // Frees the file's block on every return path of sprite_load, the failing ones included, so
  // callers never free it themselves.
  ~FileImage() {
    if (bytes) HeapFree(runtime_object_heap(), 0, bytes);
  }
};

// True only when the whole file is in `image`; on a failed or short read the block may still be
// allocated and the destructor frees it.
bool file_read_whole(const char* name, FileImage& image) {
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD read = 0;
  image.size = GetFileSize(file, nullptr);
  // + 1: an empty file still reads, and is then refused as no BMP.
  image.bytes =
      image.size == INVALID_FILE_SIZE
          ? nullptr
          : static_cast<std::uint8_t*>(HeapAlloc(runtime_object_heap(), 0, image.size + 1));
  const bool whole =
      image.bytes && ReadFile(file, image.bytes, image.size, &read, nullptr) && read == image.size;
  CloseHandle(file);
  return whole;
}

// Sized from the picture's header; no pixel format is asked for, so the surface takes the
// display's format. Null when DirectDraw is not loaded or creation is refused.
IDirectDrawSurface7* surface_create(const BmpPicture& picture, std::int32_t flags) {
  IDirectDraw7* directdraw = directdraw_object();
  if (!directdraw) return nullptr;
  DDSURFACEDESC2 desc{};
  desc.dwSize = surface_desc_size;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = static_cast<DWORD>(picture.width);
  desc.dwHeight = static_cast<DWORD>(picture.height);
  desc.ddsCaps.dwCaps = (flags & sprite_flag_texture) ? DDSCAPS_TEXTURE : DDSCAPS_OFFSCREENPLAIN;
  IDirectDrawSurface7* surface = nullptr;
  return SUCCEEDED(directdraw->CreateSurface(&desc, &surface, nullptr)) ? surface : nullptr;
}

// Decodes into the locked surface, sized and laid out as the lock says, so that nothing is
// written outside it whatever the screen state claims.
bool surface_decode(IDirectDrawSurface7* surface, std::span<const std::uint8_t> file) {
  DDSURFACEDESC2 locked{};
  locked.dwSize = surface_desc_size;
  if (FAILED(surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr))) return false;
  const ScreenState& screen = screen_state();
  const BmpTarget target{static_cast<std::uint8_t*>(locked.lpSurface),
                         static_cast<int>(locked.dwWidth),
                         static_cast<int>(locked.dwHeight),
                         locked.lPitch,
                         static_cast<int>(locked.ddpfPixelFormat.dwRGBBitCount),
                         screen.pixel_layout};
  // bmp_decode runs only when the lock's bit count equals the screen's depth. The unlock follows
  // every successful lock, whether or not decoding worked.
  const bool decoded = target.depth == screen.depth && bmp_decode(file, target);
  surface->Unlock(nullptr);
  return decoded;
}

// Steps after the old sprite is gone: any failure leaves the record empty.
bool sprite_decode(Sprite& sprite, std::span<const std::uint8_t> file, std::int32_t flags) {
  const ScreenState& screen = screen_state();
  BmpPicture picture;
  // The cheap checks run first: no open screen (width 0), a header the reader refuses or a depth
  // it cannot convert to fails before any surface is created.
  if (!window_state().screen_width || !bmp_picture_read(file, picture) ||
      !bmp_depth_supported(picture, screen.depth))
    return false;
  IDirectDrawSurface7* surface = surface_create(picture, flags);
  if (!surface) return false;
  if (!surface_decode(surface, file)) {
    // The new surface is released here; the caller then empties the number.
    surface->Release();
    return false;
  }
  // The default key is copied at load, so a later change of the -1 default reaches only sprites
  // loaded after it.
  surface->SetColorKey(DDCKEY_SRCBLT, &module.default_key);
  sprite =
      Sprite{surface, static_cast<std::int16_t>(picture.width),
             static_cast<std::int16_t>(picture.height), static_cast<std::int16_t>(flags), nullptr};
  return true;
}

// Table callback returning 1 on every path. A sprite already holding a copy keeps it, so a second
// deactivation neither replaces nor leaks it.
int backup_one(std::intptr_t, void* record, std::intptr_t) {
  auto* sprite = static_cast<Sprite*>(record);
  IDirectDraw7* directdraw = directdraw_object();
  if (sprite->backup || !directdraw) return 1;
  DDSURFACEDESC2 desc{};
  desc.dwSize = surface_desc_size;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwWidth = static_cast<DWORD>(sprite->width);
  desc.dwHeight = static_cast<DWORD>(sprite->height);
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  IDirectDrawSurface7* copy = nullptr;
  if (FAILED(directdraw->CreateSurface(&desc, &copy, nullptr))) return 1;
  DDSURFACEDESC2 locked{};
  locked.dwSize = surface_desc_size;
  // The sprite is blitted into a system-memory surface, which is then locked and copied into a
  // heap block that starts with the 4-byte pitch; pitch 256 and height 32 give 8 196 bytes. Only
  // the heap block outlives this call.
  if (SUCCEEDED(copy->Blt(nullptr, sprite->surface, nullptr, DDBLT_WAIT, nullptr)) &&
      SUCCEEDED(copy->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr))) {
    const std::int32_t pitch = locked.lPitch;
    const std::size_t bytes = static_cast<std::size_t>(pitch) * sprite->height;
    auto* backup = static_cast<std::uint8_t*>(HeapAlloc(runtime_object_heap(), 0, bytes + 4));
    if (backup) {
      std::memcpy(backup, &pitch, 4);
      std::memcpy(backup + 4, locked.lpSurface, bytes);
      sprite->backup = backup;
    }
    copy->Unlock(nullptr);
  }
  copy->Release();
  return 1;
}

// A lost surface is restored first, then the saved rows are written back.
int restore_one(std::intptr_t, void* record, std::intptr_t) {
  auto* sprite = static_cast<Sprite*>(record);
  if (sprite->surface->IsLost() == DDERR_SURFACELOST) sprite->surface->Restore();
  if (!sprite->backup) return 1;
  DDSURFACEDESC2 locked{};
  locked.dwSize = surface_desc_size;
  // On a failed lock the copy is kept, so a later restore can still use it.
  if (FAILED(sprite->surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr))) return 1;
  const auto* backup = static_cast<const std::uint8_t*>(sprite->backup);
  std::int32_t saved_pitch = 0;
  std::memcpy(&saved_pitch, backup, 4);
  // Each row copies the smaller of the two pitches, so neither buffer is overrun: a saved pitch of
  // 256 with a new pitch of 240 copies 240 bytes a row.
  const std::int32_t row = std::min(saved_pitch, locked.lPitch);
  auto* rows = static_cast<std::uint8_t*>(locked.lpSurface);
  for (int i = 0; i < sprite->height; ++i)
    std::memcpy(rows + static_cast<std::ptrdiff_t>(i) * locked.lPitch,
                backup + 4 + static_cast<std::ptrdiff_t>(i) * saved_pitch, row);
  sprite->surface->Unlock(nullptr);
  // Freed once written back, so the next deactivation takes a fresh copy.
  HeapFree(runtime_object_heap(), 0, sprite->backup);
  sprite->backup = nullptr;
  return 1;
}
}  // namespace

void image_decoders_init() {}

// Resets the default key to black and empties the canvas; sprite_free becomes the table's
// per-record free. The result is window_init's.
int sprites_init() {
  module.default_key = DDCOLORKEY{};
  ScreenState& screen = screen_state();
  screen.fill = DDBLTFX{};
  screen.fill.dwSize = 100;
  screen.refresh_rate = 0;
  screen.canvas_state = nullptr;
  module.table = table_create(sizeof(Sprite), sprite_table_step, sprite_free);
  return window_init();
}

int sprites_directdraw_load() {
  // Set before the load, so sprites_started is true even when directdraw_load fails, and the end
  // step still runs.
  module.started = true;
  return directdraw_load() ? 1 : 0;
}

bool sprites_started() { return module.started; }

void sprites_forget() {
  module.table = nullptr;
  module.started = false;
}

ObjectTable* sprite_table() { return module.table; }

Sprite* sprite_get(std::intptr_t number) {
  return module.table ? static_cast<Sprite*>(table_get(module.table, number)) : nullptr;
}

std::intptr_t sprite_load(std::intptr_t number, const char* file_name, std::int32_t flags) {
  FileImage image;
  // The file is read before the slot is taken, so an unreadable file never touches the sprite
  // already under that number.
  if (!module.table || !file_read_whole(file_name, image)) return 0;
  auto* sprite = static_cast<Sprite*>(table_slot(module.table, number));
  if (!sprite) return 0;
  // For -1 the handle is the record's own address; for a number it is the number itself.
  const auto handle = number == -1 ? reinterpret_cast<std::intptr_t>(sprite) : number;
  if (!sprite_decode(*sprite, std::span(image.bytes, image.size), flags)) {
    // Empties the number, so a half-made sprite never stays in the table.
    table_release(module.table, handle);
    return 0;
  }
  return number == -1 ? handle : reinterpret_cast<std::intptr_t>(sprite->surface);
}

void sprite_free(std::intptr_t number) {
  Sprite* sprite = sprite_get(number);
  if (!sprite) return;
  // The surface is released before the record goes back to the table, with the backup, if there is
  // one, freed as well.
  sprite->surface->Release();
  if (sprite->backup) HeapFree(runtime_object_heap(), 0, sprite->backup);
  table_release(module.table, number);
}

void sprites_backup_all() {
  // With no table (before sprites_init or after sprites_forget) nothing happens.
  if (module.table) table_for_each(module.table, backup_one, 0);
}

void sprites_restore_all() {
  if (module.table) table_for_each(module.table, restore_one, 0);
}

void sprite_set_key_colour(std::intptr_t number, Colour colour) {
  // The colour holds red in its low byte, green in the next and blue in the third. On an 8-bit
  // screen colour_to_pixel gives 0, so the key is always palette index 0.
  const auto pixel = static_cast<DWORD>(
      colour_to_pixel(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
  // Low and high are equal, so exactly one pixel value is transparent.
  DDCOLORKEY key{pixel, pixel};
  if (number == -1) {
    // Only the default changes; sprites already loaded keep their keys.
    module.default_key = key;
    return;
  }
  if (Sprite* sprite = sprite_get(number)) sprite->surface->SetColorKey(DDCKEY_SRCBLT, &key);
}
