// The codes the game's name entry reads as each letter, written out for the key map tests
// (it reads Y and Z as a German keyboard has them).
#pragma once
#include <map>

inline const std::map<char, int> game_letters = {
    {'a', 30}, {'b', 48}, {'c', 46}, {'d', 32}, {'e', 18}, {'f', 33}, {'g', 34},
    {'h', 35}, {'i', 23}, {'j', 36}, {'k', 37}, {'l', 38}, {'m', 50}, {'n', 49},
    {'o', 24}, {'p', 25}, {'q', 16}, {'r', 19}, {'s', 31}, {'t', 20}, {'u', 22},
    {'v', 47}, {'w', 17}, {'x', 45}, {'y', 44}, {'z', 21}};
