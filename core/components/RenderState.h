// The render state the game sets once the render component is up: flat
// shading, no culling, depth test and writes, filtered textures, blending,
// one white light from above and a white ambient. The shell sets it at
// start-up; tests that draw a battle set the same state through it.
#pragma once

void SetStartRenderState();
