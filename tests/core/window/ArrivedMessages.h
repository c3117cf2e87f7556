// The messages that reached the main window's procedure in a test, each with
// the input frame it came in (platform/events.h). Written on the main
// thread, read on any.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/events.h"

struct Arrived {
  uint32_t message;
  uintptr_t first;
  intptr_t second;
  uint64_t frame;  // the frames ended when it came
};

class ArrivedMessages {
 public:
  void Add(uint32_t message, uintptr_t first, intptr_t second) {
    std::lock_guard<std::mutex> lock(mutex_);
    arrived_.push_back({message, first, second, platform::InputFrame()});
  }
  std::vector<Arrived> All() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return arrived_;
  }
  // Those of any of the kinds, in the order they came.
  std::vector<Arrived> Of(std::initializer_list<uint32_t> messages) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Arrived> out;
    for (const Arrived& a : arrived_)
      for (uint32_t m : messages)
        if (a.message == m) out.push_back(a);
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Arrived> arrived_;
};
