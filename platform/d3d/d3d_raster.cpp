// Triangle rasterising with a fast path for the screen-aligned, unscaled textured rectangle.
#include "platform/d3d/d3d_raster_private.h"

#include <algorithm>
#include <cmath>

#include "platform/d3d/d3d_blend_row_private.h"
#include "platform/ddraw/pixel_codec_private.h"

namespace {
struct Rgba {
  int r, g, b, a;
};

// Rounds to nearest: 255 × 128 = 32640 gives (32640 + 127) / 255 = 128.
int div255(int t) { return (t + 127) / 255; }

// Splits 0xAARRGGBB into channels: 0x80FF0000 gives r 255, g 0, b 0, a 128.
Rgba diffuse_of(DWORD argb) {
  return Rgba{static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
              static_cast<int>(argb & 0xFF), static_cast<int>(argb >> 24)};
}

// Any operation other than the two selects modulates: texel 255 with diffuse 128 gives
// div255(32640) = 128.
int stage_op(DWORD op, int texture, int diffuse) {
  switch (op) {
    case D3DTOP_SELECTARG1: return texture;
    case D3DTOP_SELECTARG2: return diffuse;
    default: return div255(texture * diffuse);
  }
}

// D3DBLEND_ONE, and any value not listed, weighs by 255, the full channel.
int blend_factor(DWORD factor, int alpha) {
  switch (factor) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_SRCALPHA: return alpha;
    case D3DBLEND_INVSRCALPHA: return 255 - alpha;
    default: return 255;
  }
}

// Texture, key, states and target of one draw.
struct DrawContext {
  // References into the caller's arguments; a context lives only for one raster_triangle_strip
  // call.
  const PixelBuffer& target;
  const PixelBuffer* texture;
  // Already combines the colour-key state with a key actually being present.
  bool keyed;
  std::uint32_t key;
  const D3DDrawStates& states;
};

int texel_index(float coordinate, int size, DWORD address) {
  // Clamping before the cast keeps huge or infinite coordinates inside int range.
  double scaled = std::floor(static_cast<double>(coordinate) * size);
  scaled = std::clamp(scaled, -1e9, 1e9);
  int index = static_cast<int>(scaled);
  if (address == D3DTADDRESS_CLAMP) return std::clamp(index, 0, size - 1);
  // Wrap maps negatives into range: u = −0.25 over 8 texels gives floor(−2) = −2, then (−2 % 8 +
  // 8) % 8 = 6. size is positive, as raster_triangle_strip returns early on an empty texture.
  return ((index % size) + size) % size;
}

// Shades and writes one pixel; u, v and the diffuse colour are already interpolated.
void pixel_shade(const DrawContext& draw, int x, int y, float u, float v, Rgba diffuse) {
  // Without a texture the texel is opaque white, so modulate yields the diffuse colour unchanged.
  Rgba texel{255, 255, 255, 255};
  if (draw.texture) {
    const PixelBuffer& texture = *draw.texture;
    std::uint32_t raw = pixel_read(texture, texel_index(u, texture.width, draw.states.address),
                                   texel_index(v, texture.height, draw.states.address));
    std::uint32_t bits = pixel_colour_bits(texture.format);
    // The key is compared on the raw texture value, masked to its colour bits so unused bits do
    // not matter; a keyed texel leaves the target pixel unwritten.
    if (draw.keyed && ((raw ^ draw.key) & bits) == 0) return;
    std::uint32_t colour = pixel_to_colour(texture.format, raw);
    // The texel's alpha is always 255, so an alpha operation of SELECTARG1 gives fully opaque.
    texel = Rgba{static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                 static_cast<int>((colour >> 16) & 0xFF), 255};
  }
  const D3DDrawStates& states = draw.states;
  Rgba source{stage_op(states.colour_op, texel.r, diffuse.r),
              stage_op(states.colour_op, texel.g, diffuse.g),
              stage_op(states.colour_op, texel.b, diffuse.b),
              stage_op(states.alpha_op, texel.a, diffuse.a)};
  if (states.alpha_blend) {
    std::uint32_t old = pixel_to_colour(draw.target.format, pixel_read(draw.target, x, y));
    int fs = blend_factor(states.source_blend, source.a),
        fd = blend_factor(states.dest_blend, source.a);
    // The min matters when both factors are large: ONE and ONE with s 200 and d 100 give 300,
    // stored as 255.
    auto mix = [&](int s, int d) { return std::min(255, div255(s * fs + d * fd)); };
    source.r = mix(source.r, old & 0xFF);
    source.g = mix(source.g, (old >> 8) & 0xFF);
    source.b = mix(source.b, (old >> 16) & 0xFF);
  }
  // Only red, green and blue reach the target; source alpha is used only for the blend factors.
  std::uint32_t colour = source.r | (source.g << 8) | (source.b << 16);
  pixel_write(draw.target, x, y,
              pixel_from_colour(draw.target.format, static_cast<std::uint32_t>(colour)));
}

struct Point {
  double x, y;
};

double edge(Point a, Point b, Point p) {
  // Twice the signed area of (a, b, p); its sign tells which side of a→b the point p lies on.
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// With the triangle wound so that inside is positive, a centre exactly on an edge belongs
// to it only on a top edge (flat, going right) or a left edge (going up).
bool edge_owns(Point a, Point b, double value) {
  // Only a centre exactly on the edge (value 0) needs the tie rule, so two triangles sharing an
  // edge never both draw it.
  if (value != 0) return value > 0;
  return (b.y == a.y && b.x > a.x) || b.y < a.y;
}

Rgba lerp(Rgba p, Rgba q, Rgba r, double wp, double wq, double wr) {
  auto mix = [&](int a, int b, int c) {
    // The weights sum to 1, so each channel stays within the vertices' range before rounding.
    return static_cast<int>(std::lround(a * wp + b * wq + c * wr));
  };
  return Rgba{mix(p.r, q.r, r.r), mix(p.g, q.g, r.g), mix(p.b, q.b, r.b), mix(p.a, q.a, r.a)};
}

void triangle_draw(const DrawContext& draw, const D3DTLVERTEX* v0, const D3DTLVERTEX* v1,
                   const D3DTLVERTEX* v2) {
  Point a{v0->sx, v0->sy}, b{v1->sx, v1->sy}, c{v2->sx, v2->sy};
  double area = edge(a, b, c);
  // Zero-area triangles and non-finite coordinates draw nothing.
  if (!std::isfinite(area) || area == 0) return;
  // v1 and v2 are swapped with b and c, so each weight stays paired with its own vertex's colour
  // and texture coordinates; a strip's alternating winding is handled here.
  if (area < 0) std::swap(b, c), std::swap(v1, v2), area = -area;
  const PixelBuffer& target = draw.target;
  auto low = [](double p, double q, double r) { return std::floor(std::min({p, q, r})); };
  auto high = [](double p, double q, double r) { return std::ceil(std::max({p, q, r})); };
  // The bounding box is clamped to the target: x from 10.5 to 20.2 scans columns 10 to 20.
  int x0 = static_cast<int>(std::max(low(a.x, b.x, c.x), 0.0));
  int y0 = static_cast<int>(std::max(low(a.y, b.y, c.y), 0.0));
  int x1 = static_cast<int>(std::min(high(a.x, b.x, c.x), static_cast<double>(target.width)));
  int y1 = static_cast<int>(std::min(high(a.y, b.y, c.y), static_cast<double>(target.height)));
  Rgba da = diffuse_of(v0->color), db = diffuse_of(v1->color), dc = diffuse_of(v2->color);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      Point p{x + 0.5, y + 0.5};
      // Each vertex's weight comes from the edge opposite it; dividing by the area makes the three
      // sum to 1.
      double wa = edge(b, c, p), wb = edge(c, a, p), wc = edge(a, b, p);
      if (!edge_owns(b, c, wa) || !edge_owns(c, a, wb) || !edge_owns(a, b, wc)) continue;
      wa /= area, wb /= area, wc /= area;
      float u = static_cast<float>(v0->tu * wa + v1->tu * wb + v2->tu * wc);
      float v = static_cast<float>(v0->tv * wa + v1->tv * wb + v2->tv * wc);
      pixel_shade(draw, x, y, u, v, lerp(da, db, dc, wa, wb, wc));
    }
  }
}

bool is_integer(float value) {
  // Below 2^24 every float integer is exact and converts to int without loss.
  return std::isfinite(value) && std::fabs(value) < (1 << 24) && value == std::floor(value);
}

// The screen-aligned rectangle with texels one to one, uniform diffuse colour and the
// standard alpha blend, between two 32-bit buffers of one format: blended a row at a time.
bool rectangle_fast(const DrawContext& draw, const D3DTLVERTEX* v, int count) {
  const PixelBuffer* texture = draw.texture;
  const PixelBuffer& target = draw.target;
  const D3DDrawStates& states = draw.states;
  // The fast path needs two 32-bit buffers whose colour bits and red masks match, so rows can be
  // mixed byte by byte without converting formats.
  if (count != 4 || !texture || texture->format.bits != 32 || target.format.bits != 32 ||
      pixel_colour_bits(texture->format) != pixel_colour_bits(target.format) ||
      texture->format.red_mask != target.format.red_mask)
    return false;
  float x = v[0].sx, y = v[0].sy, w = static_cast<float>(texture->width),
        h = static_cast<float>(texture->height);
  // The exact strip order top-left, top-right, bottom-left, bottom-right, one colour, coordinates
  // 0 to 1 over w × h pixels: texels map one to one. Any other layout falls back to triangles.
  const D3DTLVERTEX expected[4] = {{x, y, 0, 0, v[0].color, 0, 0, 0},
                                   {x + w, y, 0, 0, v[0].color, 0, 1, 0},
                                   {x, y + h, 0, 0, v[0].color, 0, 0, 1},
                                   {x + w, y + h, 0, 0, v[0].color, 0, 1, 1}};
  for (int i = 0; i < 4; ++i)
    if (v[i].sx != expected[i].sx || v[i].sy != expected[i].sy || v[i].color != expected[i].color ||
        v[i].tu != expected[i].tu || v[i].tv != expected[i].tv)
      return false;
  // An integer origin puts pixel centres on texel centres, as the triangle path would sample them.
  if (!is_integer(x) || !is_integer(y)) return false;
  bool white = (v[0].color & 0xFFFFFF) == 0xFFFFFF;
  // SELECTARG1, or modulate with white diffuse, both leave the texel's colour unchanged.
  if (states.colour_op != D3DTOP_SELECTARG1 && !(states.colour_op == D3DTOP_MODULATE && white))
    return false;
  bool standard_blend =
      states.source_blend == D3DBLEND_SRCALPHA && states.dest_blend == D3DBLEND_INVSRCALPHA;
  // Only source alpha over inverse source alpha matches blend_row_32's formula.
  if (states.alpha_blend && !standard_blend) return false;
  // The texture alpha is always 255, so SELECTARG1 means opaque; otherwise the diffuse alpha is
  // the result, as 255 × a / 255 = a. Without blending, alpha 255 mixes to an exact copy.
  int alpha = states.alpha_op == D3DTOP_SELECTARG1 ? 255 : static_cast<int>(v[0].color >> 24);
  if (!states.alpha_blend) alpha = 255;

  int left = static_cast<int>(x), top = static_cast<int>(y);
  // With left = −3, x0 is 0 and the texture is read from column 3.
  int x0 = std::max(left, 0), x1 = std::min(left + texture->width, target.width);
  int y0 = std::max(top, 0), y1 = std::min(top + texture->height, target.height);
  // Alpha 0 leaves every pixel unchanged, and true keeps the triangle path from running as well.
  if (alpha == 0 || x0 >= x1) return true;
  std::uint32_t bits = pixel_colour_bits(target.format);
  for (int row = y0; row < y1; ++row)
    blend_row_32(
        target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitch + 4 * x0,
        texture->pixels + static_cast<std::ptrdiff_t>(row - top) * texture->pitch + 4 * (x0 - left),
        x1 - x0, alpha, draw.keyed, draw.key, bits);
  return true;
}
}  // namespace

void raster_triangle_strip(const PixelBuffer& target, const PixelBuffer* texture,
                           const DDCOLORKEY* key, const D3DDrawStates& states,
                           const D3DTLVERTEX* vertices, int count) {
  // An empty or pixel-less texture makes the whole draw a no-op, so texel_index never divides by
  // zero.
  if (texture && (!texture->pixels || texture->width <= 0 || texture->height <= 0)) return;
  DrawContext draw{target, texture, states.colour_key && key != nullptr,
                   key ? key->dwColorSpaceLowValue : 0, states};
  // With fewer than 3 vertices the loop draws nothing; otherwise triangle i uses vertices i, i + 1
  // and i + 2.
  if (rectangle_fast(draw, vertices, count)) return;
  for (int i = 0; i + 2 < count; ++i)
    triangle_draw(draw, &vertices[i], &vertices[i + 1], &vertices[i + 2]);
}
