# Writes FONT_FILE's bytes as the C++ array that platform/font_data.h declares, into OUTPUT.
file(READ "${FONT_FILE}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
file(SIZE "${FONT_FILE}" size)
file(WRITE "${OUTPUT}" "// Generated from ${FONT_FILE}; do not edit.\n#include \"platform/font_data.h\"\n\n"
     "const unsigned char font_data[] = {\n${bytes}};\nconst std::size_t font_size = ${size};\n")
