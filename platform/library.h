// Shared libraries: the render component and the mission libraries.
//
// The system names its libraries as Windows does ("render.dll",
// "maps/1805_1.dll"); LibraryFileName is the one place that turns such a name
// into our file name ("render.so"). Libraries load only from the game folder,
// by a path under it, never through the system search path.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// "x.dll" and "x" become "x.so"; a name already ending in ".so" is kept.
std::string LibraryFileName(std::string_view systemName);

using LibraryHandle = void*;

// Loads the library named by a system name under the game folder (all its
// symbols bound at once, none of them shared with other libraries). Null on
// failure, with the reason in error.
LibraryHandle OpenLibrary(std::string_view systemName, std::string* error = nullptr);
LibraryHandle OpenLibraryUnder(std::string_view root, std::string_view systemName, std::string* error = nullptr);

void* LibrarySymbol(LibraryHandle library, const char* name);
void CloseLibrary(LibraryHandle library);

}  // namespace platform
