// Where the entries of a payload go: every entry name is resolved under the
// game folder by the platform's resolver (platform/files.h) before anything
// is written, and the whole payload is refused when one name could leave the
// folder or one entry is not a plain file or folder. Components match the
// folder's existing entries in any case ("Maps/x.so" goes into "maps"); no
// symbolic link on the way is followed. Nothing here writes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "patcher/Archive.h"

namespace patcher {

// The path of an entry under the game folder; nullopt for an empty name, an
// absolute one, one with a ".." component or a drive letter (backslashes
// count as separators), one naming the folder itself, and one whose way
// passes through (or ends on) a symbolic link.
std::optional<std::string> ResolveEntryPath(const std::string& gameFolder, const std::string& name);

// What stands in the way of installing a file at path, in a few words, or
// null when nothing does: its place must be free or hold a plain file.
const char* PlaceProblem(const std::string& path);

// True when every entry may be installed: each name resolves, each entry is
// a plain file or folder, and none declares more than kMaxEntryBytes. The
// first entry that may not is reported (platform/write_file.h).
bool PayloadEntriesAllowed(const std::string& gameFolder, const std::vector<ArchiveEntry>& entries);

}  // namespace patcher
