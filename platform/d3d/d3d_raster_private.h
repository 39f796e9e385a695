// The Direct3D device's rasteriser over pixel buffers: triangle strips of pre-transformed
// vertices, point-sampled textures, colour key, alpha blending, clipped to the target.
#pragma once
#include "platform/d3d.h"
#include "platform/ddraw/pixels_private.h"

// Draws triangles (0, 1, 2), (1, 2, 3), ... of `count` vertices into `target`. Pixel
// centres lie at +0.5; a centre on a shared edge belongs to one triangle (top-left rule), so
// the rectangle (x, y)-(x + w, y + h) covers exactly w × h pixels and, with texture
// coordinates 0 to 1 over a w × h texture, maps texel (i, j) to pixel (x + i, y + j).
// `texture` may be null (texels are white); `key`, when non-null and keying is on, names
// the texel value left out. Texture and target may differ in format.
void raster_triangle_strip(const PixelBuffer& target, const PixelBuffer* texture,
                           const DDCOLORKEY* key, const D3DDrawStates& states,
                           const D3DTLVERTEX* vertices, int count);
