// Random numbers of the game's own code. The battle draws from the system's
// one 15-bit generator (platform/random.h), so that game and mission
// libraries share one sequence; what only shows or sounds (every particle,
// the water's ripples, the camera's shake, where a sound's buffer starts)
// draws from the effects' own sequence of the same generator, so that how
// often frames are drawn, the particles and detail settings and the sound
// device never change the battle.
#pragma once

// A random number in [0, 1] from the shared sequence.
float RandomUnit();

// The next number, 0 to 32767, of the effects' own sequence.
int EffectsRand15();
// A random number in [0, 1] from the effects' own sequence.
float EffectsRandomUnit();
// Starts the effects' sequence again (tests only).
void EffectsRandomRestart();
