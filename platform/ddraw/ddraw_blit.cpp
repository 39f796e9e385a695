// Surface blits: colour fill, copies (stretched with nearest sampling when sizes differ) and
// source-colour-keyed copies, a row at a time over typed pixels.
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/ddraw/ddraw_private.h"
#include "platform/fault.h"
#include "platform/pixel_kernels.h"

namespace {
// Three bytes with no padding, so arrays step 3 bytes per pixel; byte 0 is the lowest.
struct Rgb24 {
  std::uint8_t byte[3];
};

// Widens every pixel type to 32 bits so colour-key comparisons use the same code for every depth.
std::uint32_t value_of(std::uint8_t p) { return p; }
std::uint32_t value_of(std::uint16_t p) { return p; }
std::uint32_t value_of(std::uint32_t p) { return p; }
std::uint32_t value_of(const Rgb24& p) {
  // Little-endian, so bytes 0x11 0x22 0x33 give 0x332211.
  return p.byte[0] | p.byte[1] << 8 | static_cast<std::uint32_t>(p.byte[2]) << 16;
}

// Inverse of value_of. Integer types keep only their low bits; for example, 0x12345 as a 16-bit
// pixel is 0x2345.
template <typename T>
T pixel_from(std::uint32_t value) {
  if constexpr (std::is_same_v<T, Rgb24>) {
    return Rgb24{{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                  static_cast<std::uint8_t>(value >> 16)}};
  } else {
    return static_cast<T>(value);
  }
}

// Calls `work` with a value of the pixel type for `bits`.
template <typename Work>
void with_pixel_type(int bits, Work&& work) {
  // Depth 32 and every unlisted depth are handled as 32-bit words.
  switch (bits) {
    case 8: work(std::uint8_t{}); break;
    case 16: work(std::uint16_t{}); break;
    case 24: work(Rgb24{}); break;
    default: work(std::uint32_t{}); break;
  }
}

// Where a rectangle of pixels starts and how its rows step.
struct Area {
  // Address of the area's top-left pixel.
  std::uint8_t* first;
  // Bytes from one row to the next; it can exceed width times pixel size.
  int pitch;
  int width, height;
};

template <typename T>
T* row_of(const Area& area, int y) {
  // Computes y*pitch in ptrdiff_t, so tall surfaces do not overflow int.
  return reinterpret_cast<T*>(area.first + static_cast<std::ptrdiff_t>(y) * area.pitch);
}

template <typename T>
void fill_rows(const Area& dest, std::uint32_t value) {
  const T pixel = pixel_from<T>(value);
  // 32-bit fills go to the shared kernel; other depths fill each row with std::fill_n.
  if constexpr (std::is_same_v<T, std::uint32_t>)
    pixel_rect_fill(dest.first, dest.pitch, dest.width, dest.height, pixel);
  else
    for (int y = 0; y < dest.height; ++y) std::fill_n(row_of<T>(dest, y), dest.width, pixel);
}

// A keyed row keeps the destination pixel wherever the source's colour bits equal the key.
// Integer pixels go 16 bytes at a time as a select (GCC/Clang vector extensions, so any
// target gets its own SIMD or plain words); the rest one pixel at a time.
template <typename T>
void copy_row_keyed(T* dest, const T* source, int width, std::uint32_t key, std::uint32_t mask) {
  int x = 0;
  if constexpr (std::is_integral_v<T>) {
    typedef T Lanes __attribute__((vector_size(16)));
    constexpr int lanes = 16 / sizeof(T);
    // Key and mask are truncated to the lane type; the vector operations below broadcast them to
    // every lane.
    const T lane_key = static_cast<T>(key), lane_mask = static_cast<T>(mask);
    // Handles only full 16-byte blocks. For example, 10 pixels of 16 bits make one block of 8, and
    // the scalar loop below finishes the last 2.
    for (; x + lanes <= width; x += lanes) {
      Lanes in, out;
      // memcpy, because rows need not be 16-byte aligned.
      std::memcpy(&in, source + x, sizeof in);
      std::memcpy(&out, dest + x, sizeof out);
      // Equal lanes compare to all ones, so the select keeps the destination exactly where the
      // masked source equals the key.
      const Lanes keyed = reinterpret_cast<Lanes>((in & lane_mask) == lane_key);
      out = (out & keyed) | (in & ~keyed);
      std::memcpy(dest + x, &out, sizeof out);
    }
  }
  for (; x < width; ++x) {
    const T pixel = source[x];
    // The caller passes the key already masked, so only the source pixel needs masking.
    if ((value_of(pixel) & mask) != key) dest[x] = pixel;
  }
}

template <typename T>
void copy_rows(const Area& dest, const Area& source, const DDCOLORKEY* key, std::uint32_t mask) {
  if constexpr (std::is_same_v<T, std::uint32_t>) {
    // A keyed 32-bit copy goes to the shared kernel; an unkeyed one uses the row loop below.
    if (key)  // the screen's usual format takes the processor's vector kernel
      return pixel_rect_copy_keyed(dest.first, dest.pitch, source.first, source.pitch, dest.width,
                                   dest.height, key->dwColorSpaceLowValue & mask, mask);
  }
  for (int y = 0; y < dest.height; ++y) {
    T* out = row_of<T>(dest, y);
    const T* in = row_of<T>(source, y);
    if (key)
      copy_row_keyed(out, in, dest.width, key->dwColorSpaceLowValue & mask, mask);
    else
      std::memmove(out, in, sizeof(T) * dest.width);
  }
}

template <typename T>
void stretch_rows(const Area& dest, const Area& source, const DDCOLORKEY* key, std::uint32_t mask) {
  for (int y = 0; y < dest.height; ++y) {
    T* out = row_of<T>(dest, y);
    const T* in = row_of<T>(
        source, static_cast<int>(static_cast<long long>(y) * source.height / dest.height));
    for (int x = 0; x < dest.width; ++x) {
      const T pixel = in[static_cast<long long>(x) * source.width / dest.width];
      if (!key || (value_of(pixel) & mask) != (key->dwColorSpaceLowValue & mask)) out[x] = pixel;
    }
  }
}

std::uint32_t colour_bits(const PixelFormat& format) {
  // 8-bit keys compare the whole index; other formats compare only their channel bits, so unused
  // bits such as the top byte of 32-bit pixels are ignored.
  return format.bits == 8 ? 0xFF : format.red_mask | format.green_mask | format.blue_mask;
}

bool same_format(const PixelFormat& a, const PixelFormat& b) {
  return a.bits == b.bits && a.red_mask == b.red_mask && a.green_mask == b.green_mask &&
         a.blue_mask == b.blue_mask;
}

// The rectangle (null: whole buffer) as an area, or false when it does not lie inside.
bool area_of(const PixelBuffer& buffer, const RECT* rect, Area& area) {
  const RECT r = rect ? *rect : RECT{0, 0, buffer.width, buffer.height};
  // Rejects an empty or reversed rectangle as well as one that reaches outside the buffer; no
  // clipping is done.
  if (r.left < 0 || r.top < 0 || r.right > buffer.width || r.bottom > buffer.height ||
      r.left >= r.right || r.top >= r.bottom)
    return false;
  // The left offset is in bytes; 15-bit formats are stored with 16 bits and so count 2 bytes per
  // pixel.
  area = Area{buffer.pixels + static_cast<std::ptrdiff_t>(r.top) * buffer.pitch +
                  r.left * (buffer.format.bits / 8),
              buffer.pitch, r.right - r.left, r.bottom - r.top};
  return true;
}

// A copy of an area, for blits whose source and destination are the same surface.
struct AreaCopy {
  std::vector<std::uint8_t> bytes;
  Area area;
  // Copies into packed rows, so stretched or keyed reads do not see pixels this blit has already
  // written when the two areas overlap.
  AreaCopy(const Area& source, int pixel_bytes)
      : bytes(static_cast<std::size_t>(source.width) * pixel_bytes * source.height),
        area{bytes.data(), source.width * pixel_bytes, source.width, source.height} {
    for (int y = 0; y < source.height; ++y)
      std::memcpy(row_of<std::uint8_t>(area, y), row_of<std::uint8_t>(source, y),
                  static_cast<std::size_t>(area.pitch));
  }
};

HRESULT copy_area(IDirectDrawSurface7& dest_surface, const Area& dest,
                  IDirectDrawSurface7& source_surface, const Area& source, bool keyed) {
  // The format comes from the destination; check_pair has already made sure the source matches it.
  const PixelFormat format = DirectDrawPrivate::surface_pixels(dest_surface).format;
  // The key comes from the source surface. A source with no key yields null, and the blit becomes
  // a plain copy.
  const DDCOLORKEY* key = keyed ? DirectDrawPrivate::surface_source_key(source_surface) : nullptr;
  const bool stretched = dest.width != source.width || dest.height != source.height;
  auto run = [&](const Area& from) {
    with_pixel_type(format.bits, [&](auto pixel) {
      using T = decltype(pixel);
      if (stretched)
        stretch_rows<T>(dest, from, key, colour_bits(format));
      else
        copy_rows<T>(dest, from, key, colour_bits(format));
    });
  };
  // Copying from the same surface goes through a temporary copy of the source area.
  if (&dest_surface == &source_surface)
    run(AreaCopy(source, format.bits / 8).area);
  else
    run(source);
  return DD_OK;
}

HRESULT check_pair(IDirectDrawSurface7& dest, IDirectDrawSurface7* source) {
  if (!source) return DDERR_INVALIDPARAMS;
  // Either surface being lost fails the pair before the formats are compared.
  if (DirectDrawPrivate::surface_lost(dest) || DirectDrawPrivate::surface_lost(*source))
    return DDERR_SURFACELOST;
  if (!same_format(DirectDrawPrivate::surface_pixels(dest).format,
                   DirectDrawPrivate::surface_pixels(*source).format))
    return DDERR_INVALIDPIXELFORMAT;
  return DD_OK;
}
}  // namespace

HRESULT IDirectDrawSurface7::Blt(RECT* dest_rect, IDirectDrawSurface7* source, RECT* source_rect,
                                 DWORD flags, DDBLTFX* fx) {
  if (fault_should_fail(FaultKey::ddraw_blt))
    return (flags & DDBLT_WAIT) ? DDERR_GENERIC : DDERR_WASSTILLDRAWING;
  if (const HRESULT usable = check_usable(); FAILED(usable)) return usable;
  Area dest;
  if (!area_of(pixel_buffer(), dest_rect, dest)) return DDERR_INVALIDRECT;
  // A colour fill uses only fx and the destination rectangle; the source is never examined.
  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    with_pixel_type(format_.bits,
                    [&](auto pixel) { fill_rows<decltype(pixel)>(dest, fx->dwFillColor); });
    return DD_OK;
  }
  if (const HRESULT pair = check_pair(*this, source); FAILED(pair)) return pair;
  if (source->locked_) return DDERR_SURFACEBUSY;
  Area from;
  // Rectangles of different sizes make a stretched copy.
  if (!area_of(source->pixel_buffer(), source_rect, from)) return DDERR_INVALIDRECT;
  return copy_area(*this, dest, *source, from, flags & DDBLT_KEYSRC);
}

// A source without a colour key is copied whole even when DDBLTFAST_SRCCOLORKEY is asked.
HRESULT IDirectDrawSurface7::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source,
                                     RECT* source_rect, DWORD trans) {
  if (fault_should_fail(FaultKey::ddraw_blt_fast)) return DDERR_GENERIC;
  if (const HRESULT usable = check_usable(); FAILED(usable)) return usable;
  if (const HRESULT pair = check_pair(*this, source); FAILED(pair)) return pair;
  if (source->locked_) return DDERR_SURFACEBUSY;
  Area from;
  if (!area_of(source->pixel_buffer(), source_rect, from)) return DDERR_INVALIDRECT;
  // Rejects a huge x or y before it is converted to LONG.
  if (x > static_cast<DWORD>(width_) || y > static_cast<DWORD>(height_)) return DDERR_INVALIDRECT;
  RECT to{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + from.width,
          static_cast<LONG>(y) + from.height};
  Area dest;
  // Fails when the copy would run past the right or bottom edge, with no clipping. For example, a
  // 20-wide source at x 90 on a 100-wide surface ends at 110 and is rejected.
  if (!area_of(pixel_buffer(), &to, dest)) return DDERR_INVALIDRECT;
  return copy_area(*this, dest, *source, from, trans & DDBLTFAST_SRCCOLORKEY);
}
