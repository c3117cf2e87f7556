/*
 * Sets the starting render state through the entry-point variables, which are null before
 * CoreConnect, so call it only afterwards.
 */
#include "core/components/RenderState.h"

#include "core/components/EntryPoints.h"

void SetStartRenderState() {
  gfxShadeMode(0);
  gfxCullMode(0);
  gfxZBufferEnable(1);
  gfxZWriteEnable(1);
  gfxTexFilter(1);
  gfxTrancparency(1);
  const Vec3 lightPosition(0, 0, 0), lightDirection(1, 1, -1);
  gfxCreateLight(&lightPosition, &lightDirection, 1.0f, 1.0f, 1.0f);
  gfxSetAmbient(0xFFFFFF);
}
