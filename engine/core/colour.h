// Packed colour values: red + green * 256 + blue * 65536 (0x00BBGGRR).
#pragma once
#include <cstdint>

using Colour = std::int32_t;

// Packs three components; nothing masks them, so a component above 255 spills into its
// neighbour (rgb(256, 0, 0) == rgb(0, 1, 0)).
Colour rgb(int red, int green, int blue);
