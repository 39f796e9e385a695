// Labels built in the text buffer: note the position, append the pieces, protect the
// finished text with its zero byte, draw it and give the buffer back.
#include "label.h"

#include "display/drawing.h"
#include "core/text.h"

void label_draw_number(int x, int y, const char* label, std::int64_t value) {
  TextBuffer& buffer = text_buffer();
  const int saved = buffer.position;
  text_append(label);
  text_from_int(value, buffer.position);
  buffer.position += 1;
  draw_text(x, y, buffer.data + saved);
  buffer.position = saved;
}

void label_draw_letters(int x, int y, const char* label, char* const letters[3]) {
  TextBuffer& buffer = text_buffer();
  const int saved = buffer.position;
  text_append(label);
  for (int i = 0; i < 3; ++i) text_append(letters[i]);
  buffer.position += 1;
  draw_text(x, y, buffer.data + saved);
  buffer.position = saved;
}
