// Sprites on the screen: keyed drawing clipped to the back buffer, sizes, and the
// pixel-exact collision test.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "display/screen_private.h"
#include "window/window_private.h"
#include "display/sprite_private.h"

namespace {

// A locked sprite surface, unlocked when it goes out of scope.
class LockedSprite {
 public:
  explicit LockedSprite(IDirectDrawSurface7* surface) : surface_(surface) {
    desc_.dwSize = surface_desc_size;
    locked_ = SUCCEEDED(surface->Lock(nullptr, &desc_, DDLOCK_WAIT, nullptr));
    if (!locked_ || FAILED(surface->GetColorKey(DDCKEY_SRCBLT, &key_))) key_ = DDCOLORKEY{};
  }
  ~LockedSprite() {
    if (locked_) surface_->Unlock(nullptr);
  }
  LockedSprite(const LockedSprite&) = delete;
  LockedSprite& operator=(const LockedSprite&) = delete;

  bool locked() const { return locked_; }
  int bits() const { return static_cast<int>(desc_.ddpfPixelFormat.dwRGBBitCount); }
  DWORD key() const { return key_.dwColorSpaceLowValue; }
  // The bits that carry colour, as blits compare them with the key: every bit of a palette
  // index (8 bits), only the masked ones of an RGB pixel (5-5-5 leaves the top bit out).
  std::uint32_t colour_bits() const {
    const DDPIXELFORMAT& format = desc_.ddpfPixelFormat;
    const std::uint32_t mask = format.dwRBitMask | format.dwGBitMask | format.dwBBitMask;
    if (mask) return mask;
    return bits() >= 32 ? 0xFFFFFFFF : (std::uint32_t{1} << bits()) - 1;
  }
  const std::uint8_t* row(int y) const {
    return static_cast<const std::uint8_t*>(desc_.lpSurface) + std::ptrdiff_t(y) * desc_.lPitch;
  }

 private:
  IDirectDrawSurface7* surface_;
  DDSURFACEDESC2 desc_{};
  DDCOLORKEY key_{};
  bool locked_ = false;
};

// A pixel's `Bytes` bytes as a number.
template <int Bytes>
std::uint32_t pixel_at(const std::uint8_t* row, int x) {
  std::uint32_t value = 0;
  std::memcpy(&value, row + Bytes * x, Bytes);
  return value;
}

// A sprite's pixels are compared with its key in their colour bits only.
struct KeyTest {
  std::uint32_t mask;
  std::uint32_t key;
  explicit KeyTest(const LockedSprite& sprite)
      : mask(sprite.colour_bits()), key(sprite.key() & sprite.colour_bits()) {}
  bool opaque(std::uint32_t pixel) const { return (pixel & mask) != key; }
};

// Where the two placed sprites overlap: the first pixel of each and the overlap's size.
struct Overlap {
  int ax, ay, bx, by;
  int columns, rows;
};

Overlap overlap_of(const Sprite& a, int x1, int y1, const Sprite& b, int x2, int y2) {
  Overlap o{};
  if (x1 < x2) {
    o.ax = x2 - x1;
    o.columns = std::min(a.width - o.ax, int{b.width});
  } else {
    o.bx = x1 - x2;
    o.columns = std::min(b.width - o.bx, int{a.width});
  }
  if (y1 < y2) {
    o.ay = y2 - y1;
    o.rows = std::min(a.height - o.ay, int{b.height});
  } else {
    o.by = y1 - y2;
    o.rows = std::min(b.height - o.by, int{a.height});
  }
  return o;
}

// Whether any of a row's `count` pixels is opaque: their differences from the key ORed
// together, masked once, a loop without a branch that the vectoriser makes two instructions
// a few pixels.
template <int Bytes>
bool opaque_in_row(const std::uint8_t* row, int count, const KeyTest& key) {
  std::uint32_t differ = 0;
  for (int j = 0; j < count; ++j) differ |= pixel_at<Bytes>(row, j) ^ key.key;
  return (differ & key.mask) != 0;
}

template <int Bytes>
bool opaque_pair_in_row(const std::uint8_t* row_a, const std::uint8_t* row_b, int count,
                        const KeyTest& key_a, const KeyTest& key_b) {
  for (int j = 0; j < count; ++j)
    if (key_a.opaque(pixel_at<Bytes>(row_a, j)) && key_b.opaque(pixel_at<Bytes>(row_b, j)))
      return true;
  return false;
}

// Most rows of a miss are see-through in one of the sprites, which a look at each row
// alone finds sooner than comparing the pairs.
template <int Bytes>
bool opaque_pair_found(const LockedSprite& a, const LockedSprite& b, const Overlap& o) {
  const KeyTest key_a(a), key_b(b);
  for (int i = 0; i < o.rows; ++i) {
    const std::uint8_t* row_a = a.row(o.ay + i) + Bytes * o.ax;
    const std::uint8_t* row_b = b.row(o.by + i) + Bytes * o.bx;
    if (opaque_in_row<Bytes>(row_a, o.columns, key_a) &&
        opaque_in_row<Bytes>(row_b, o.columns, key_b) &&
        opaque_pair_in_row<Bytes>(row_a, row_b, o.columns, key_a, key_b))
      return true;
  }
  return false;
}

bool opaque_pair_found(const LockedSprite& a, const LockedSprite& b, const Overlap& o) {
  if (a.bits() != b.bits()) return false;
  switch (a.bits()) {
    case 8: return opaque_pair_found<1>(a, b, o);
    case 16: return opaque_pair_found<2>(a, b, o);
    case 24: return opaque_pair_found<3>(a, b, o);
    case 32: return opaque_pair_found<4>(a, b, o);
    default: return false;
  }
}

bool boxes_overlap(const Sprite& a, std::int64_t x1, std::int64_t y1, const Sprite& b,
                   std::int64_t x2, std::int64_t y2) {
  return x2 < x1 + a.width && x1 < x2 + b.width && y1 < y2 + b.height && y2 < y1 + a.height;
}

}  // namespace

void sprite_show_keyed(std::intptr_t number, std::int32_t x, std::int32_t y) {
  const Sprite* sprite = sprite_get(number);
  const ScreenState& screen = screen_state();
  if (!sprite || !window_state().active || !screen.back_buffer || screen.drawing_off) return;
  const int w = sprite->width, h = sprite->height;
  if (x >= screen.width || y >= screen.height || x <= -w || y <= -h) return;
  RECT source{x < 0 ? -x : 0, y < 0 ? -y : 0, x + w > screen.width ? screen.width - x : w,
              y + h > screen.height ? screen.height - y : h};
  screen.back_buffer->BltFast(static_cast<DWORD>(std::max(x, 0)),
                              static_cast<DWORD>(std::max(y, 0)), sprite->surface, &source,
                              DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
}

std::int32_t sprite_width(std::intptr_t number) {
  const Sprite* sprite = sprite_get(number);
  return sprite ? sprite->width : 0;
}

std::int32_t sprite_height(std::intptr_t number) {
  const Sprite* sprite = sprite_get(number);
  return sprite ? sprite->height : 0;
}

std::int32_t sprites_touch(std::intptr_t a, std::int32_t x1, std::int32_t y1, std::intptr_t b,
                           std::int32_t x2, std::int32_t y2) {
  const Sprite* first = sprite_get(a);
  const Sprite* second = sprite_get(b);
  if (!first || !second || !boxes_overlap(*first, x1, y1, *second, x2, y2)) return 0;
  const Overlap overlap = overlap_of(*first, x1, y1, *second, x2, y2);
  const LockedSprite locked_a(first->surface);
  if (!locked_a.locked()) return 0;
  if (second == first) return opaque_pair_found(locked_a, locked_a, overlap);
  const LockedSprite locked_b(second->surface);
  return locked_b.locked() && opaque_pair_found(locked_a, locked_b, overlap);
}
