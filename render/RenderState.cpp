/*
 * Sets up the members that need a call to initialize, and unpacks colours: 0x00FF8000 gives 1,
 * about 0.502 and 0.
 */
#include "render/RenderState.h"

namespace render {

RenderState::RenderState() {
  MatrixIdentity(world);
  MatrixIdentity(view);
  MatrixIdentity(projection);
  InitMaterial(material.material, 1.0f, 1.0f, 1.0f);
}

void ColorComponents(uint32_t rgb, float out[3]) {
  out[0] = ((rgb >> 16) & 255) / 255.0f;
  out[1] = ((rgb >> 8) & 255) / 255.0f;
  out[2] = (rgb & 255) / 255.0f;
}

}  // namespace render
