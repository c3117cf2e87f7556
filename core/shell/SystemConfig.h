// The game's configuration file, read and written with the profile functions
// from the current folder. Its sections: System32 (archives, components),
// SOUND (the sound settings) and GAME (the gameplay settings).
#pragma once

inline constexpr const char* kSystemConfigFile = ".\\system.cfg";
inline constexpr const char* kSystemSection = "System32";
