/*
 * Connects a dialog to a worker that runs while it is open. Opening the dialog records the window
 * handles and only then starts the worker, because the report methods post to those handles.
 * Finish posts the result back to WndProc, which shows the outcome and closes the dialog.
 */
#include "patcher/ProgressDialog.h"

#include "patcher/DialogTemplates.h"
#include "patcher/PatchTexts.h"

namespace patcher {

ProgressDialog::~ProgressDialog() {
  // Before anything of this object goes: the worker reports to it.
  worker_.StopAndWait();
}

intptr_t ProgressDialog::WndProc(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case kMsgInitDialog:
      window_ = window;
      return OnInitDialog();
    case kMsgInstallFinished:
      OnFinished(static_cast<int>(first), reinterpret_cast<const char*>(second));
      return 1;
    case kMsgCommand:
    case platform::kMsgClose:
      EndDialog(window, 0);
      return 1;
    default:
      return 0;
  }
}

intptr_t ProgressDialog::OnInitDialog() {
  dialog_ = window_;
  bar_ = GetDlgItem(window_, kProgressBarId);
  status_ = GetDlgItem(window_, kStatusTextId);
  // Packs the range into one value, minimum in the low 16 bits and maximum in the high: 10000 <<
  // 16 is 655360000, which still fits int32_t.
  platform::SendMessage(bar_, kMsgProgressSetRange, 0, static_cast<intptr_t>(0 | (max_ << 16)));
  platform::SendMessage(bar_, kMsgProgressSetPos, 0, 0);
  worker_.SetDialog(this);
  worker_.Start();
  return 1;
}

// Only the pointer is posted, so text must stay valid until the dialog's thread has handled the
// message.
void ProgressDialog::SetStatus(const char* text) {
  platform::PostMessage(status_, kMsgSetText, 0, reinterpret_cast<intptr_t>(text));
}

void ProgressDialog::SetProgress(int32_t position) {
  platform::PostMessage(bar_, kMsgProgressSetPos, static_cast<uintptr_t>(position), 0);
}

void ProgressDialog::Step(int32_t increment) {
  platform::PostMessage(bar_, kMsgProgressSetStep, static_cast<uintptr_t>(increment), 0);
  platform::PostMessage(bar_, kMsgProgressStepIt, 0, 0);
}

void ProgressDialog::Finish(int result, const char* errorText, const std::string& failedFile) {
  // The message's own text, and the file it concerns on a line of its own.
  if (errorText) errorMessage_ = failedFile.empty() ? errorText : std::string(errorText) + "\n" + failedFile;
  // Points into the member string, since the post does not wait for the message to be handled and
  // a local string could be gone by then.
  platform::PostMessage(dialog_, kMsgInstallFinished, static_cast<uintptr_t>(result),
                        reinterpret_cast<intptr_t>(errorText ? errorMessage_.c_str() : nullptr));
}

void ProgressDialog::OnFinished(int result, const char* errorText) {
  if (errorText) ShowBox(kErrorCaption, errorText, platform::BoxIcon::Error);
  ShowBox(kMessageCaption, result ? kSucceededText : kFailedText,
          result ? platform::BoxIcon::Information : platform::BoxIcon::Error);
  Close();
}

}  // namespace patcher
