// The keyboard scan codes the game reads as the letters a to z: the one table the game's name
// entry reads and the backends that send a key by the letter it types in the player's layout
// write.
#pragma once
#include "key_codes.h"

// The places of the letters on a German keyboard (Y and Z swapped against the US places the
// codes are named after).
inline constexpr unsigned char key_letter_codes[26] = {
    DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I, DIK_J, DIK_K, DIK_L,
    DIK_M, DIK_N, DIK_O, DIK_P, DIK_Q, DIK_R, DIK_S, DIK_T, DIK_U, DIK_V, DIK_W, DIK_X,
    DIK_Z,   // y
    DIK_Y};  // z
