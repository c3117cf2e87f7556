// The payload archive through libzip: the worker lists the entries of the
// archive it copied out of the program, and extracts them one at a time into
// memory or into a file. Entry names are the stored bytes (code page 1251),
// never re-encoded. A missing or damaged archive lists no entry. An entry
// larger than kMaxEntryBytes is refused before anything is unpacked, and a
// stream that ends with other bytes than its header declares (length or
// CRC) fails. Encrypted entries are opened with the archive password, a
// setting of patcher.cfg in the start folder that is never shown or written.
// Nothing here shows a message. No state is shared between calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class FileReplacement;
}

namespace patcher {

inline constexpr uint64_t kMaxEntryBytes = uint64_t{256} << 20;

// Where the archive password is set, and its value when it is not.
inline constexpr char kSettingsFile[] = "patcher.cfg";
inline constexpr char kSettingsSection[] = "Patcher";
inline constexpr char kPasswordKey[] = "archive_password";
inline constexpr char kDefaultArchivePassword[] = "quillmot";

// Mode of a file whose entry gives no permission bits.
inline constexpr uint32_t kDefaultFileMode = 0644;

struct ArchiveEntry {
  std::string name;
  uint64_t size = 0;   // as declared
  uint32_t crc = 0;    // as declared
  bool folder = false;  // the name ends in "/"
  // The entry's own type agrees with its name: a plain file, or a folder.
  // False for links, devices and the like (and a folder stored as a file).
  bool plain = true;
  uint32_t mode = 0;   // permission bits (07777) the entry carries; 0 when none
  bool encrypted = false;
};

// Every entry in archive order; empty when the archive is missing or damaged.
std::vector<ArchiveEntry> DescribeArchive(const std::string& archive);

// The names of all entries in archive order, folders with their "/".
void ListArchive(const std::string& archive, std::vector<std::string>* names);

// Unpacks one entry into a new block that the caller frees with
// FreeExtractBuffer; an entry of length 0 gives no block and length 0.
bool ExtractToMemory(const std::string& archive, const std::string& entry, uint8_t** bytes, uint64_t* length);
void FreeExtractBuffer(uint8_t* bytes);

// Unpacks one entry into a temporary file beside target, where it waits,
// closed, until the caller commits it (or drops it, which removes it): the
// bytes stream into it, are flushed to disk and checked against the declared
// length and CRC, and it is given the entry's permission bits
// (kDefaultFileMode when it carries none) less the process's file mode mask,
// never setuid, setgid or sticky. Null on any failure, or when goOn answers
// false between blocks; then nothing is left beside target, and why (when
// given) tells the failure in a few words.
std::unique_ptr<platform::FileReplacement> StageEntry(const std::string& archive, const std::string& entry,
                                                      const std::string& target,
                                                      const std::function<bool()>& goOn = {},
                                                      std::string* why = nullptr);

// Unpacks one entry into the file target without ever leaving it half
// written: StageEntry, then the file renamed over the target. On any
// failure the target stays as it was.
bool ExtractToFile(const std::string& archive, const std::string& entry, const std::string& target,
                   const std::function<bool()>& goOn = {});

// Copies the archive password into buffer (at most size bytes, the
// terminator included) and returns 0: a password was entered.
int SupplyPassword(char* buffer, int size, const char* prompt, const char* entry);

// The suffix of the temporary files beside the targets, before six random characters.
inline constexpr char kTemporarySuffix[] = ".patch-";

}  // namespace patcher
