// One record block of the name entry: Enter, colour, title, letters, latch, name line,
// Backspace and the placeholder, in this order.
#include "name_entry.h"

#include "display/drawing.h"
#include "key_codes.h"
#include "key_letters.h"
#include "input/keyboard.h"
#include "core/colour.h"
#include "core/text.h"

#include "label.h"
#include "state.h"

namespace {

// Two bytes: the letter and its terminator.
void slot_set(int slot, char letter) {
  const char text[2] = {letter, 0};
  string_set(&game.name_letters[slot], text);
}

// At most one letter per call: the first held letter fills slot letters_typed and sets key_latch,
// which shuts out every later letter. Slot 0 takes the capital, slots 1 and 2 the small letter.
void letters_take() {
  Run& run = game.run;
  for (int letter = 0; letter < 26; ++letter) {
    if (!key_down(key_letter_codes[letter])) continue;
    const char upper = static_cast<char>('A' + letter);
    const char lower = static_cast<char>('a' + letter);
    for (int typed = 0; typed < 3; ++typed) {
      if (run.letters_typed == typed && game.key_latch == 0) {
        slot_set(typed, typed == 0 ? upper : lower);
        run.letters_typed = typed + 1;
        game.key_latch = 1;
      }
    }
  }
}

// Only the count shrinks; the freed slot gets the placeholder at the block's end. A settled run
// cannot erase.
void erase_take() {
  Run& run = game.run;
  if (key_down(key_backspace) && game.erase_latch == 0 && run.settled == 0 &&
      run.letters_typed >= 1) {
    run.letters_typed = run.letters_typed - 1;
    game.erase_latch = 1;
  }
  if (!key_down(key_backspace)) game.erase_latch = 0;
}

}  // namespace

void name_entry_block(const char* title, int y) {
  Run& run = game.run;
  // Confirming needs all three letters.
  if (key_down(key_enter) && run.letters_typed == 3) count_up(run.confirm_count);
  Colour colour = rgb(255, 0, 0);
  if (run.confirm_count > 0) {
    run.settled = 1;
    colour = rgb(180, 0, 0);
  }
  draw_colour(colour);
  draw_text(350, y, title);
  letters_take();
  // Set after the letters are taken, so typing waits until every key has been released.
  game.key_latch = key_down(key_any) ? 1 : 0;
  label_draw_letters(500, y, "Write Your Name: ", game.name_letters);
  erase_take();
  if (run.letters_typed < 3) string_set(&game.name_letters[run.letters_typed], "_");
}
