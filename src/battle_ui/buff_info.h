// The battle bonus record lives with the game state, which holds the bought ones; the HUD and the offer
// include it from here too.
#pragma once

#include "state/buff_info.h"
