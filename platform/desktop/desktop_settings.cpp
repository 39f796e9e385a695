// The player's settings file as a desktop backend takes it up.
#include "platform/desktop/desktop_settings.h"

PictureFit desktop_settings_load(const char* path, Settings& settings) {
  settings = settings_load(path);
  settings_sound_apply(settings);
  return settings.whole_scales ? PictureFit::whole : PictureFit::largest;
}
