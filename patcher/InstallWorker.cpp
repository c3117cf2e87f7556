#include "patcher/InstallWorker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "patcher/FileIo.h"
#include "patcher/Archive.h"
#include "patcher/EntryPaths.h"
#include "patcher/FileList.h"
#include "patcher/PatchTexts.h"
#include "patcher/StagedInstall.h"
#include "platform/write_file.h"

namespace patcher {
namespace {

constexpr char kEveryEntry[] = "/*.*";
constexpr char kScratchName[] = "rsm";  // how the listing spells the scratch folder
constexpr mode_t kFolderMode = 0755;

// Copies one block of the payload into the archive file.
bool CopyBlock(int in, int out, uint64_t from, size_t size) {
  uint8_t block[kCopyBlock];
  return ReadAt(in, from, block, size) && WriteAll(out, block, size);
}

}  // namespace

InstallWorker::~InstallWorker() { StopAndWait(); }

int InstallWorker::Run() {
  folder_ = report_->InstallFolder();
  max_ = report_->ProgressMax();
  error_ = nullptr;
  failedFile_.clear();
  archiveStarted_ = false;
  scratchMade_ = false;
  cacheFiles_.clear();
  const bool done = PrepareFolder() && WriteResource() && KeepRunning() && UnpackFiles() && KeepRunning() &&
                    RemoveArchive() && KeepRunning();
  // The scratch copy is of no use to anyone once the run has stopped, nor
  // the scratch folder this run made.
  if (!done && archiveStarted_) unlink((scratch_ + "/" + kScratchArchive).c_str());
  if (!done && scratchMade_) rmdir(scratch_.c_str());
  // Stopped from outside: the dialog is gone, and nobody wants a message.
  if (!KeepRunning()) return 0;
  report_->Finish(done ? 1 : 0, done ? nullptr : error_, done ? std::string() : failedFile_);
  return done ? 1 : 0;
}

bool InstallWorker::PrepareFolder() {
  report_->SetStatus(kPrepareStepText);
  report_->SetProgress(0);
  FileList list;
  list.Scan(folder_ + kEveryEntry);
  report_->Step(max_ / 10);
  // Only a real folder of that name, in any case: a link or a file is not it.
  const FileListEntry* found = nullptr;
  for (const FileListEntry& entry : list.Entries())
    if ((entry.attributes & kAttributeFolder) && entry.name == kScratchName) {
      found = &entry;
      break;
    }
  if (!KeepRunning()) return false;
  report_->Step(max_ / 10);
  if (!found) {
    scratch_ = folder_ + "/" + kScratchFolder;
    if (mkdir(scratch_.c_str(), kFolderMode) != 0) return false;
    scratchMade_ = true;
    return EndStep();
  }
  scratch_ = folder_ + "/" + found->diskName;
  if (!KeepRunning()) return false;
  report_->Step(max_ / 10);
  FileList inside;
  inside.Scan(scratch_ + kEveryEntry);
  const int32_t n = static_cast<int32_t>(inside.Count());
  for (const FileListEntry& entry : inside.Entries()) {
    // Only plain files go, and only once the new files are in place (the
    // cache then no longer fits them): subfolders and links stay, and
    // nothing is followed.
    if (entry.attributes & kAttributeArchive) cacheFiles_.push_back(scratch_ + "/" + entry.diskName);
    report_->Step((max_ - max_ / 40) / n);
    if (!KeepRunning()) return false;
  }
  return EndStep();
}

bool InstallWorker::WriteResource() {
  report_->SetStatus(kCopyResourceStepText);
  report_->SetProgress(0);
  PayloadPlace place;
  if (LocatePayload(payloadFile_, &place) != PayloadStatus::kFound) return false;
  const int in = open(payloadFile_.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // Never through a link left in the scratch folder: one is replaced by the archive.
  const std::string archive = scratch_ + "/" + kScratchArchive;
  const std::string shown = scratch_.substr(folder_.size() + 1) + "/" + kScratchArchive;
  const int out = platform::OpenForWriting(archive, platform::WriteStart::Empty);
  if (out < 0) {
    const std::string why = std::strerror(errno);
    close(in);
    return Fail(kCannotCreateText, shown, why);
  }
  archiveStarted_ = true;
  const uint64_t blocks = place.length / kCopyBlock;
  const uint64_t rest = place.length - blocks * kCopyBlock;
  bool ok = true;
  for (uint64_t i = 1; ok && i <= blocks; ++i) {
    if (!CopyBlock(in, out, place.offset + (i - 1) * kCopyBlock, kCopyBlock)) {
      ok = Fail(kCannotCopyText, shown, std::strerror(errno));
      break;
    }
    report_->SetProgress(static_cast<int32_t>((max_ / static_cast<int64_t>(blocks)) * static_cast<int64_t>(i)));
    if (!KeepRunning()) ok = false;
  }
  if (ok && rest && !CopyBlock(in, out, place.offset + blocks * kCopyBlock, static_cast<size_t>(rest)))
    ok = Fail(kCannotCopyText, shown, std::strerror(errno));
  close(in);
  if (close(out) != 0 && ok) ok = Fail(kCannotCopyText, shown, std::strerror(errno));
  if (!ok) return false;
  return EndStep();
}

bool InstallWorker::UnpackFiles() {
  report_->SetStatus(kCopyFilesStepText);
  report_->SetProgress(0);
  const std::string archive = scratch_ + "/" + kScratchArchive;
  const std::vector<ArchiveEntry> entries = DescribeArchive(archive);
  if (entries.empty()) return false;
  // One entry that could leave the game folder refuses them all, before anything is written.
  if (!PayloadEntriesAllowed(folder_, entries)) return false;
  // So does a file whose place holds what it cannot replace (a folder).
  for (const ArchiveEntry& entry : entries) {
    const std::optional<std::string> path = ResolveEntryPath(folder_, entry.name);
    if (const char* problem = path && !entry.folder ? PlaceProblem(*path) : nullptr)
      return Fail(kCannotCopyText, entry.name, problem);
  }
  // Everything is written beside its place first; the game's files change
  // only once all of it is written, and are put back when that fails.
  StagedInstall install;
  const int64_t n = static_cast<int64_t>(entries.size());
  int64_t k = 0;
  for (const ArchiveEntry& entry : entries) {
    // Resolved again: a folder made for an earlier entry may now match.
    const std::optional<std::string> path = ResolveEntryPath(folder_, entry.name);
    if (!path) return false;
    if (entry.folder) {
      // One that cannot be made is no error: the files inside it then fail.
      install.MakeFolder(*path, entry.mode ? entry.mode & 0777 : kFolderMode);
    } else {
      std::string why;
      std::unique_ptr<platform::FileReplacement> file =
          StageEntry(archive, entry.name, *path, [this] { return KeepRunning(); }, &why);
      if (!file) return KeepRunning() ? Fail(kCannotCopyText, entry.name, why) : false;
      install.Add(std::move(file), entry.name);
    }
    report_->SetProgress(static_cast<int32_t>((max_ / n) * ++k));
    if (!KeepRunning()) return false;
  }
  std::string failed, why;
  if (!install.Commit(&failed, &why)) return Fail(kCannotCopyText, failed, why);
  ClearCache();
  return EndStep();
}

bool InstallWorker::RemoveArchive() {
  unlink((scratch_ + "/" + kScratchArchive).c_str());
  return true;
}

bool InstallWorker::EndStep() {
  report_->SetProgress(max_);
  Pause(stepPause_);
  return true;
}

bool InstallWorker::Fail(const char* errorText, const std::string& file, const std::string& why) {
  error_ = errorText;
  failedFile_ = file;
  if (!file.empty())
    platform::ReportFileWriting("patcher: %s cannot be installed, %s; nothing is installed\n", file.c_str(),
                                why.empty() ? "it cannot be written" : why.c_str());
  return false;
}

void InstallWorker::ClearCache() {
  for (const std::string& file : cacheFiles_) unlink(file.c_str());
  cacheFiles_.clear();
}

}  // namespace patcher
