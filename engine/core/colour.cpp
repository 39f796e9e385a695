// Packed colour values.
#include "core/colour.h"

Colour rgb(int red, int green, int blue) {
  // Unsigned arithmetic: out-of-range components spill over and wrap, as documented.
  return static_cast<Colour>(static_cast<std::uint32_t>(red) +
                             static_cast<std::uint32_t>(green) * 256u +
                             static_cast<std::uint32_t>(blue) * 65536u);
}
