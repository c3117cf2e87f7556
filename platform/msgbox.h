// Message boxes with the system's own buttons.
//
// Texts are code page 1251. With OSTREL_UNATTENDED=1 in the environment, or
// when no box can be shown (no display), the box is written to the reporter
// (the game's log) and to stderr and answered at once with the answer the
// caller names for that case, so no run can hang on a box.
#pragma once

namespace platform {

enum class BoxIcon { None, Error, Warning, Information };

struct BoxButton {
  int id;
  const char* label;     // code page 1251
  bool isDefault = false;  // chosen by Return
  bool isEscape = false;   // chosen by Escape and by closing the box
};

// Returns the id of the chosen button, or unattendedAnswer. A caller that has
// logged the text itself passes logged, so the reporter does not get it twice
// (stderr still does).
int ShowMessageBox(const char* caption, const char* text, BoxIcon icon, const BoxButton* buttons, int count,
                   int unattendedAnswer, bool logged = false);

bool Unattended();

// Receives "message box [caption]: text\n" for every box answered unattended.
void SetMessageBoxReporter(void (*reporter)(const char* line));

}  // namespace platform
