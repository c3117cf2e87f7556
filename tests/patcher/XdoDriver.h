// Drives the patcher's windows from outside with xdotool, as a user would:
// windows are found by their process and their exact title, waited for with
// a deadline; clicks land where the dialog-unit rule puts a control.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "patcher/DialogTemplates.h"
#include "platform/cp1251.h"

namespace xdo {

inline constexpr std::chrono::seconds kDeadline{20};

inline std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

inline bool Run(const std::string& arguments) {
  const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// The size of a dialog template's window, as "WIDTHxHEIGHT".
inline std::string DialogSize(int dialog) {
  const patcher::DialogTemplate* t = patcher::FindDialogTemplate(dialog);
  return std::to_string(patcher::DialogUnitsToPixelsX(t->width)) + "x" +
         std::to_string(patcher::DialogUnitsToPixelsY(t->height));
}

// The shown window of the process titled exactly so (code page 1251), and
// of the dialog's size when one is given; 0 when there is none.
inline unsigned long FindWindow(pid_t pid, const std::string& title, int dialog = 0) {
  const std::string wanted = platform::Cp1251ToUtf8(title) + "\n";
  std::istringstream ids(Output("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
  for (unsigned long id = 0; ids >> id;) {
    if (Output("xdotool getwindowname " + std::to_string(id) + " 2>/dev/null") != wanted) continue;
    const std::string geometry = Output("xdotool getwindowgeometry " + std::to_string(id) + " 2>/dev/null");
    if (!dialog || geometry.find("Geometry: " + DialogSize(dialog) + "\n") != std::string::npos) return id;
  }
  return 0;
}

// Waits for the window to show, up to the deadline.
inline unsigned long WaitForWindow(pid_t pid, const std::string& title, int dialog = 0) {
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (std::chrono::steady_clock::now() < deadline) {
    if (unsigned long id = FindWindow(pid, title, dialog)) return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

// Waits for the window to go, up to the deadline.
inline bool WaitForWindowGone(pid_t pid, const std::string& title) {
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!FindWindow(pid, title)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The centre of a control of a dialog template, in the dialog's pixels.
inline platform::POINT Centre(int dialog, int control) {
  for (const patcher::ControlTemplate& c : patcher::FindDialogTemplate(dialog)->controls)
    if (c.id == control) {
      const platform::RECT r = patcher::DialogRectToPixels(c.x, c.y, c.width, c.height);
      return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
  ADD_FAILURE() << "no control " << control << " in dialog " << dialog;
  return {};
}

// The centre of a row of the folder browser's list.
inline platform::POINT ListRow(int row) {
  for (const patcher::ControlTemplate& c : patcher::FindDialogTemplate(patcher::kBrowserDialogId)->controls)
    if (c.id == patcher::kBrowserListId) {
      const platform::RECT r = patcher::DialogRectToPixels(c.x, c.y, c.width, c.height);
      return {r.left + 40, r.top + patcher::kListInsetPixels + row * patcher::kListRowPixels +
                               patcher::kListRowPixels / 2};
    }
  return {};
}

inline bool Click(unsigned long window, platform::POINT at, int times = 1) {
  return Run("mousemove --sync --window " + std::to_string(window) + " " + std::to_string(at.x) + " " +
             std::to_string(at.y) + " click --repeat " + std::to_string(times) + " --delay 60 1");
}

// Keys (xdotool's names, e.g. "Escape", "Return") or text typed into the window.
inline bool Keys(unsigned long window, const std::string& keys) {
  return Run("windowfocus --sync " + std::to_string(window)) && Run("key --delay 30 " + keys);
}
inline bool Type(unsigned long window, const std::string& text) {
  return Run("windowfocus --sync " + std::to_string(window)) && Run("type --delay 30 '" + text + "'");
}

}  // namespace xdo
