// The TrueType file of the built-in GDI font, embedded in the program when it is built.
#pragma once
#include <cstddef>

extern const unsigned char font_data[];
extern const std::size_t font_size;
