// Menu buttons: the button list, hover test, drawing and the press/click states.
#include "button.h"

#include <cstddef>

#include "display/drawing.h"
#include "display/screen.h"
#include "display/sprite.h"
#include "input/mouse.h"
#include "core/colour.h"
#include "core/text.h"

#include "state.h"

namespace {

// Marks each element's text field as a string for the list; the table ends with string_fields_end.
constexpr StringFieldEntry button_string_fields[] = {offsetof(Button, text), string_fields_end};

// A button moves from idle to pressed while the left button is held over it, then to clicked on
// the first update after release if the pointer is still over it. Clicked lasts one update before
// going back to idle.
constexpr int state_idle = 0;
constexpr int state_clicked = 1;
constexpr int state_pressed = 2;

// The pointer shape, placed at the pointer, overlaps the button picture.
bool pointer_over(const Button& button) {
  // The pointer sprite is placed at the mouse position and tested against the button picture at
  // the button's corner.
  return sprites_touch(button.sprite, button.x, button.y, sprite_pointer, mouse_x(), mouse_y()) !=
         0;
}

// Callers check for null, so an index outside the list does nothing.
Button* button_select(int index) { return static_cast<Button*>(list_select(game.buttons, index)); }

void caption_draw(const Button& button) {
  draw_begin(screen_canvas());
  draw_colour(pointer_over(button) ? rgb(200, 200, 0) : rgb(0, 0, 0));
  draw_mode(draw_mode_transparent_text);
  // Centres the caption over the picture. For example, a 200-pixel picture and 80-pixel text give
  // tx = x + 100 - 40 = x + 60.
  const int tx = button.x - text_width(button.text) / 2 + sprite_width(button.sprite) / 2;
  const int ty = button.y + (sprite_height(button.sprite) / 2 - text_height(button.text) / 2);
  draw_text(tx, ty, button.text);
  draw_end();
}

}  // namespace

void buttons_create() {
  game.buttons = list_new(sizeof(Button), &game.button, button_string_fields);
}

void button_add(int x, int y, int sprite, const char* text, int visible) {
  Button* button = static_cast<Button*>(list_add(game.buttons));
  // If the list cannot add an element, the button is dropped without notice.
  if (button == nullptr) return;
  button->x = static_cast<std::int16_t>(x);
  button->y = static_cast<std::int16_t>(y);
  button->sprite = static_cast<std::int16_t>(sprite);
  string_set(&button->text, text);
  button->visible = static_cast<std::int16_t>(visible);
  button->state = state_idle;
}

void button_show(int index) {
  if (Button* button = button_select(index)) button->visible = 1;
}

void button_hide(int index) {
  if (Button* button = button_select(index)) button->visible = 0;
}

int button_clicked(int index) {
  const Button* button = button_select(index);
  return button != nullptr && button->state == state_clicked ? 1 : 0;
}

void button_draw(int index) {
  const Button* button = button_select(index);
  if (button == nullptr || button->visible != 1) return;
  sprite_show_keyed(button->sprite, button->x, button->y);
  if (pointer_over(*button)) {
    // The marker sits 60 pixels left of the picture's right edge and 10 below its top.
    sprite_show_keyed(sprite_marker, button->x + sprite_width(button->sprite) - 60, button->y + 10);
  }
  caption_draw(*button);
}

void buttons_update() {
  // Rewinds the list so that list_next visits every button in order until it returns null.
  list_reset(game.buttons);
  while (Button* button = static_cast<Button*>(list_next(game.buttons))) {
    // A hidden button never counts as under the pointer, so it always falls back to idle.
    const bool over = pointer_over(*button) && button->visible == 1;
    if (over && mouse_button(1)) {
      button->state = state_pressed;
    } else if (over && button->state == state_pressed) {
      button->state = state_clicked;
    } else {
      button->state = state_idle;
    }
  }
}
