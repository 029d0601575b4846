/*
 * Runs the update check on a thread of its own and, when the server reports a newer version,
 * writes both versions into the per-user notice page and asks the shell to open it. Start launches
 * one thread running UpdateCheckThread, and Stop sets mStop and joins it. UpdateCheckThread checks
 * the interval, fetches, checks mStop again, then advances updateChecked before comparing
 * versions.
 */
#include "host/UpdateChecker.h"

#include <utility>

#include "mapping/CMIDIHtmlReference.h"
#include "support/AtomicFile.h"
#include "support/Clock.h"
#include "support/Log.h"
#include "support/Settings.h"
#include "support/UserFiles.h"

namespace ZelvaneMidi {

namespace {

constexpr char kNoticePageName[] = "update.html";
constexpr char kVersionSection[] = "VERSION";

}  // namespace

zv::filesystempath UpdateNoticePath() {
  const zv::filesystempath folder = zv::GetUserHtmlFolder();
  // An empty folder gives an empty path, which ShowUpdateNotice treats as an unreadable page.
  if (folder.empty()) return {};
  return folder / kNoticePageName;
}

bool ShowUpdateNotice(const std::string& latest, const UpdateCheckSeams& seams) {
  zv::EnsureHtmlFolder();
  const zv::filesystempath path = UpdateNoticePath();
  std::string page;
  if (path.empty() || zv::ReadUserFile(path, page) != zv::UserFileRead::kRead) {
    zv::Log("UpdateCheckThread notice page %s not readable", path.u8string().c_str());
    return false;
  }
  const std::string text =
      "The latest version is: " + latest + " You have version: " + zv::kOwnVersion;
  // A page without the VERSION section is left unwritten.
  if (!CMIDIHtmlReference::ReplaceValueMarker(page, kVersionSection, text)) {
    zv::Log("UpdateCheckThread notice page %s has no VERSION section", path.u8string().c_str());
    return false;
  }
  if (!zv::WriteFileAtomically(path, page)) return false;  // logged by the writer
  // A shell that does not open the page is only logged; the result is still true because the page
  // was written.
  if (!seams.openDocument || !seams.openDocument(path.native())) {
    zv::Log("UpdateCheckThread the shell did not open %s: %lu", path.u8string().c_str(),
            zv::platform::LastErrorCode());
  }
  return true;
}

UpdateChecker::UpdateChecker(UpdateCheckSeams seams) : mSeams(std::move(seams)) {}

UpdateChecker::~UpdateChecker() { Stop(); }

void UpdateChecker::Start(std::atomic<std::int64_t>& updateChecked) {
  // Once Stop has run, mStop stays true, so a stopped checker never starts again.
  if (mThread.joinable() || mStop) return;
  // Everything is caught, because an exception leaving a std::thread function calls
  // std::terminate.
  mThread = std::thread([this, &updateChecked] {
    try {
      UpdateCheckThread(updateChecked);
    } catch (const std::exception& e) {
      zv::Log("UpdateCheckThread ended by an error: %s", e.what());
    } catch (...) {
      zv::Log("UpdateCheckThread ended by an error");
    }
  });
}

void UpdateChecker::Stop() {
  mStop = true;
  if (mThread.joinable()) mThread.join();
}

UpdateCheckOutcome UpdateChecker::UpdateCheckThread(std::atomic<std::int64_t>& updateChecked) {
  const std::int64_t now = zv::GetClock().CalendarSeconds();
  // The check is due only when more than the interval has passed: if now minus updateChecked
  // equals the interval, it returns kNotDue, and one second later it is due.
  if (now - updateChecked <= zv::kUpdateCheckIntervalSeconds) return UpdateCheckOutcome::kNotDue;
  std::string latest;
  const bool fetched = zv::FetchLatestVersion(latest, mSeams.download, mSeams.url);
  // The surface behind updateChecked may be on its way out: it waits for this thread, but
  // nothing here may act for it any more.
  if (mStop) return UpdateCheckOutcome::kStopped;
  // A failed fetch leaves updateChecked unchanged, so the next start tries again.
  if (!fetched) return UpdateCheckOutcome::kNoAnswer;
  // Reaches the disk with the next settings save.
  updateChecked = now;
  if (!zv::IsNewerVersion(latest, zv::kOwnVersion)) return UpdateCheckOutcome::kUpToDate;
  return ShowUpdateNotice(latest, mSeams) ? UpdateCheckOutcome::kNoticeShown
                                          : UpdateCheckOutcome::kNoNotice;
}

}  // namespace ZelvaneMidi
