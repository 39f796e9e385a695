// Checking holders' names.
#include "board_names.h"

std::optional<std::string> board_name_check(const std::string& given) {
  // Only 1 to 3 characters pass, so an empty or missing name is refused and never given a default.
  if (given.empty() || given.size() > 3) return std::nullopt;
  std::string kept;
  for (const char letter : given) {
    const char upper =
        letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    if (upper < 'A' || upper > 'Z') return std::nullopt;
    // The first letter stays upper case and later ones are lowered, so "zUv" is kept as "Zuv".
    kept += kept.empty() ? upper : static_cast<char>(upper - 'A' + 'a');
  }
  return kept;
}
