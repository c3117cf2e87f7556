// InstallWorker: the installation, on its own thread, in four steps: prepare
// the scratch folder Rsm of the game folder (its files listed, or the folder
// made), copy the payload out of the program into Rsm/resource.pak, unpack
// every entry of it into the game folder, and delete the archive. Each
// step's text and progress go to an InstallReport (the progress dialog),
// which must outlive the worker; the worker only posts to it and never waits
// for the main thread, so the owner's wait for the worker cannot deadlock.
// The result goes to the report once, at the end, unless the run was stopped
// from outside (then nothing is reported). The worker never changes the
// current folder: every path is built under the game folder. An installation
// is all or nothing: every target is checked, every file written whole
// beside its place, and only then are all put in place (StagedInstall.h); a
// run that fails or is stopped leaves the game folder as it was, the
// scratch folder's cache included, which goes only once the new files are
// in place. A failure names its file on stderr with the reason.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "patcher/Payload.h"
#include "patcher/WorkerThread.h"

namespace patcher {

// What the worker reports to. Texts handed over are the program's own
// constants (PatchTexts.h), valid for the life of the program.
class InstallReport {
 public:
  virtual ~InstallReport() = default;
  // The game folder: absolute, without a trailing separator.
  virtual std::string InstallFolder() const = 0;
  virtual int32_t ProgressMax() const = 0;
  virtual void SetStatus(const char* text) = 0;
  virtual void SetProgress(int32_t position) = 0;
  virtual void Step(int32_t increment) = 0;
  // The end of the run: result 1 installed, 0 failed; errorText, when not
  // null, is the message of the failure (shown with the caption "Ошибка"
  // before the result), and failedFile the file it concerns (a payload
  // entry's name, or the scratch archive's path below the game folder),
  // empty when none.
  virtual void Finish(int result, const char* errorText, const std::string& failedFile) = 0;
};

// The scratch folder shared with the game, and the archive's name in it.
inline constexpr char kScratchFolder[] = "Rsm";
inline constexpr char kScratchArchive[] = "resource.pak";
// The payload is copied in blocks of this size, with a progress step and a
// look at the flag after each.
inline constexpr size_t kCopyBlock = 1024;
// Each step ends with a pause at full progress, so the user can read it.
inline constexpr std::chrono::milliseconds kStepPause{500};

class InstallWorker : public WorkerThread {
 public:
  ~InstallWorker() override;

  // Before Start.
  void SetDialog(InstallReport* report) { report_ = report; }
  // The file that carries the payload (the program itself unless set).
  void SetPayloadFile(std::string file) { payloadFile_ = std::move(file); }
  // The pause at the end of each step (kStepPause unless set).
  void SetStepPause(std::chrono::milliseconds pause) { stepPause_ = pause; }

  // The installation: 1 when every step completed, 0 otherwise.
  int Run() override;

  bool PrepareFolder();
  bool WriteResource();
  bool UnpackFiles();
  bool RemoveArchive();

 private:
  // Full progress, then the pause; true.
  bool EndStep();
  // Keeps the message and the file it concerns, says why on stderr; false.
  bool Fail(const char* errorText, const std::string& file = {}, const std::string& why = {});
  // The scratch folder's files listed by PrepareFolder, removed once the new files are in place.
  void ClearCache();

  InstallReport* report_ = nullptr;
  std::string payloadFile_ = kOwnExecutable;
  std::chrono::milliseconds stepPause_ = kStepPause;
  std::string folder_;        // D
  std::string scratch_;       // D/<the scratch folder as it is spelled on disk>
  int32_t max_ = 0;           // M
  const char* error_ = nullptr;
  std::string failedFile_;    // what error_ concerns
  bool archiveStarted_ = false;
  bool scratchMade_ = false;  // this run made the scratch folder
  std::vector<std::string> cacheFiles_;  // the scratch folder's plain files, as found
};

}  // namespace patcher
