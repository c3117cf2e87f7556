// ZipArchive: what the resource layer asks of a ZIP library, over libzip:
// list the entry names of an archive, extract one named entry into a memory
// block, ask a callback for the password of an encrypted entry. Nothing is
// written to disk; the only line logged is for an entry encrypted by a method
// the adapter cannot read, which is refused. Entry names are the stored bytes
// (code page 1251 in our archives, never re-encoded); a name is found exactly
// first, then without regard to case.
// An entry larger than the cap is refused before anything is unpacked, and a
// stream that yields other bytes than its header declares fails. The path of
// an archive is already resolved by the caller (the graphics folder is a
// trusted root). Extracted blocks come from MemAlloc.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>

struct zip;

// The listing message for one entry.
struct ZipEntryInfo {
  const char* name = nullptr;
  uint64_t size = 0;
  uint64_t compressedSize = 0;
  int ratio = 0;  // saved space in percent
  time_t modified = 0;
  uint16_t method = 0;
  uint32_t crc = 0;
  bool encrypted = false;
};

// The callback record; either callback may be null.
struct ZipCallbacks {
  // Copies the password into buffer (at most size bytes, terminator included);
  // 0 means a password was entered.
  int (*password)(char* buffer, int size, const char* prompt, const char* entry) = nullptr;
  void (*entry)(const ZipEntryInfo& info) = nullptr;
};

// The memory buffer an extraction fills: a MemAlloc block, null when empty.
struct ZipMemoryBuffer {
  uint64_t length = 0;
  uint8_t* data = nullptr;
};

enum class ZipResult { Ok, NoArchive, NoEntry, TooLarge, Failed };

// No entry the game reads comes near this; a larger one is a ZIP bomb.
inline constexpr uint64_t kZipMaxEntryBytes = 64u << 20;
inline constexpr int kZipPasswordSize = 256;

class ZipArchive {
 public:
  ZipArchive() = default;
  ~ZipArchive() { Close(); }
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // False when the archive cannot be opened; why (when given) then tells
  // the ZIP library's reason.
  bool Open(const std::string& path, std::string* why = nullptr);
  void Close();
  bool IsOpen() const { return zip_ != nullptr; }

  // Calls callbacks.entry once per entry, in the archive's order; the count.
  size_t List(const ZipCallbacks& callbacks) const;
  // Unpacks the entry into out (freed by the caller with MemFree); out stays
  // empty on failure and for an entry of length 0. When an entry of the
  // archive cannot be read (Failed), why (when given) tells the reason.
  ZipResult Extract(std::string_view entry, const ZipCallbacks& callbacks, ZipMemoryBuffer& out,
                    uint64_t cap = kZipMaxEntryBytes, std::string* why = nullptr) const;

 private:
  bool Locate(std::string_view entry, uint64_t& index) const;

  struct zip* zip_ = nullptr;
  std::unordered_map<std::string, uint64_t> exact_;
  std::unordered_map<std::string, uint64_t> folded_;
};

// One-shot forms that open the archive, do one job and close it.
size_t ZipListEntries(const std::string& archive, const ZipCallbacks& callbacks);
ZipResult ZipUnzipToMemory(const std::string& archive, std::string_view entry, const ZipCallbacks& callbacks,
                           ZipMemoryBuffer& out);
