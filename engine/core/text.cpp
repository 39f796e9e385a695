// The text buffer, string values and decimal formatting.
#include "core/text.h"

#include <cstdint>
#include <cstring>

#include "platform/kernel.h"
#include "core/globals_private.h"

namespace {
constexpr int growth_margin = 16384;
constexpr int spare_bytes = 5;  // a terminating zero and four spare bytes

HANDLE string_heap() { return runtime_globals().string_heap; }

// Resizes (or first allocates) a block of the string heap; null leaves `block` as it was.
char* string_block(char* block, std::size_t bytes) {
  void* resized = block ? HeapReAlloc(string_heap(), HEAP_NO_SERIALIZE, block, bytes)
                        : HeapAlloc(string_heap(), HEAP_NO_SERIALIZE, bytes);
  return static_cast<char*>(resized);
}

// A block holding a copy of `length` bytes of `text` and a zero byte.
char* string_copy(char* block, const char* text, std::size_t length) {
  char* target = string_block(block, length + spare_bytes);
  if (!target) return nullptr;
  std::memcpy(target, text, length);
  target[length] = '\0';
  return target;
}

// Digits of `magnitude`, least significant first, into `digits`; returns their count.
template <typename Unsigned>
int digits_reversed(Unsigned magnitude, char* digits) {
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  return count;
}

// The offset of `text` in the text buffer's block, or -1 when it lies elsewhere (or is null).
std::ptrdiff_t offset_in_buffer(const char* text) {
  const TextBuffer& buffer = text_buffer();
  if (!text || !buffer.data) return -1;
  const auto address = reinterpret_cast<std::uintptr_t>(text);
  const auto first = reinterpret_cast<std::uintptr_t>(buffer.data);
  const std::uintptr_t end = first + static_cast<std::uintptr_t>(buffer.capacity) + spare_bytes;
  return address >= first && address < end ? static_cast<std::ptrdiff_t>(address - first) : -1;
}

// Writes an optional sign and the digits at `at` (room already reserved), then the zero byte.
void write_number(int at, bool negative, const char* reversed, int count) {
  TextBuffer& text = text_buffer();
  char* out = text.data + at;
  int length = 0;
  if (negative) out[length++] = '-';
  while (count > 0) out[length++] = reversed[--count];
  out[length] = '\0';
  text.position = at + length;
}
}  // namespace

TextBuffer& text_buffer() { return runtime_globals().text; }

char* text_reserve(int n, int at) {
  TextBuffer& text = text_buffer();
  if (n < 0 || at < 0) return nullptr;
  // The room is measured from the end in use, or from `at` when a caller writes beyond it.
  const std::int64_t end = (at > text.position ? at : text.position) + static_cast<std::int64_t>(n);
  if (end >= static_cast<std::int64_t>(text.capacity) - 4) {
    const std::int64_t capacity = end + growth_margin;
    if (capacity > INT32_MAX - spare_bytes) return nullptr;
    char* data = string_block(text.data, static_cast<std::size_t>(capacity) + spare_bytes);
    if (!data) return nullptr;
    text.data = data;
    text.capacity = static_cast<std::int32_t>(capacity);
  }
  text.position = at + n;
  return text.data + at;
}

void text_rewind(int n) {
  TextBuffer& text = text_buffer();
  text.position = n > text.position ? 0 : text.position - n;
}

void text_append(const char* text) {
  TextBuffer& buffer = text_buffer();
  const int position = buffer.position;
  const std::size_t length = text ? std::strlen(text) : 0;
  if (length > INT32_MAX) return;
  // A text taken from the buffer itself moves with it when the reserve below grows it.
  const std::ptrdiff_t inside = offset_in_buffer(text);
  char* out = text_reserve(static_cast<int>(length), position);
  if (!out) return;
  const char* source = inside >= 0 ? buffer.data + inside : text;
  if (length) std::memmove(out, source, length);
  out[length] = '\0';
}

void text_from_int(std::int64_t value, int at) {
  char digits[24];
  if (value >= INT32_MIN && value <= INT32_MAX) {
    if (!text_reserve(32, at)) return;
    const auto small = static_cast<std::int32_t>(value);
    if (small == INT32_MIN) {
      static constexpr char magnitude_of_min[] = "8463847412";  // 2147483648, reversed
      write_number(at, true, magnitude_of_min, 10);
      return;
    }
    const auto magnitude = static_cast<std::uint32_t>(small < 0 ? -small : small);
    write_number(at, small < 0, digits, digits_reversed(magnitude, digits));
    return;
  }
  if (!text_reserve(64, at)) return;
  const auto magnitude =
      value < 0 ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  write_number(at, value < 0, digits, digits_reversed(magnitude, digits));
}

void text_store(char** variable, int from) {
  TextBuffer& text = text_buffer();
  if (from < 0 || from > text.position) return;
  const auto length = static_cast<std::size_t>(text.position - from);
  if (char* stored = string_copy(*variable, text.data + from, length)) *variable = stored;
  text.position = from;
}

void string_new(char** variable, const char* text) {
  if (!text) return;
  if (char* stored = string_copy(nullptr, text, std::strlen(text))) *variable = stored;
}

void string_set(char** variable, const char* text) {
  if (!text) {
    string_free(*variable);
    *variable = nullptr;
    return;
  }
  // A fresh block, so that a text taken from the variable's own block survives the copy.
  char* stored = string_copy(nullptr, text, std::strlen(text));
  if (!stored) return;
  string_free(*variable);
  *variable = stored;
}

void string_free(char* value) {
  if (value) HeapFree(string_heap(), HEAP_NO_SERIALIZE, value);
}
