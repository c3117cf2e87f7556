// ZipWriter: makes the ZIP archives (*.pak of the graphics folder, the
// patcher's payload) through libzip, for the tests and the content builder.
//
// Entries are written in the order they are added, deflated; an entry may be
// encrypted with the traditional PKWARE method under the writer's password.
// Folder entries end with a slash. Names are stored as the bytes given (code
// page 1251), never re-encoded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ZipWriter {
 public:
  explicit ZipWriter(std::string password = {}) : password_(std::move(password)) {}

  void AddFolder(std::string name);
  void AddFile(std::string name, std::string_view bytes, bool encrypt = false);
  // Stored without compression (for entries that must keep their exact size on disk).
  void AddStoredFile(std::string name, std::string_view bytes);
  // An entry made on a Unix system, with its type and permission bits
  // (S_IFREG | 0755, S_IFDIR | 0755, S_IFLNK | 0777 ...); a name ending in "/"
  // is a folder entry.
  void AddEntryWithMode(std::string name, std::string_view bytes, uint32_t mode);

  bool Write(const std::string& path, std::string* error = nullptr) const;
  // The archive's bytes (written through a temporary file); empty on failure.
  std::string Bytes(std::string* error = nullptr) const;

 private:
  struct Entry {
    std::string name;
    std::string bytes;
    bool folder = false;
    bool encrypt = false;
    bool store = false;
    uint32_t mode = 0;  // 0: no Unix attributes
  };
  std::vector<Entry> entries_;
  std::string password_;
};

// Sets and clears bits of the general-purpose flags of every entry, in its
// local header and in the central directory, of an archive held in memory;
// false (bytes unchanged) when the archive's directory cannot be walked.
// The writer uses it on its own output; tests use it to make damaged archives.
bool SetZipEntryFlags(std::string& archive, uint16_t set, uint16_t clear);

// Every file and folder below folder, in name order, with a folder entry for
// each folder; disk names (UTF-8) become code page 1251. With a password,
// every file is encrypted.
bool ZipFolder(const std::string& folder, ZipWriter& writer, bool encrypt, std::string& error);
