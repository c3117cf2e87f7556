/*
 * Lists the entries of a zip archive through libzip and unpacks single entries to memory or to a
 * staged file. Both unpacking routes open the archive read-only, let OpenFileEntry refuse what may
 * not be extracted, and then run Stream, which checks length and CRC while a sink takes the bytes.
 * StageEntry stops short of replacing the target; ExtractToFile adds that last step. Each call
 * opens its own archive handle, declared before the entry stream so that the stream is closed
 * first.
 */
#include "patcher/Archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "patcher/Payload.h"
#include "platform/profile.h"
#include "platform/write_file.h"

namespace patcher {
namespace {

constexpr size_t kStreamBlock = 1 << 16;
constexpr int kPasswordSize = 256;
constexpr uint32_t kPermissionBits = 0777;  // what is installed of a mode

// The archive is opened read-only, so there are no changes to save and it is discarded rather than
// closed with a write.
struct ZipCloser {
  void operator()(zip_t* zip) const { zip_discard(zip); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

struct EntryCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryStream = std::unique_ptr<zip_file_t, EntryCloser>;

// ZIP_CHECKCONS makes libzip run extra consistency checks, so an inconsistent archive fails here
// and not halfway through an extraction. The error code is dropped; callers only see a null
// handle.
Zip OpenArchive(const std::string& archive) {
  int error = 0;
  return Zip(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
}

// The process's file mode mask, as the kernel reports it (022 if it cannot say).
mode_t ProcessUmask() {
  // The umask call can only read the mask by setting it, which would briefly change it for other
  // threads; the status file gives it without that. If no line matches, 022 stands.
  FILE* status = std::fopen("/proc/self/status", "r");
  unsigned mask = 022;
  if (!status) return mask;
  char line[256];
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
  std::fclose(status);
  return static_cast<mode_t>(mask);
}

// Read where it is needed, so it lives in memory no longer than that.
std::string ArchivePassword() {
  return platform::GetProfileString(kSettingsSection, kPasswordKey, kDefaultArchivePassword, kSettingsFile);
}

// Needs st.name to be non-null, which both callers check first. The name is copied, so the entry
// outlives the archive handle.
ArchiveEntry Describe(zip_t* zip, zip_uint64_t index, const zip_stat_t& st) {
  ArchiveEntry entry;
  entry.name = st.name;
  entry.size = st.size;
  entry.crc = st.crc;
  entry.folder = !entry.name.empty() && entry.name.back() == '/';
  entry.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX) {
    // Unix archivers keep the file mode in the upper 16 bits: 0x81A40000 gives 0100644, a regular
    // file with mode 0644. A symbolic link, 0120777, has another type and clears plain; a mode
    // without type bits leaves plain true.
    const uint32_t mode = attributes >> 16;
    const uint32_t type = mode & S_IFMT;
    if (type) entry.plain = type == (entry.folder ? S_IFDIR : S_IFREG);
    entry.mode = mode & 07777;
  }
  return entry;
}

// The entry of this exact name, or -1.
zip_int64_t Locate(zip_t* zip, const std::string& entry) {
  return zip_name_locate(zip, entry.c_str(), ZIP_FL_ENC_RAW);
}

EntryStream OpenEntry(zip_t* zip, zip_uint64_t index, const ArchiveEntry& entry) {
  if (!entry.encrypted) return EntryStream(zip_fopen_index(zip, index, 0));
  char password[kPasswordSize] = {};
  SupplyPassword(password, sizeof password, "Enter password: ", entry.name.c_str());
  EntryStream stream(zip_fopen_index_encrypted(zip, index, 0, password));
  // Wiped whether or not the entry opened. A plain memset on a buffer about to go out of scope
  // could be optimised away.
  explicit_bzero(password, sizeof password);
  return stream;
}

// Opens an entry that may be extracted: a plain file of at most the cap.
EntryStream OpenFileEntry(zip_t* zip, const std::string& name, ArchiveEntry* entry) {
  const zip_int64_t index = Locate(zip, name);
  zip_stat_t st;
  // Size and CRC must both be present, because Stream has nothing else to check the unpacked bytes
  // against.
  if (index < 0 || zip_stat_index(zip, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW, &st) != 0 || !st.name ||
      !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_CRC))
    return nullptr;
  *entry = Describe(zip, static_cast<zip_uint64_t>(index), st);
  // Tested before the entry is opened, so a refused entry never causes the password to be read. A
  // size of exactly kMaxEntryBytes still passes.
  if (entry->folder || !entry->plain || entry->size > kMaxEntryBytes) return nullptr;
  return OpenEntry(zip, static_cast<zip_uint64_t>(index), *entry);
}

// Reads the whole stream, handing each block to sink; true only when it
// gave exactly the declared length with the declared CRC.
template <typename Sink>
bool Stream(zip_file_t* file, const ArchiveEntry& entry, Sink sink) {
  std::vector<uint8_t> block(kStreamBlock);
  uint64_t done = 0;
  uint32_t crc = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(file, block.data(), block.size());
    if (n < 0) return false;
    if (n == 0) break;
    done += static_cast<uint64_t>(n);
    // Checked before the sink runs, so a sink never receives more than entry.size bytes in total.
    // ExtractToMemory relies on this, as its block is exactly that long.
    if (done > entry.size) return false;
    crc = Crc32(block.data(), static_cast<size_t>(n), crc);
    if (!sink(block.data(), static_cast<size_t>(n))) return false;
  }
  return done == entry.size && crc == entry.crc;
}

}  // namespace

std::vector<ArchiveEntry> DescribeArchive(const std::string& archive) {
  std::vector<ArchiveEntry> entries;
  Zip zip = OpenArchive(archive);
  if (!zip) return entries;
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || !st.name) {
      entries.clear();  // a damaged directory lists nothing at all
      return entries;
    }
    entries.push_back(Describe(zip.get(), static_cast<zip_uint64_t>(i), st));
  }
  return entries;
}

void ListArchive(const std::string& archive, std::vector<std::string>* names) {
  names->clear();
  // The descriptions are a temporary list that dies with the loop, so the names can be moved out
  // instead of copied.
  for (ArchiveEntry& entry : DescribeArchive(archive)) names->push_back(std::move(entry.name));
}

bool ExtractToMemory(const std::string& archive, const std::string& name, uint8_t** bytes, uint64_t* length) {
  *bytes = nullptr;
  *length = 0;
  Zip zip = OpenArchive(archive);
  if (!zip) return false;
  ArchiveEntry entry;
  EntryStream stream = OpenFileEntry(zip.get(), name, &entry);
  if (!stream) return false;
  // An empty entry keeps a null block. The copy below is then never reached, since Stream fails on
  // the first byte beyond length 0.
  uint8_t* block = entry.size ? static_cast<uint8_t*>(std::malloc(entry.size)) : nullptr;
  if (entry.size && !block) return false;
  uint64_t filled = 0;
  const bool read = Stream(stream.get(), entry, [&](const uint8_t* data, size_t size) {
    std::memcpy(block + filled, data, size);
    filled += size;
    return true;
  });
  if (!read) {
    std::free(block);
    return false;
  }
  *bytes = block;
  *length = entry.size;
  return true;
}

void FreeExtractBuffer(uint8_t* bytes) { std::free(bytes); }

std::unique_ptr<platform::FileReplacement> StageEntry(const std::string& archive, const std::string& name,
                                                      const std::string& target, const std::function<bool()>& goOn,
                                                      std::string* why) {
  // Lets the code below set a reason without testing why each time.
  std::string ignored;
  std::string& reason = why ? *why : ignored;
  reason.clear();
  Zip zip = OpenArchive(archive);
  if (!zip) {
    reason = "the payload cannot be read";
    return nullptr;
  }
  ArchiveEntry entry;
  EntryStream stream = OpenFileEntry(zip.get(), name, &entry);
  if (!stream) {
    reason = "its entry cannot be opened";
    return nullptr;
  }
  auto file = std::make_unique<platform::FileReplacement>(target, kTemporarySuffix);
  if (file->fd() < 0) {
    reason = std::string("no file can be made beside it: ") + std::strerror(errno);
    return nullptr;
  }
  // Stream only answers false, so these two flags tell a stop and a write error apart from a
  // length, CRC or read failure.
  bool stopped = false, writeFailed = false;
  const bool ok = Stream(stream.get(), entry, [&](const uint8_t* data, size_t size) {
    if (!file->Write(data, size)) {
      reason = std::string("it cannot be written: ") + std::strerror(errno);
      writeFailed = true;
      return false;
    }
    stopped = goOn && !goOn();
    return !stopped;
  });
  if (!ok) {
    if (stopped) reason = "the installation was stopped";
    else if (!writeFailed) reason = "its bytes differ from their declared length or check sum";
    return nullptr;
  }
  // An entry with 04777 under mask 022 becomes 0755: the setuid bit falls to kPermissionBits, the
  // group and other write bits to the mask.
  const uint32_t mode = (entry.mode ? entry.mode & kPermissionBits : kDefaultFileMode) & ~ProcessUmask();
  // fchmod ignores the process mask, which is why it was taken off by hand above. It needs the
  // open descriptor, so it comes before Finish.
  if (fchmod(file->fd(), mode) != 0 || !file->Finish()) {
    reason = std::string("it cannot be written: ") + std::strerror(errno);
    return nullptr;
  }
  return file;
}

bool ExtractToFile(const std::string& archive, const std::string& name, const std::string& target,
                   const std::function<bool()>& goOn) {
  std::unique_ptr<platform::FileReplacement> file = StageEntry(archive, name, target, goOn);
  return file && file->Commit();
}

int SupplyPassword(char* buffer, int size, const char* /*prompt*/, const char* /*entry*/) {
  if (!buffer || size <= 0) return 0;
  std::string password = ArchivePassword();
  // One byte is kept for the terminator: a 300 byte password in a 256 byte buffer is cut to 255
  // bytes.
  const size_t copied = std::min(password.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, password.data(), copied);
  buffer[copied] = '\0';
  // The local string is a second copy of the password and is wiped as well.
  explicit_bzero(password.data(), password.size());
  return 0;
}

}  // namespace patcher
