// The blended sprites' insides, for the engine only: the record and the device teardown.
#pragma once
#include <cstdint>

#include "display/blend.h"
#include "platform/d3d.h"

struct BlendedSprite {
  IDirectDrawSurface7* texture;  // the sprite's surface (a reference held); null: none
  D3DTLVERTEX vertices[4];       // the rectangle at the origin, triangle-strip order
  std::int16_t width;
  std::int16_t height;
  std::int16_t flags;
};

// Releases and forgets the device (screen_close's teardown); the next blend_begin makes one.
void blend_device_release();
