// The game's pictures and sounds: the number each is loaded as, its file, what it is and how
// the file holds it; the one list the game, the data generator, the build and the tests read.
#pragma once

// Sprite numbers.
inline constexpr int sprite_figure_left = 0;
inline constexpr int sprite_landing_shape = 1;
inline constexpr int sprite_first_floor = 2;  // the ten floor looks follow in order
inline constexpr int sprite_lava_front = 12;
inline constexpr int sprite_figure_diving = 13;
inline constexpr int sprite_lava_back = 14;
inline constexpr int sprite_backdrop = 15;
inline constexpr int sprite_pointer = 16;
inline constexpr int sprite_marker = 17;
inline constexpr int sprite_button = 18;
inline constexpr int sprite_menu_background = 19;
inline constexpr int sprite_credits_background = 20;
inline constexpr int sprite_records_background = 21;
inline constexpr int sprite_figure_up_right = 22;
inline constexpr int sprite_figure_up_left = 23;
inline constexpr int sprite_figure_right = 24;

// Sound numbers.
inline constexpr int sound_bounce = 0;
inline constexpr int sound_fall = 1;
inline constexpr int sound_music = 2;

// How a picture's file stores its pixels. The pictures spread over all of them so that
// loading the game's data runs every decoder path the engine has.
enum class PictureFormat {
  rgb16,  // 5-5-5 words
  rgb24,
  rgb32,  // blue, green, red, 0
  pal4,   // up to 16 colours
  pal8,   // up to 256 colours
  rle8,   // up to 256 colours, run-length coded
};

// Picture flags.
inline constexpr int picture_keyed = 1;  // a surround in the key colour, drawn as transparent
inline constexpr int picture_blend_source = 2;  // the source of a blended layer

struct PictureAsset {
  int number;
  const char* file;
  const char* what;  // also the name tests and scripts ask for it by
  PictureFormat format;
  int flags;
};

struct SoundAsset {
  int number;
  const char* file;
  const char* what;  // also the name tests and scripts ask for it by
};

// By number. The build takes the generator's output names from here: each file name in
// quotes, whole on one line.
inline constexpr PictureAsset game_pictures[] = {
    {sprite_figure_left, "typ.bmp", "figure falling left", PictureFormat::rgb32, picture_keyed},
    {sprite_landing_shape, "typ2.bmp", "landing shape", PictureFormat::pal4, picture_keyed},
    {2, "fllor1.bmp", "floor look 1", PictureFormat::pal8, picture_keyed},
    {3, "floor2.bmp", "floor look 2", PictureFormat::rle8, picture_keyed},
    {4, "floor3.bmp", "floor look 3", PictureFormat::pal8, picture_keyed},
    {5, "floor4.bmp", "floor look 4", PictureFormat::rle8, picture_keyed},
    {6, "floor5.bmp", "floor look 5", PictureFormat::pal8, picture_keyed},
    {7, "floor6.bmp", "floor look 6", PictureFormat::rle8, picture_keyed},
    {8, "floor7.bmp", "floor look 7", PictureFormat::pal8, picture_keyed},
    {9, "floor8.bmp", "floor look 8", PictureFormat::rle8, picture_keyed},
    {10, "floor9.bmp", "floor look 9", PictureFormat::pal8, picture_keyed},
    {11, "floor10.bmp", "floor look 10", PictureFormat::rle8, picture_keyed},
    {sprite_lava_front, "lava.bmp", "lava front", PictureFormat::rgb24,
     picture_keyed | picture_blend_source},
    {sprite_figure_diving, "typrunter.bmp", "figure diving", PictureFormat::rgb24, picture_keyed},
    {sprite_lava_back, "lava2.bmp", "lava back", PictureFormat::rle8,
     picture_keyed | picture_blend_source},
    {sprite_backdrop, "hinter.bmp", "backdrop", PictureFormat::rgb24, 0},
    {sprite_pointer, "mouse.bmp", "pointer", PictureFormat::rgb16, 0},
    {sprite_marker, "stick.bmp", "hover marker", PictureFormat::pal4, picture_keyed},
    {sprite_button, "button.bmp", "button", PictureFormat::rgb32, picture_keyed},
    {sprite_menu_background, "hintergrund.bmp", "menu background", PictureFormat::rgb24, 0},
    {sprite_credits_background, "hintergrundcredits.bmp", "credits background", PictureFormat::pal8,
     0},
    {sprite_records_background, "hintergrundrecords.bmp", "records background",
     PictureFormat::rgb32, 0},
    {sprite_figure_up_right, "typrechtsoben.bmp", "figure rising right", PictureFormat::rgb24,
     picture_keyed},
    {sprite_figure_up_left, "typlinkssoben.bmp", "figure rising left", PictureFormat::rgb24,
     picture_keyed},
    {sprite_figure_right, "typrechts.bmp", "figure falling right", PictureFormat::rgb32,
     picture_keyed},
};

inline constexpr SoundAsset game_sounds[] = {
    {sound_bounce, "Dops.wav", "bounce"},
    {sound_fall, "tot.wav", "fall"},
    {sound_music, "musik.wav", "music"},
};

inline constexpr int picture_count = sizeof(game_pictures) / sizeof(game_pictures[0]);
inline constexpr int sound_count = sizeof(game_sounds) / sizeof(game_sounds[0]);

// The tables are indexed by number.
constexpr bool assets_by_number() {
  for (int i = 0; i < picture_count; ++i)
    if (game_pictures[i].number != i) return false;
  for (int i = 0; i < sound_count; ++i)
    if (game_sounds[i].number != i) return false;
  return true;
}
static_assert(assets_by_number());
