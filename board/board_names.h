// Holders' names on the board: 1 to 3 letters of the game's alphabet (A to Z, either case),
// kept as the game writes them, the first upper case and the rest lower case.
#pragma once
#include <optional>
#include <string>

// The name as kept, or nothing when `given` is not 1 to 3 letters.
std::optional<std::string> board_name_check(const std::string& given);
