/*
 * Turns a Windows-style library name into a file path under a given root and loads it with dlopen,
 * handing failures back as text; the caller owns the handle until CloseLibrary.
 */
#include "platform/library.h"

#include <dlfcn.h>

#include "platform/cp1251.h"
#include "platform/files.h"

namespace platform {
namespace {

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  // The size test must come first: with a shorter text the subtraction would wrap and substr would
  // throw.
  return text.size() >= tail.size() && Cp1251SameText(text.substr(text.size() - tail.size()), tail);
}

}  // namespace

std::string LibraryFileName(std::string_view systemName) {
  std::string name(systemName);
  if (EndsWithNoCase(name, ".so")) return name;
  if (EndsWithNoCase(name, ".dll")) name.resize(name.size() - 4);
  return name + ".so";
}

LibraryHandle OpenLibraryUnder(std::string_view root, std::string_view systemName, std::string* error) {
  auto path = ResolvePath(root, LibraryFileName(systemName));
  // An empty name has already become ".so" in the path, so systemName itself is tested.
  if (!path || systemName.empty()) {
    if (error) *error = "refused library name";
    return nullptr;
  }
  if (!FileExists(*path)) {
    if (error) *error = "no such file: " + *path;
    return nullptr;
  }
  // A path with a slash never goes through the search path.
  LibraryHandle handle = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle && error) {
    // dlerror clears its message when read, so it is called just once.
    const char* reason = dlerror();
    *error = reason ? reason : "dlopen failed";
  }
  return handle;
}

LibraryHandle OpenLibrary(std::string_view systemName, std::string* error) {
  return OpenLibraryUnder(GameFolder(), systemName, error);
}

void* LibrarySymbol(LibraryHandle library, const char* name) { return library ? dlsym(library, name) : nullptr; }

void CloseLibrary(LibraryHandle library) {
  if (library) dlclose(library);
}

}  // namespace platform
