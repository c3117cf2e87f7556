/*
 * Shows a message box through SDL and returns the id of the button chosen. Caption, text and
 * labels are converted from code page 1251 to UTF-8 before SDL gets them. When the run is
 * unattended or SDL fails, the text goes to Report instead and the caller's prepared answer is
 * returned.
 */
#include "platform/msgbox.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp1251.h"

namespace platform {
namespace {

void (*gReporter)(const char*) = nullptr;

// A null caption or text counts as empty. The reporter gets the line in code page 1251, stderr
// gets it as UTF-8.
void Report(const char* caption, const char* text, bool logged) {
  std::string line = std::string("message box [") + (caption ? caption : "") + "]: " + (text ? text : "") + "\n";
  if (gReporter && !logged) gReporter(line.c_str());
  std::string utf8 = Cp1251ToUtf8(line);
  ssize_t ignored = write(STDERR_FILENO, utf8.data(), utf8.size());
  (void)ignored;
}

Uint32 IconFlags(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Error: return SDL_MESSAGEBOX_ERROR;
    case BoxIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    case BoxIcon::Information: return SDL_MESSAGEBOX_INFORMATION;
    default: return 0;
  }
}

}  // namespace

bool Unattended() {
  const char* value = std::getenv("OSTREL_UNATTENDED");
  // Only the exact value "1" counts; "true" or "01" leaves the boxes on.
  return value && std::strcmp(value, "1") == 0;
}

void SetMessageBoxReporter(void (*reporter)(const char* line)) { gReporter = reporter; }

int ShowMessageBox(const char* caption, const char* text, BoxIcon icon, const BoxButton* buttons, int count,
                   int unattendedAnswer, bool logged) {
  if (Unattended()) {
    Report(caption, text, logged);
    return unattendedAnswer;
  }
  std::string captionUtf8 = Cp1251ToUtf8(caption ? caption : "");
  std::string textUtf8 = Cp1251ToUtf8(text ? text : "");
  std::vector<std::string> labels;
  std::vector<SDL_MessageBoxButtonData> data;
  // All labels are stored before any c_str() is taken below, since a growing vector may move its
  // strings and leave earlier pointers dangling.
  for (int i = 0; i < count; ++i) labels.push_back(Cp1251ToUtf8(buttons[i].label ? buttons[i].label : ""));
  // SDL lays buttons out from the right; give them in reverse so they read in order.
  for (int i = count - 1; i >= 0; --i) {
    Uint32 flags = (buttons[i].isDefault ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0) |
                   (buttons[i].isEscape ? SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT : 0);
    // The id travels with its button, so the reversed order does not change the answer.
    data.push_back({flags, buttons[i].id, labels[i].c_str()});
  }
  SDL_MessageBoxData box{IconFlags(icon), nullptr, captionUtf8.c_str(), textUtf8.c_str(),
                         static_cast<int>(data.size()), data.data(), nullptr};
  int chosen = 0;
  if (SDL_ShowMessageBox(&box, &chosen) != 0) {
    Report(caption, text, logged);
    return unattendedAnswer;
  }
  if (chosen < 0) {  // closed without a button: the escape button's answer
    for (int i = 0; i < count; ++i)
      if (buttons[i].isEscape) return buttons[i].id;
    return unattendedAnswer;
  }
  return chosen;
}

}  // namespace platform
