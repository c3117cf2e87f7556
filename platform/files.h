// The one resolver for every file name that comes from data.
//
// Names in the game's data are Windows names: backslashes, any letter case,
// sometimes a leading ".\". The resolver turns such a name into a path under a
// root folder: backslashes become slashes, each component is matched against
// the folder's entries without regard to case (an exact match wins), and the
// result never leaves the root. "..", absolute names and drive letters are
// refused. Components that do not exist yet keep the case they were given, so
// a resolved name can also be used to create a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The game folder: the current folder when the program started, unless set.
const std::string& GameFolder();
void SetGameFolder(std::string folder);

// Resolves a data name under root; nullopt when the name is refused.
// An empty name resolves to the root itself.
std::optional<std::string> ResolvePath(std::string_view root, std::string_view name);

// ResolvePath under the game folder.
std::optional<std::string> ResolveGamePath(std::string_view name);

// True when the name would be refused (for callers that want the reason only).
bool IsRefusedName(std::string_view name);

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);

}  // namespace platform
