/*
 * Reads a named image from the drive space into short-lived buffers and hands it to the render
 * component, trying an owner's mip set before its single image.
 */
#include "core/components/Texture.h"

#include <cstdio>

#include "Common/DataMgr/VirtualDrive.h"
#include "core/components/EntryPoints.h"
#include "core/services/Memory.h"
#include "core/shell/ShellValues.h"

namespace {

struct Item {
  void* data = nullptr;
  uint32_t length = 0;
  // Frees a half-loaded mip set too. Pass an Item by reference: a copy would free the buffer
  // twice.
  ~Item() { MemFree(data); }
};

// Loads the item from one section ("<owner>\textures" and the folder).
bool LoadFrom(const char* owner, const char* folder, const char* name, Item& item) {
  // Owner common with folder \128 gives common\textures\128, 19 of at most 95 characters.
  char section[kTextureSectionSize];
  std::snprintf(section, sizeof section, "%s\\textures%s", owner, folder);
  TheDriveSpace->SetSection(section);
  item.data = TheDriveSpace->Load(name, item.length);
  return item.data != nullptr;
}

// The full, 128 and 64 images, stopping at the first that is missing.
bool LoadMipSet(const char* owner, const char* name) {
  Item full, half, quarter;
  if (!LoadFrom(owner, "", name, full) || !LoadFrom(owner, "\\128", name, half) ||
      !LoadFrom(owner, "\\64", name, quarter))
    return false;
  // A refusal counts like a missing image: LoadSingle then reads the full image again.
  return gfxLoadMipMap(name, full.data, full.length, half.data, half.length, quarter.data, quarter.length) != 0;
}

bool LoadSingle(const char* owner, const char* name) {
  Item image;
  return LoadFrom(owner, "", name, image) && gfxLoadTexture(image.data, image.length, name) != 0;
}

}  // namespace

int32_t LoadTexture(const char* name) {
  if (!name || !*name) return -1;
  // Tested before any load, as the helpers call these pointers unchecked.
  if (!gfxGetTextureBPP || !gfxLoadMipMap || !gfxLoadTexture) return 0;
  if (gfxGetTextureBPP(name) != 0) return 1;
  if (!TheDriveSpace) return 0;
  for (const char* owner : {static_cast<const char*>(MissionName), kCommonTextureOwner})
    if (LoadMipSet(owner, name) || LoadSingle(owner, name)) return 1;
  return 0;
}
