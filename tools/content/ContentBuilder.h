// The content builder: generates a complete, playable installation of the
// game (the demo) from code, through the writers of every format the game
// reads. The same build makes the same bytes: nothing depends on the time,
// the machine or a random seed other than our own.
#pragma once

#include <string>

namespace tools::content {

// Writes every file of the installation below folder (created if needed);
// false with the reason in error when a file cannot be made. The mission
// libraries must be in its maps/ already: the mission files are theirs.
// The films under video/ are ostrel-film's (tools/film), which needs a display.
bool BuildDemo(const std::string& folder, std::string& error);

// The pieces, each writing its own files below folder.
bool WriteSystemConfig(const std::string& folder, std::string& error);
bool WriteInstallationKey(const std::string& folder, std::string& error);
bool WriteConsoleScripts(const std::string& folder, std::string& error);
bool WriteSounds(const std::string& folder, std::string& error);
bool WriteGraphicsArchive(const std::string& folder, std::string& error);
bool WriteMusic(const std::string& folder, std::string& error);
// data/common.pak: the glyph sheet font.tga, water.tga and effects.tga, the
// missions' textures and models (the libraries must be in maps/ already).
bool WriteCommonArchive(const std::string& folder, std::string& error);

}  // namespace tools::content
