// The two translucent lava layers at the foot of the play screen, swaying sideways against
// each other; drawn behind the floors and the figure and again over them.
#pragma once

// Layer A's offset sways between -lava_sway_most and 0, layer B's against it from 0
// to lava_sway_most.
inline constexpr int lava_sway_most = 99;

// The opaque pass behind floors and figure.
void lava_lower_pass();
// The translucent pass over everything drawn before it, then one step of the sway.
void lava_upper_pass();
