/*
 * Finds and verifies the block of data that sits just before a fixed trailer at the end of a file.
 * LocatePayload owns the descriptor and hands it to Check, which goes from the cheap tests to the
 * costly one: file size, trailer magic, the recorded range, then a CRC-32 over the whole block.
 * EncodeTrailer writes the same byte layout that Check reads, so the two must change together.
 */
#include "patcher/Payload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <vector>

#include "patcher/FileIo.h"

namespace patcher {
namespace {

constexpr size_t kReadBlock = 1 << 16;

std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

// Starts at the highest byte, so the result does not depend on the host's byte order: the bytes 34
// 12 give 0x1234.
uint64_t ReadLittle(const unsigned char* bytes, int count) {
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

void AppendLittle(std::string& out, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

PayloadStatus Check(int fd, PayloadPlace* place) {
  struct stat st;
  if (fstat(fd, &st) != 0) return PayloadStatus::kUnreadable;
  const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
  if (fileSize < kTrailerSize) return PayloadStatus::kNoTrailer;
  unsigned char raw[kTrailerSize];
  if (!ReadAt(fd, fileSize - kTrailerSize, raw, kTrailerSize)) return PayloadStatus::kUnreadable;
  if (std::memcmp(raw, kPayloadMagic, sizeof kPayloadMagic) != 0) return PayloadStatus::kNoTrailer;
  const uint64_t offset = ReadLittle(raw + offsetof(PayloadTrailer, offset), 8);
  const uint64_t length = ReadLittle(raw + offsetof(PayloadTrailer, length), 8);
  const uint32_t crc = static_cast<uint32_t>(ReadLittle(raw + offsetof(PayloadTrailer, crc), 4));
  const uint64_t end = fileSize - kTrailerSize;
  // Compares by subtraction, as offset + length could wrap around in 64 bits; the first test keeps
  // end - offset from going below zero. In a 1128-byte file end is 1100, so offset 100 passes only
  // with length 1000.
  if (offset > end || length != end - offset) return PayloadStatus::kOutsideFile;
  if (length == 0) return PayloadStatus::kEmpty;
  std::vector<unsigned char> block(kReadBlock);
  uint32_t sum = 0;
  for (uint64_t done = 0; done < length;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kReadBlock, length - done));
    if (!ReadAt(fd, offset + done, block.data(), n)) return PayloadStatus::kUnreadable;
    sum = Crc32(block.data(), n, sum);
    done += n;
  }
  if (sum != crc) return PayloadStatus::kWrongCrc;
  *place = {offset, length};
  return PayloadStatus::kFound;
}

}  // namespace

uint32_t Crc32(const void* data, size_t size, uint32_t crc) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Undoes the final inversion of the previous call, so that Check can feed the archive block by
  // block and get the same value as in one go; a start of 0 becomes all ones.
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::string EncodeTrailer(uint64_t offset, uint64_t length, uint32_t crc) {
  std::string out(kPayloadMagic, sizeof kPayloadMagic);
  AppendLittle(out, offset, 8);
  AppendLittle(out, length, 8);
  AppendLittle(out, crc, 4);
  return out;
}

PayloadStatus LocatePayload(const std::string& file, PayloadPlace* place) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return PayloadStatus::kUnreadable;
  PayloadPlace found;
  const PayloadStatus status = Check(fd, &found);
  close(fd);
  if (status == PayloadStatus::kFound && place) *place = found;
  return status;
}

}  // namespace patcher
