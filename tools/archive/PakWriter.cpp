/*
 * Collects an archive in memory as one record buffer for each section and joins the buffers only
 * when Bytes or Write asks for them. Sections, folders and items come down to AppendRecord, which
 * adds a fixed-size record and its data to the last section begun, so BeginSection has to come
 * before any folder or item. depth_ carries the current nesting into the records' levels, and the
 * first failure stays in error_ and blocks later additions. PackFolder drives these calls from a
 * directory on disk, with PackTree recursing below each section.
 */
#include "tools/archive/PakWriter.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "Common/DataMgr/PakFormat.h"
#include "platform/atomic_file.h"
#include "platform/cp1251.h"
#include "platform/files.h"
#include "tools/archive/FolderEntries.h"
#include "tools/archive/LzssEncoder.h"

// Keeps the first reason and returns false, so callers can refuse and leave in one statement;
// later refusals do not overwrite it.
bool PakWriter::Refuse(std::string why) {
  if (error_.empty()) error_ = std::move(why);
  return false;
}

// Also the gate that stops the writer: once an error is kept, every call that checks a name fails
// here before it changes anything.
bool PakWriter::CheckName(std::string_view name) {
  if (!error_.empty()) return false;
  if (name.empty() || name.size() >= kPakNameSize) return Refuse("name '" + std::string(name) + "' is not 1 to 29 characters");
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return Refuse("name '" + std::string(name) + "' holds a backslash or a zero");
  return true;
}

bool PakWriter::AppendRecord(std::string_view name, int8_t kind, uint8_t levelAndPacking, const uint8_t* data,
                             size_t size, const uint8_t* prefix, size_t prefixSize) {
  if (sections_.empty() || sections_.back().empty) return Refuse("record '" + std::string(name) + "' outside a section");
  // Summed in 64 bits so that an oversized record is caught by the next line and does not wrap in
  // the 32-bit size field. The size counts the record itself, the prefix and the data.
  const uint64_t recordSize = uint64_t(kPakRecordSize) + prefixSize + size;
  if (recordSize > UINT32_MAX) return Refuse("item '" + std::string(name) + "' is too large");
  PakRecord record{};
  // The record starts zeroed and at most kPakNameSize - 1 bytes are copied. The cut matters for
  // AddRawRecord, which does not go through CheckName.
  std::memcpy(record.name, name.data(), std::min(name.size(), kPakNameSize - 1));
  record.kind = kind;
  record.levelAndPacking = levelAndPacking;
  record.size = static_cast<uint32_t>(recordSize);
  std::vector<uint8_t>& out = sections_.back().records;
  const auto* head = reinterpret_cast<const uint8_t*>(&record);
  out.insert(out.end(), head, head + sizeof record);
  if (prefixSize) out.insert(out.end(), prefix, prefix + prefixSize);
  if (size) out.insert(out.end(), data, data + size);
  return true;
}

bool PakWriter::BeginSection(std::string_view name) {
  if (!CheckName(name)) return false;
  if (sections_.size() >= kPakMaxSections) return Refuse("more than 100 sections");
  // The section is pushed first because AppendRecord writes into sections_.back(). Resetting
  // depth_ drops any folder still open in the section before.
  sections_.push_back({std::string(name), {}, false});
  depth_ = 0;
  return AppendRecord(name, 0, 0, nullptr, 0, nullptr, 0);
}

bool PakWriter::AddEmptySection(std::string_view name) {
  if (!CheckName(name)) return false;
  if (sections_.size() >= kPakMaxSections) return Refuse("more than 100 sections");
  sections_.push_back({std::string(name), {}, true});
  return true;
}

bool PakWriter::BeginFolder(std::string_view name) {
  if (!CheckName(name)) return false;
  if (depth_ + 1 > kPakLevelMask) return Refuse("folders nested deeper than 127");
  // The folder's record takes the level of its siblings, and depth_ rises only once it is written:
  // a folder in the section root has level 1 and the items inside it level 2.
  if (!AppendRecord(name, 0, static_cast<uint8_t>(depth_ + 1), nullptr, 0, nullptr, 0)) return false;
  ++depth_;
  return true;
}

// Adds no record. The end of a folder shows only in the lower level of whatever record follows.
bool PakWriter::EndFolder() {
  if (depth_ == 0) return Refuse("EndFolder without a folder");
  --depth_;
  return true;
}

bool PakWriter::AddItem(std::string_view name, const void* data, size_t size, PakPacking packing) {
  if (!CheckName(name)) return false;
  if (size > kPakMaxItemBytes) return Refuse("item '" + std::string(name) + "' is larger than the reader takes");
  const auto* bytes = static_cast<const uint8_t*>(data);
  const auto level = static_cast<uint8_t>(depth_ + 1);
  if (packing != PakPacking::Plain) {
    std::vector<uint8_t> packed = LzssEncode(bytes, size);
    // The 4 bytes are the length prefix stored before packed data. With Smaller, 100 bytes that
    // pack to 95 are stored packed (99 < 100), but at 96 nothing is saved and they stay plain.
    // Packed skips the comparison.
    if (packing == PakPacking::Packed || packed.size() + 4 < size) {
      const uint32_t length = static_cast<uint32_t>(size);
      uint8_t prefix[4];
      std::memcpy(prefix, &length, 4);
      return AppendRecord(name, kPakItemKind, level | kPakPackedBit, packed.data(), packed.size(), prefix, 4);
    }
  }
  return AppendRecord(name, kPakItemKind, level, bytes, size, nullptr, 0);
}

// Takes the level from the caller and leaves depth_ alone; the data is stored as given, so a set
// packed bit neither compresses it nor adds a length prefix.
bool PakWriter::AddRawRecord(std::string_view name, int8_t kind, uint8_t level, bool packed, const void* data,
                             size_t size) {
  if (!error_.empty()) return false;
  return AppendRecord(name, kind, static_cast<uint8_t>((level & kPakLevelMask) | (packed ? kPakPackedBit : 0)),
                      static_cast<const uint8_t*>(data), size, nullptr, 0);
}

std::vector<uint8_t> PakWriter::Bytes() const {
  if (!error_.empty()) return {};
  PakHeader header{};
  std::memcpy(header.reserved, "OSTREL PAK", 10);
  header.sectionCount = static_cast<uint32_t>(sections_.size());
  // Room for the header and the whole section table is made first, so out.size() is already the
  // file offset of the next section's records.
  std::vector<uint8_t> out(sizeof header + sections_.size() * sizeof(PakSectionEntry));
  std::memcpy(out.data(), &header, sizeof header);
  for (size_t s = 0; s < sections_.size(); ++s) {
    PakSectionEntry entry{};
    std::memcpy(entry.name, sections_[s].name.data(), sections_[s].name.size());
    entry.offset = sections_[s].empty ? 0 : static_cast<uint32_t>(out.size());
    std::memcpy(out.data() + sizeof header + s * sizeof entry, &entry, sizeof entry);
    out.insert(out.end(), sections_[s].records.begin(), sections_[s].records.end());
  }
  return out;
}

bool PakWriter::Write(const std::string& path) const {
  if (!error_.empty()) return false;
  const std::vector<uint8_t> bytes = Bytes();
  // Section offsets are 32-bit fields, so a longer archive is not written.
  if (bytes.size() > UINT32_MAX) return false;
  return platform::WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()));
}

// ---- packing a folder ----

namespace {

bool ReadFile(const std::string& path, std::string& bytes) { return platform::ReadWholeFile(path, bytes); }

// A folder's files come before its sub-folders, as the game's archives have them.
std::vector<std::string> FilesThenFolders(const std::string& folder) {
  std::vector<std::string> names = SortedEntries(folder);
  // The partition is stable, so both groups keep their name order: a/, b.txt, c.txt becomes b.txt,
  // c.txt, a/.
  std::stable_partition(names.begin(), names.end(), [&](const std::string& n) { return !platform::IsDirectory(folder + "/" + n); });
  return names;
}

bool PackTree(const std::string& folder, PakWriter& writer, PakPacking packing, std::string& error) {
  for (const std::string& name : FilesThenFolders(folder)) {
    const std::string path = folder + "/" + name;
    const std::string stored = platform::Utf8ToCp1251(name);
    if (platform::IsDirectory(path)) {
      // The chain stops at the first failure, and the break leads to the shared exit below, which
      // takes over the writer's error unless a deeper call has already set one.
      if (!writer.BeginFolder(stored) || !PackTree(path, writer, packing, error) || !writer.EndFolder()) break;
      continue;
    }
    std::string bytes;
    if (!ReadFile(path, bytes)) {
      error = "cannot read " + path;
      return false;
    }
    if (!writer.AddItem(stored, bytes, packing)) break;
  }
  if (!writer.Ok() && error.empty()) error = writer.Error();
  return writer.Ok() && error.empty();
}

}  // namespace

// error must be empty on entry, since PackTree takes any text in it as a failure. Sections packed
// before a failure stay in the writer.
bool PackFolder(const std::string& folder, PakWriter& writer, PakPacking packing, std::string& error) {
  if (!platform::IsDirectory(folder)) {
    error = folder + " is not a folder";
    return false;
  }
  for (const std::string& name : SortedEntries(folder)) {
    const std::string path = folder + "/" + name;
    if (!platform::IsDirectory(path)) {
      error = path + ": files must lie in a section folder";
      return false;
    }
    if (!writer.BeginSection(platform::Utf8ToCp1251(name)) || !PackTree(path, writer, packing, error)) {
      if (error.empty()) error = writer.Error();
      return false;
    }
  }
  return true;
}
