// One record block of the name entry: Enter, colour, title, letters, latch, name line,
// Backspace and the placeholder, in this order.
#include "name_entry.h"

#include "display/drawing.h"
#include "input/keyboard.h"
#include "core/colour.h"
#include "core/text.h"

#include "label.h"
#include "state.h"

namespace {

struct LetterKey {
  char letter;  // upper case
  int code;
};

// Y and Z as on a German keyboard: Y is the key with code 44, Z the key with code 21.
constexpr LetterKey letter_keys[26] = {
    {'A', 30}, {'B', 48}, {'C', 46}, {'D', 32}, {'E', 18}, {'F', 33}, {'G', 34},
    {'H', 35}, {'I', 23}, {'J', 36}, {'K', 37}, {'L', 38}, {'M', 50}, {'N', 49},
    {'O', 24}, {'P', 25}, {'Q', 16}, {'R', 19}, {'S', 31}, {'T', 20}, {'U', 22},
    {'V', 47}, {'W', 17}, {'X', 45}, {'Y', 44}, {'Z', 21}};

void slot_set(int slot, char letter) {
  const char text[2] = {letter, 0};
  string_set(&game.name_letters[slot], text);
}

void letters_take() {
  Run& run = game.run;
  for (const LetterKey& key : letter_keys) {
    const char lower = static_cast<char>(key.letter - 'A' + 'a');
    for (int typed = 0; typed < 3; ++typed) {
      if (key_down(key.code) && run.letters_typed == typed && game.key_latch == 0) {
        slot_set(typed, typed == 0 ? key.letter : lower);
        run.letters_typed = typed + 1;
        game.key_latch = 1;
      }
    }
  }
}

void erase_take() {
  Run& run = game.run;
  if (key_down(key_backspace) && game.erase_latch == 0 && run.settled == 0 && run.letters_typed >= 1) {
    run.letters_typed = run.letters_typed - 1;
    game.erase_latch = 1;
  }
  if (!key_down(key_backspace)) game.erase_latch = 0;
}

}  // namespace

void name_entry_block(const char* title, int y) {
  Run& run = game.run;
  if (key_down(key_enter) && run.letters_typed == 3) count_up(run.confirm_count);
  Colour colour = rgb(255, 0, 0);
  if (run.confirm_count > 0) {
    run.settled = 1;
    colour = rgb(180, 0, 0);
  }
  draw_colour(colour);
  draw_text(350, y, title);
  letters_take();
  game.key_latch = key_down(key_any) ? 1 : 0;
  label_draw_letters(500, y, "Write Your Name: ", game.name_letters);
  erase_take();
  if (run.letters_typed < 3) string_set(&game.name_letters[run.letters_typed], "_");
}
