// Screenshots: the composited frame as a Windows BMP file (24 bits, rows
// bottom first, each padded to 4 bytes), written whole or not at all.
#pragma once

#include <string>

#include "platform/surface.h"

namespace render {

std::string EncodeBmp(const platform::Surface& frame);
// False, with the reason in error, when the file cannot be written.
bool WriteBmp(const platform::Surface& frame, const char* path, std::string& error);

}  // namespace render
