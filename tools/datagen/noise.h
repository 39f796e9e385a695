// Deterministic randomness for the art and sounds: a seeded generator and smooth value noise.
#pragma once

#include <cstdint>

namespace datagen {

// splitmix64: the same seed gives the same sequence on every build and machine.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  float uniform();                  // [0, 1)
  float range(float lo, float hi);  // [lo, hi)

 private:
  std::uint64_t state_;
};

// Smooth noise in [0, 1] on an integer lattice. A period > 0 wraps that axis, so a
// picture made from it tiles seamlessly along it.
float value_noise(float x, float y, std::uint32_t seed, int period_x = 0, int period_y = 0);

// Several octaves of value noise, in [0, 1]; periods are those of the first octave.
float fractal_noise(float x, float y, std::uint32_t seed, int octaves, int period_x = 0,
                    int period_y = 0);

}  // namespace datagen
