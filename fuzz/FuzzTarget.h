// What every fuzz target shares: the entry point libFuzzer calls, a game
// folder of its own for readers that take a file, and a reader of the input's
// leading bytes for targets that also need a few choices (sizes, keys,
// operations). A target reads outside data the way the game does and must
// neither crash nor leak, whatever the bytes; the game's log lines are
// dropped (they would flood the terminal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// What the reader made of the input, told by the target once the reader's
// own checks have run: accepted (read, and then used) or refused. Told more
// than once, accepted wins. The replay test holds each seed to what its seed
// file says, so an input that never reaches the reader (its name refused by
// the path layer, its file never opened) fails it. Returns accepted.
bool Verdict(bool accepted);
// The verdict of the input since the last call (for the replay test).
enum class Judged { Nothing, Refused, Accepted };
Judged TakeVerdict();

// A temporary folder made at the first call, the game folder from then on,
// removed when the program ends.
const std::string& Folder();

// Empties Folder(), for a target whose input names the files the reader
// writes: left there, they pile up from input to input, and every look-up of
// a name that is not on disk as it is spelled scans them all. False when an
// entry could not be removed, which leaves the folder not empty.
bool ClearFolder();

// Writes the bytes to name below Folder() (making its folders); the full path.
std::string WriteFile(const std::string& name, const uint8_t* data, size_t size);
std::string WriteFile(const std::string& name, const std::string& bytes);
// The whole file at the path; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Takes choices from the front of the input; what is left is the data.
class Choices {
 public:
  Choices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return size_ ? (--size_, *data_++) : 0; }
  uint32_t Word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(Byte()) << (8 * i);
    return v;
  }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  std::string Rest() const { return std::string(reinterpret_cast<const char*>(data_), size_); }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace fuzz
