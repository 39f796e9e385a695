// Rounds and the floor look: the countdown that raises the scroll speed, and the ten floor
// pictures that follow the number of floors climbed.
#pragma once

// While the figure is alive the countdown falls by 0.05; at 0 or below a new round starts.
void round_countdown_step();
// Advances the floor picture when the floor count rests exactly on the next threshold.
void floor_look_update();
