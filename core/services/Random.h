// Random numbers of the game's own code, all drawn from the system's one
// 15-bit generator (platform/random.h), so that game and mission libraries
// share one sequence.
#pragma once

// A random number in [0, 1] from the system's 15-bit generator.
float RandomUnit();
