// The hot loop of textured blending: one row of 32-bit texels mixed over 32-bit pixels.
#pragma once
#include <cstdint>

// Mixes `count` texels over as many pixels, each byte as round((texel × alpha + pixel ×
// (255 − alpha)) / 255), leaving pixels alone where the texel's colour bits equal `key`'s.
// No key without `keyed`. Rows may not overlap.
void blend_row_32(std::uint8_t* pixels, const std::uint8_t* texels, int count, int alpha,
                  bool keyed, std::uint32_t key, std::uint32_t colour_bits);
