// The codes the game's name entry reads as each letter (it reads Y and Z as a German
// keyboard has them): the keyboard tests' reference, written out apart from the platform's.
#pragma once
#include <map>

#include "key_codes.h"

inline const std::map<char, int> game_letters = {
    {'a', DIK_A}, {'b', DIK_B}, {'c', DIK_C}, {'d', DIK_D}, {'e', DIK_E}, {'f', DIK_F},
    {'g', DIK_G}, {'h', DIK_H}, {'i', DIK_I}, {'j', DIK_J}, {'k', DIK_K}, {'l', DIK_L},
    {'m', DIK_M}, {'n', DIK_N}, {'o', DIK_O}, {'p', DIK_P}, {'q', DIK_Q}, {'r', DIK_R},
    {'s', DIK_S}, {'t', DIK_T}, {'u', DIK_U}, {'v', DIK_V}, {'w', DIK_W}, {'x', DIK_X},
    {'y', DIK_Z}, {'z', DIK_Y}};
