#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "support/HttpsDownload.h"
#include "support/Platform.h"
#include "support/UpdateVersion.h"
#include "support/filesystempath.h"

namespace ZelvaneMidi {

// What a check talks to. The defaults are the real server, the platform's download and the
// shell; tests (and the Windows test against a local server) put their own in.
struct UpdateCheckSeams {
  zv::platform::TextDownloader download = zv::platform::DownloadText;
  std::string url = zv::kUpdateEndpoint;
  std::function<bool(const std::u16string& path)> openDocument = zv::platform::OpenDocument;
};

enum class UpdateCheckOutcome {
  kNotDue,       // checked less than a week ago; no request made
  kNoAnswer,     // no usable answer; updateChecked not advanced
  kUpToDate,     // the server's version is not newer
  kNoticeShown,  // the notice page was filled and opened
  kNoNotice,     // newer, but the notice page could not be read, filled or written
  kStopped,      // the owner went away while the request ran
};

// The per-user copy of the notice page: local application data + product folder + "html" +
// "update.html". Written there, not in the installed folder, which users may not write to.
zv::filesystempath UpdateNoticePath();

// Fills the notice page's "VERSION" section with both versions and opens the page. False (with a
// log line) when the page cannot be read, has no such section, or cannot be written.
bool ShowUpdateNotice(const std::string& latest, const UpdateCheckSeams& seams);

// The weekly update check, run once on a thread of its own. The owner (the control surface)
// starts it and stops it before it goes: Stop() waits for the thread, and a thread told to stop
// neither writes updateChecked nor opens the notice, so it never touches a surface that is gone.
// Threads: the owner's thread (Start, Stop) and the check thread; mStop is atomic.
class UpdateChecker {
 public:
  explicit UpdateChecker(UpdateCheckSeams seams = {});
  ~UpdateChecker();
  UpdateChecker(const UpdateChecker&) = delete;
  UpdateChecker& operator=(const UpdateChecker&) = delete;

  // Starts the check thread on `updateChecked`, which must outlive Stop(). Throws
  // std::system_error when no thread can be created. Starts at most one thread.
  void Start(std::atomic<std::int64_t>& updateChecked);
  // Tells the thread to stop and waits for it. A request under way ends with its own timeouts.
  void Stop();
  bool StopRequested() const { return mStop; }

  // One pass of the check on the calling thread: the 7-day gate, the request, advancing
  // updateChecked on a usable answer, and the notice when the server has a newer version.
  UpdateCheckOutcome UpdateCheckThread(std::atomic<std::int64_t>& updateChecked);

 private:
  const UpdateCheckSeams mSeams;
  std::atomic<bool> mStop{false};
  std::thread mThread;
};

}  // namespace ZelvaneMidi
