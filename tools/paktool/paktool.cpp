// paktool: packs a folder into our own archive (or a ZIP archive), lists an
// archive of either kind, and extracts one item to standard output. The
// usage is in docs/formats.md.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Common/DataMgr/ResourcePaks.h"
#include "Common/DataMgr/VirtualDrive.h"
#include "Common/DataMgr/ZipArchive.h"
#include "core/services/Log.h"
#include "core/services/Memory.h"
#include "platform/cp1251.h"
#include "platform/files.h"
#include "tools/archive/PakWriter.h"
#include "tools/archive/ZipWriter.h"

namespace {

const char kUsage[] =
    "usage: paktool pack <folder> <archive> [--plain]\n"
    "       paktool zip <folder> <archive> [--password <text>]\n"
    "       paktool list <archive>\n"
    "       paktool extract <archive> <item> [--password <text>]\n";

// Shared by the ZIP writer and the extraction callback; main replaces it while reading the
// arguments, before a command runs.
std::string gPassword = kDefaultArchivePassword;

// Goes to standard error because extract writes the item's bytes to standard output, where a log
// line would corrupt them.
void LogToStderr(const char* line) { std::fputs(platform::Cp1251ToUtf8(line).c_str(), stderr); }

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// Returns the exit status, so a command can report and leave in one statement; 1 means a failed
// command and 2, from Usage, a wrong command line.
int Fail(const std::string& why) {
  std::fprintf(stderr, "paktool: %s\n", why.c_str());
  return 1;
}

// Name in the archive as the game writes it (code page 1251); shown as UTF-8.
std::string Shown(const std::string& name) { return platform::Cp1251ToUtf8(name); }

// A file that cannot be opened or has fewer than two bytes counts as not a ZIP, so the caller goes
// on to the pak reader and reports the failure from there.
bool IsZip(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char magic[2] = {};
  const bool zip = std::fread(magic, 1, 2, f) == 2 && magic[0] == 'P' && magic[1] == 'K';
  std::fclose(f);
  return zip;
}

// The reader takes data names under the game folder: the archive's folder becomes it.
bool OpenPak(const std::string& path, PakFile& pak) {
  const size_t slash = path.rfind('/');
  // A slash at position 0 is kept as the folder itself: "/a.pak" gives "/", while "dir/a.pak"
  // gives "dir".
  if (slash != std::string::npos) platform::SetGameFolder(path.substr(0, slash ? slash : 1));
  else {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) platform::SetGameFolder(cwd);
  }
  // Only the part after the last slash is passed on, since the folder part has just become the
  // game folder.
  return pak.pak_init(slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1);
}

int Pack(const std::string& folder, const std::string& archive, bool plain) {
  PakWriter writer;
  std::string error;
  if (!PackFolder(folder, writer, plain ? PakPacking::Plain : PakPacking::Smaller, error)) return Fail(error);
  if (!writer.Write(archive)) return Fail("cannot write " + archive);
  return 0;
}

int Zip(const std::string& folder, const std::string& archive, bool encrypt) {
  ZipWriter writer(gPassword);
  std::string error;
  // The archive is written only when the whole folder was taken in; either step leaves its reason
  // in the same error text.
  if (!ZipFolder(folder, writer, encrypt, error) || !writer.Write(archive, &error)) return Fail(error);
  return 0;
}

void PrintZipEntry(const ZipEntryInfo& info) {
  const std::string name = info.name;
  // The trailing slash is tested first, so a folder entry shows "d" even if it is marked
  // encrypted.
  const char* kind = !name.empty() && name.back() == '/' ? "d" : info.encrypted ? "e" : "f";
  std::printf("%s %10llu %s\n", kind, static_cast<unsigned long long>(info.size), Shown(name).c_str());
}

int List(const std::string& archive) {
  if (IsZip(archive)) {
    ZipArchive zip;
    if (!zip.Open(archive)) return Fail("cannot open " + archive);
    ZipCallbacks callbacks;
    callbacks.entry = PrintZipEntry;
    zip.List(callbacks);
    return 0;
  }
  PakFile pak;
  if (!OpenPak(archive, pak)) return Fail("cannot open " + archive);
  for (const PakListEntry& entry : pak.List()) {
    const char* kind = !entry.item ? "d" : entry.packed ? "z" : "f";
    // The entry's size includes kPakRecordSize, which is taken off so that the record is not
    // counted in the listed figure.
    std::printf("%s %10lu %s\n", kind, static_cast<unsigned long>(entry.size - kPakRecordSize),
                Shown(entry.path).c_str());
  }
  return 0;
}

// Called back by the ZIP reader; a password longer than size - 1 characters is cut, and the buffer
// is still terminated.
int Password(char* buffer, int size, const char*, const char*) {
  std::snprintf(buffer, static_cast<size_t>(size), "%s", gPassword.c_str());
  return 0;
}

// An empty item succeeds without calling fwrite, so its data pointer does not matter.
bool WriteOut(const void* data, size_t size) { return size == 0 || std::fwrite(data, 1, size, stdout) == size; }

// The item is taken by value because the pak branch rewrites its slashes in place.
int Extract(const std::string& archive, std::string item) {
  if (IsZip(archive)) {
    ZipArchive zip;
    if (!zip.Open(archive)) return Fail("cannot open " + archive);
    ZipCallbacks callbacks;
    callbacks.password = Password;
    ZipMemoryBuffer buffer;
    if (zip.Extract(platform::Utf8ToCp1251(item), callbacks, buffer) != ZipResult::Ok)
      return Fail("cannot extract " + item);
    const bool written = WriteOut(buffer.data, buffer.length);
    // The extracted buffer is ours to free, and it is freed before the result is looked at, so a
    // failed write releases it too.
    MemFree(buffer.data);
    return written ? 0 : Fail("cannot write the item");
  }
  // Pak items are looked up with backslashes: "a/b.txt" becomes "a\b.txt". Doing this on the UTF-8
  // text is sound, as no byte of a multi-byte character equals '/'.
  for (char& c : item)
    if (c == '/') c = '\\';
  PakFile pak;
  if (!OpenPak(archive, pak)) return Fail("cannot open " + archive);
  uint32_t length = 0;
  void* data = pak.pak_load(platform::Utf8ToCp1251(item).c_str(), &length);
  if (!data) return Fail("no item " + item);
  const bool written = WriteOut(data, length);
  MemFree(data);
  return written ? 0 : Fail("cannot write the item");
}

}  // namespace

int main(int argc, char** argv) {
  LogConsoleHook = LogToStderr;
  CoreLinked = 1;  // no start-up log window in a tool
  std::vector<std::string> args;
  bool plain = false, encrypt = false;
  for (int i = 1; i < argc; ++i) {
    // Options may stand anywhere on the line. A final "--password" with no text after it becomes a
    // plain argument, so "extract a.zip x --password" has four arguments and ends in the usage
    // text.
    if (!std::strcmp(argv[i], "--plain")) plain = true;
    else if (!std::strcmp(argv[i], "--password") && i + 1 < argc) {
      gPassword = argv[++i];
      encrypt = true;
    } else args.emplace_back(argv[i]);
  }
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  if (command == "pack" && args.size() == 3) return Pack(args[1], args[2], plain);
  if (command == "zip" && args.size() == 3) return Zip(args[1], args[2], encrypt);
  if (command == "list" && args.size() == 2) return List(args[1]);
  if (command == "extract" && args.size() == 3) return Extract(args[1], args[2]);
  return Usage();
}
