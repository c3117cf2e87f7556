/*
 * Keeps and draws the message list of a running mission, handles pause and resume, draws a pointer
 * toward the selected squad's flag and animates the water texture. Messages lie oldest first in
 * parallel arrays of Game under one count: AddMessage appends at the end, while DrawMessages
 * paints the lines and then drops those past their time. Both take lines out through RemoveLine,
 * which keeps texts and times in step. Water images go straight into a palette texture, or are
 * gathered in WaterStaging and uploaded together.
 */
#include "world/MissionOverlays.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/components/EntryPoints.h"
#include "core/input/Input.h"
#include "core/services/Clock.h"
#include "core/shell/Game.h"
#include "core/shell/ShellValues.h"
#include "core/sound/Sound.h"
#include "platform/gdi.h"
#include "world/Camera.h"
#include "world/Earth.h"
#include "world/Effects.h"
#include "world/MapLibraryHost.h"

// Keeps its pixels between calls: the whole image is uploaded each time, so a rectangle without a
// new image shows what was staged there before.
uint16_t WaterStaging[kWaterTextureSide * kWaterTextureSide] = {};

namespace {

// The formatting buffer of AddMessage, shared by every call.
char MessageText[kMessageFormatBufferSize];

// Clamps the stored count to the array, so loops over the lines stay in bounds whatever
// messageCount holds.
int32_t LinesInUse(const Game& game) {
  const int32_t n = game.messageCount;
  return n < 0 ? 0 : (n > kMessageLineCount ? kMessageLineCount : n);
}

// Line `at` leaves; the later lines move up with their times.
void RemoveLine(Game& game, int32_t at, int32_t count) {
  for (int32_t k = at; k + 1 < count; ++k) {
    std::memcpy(game.messageLines[k], game.messageLines[k + 1], kMessageLineSize);
    game.messageStamps[k] = game.messageStamps[k + 1];
  }
  std::memset(game.messageLines[count - 1], 0, kMessageLineSize);
  game.messageCount = static_cast<int8_t>(count - 1);
}

void ExpireMessages(Game& game) {
  int32_t count = LinesInUse(game);
  for (int32_t k = 0; k < count;) {
    // A line exactly kMessageLifetime old stays: stamped 1.0, it survives at 1.25 and goes at the
    // first later time. After a removal k stands still, because the next line has moved into its
    // place.
    if (game.messageStamps[k] + kMessageLifetime < GameTime) {
      RemoveLine(game, k, count--);
    } else {
      ++k;
    }
  }
}

void DrawMessageLines(const Game& game, HDC dc) {
  const float sx = ScreenWidth / kMessageGridWidth, sy = ScreenHeight / kMessageGridHeight;
  platform::SetTextColor(dc, kMessageColour);
  platform::SetBkMode(dc, platform::TRANSPARENT);
  platform::SelectObject(dc, platform::GetStockObject(platform::SYSTEM_FONT));
  const int32_t count = LinesInUse(game);
  for (int32_t k = 0; k < count; ++k) {
    const char* line = game.messageLines[count - 1 - k];
    const int x = static_cast<int>(kMessageLeft * sx);
    const int y = static_cast<int>(kMessageBottom * sy - kMessageLineStep * sy * static_cast<float>(k));
    platform::TextOut(dc, x, y, line, static_cast<int>(strnlen(line, kMessageLineSize - 1)));
  }
  if (game.paused != 0) {
    platform::TextOut(dc, static_cast<int>(kPauseTextX * ScreenWidth), static_cast<int>(kPauseTextY * ScreenHeight),
                      kPauseText, kPauseTextLength);
  }
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The pre-lit, unlit white material of the pointer.
MaterialRecord PointerMaterial() {
  MaterialRecord record{};
  record.material.size = kRenderMaterialSize;
  record.material.diffuse[0] = record.material.diffuse[1] = record.material.diffuse[2] = 255.0f;
  record.material.emissive[0] = record.material.emissive[1] = record.material.emissive[2] = 255.0f;
  return record;
}

LitVertex PointerVertex(const Vec3& p, float u, float v) {
  return LitVertex{p, 0, kMessageColour, 0, u, v};
}

}  // namespace

void Game::AddMessage(const char* format, ...) {
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(MessageText, sizeof MessageText, format, args);
  va_end(args);
  int32_t count = LinesInUse(*this);
  // A full list gives up its oldest line before the new one is written, so the index below stays
  // inside the arrays.
  if (count == kMessageLineCount) {
    RemoveLine(*this, 0, count);
    count = kMessageLineCount - 1;
  }
  // One trailing newline is dropped before the cut to the line size. An empty text still takes up
  // a line.
  size_t length = std::strlen(MessageText);
  if (length > 0 && MessageText[length - 1] == '\n') --length;
  if (length > kMessageLineSize - 1) length = kMessageLineSize - 1;
  // Clearing the whole slot first supplies the terminator, since the copy leaves at least the last
  // byte untouched.
  std::memset(messageLines[count], 0, kMessageLineSize);
  std::memcpy(messageLines[count], MessageText, length);
  messageStamps[count] = GameTime;
  messageCount = static_cast<int8_t>(count + 1);
}

void Game::DrawMessages() {
  RenderSurface* surface = gfxGetActiveSurf != nullptr ? gfxGetActiveSurf() : nullptr;
  HDC dc = nullptr;
  if (surface != nullptr && surface->GetDC(&dc) == kSurfaceOk && dc != nullptr) {
    DrawMessageLines(*this, dc);
    surface->ReleaseDC(dc);
  }
  // Expiry runs after drawing, so a line that outlived its time between two frames is still
  // painted once. It also runs when no surface could be drawn on.
  ExpireMessages(*this);
}

void Game::Pause() {
  UpdateSounds(kPauseSoundFade);
  UpdateSounds(kPauseSoundFade);
  paused = 1;
}

void Game::Resume() {
  if (TheInput != nullptr) TheInput->ReleaseShiftKeys();
  paused = 0;
  // Takes a fresh stamp, so that time measured from tickStamp starts at the resume and leaves out
  // the pause.
  ReadTimestamp(&tickStamp);
}

void Game::DrawSelectedGroup() {
  if (!IsSquadNumber(selectedSquad) || groupLists.Size(selectedSquad) == 0) return;
  // The squad number doubles as the entity id of its flag; a flag destroyed during this tick gives
  // null and no pointer.
  const Entity* flag = ObjectById(static_cast<uint32_t>(selectedSquad));
  if (flag == nullptr) return;
  const Vec3 f = EntityPosition(*flag);
  Vec3 origin;
  const Vec3 d = MouseRay(static_cast<int32_t>(kPointerScreenX * ScreenWidth),
                          static_cast<int32_t>(kPointerScreenY * ScreenHeight), origin);
  const Vec3 q(origin.x + kPointerDistance * d.x, origin.y + kPointerDistance * d.y, origin.z + kPointerDistance * d.z);
  const Vec3 n = Vec3Normalized(Vec3(f.x - q.x, f.y - q.y, f.z - q.z));
  Vec3 r, u;
  // r is square to both the ray and the flag's direction, and u = d x r points away from the flag,
  // hence the minus at the apex. With d = (0,0,1) and n = (1,0,0), r is (0,1,0) and u is (-1,0,0),
  // so the apex lies at q + (2,0,0).
  Vec3Cross(r, d, n);
  Vec3Normalize(r, r);
  Vec3Cross(u, d, r);
  Vec3Normalize(u, u);
  // A flag on the ray itself, or no ray, gives no direction to point in.
  if (!Finite(r) || !Finite(u) || !Finite(q)) return;
  const LitVertex fan[3] = {
      PointerVertex(Vec3(q.x - kPointerLength * u.x, q.y - kPointerLength * u.y, q.z - kPointerLength * u.z), 0.0f, 0.6f),
      PointerVertex(Vec3(q.x - kPointerHalfWidth * r.x, q.y - kPointerHalfWidth * r.y, q.z - kPointerHalfWidth * r.z),
                    0.6f, 0.6f),
      PointerVertex(Vec3(q.x + kPointerHalfWidth * r.x, q.y + kPointerHalfWidth * r.y, q.z + kPointerHalfWidth * r.z),
                    0.0f, 0.6f),
  };
  const MaterialRecord material = PointerMaterial();
  Matrix4 world;
  MatrixIdentity(world);
  if (TheEarth != nullptr) world = TheEarth->WorldMatrix;
  gfxfakeSetMaterial(&material);
  gfxfakeSetAsCurrent(kPointerTexture);
  gfxfakeSetWorldMatrix(&world);
  gfxfakeTriangleFanD3DL(fan, 3, 0);
}

void Game::AnimateWater() {
  if (TheEffects == nullptr) return;
  const int32_t bpp = gfxGetTextureBPP(kWaterTextureName);
  const bool palette = bpp == kTexturePalette;
  if (!palette && bpp != kTexture555 && bpp != kTexture565) return;
  // Both 16-bit forms are animated and staged as 555, even when the texture itself is 565; only
  // the palette form takes the direct path.
  const int32_t format = palette ? kTexturePalette : kTexture555;
  bool staged = false;
  for (int32_t k = 0; k < kWaterEffectCount; ++k) {
    const int32_t effect = waterEffects[k];
    if (effect == kNoWaterEffect) continue;
    TheEffects->AnimateEffect(effect);
    TheEffects->Swap(effect, format);
    const void* image = TheEffects->GetImage(effect, format);
    if (image == nullptr) continue;
    if (palette) {
      gfxWriteTexture(kWaterTextureName, static_cast<const uint8_t*>(image), waterRects[k], kWaterPaletteRowLength);
    } else {
      // The blit stands left of the ||, so it runs for each effect; with staged first, one success
      // would skip all later rectangles.
      staged = BlitEffectRect(WaterStaging, kWaterTextureSide, image, waterRects[k], format) || staged;
    }
  }
  if (staged) gfxWriteTextureRGB(kWaterTextureName, WaterStaging, kWaterTextureSide, kWaterTextureSide);
}
