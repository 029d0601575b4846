/*
 * Tests the update check through UpdateCheckSeams, so no network or shell is touched: the download
 * lambda serves the fixture's `answer` and counts requests, and the open lambda records paths
 * instead of handing them to the shell. A ManualClock fixes the time at kNow, and each check sets
 * updateChecked back by a given number of seconds. One table of cases can then show the weekly
 * gate, the parsing of the answer and whether the timestamp advances. Further tests cover the user
 * copy of the notice page filled from the installed template, and the Start/Stop worker thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "CaseName.h"

#include "ManualClock.h"
#include "TestFolders.h"
#include "host/UpdateChecker.h"
#include "support/Settings.h"

namespace ZelvaneMidi {
namespace {

using zv::platform::KnownFolder;

// The current time in seconds that the clock below reports; every expected updateChecked value is
// computed from it.
constexpr std::int64_t kNow = 1'700'000'000;
// The installed notice template; the check writes its version text between the two markers in the
// user's copy.
constexpr char kTemplate[] =
    "<html><body><p><!-- ###VERSION --><!-- ###VERSION_END --></p></body></html>\n";
// The expected user copy after an answer of 1.10.0; 1.9.6 is the version the checker compares
// against, which the EqualVersion case also relies on.
constexpr char kFilled[] =
    "<html><body><p><!-- ###VERSION -->The latest version is: 1.10.0 You have version: "
    "1.9.6<!-- ###VERSION_END --></p></body></html>\n";

// A check against a server that answers `answer` (nothing: the request fails), with the shell's
// open requests recorded and an installed notice page.
class UpdateCheckTest : public zv::testing::TestFolders {
 protected:
  void SetUp() override {
    // The base class runs first so the test folders exist before InstallPage writes into program
    // data.
    TestFolders::SetUp();
    InstallPage(kTemplate);
    seams.url = "https://updates.test/currentversion/trovia";
    // Every call counts as a request, even a failing one; an unset answer fails the request, and
    // an empty body is reported as a failure too.
    seams.download = [this](const std::string& url, std::string& body) {
      ++requests;
      EXPECT_EQ(url, seams.url);
      if (!answer) return false;
      body = *answer;
      return !body.empty();
    };
    // Returns true so that the checker treats the notice as opened.
    seams.openDocument = [this](const std::u16string& path) {
      opened.push_back(path);
      return true;
    };
  }

  static zv::filesystempath InstalledPage() {
    return Folder(KnownFolder::ProgramData) / zv::kProductFolderName / "html" / "update.html";
  }
  static void InstallPage(const std::string& text) {
    MakeDirectory(Folder(KnownFolder::ProgramData) / zv::kProductFolderName / "html");
    WriteText(InstalledPage(), text);
  }

  // Runs one check synchronously on the test thread; for example, kWeek + 1 puts the last check at
  // 1'700'000'000 - 604'801 = 1'699'395'199.
  UpdateCheckOutcome Check(std::int64_t secondsSinceLastCheck) {
    updateChecked = kNow - secondsSinceLastCheck;
    // A fresh checker on each call, sharing only the seams and the files on disk with earlier
    // calls.
    UpdateChecker checker(seams);
    return checker.UpdateCheckThread(updateChecked);
  }

  // Declared before useClock so that it is built before and destroyed after the ScopedClock that
  // installs it for the checker.
  zv::testing::ManualClock clock{1'000'000'000, kNow};
  zv::testing::ScopedClock useClock{clock};
  UpdateCheckSeams seams;
  std::optional<std::string> answer;
  int requests = 0;
  std::vector<std::u16string> opened;
  // Atomic because Start hands it to a worker thread that writes it.
  std::atomic<std::int64_t> updateChecked{0};
};

// One row of the table: the served answer, then the expected outcome, request count and whether
// updateChecked moves to kNow.
struct CheckCase {
  const char* name;
  std::int64_t secondsSinceLastCheck;
  std::optional<std::string> answer;
  UpdateCheckOutcome outcome;
  int requests;
  bool advanced;
  // Prints only the name, so a failing row is reported by its case name.
  friend void PrintTo(const CheckCase& row, std::ostream* os) { *os << row.name; }
};

class UpdateCheckCaseTest : public UpdateCheckTest,
                            public ::testing::WithParamInterface<CheckCase> {};

TEST_P(UpdateCheckCaseTest, GatesFetchesAndAdvances) {
  const CheckCase& row = GetParam();
  answer = row.answer;
  const std::int64_t before = kNow - row.secondsSinceLastCheck;
  EXPECT_EQ(Check(row.secondsSinceLastCheck), row.outcome);
  EXPECT_EQ(requests, row.requests);
  // When not advanced, the stored time must keep its old value exactly.
  EXPECT_EQ(updateChecked, row.advanced ? kNow : before);
  // The shell open happens exactly once, and only when the notice is shown.
  EXPECT_EQ(opened.size(), row.outcome == UpdateCheckOutcome::kNoticeShown ? 1u : 0u);
}

// Seven days in seconds: 7 * 24 * 3600.
constexpr std::int64_t kWeek = 604800;

// A gap of exactly kWeek is still not due and makes no request. Newer answers show the notice;
// equal or older ones still advance the time. Malformed, oversized or missing answers leave it
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateCheckCaseTest,
    ::testing::Values(
        CheckCase{"ExactlyAWeek", kWeek, "1.10.0", UpdateCheckOutcome::kNotDue, 0, false},
        CheckCase{"JustChecked", 0, "1.10.0", UpdateCheckOutcome::kNotDue, 0, false},
        CheckCase{"OneSecondMore", kWeek + 1, "v1.10.0\r\n", UpdateCheckOutcome::kNoticeShown, 1,
                  true},
        CheckCase{"EqualVersion", kWeek + 1, "1.9.6", UpdateCheckOutcome::kUpToDate, 1, true},
        CheckCase{"OlderVersion", kWeek + 1, "1.9.5\n", UpdateCheckOutcome::kUpToDate, 1, true},
        CheckCase{"SingleDigit", kWeek + 1, "2", UpdateCheckOutcome::kNoAnswer, 1, false},
        CheckCase{"AllZero", kWeek + 1, "0.0.0", UpdateCheckOutcome::kNoAnswer, 1, false},
        CheckCase{"NotANumber", kWeek + 1, "a.b.c", UpdateCheckOutcome::kNoAnswer, 1, false},
        CheckCase{"TooLongVersion", kWeek + 1, "1.10.0.0.0.0", UpdateCheckOutcome::kNoAnswer, 1,
                  false},
        // Trimmed, this would read as 1.10.0: a page that big is not a version answer.
        CheckCase{"HugeAnswer", kWeek + 1,
                  "1.10.0" + std::string(zv::platform::kMaxDownloadBytes, ' '),
                  UpdateCheckOutcome::kNoAnswer, 1, false},
        CheckCase{"ServerDown", kWeek + 1, std::nullopt, UpdateCheckOutcome::kNoAnswer, 1, false}),
    zv::testing::CaseName());

TEST_F(UpdateCheckTest, NoticeIsTheFilledUserCopy) {
  answer = "v1.10.0\r\n";
  ASSERT_EQ(Check(kWeek + 1), UpdateCheckOutcome::kNoticeShown);
  ASSERT_EQ(opened.size(), 1u);
  // The path opened is the user copy, not the installed template.
  EXPECT_EQ(opened[0], UpdateNoticePath().native());
  EXPECT_EQ(ReadText(UpdateNoticePath()), kFilled);
  // The installed page stays a template: program data may not even be writable.
  EXPECT_EQ(ReadText(InstalledPage()), kTemplate);
}

// A second fill replaces the earlier version text, so the markers must survive filling.
TEST_F(UpdateCheckTest, AFilledUserCopyIsFilledAgain) {
  answer = "1.10.0";
  ASSERT_EQ(Check(kWeek + 1), UpdateCheckOutcome::kNoticeShown);
  answer = "2.0.0";
  ASSERT_EQ(Check(kWeek + 1), UpdateCheckOutcome::kNoticeShown);
  EXPECT_NE(ReadText(UpdateNoticePath()).find("is: 2.0.0 You"), std::string::npos);
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(UpdateCheckTest, PageWithoutVersionSectionShowsNothing) {
  const std::string page = "<html><body>No marker here</body></html>\n";
  InstallPage(page);
  answer = "1.10.0";
  EXPECT_EQ(Check(kWeek + 1), UpdateCheckOutcome::kNoNotice);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(updateChecked, kNow);  // the server did answer
  // The user copy is still written, as an unchanged copy of the page.
  EXPECT_EQ(ReadText(UpdateNoticePath()), page);
}

TEST_F(UpdateCheckTest, MissingPageShowsNothing) {
  Remove(InstalledPage());
  answer = "1.10.0";
  EXPECT_EQ(Check(kWeek + 1), UpdateCheckOutcome::kNoNotice);
  EXPECT_TRUE(opened.empty());
}

// The owner stops the checker while the request is under way: Stop waits for the thread, which
// then neither advances updateChecked nor opens the notice.
TEST_F(UpdateCheckTest, StopWaitsForTheThreadAndKeepsItsHandsOff) {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool released = false;
  // This download signals that it has entered, then blocks until released, which holds the worker
  // inside the request.
  seams.download = [&](const std::string&, std::string& body) {
    std::unique_lock<std::mutex> lock(mutex);
    entered = true;
    changed.notify_all();
    changed.wait(lock, [&] { return released; });
    body = "1.10.0";
    return true;
  };
  // Due by one second.
  updateChecked = kNow - kWeek - 1;
  auto checker = std::make_unique<UpdateChecker>(seams);
  checker->Start(updateChecked);
  {
    std::unique_lock<std::mutex> lock(mutex);
    // Waits until the worker is inside the download before asking it to stop.
    changed.wait(lock, [&] { return entered; });
  }
  std::atomic<bool> stopped{false};
  // Stop blocks until the worker ends, so it runs on its own thread while this thread releases the
  // download.
  std::thread owner([&] {
    checker->Stop();
    stopped = true;
  });
  while (!checker->StopRequested()) std::this_thread::yield();
  EXPECT_FALSE(stopped);  // still waiting for the request
  {
    // Set under the lock so the download's wait predicate sees it.
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
  }
  changed.notify_all();
  owner.join();
  checker.reset();
  // Unchanged even though the answer 1.10.0 is newer, because the stop came during the request.
  EXPECT_EQ(updateChecked, kNow - kWeek - 1);
  EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateCheckTest, StartedThreadChecksOnItsOwn) {
  answer = "1.10.0";
  std::mutex mutex;
  std::condition_variable changed;
  // Notifies on each open so the test can wait for the worker's notice instead of sleeping.
  seams.openDocument = [&](const std::u16string& path) {
    std::lock_guard<std::mutex> lock(mutex);
    opened.push_back(path);
    changed.notify_all();
    return true;
  };
  updateChecked = kNow - kWeek - 1;
  UpdateChecker checker(seams);
  checker.Start(updateChecked);
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return !opened.empty(); });
  }
  // Stops only after the notice has been opened, when updateChecked is expected to have advanced.
  checker.Stop();
  EXPECT_EQ(updateChecked, kNow);
  EXPECT_EQ(ReadText(UpdateNoticePath()), kFilled);
}

}  // namespace
}  // namespace ZelvaneMidi
