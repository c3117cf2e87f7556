/*
 * Tracks which keys went down during this screen, so that a repeat passes only after its first
 * press was seen here; releasing the key ends that permission.
 */
#include "VyxCode/HeldKeys.h"

using namespace platform;

bool HeldKeys::Admit(const Message& message) {
  const size_t key = message.first % kKeyCount;
  switch (message.message) {
    case kMsgKeyDown:
    case kMsgSysKeyDown:
      if (message.second & kKeyWasDown) return pressedHere_.test(key);
      pressedHere_.set(key);
      return true;
    case kMsgKeyUp:
    case kMsgSysKeyUp:
      pressedHere_.reset(key);
      return true;
    default:
      return true;
  }
}
