// Texts drawn per frame, as the GDI hook reports them.
#include "tools/replay/text_log.h"

#include <nlohmann/json.hpp>

#include "platform/gdi/gdi_private.h"

namespace {

// Filled by the hook and read by text_log_line; only text_log_clear empties it, so without a clear
// each line also repeats earlier frames' texts.
nlohmann::json texts = nlohmann::json::array();

void text_seen(int x, int y, COLORREF colour, const char* text, int length) {
  // Built from `length`, so `text` need not end in a null character.
  texts.push_back({x, y, colour, std::string(text, static_cast<std::size_t>(length))});
}

}  // namespace

void text_log_start() { gdi_text_observer_set(text_seen); }

std::string text_log_line(int frame) {
  // With the replace handler, bytes that are not valid UTF-8 come out as U+FFFD instead of making
  // dump throw.
  return nlohmann::json{{"frame", frame}, {"texts", texts}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void text_log_clear() { texts = nlohmann::json::array(); }
