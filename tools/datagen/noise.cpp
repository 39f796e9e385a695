// Seeded random numbers and lattice value noise.
#include "tools/datagen/noise.h"

#include <cmath>

namespace datagen {

namespace {

std::uint32_t hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                    static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// The double modulo maps negative coordinates into 0..period-1; for example x = -1 with period 4
// gives (-1 + 4) % 4 = 3. The low 24 bits of the hash are scaled into [0, 1].
float lattice(int x, int y, std::uint32_t seed, int px, int py) {
  if (px > 0) x = ((x % px) + px) % px;
  if (py > 0) y = ((y % py) + py) % py;
  return (hash(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF);
}

// 3t² - 2t³ has zero slope at 0 and 1, so the noise shows no creases along the lattice lines.
float smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

std::uint64_t Rng::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 24 bits divided by 2^24 are exact in a float, so the result never rounds up to 1.
float Rng::uniform() { return (next() >> 40) / float(1ull << 24); }

float Rng::range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

// Blends the four surrounding lattice values with smoothed weights.
float value_noise(float x, float y, std::uint32_t seed, int px, int py) {
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = smooth(x - ix), fy = smooth(y - iy);
  float a = lattice(ix, iy, seed, px, py), b = lattice(ix + 1, iy, seed, px, py);
  float c = lattice(ix, iy + 1, seed, px, py), d = lattice(ix + 1, iy + 1, seed, px, py);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Each octave doubles the frequency and the period, halves the weight and uses its own seed.
// Doubling the period keeps the same tile size. The sum is divided by the total weight to stay in
// [0, 1]; three octaves weigh 1 + 0.5 + 0.25 = 1.75.
float fractal_noise(float x, float y, std::uint32_t seed, int octaves, int px, int py) {
  float sum = 0, weight = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += value_noise(x, y, seed + o * 1013u, px, py) * weight;
    total += weight;
    weight *= 0.5f;
    x *= 2, y *= 2, px *= 2, py *= 2;
  }
  return sum / total;
}

}  // namespace datagen
