// The update download over real WinHTTP and TLS, against the local HTTPS server that
// update_https_test.py starts. The script names the server in TROVIA_TEST_UPDATE_SERVER
// ("https://localhost:PORT") and the test certificate authority in TROVIA_TEST_CA_DER; this
// program trusts that authority in its (throwaway) Wine prefix before the first request.

#include <windows.h>
// (windows.h first)
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ManualClock.h"
#include "TestFolders.h"
#include "host/UpdateChecker.h"
#include "support/HttpsDownload.h"
#include "support/Settings.h"

namespace ZelvaneMidi {
namespace {

std::string Server() {
  const char* server = std::getenv("TROVIA_TEST_UPDATE_SERVER");
  return server ? server : "";
}

class UpdateHttpsTest : public zv::testing::TestFolders {
 protected:
  static void SetUpTestSuite() {
    const char* caPath = std::getenv("TROVIA_TEST_CA_DER");
    ASSERT_NE(caPath, nullptr) << "run through update_https_test.py";
    std::ifstream in(caPath, std::ios::binary);
    const std::vector<unsigned char> der((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    ASSERT_FALSE(der.empty()) << caPath;
    ASSERT_TRUE(CertAddEncodedCertificateToSystemStoreW(L"Root", der.data(),
                                                        static_cast<DWORD>(der.size())))
        << GetLastError();
  }

  void SetUp() override {
    TestFolders::SetUp();
    ASSERT_FALSE(Server().empty());
  }
};

TEST_F(UpdateHttpsTest, DownloadTextFetchesTheVersion) {
  std::string body = "stale";
  EXPECT_TRUE(zv::platform::DownloadText(Server() + "/currentversion/trovia", body));
  EXPECT_EQ(body, "v1.10.0\r\n");
}

TEST_F(UpdateHttpsTest, LongAnswerIsDropped) {
  std::string body;
  EXPECT_FALSE(zv::platform::DownloadText(Server() + "/huge", body));
  EXPECT_TRUE(body.empty());
}

TEST_F(UpdateHttpsTest, MissingPageGivesNothingUsable) {
  // The server's 404 page is no version: the check must not take it for one.
  std::string latest = "unchanged";
  UpdateCheckSeams seams;
  EXPECT_FALSE(zv::FetchLatestVersion(latest, seams.download, Server() + "/nothing-here"));
  EXPECT_EQ(latest, "unchanged");
}

TEST_F(UpdateHttpsTest, WholeCheckWritesTheNotice) {
  constexpr std::int64_t kNow = 1'700'000'000;
  zv::testing::ManualClock clock{1'000'000'000, kNow};
  zv::testing::ScopedClock useClock{clock};
  const auto installed =
      Folder(zv::platform::KnownFolder::ProgramData) / zv::kProductFolderName / "html";
  MakeDirectory(installed);
  WriteText(installed / "update.html", "<p><!-- ###VERSION --><!-- ###VERSION_END --></p>\n");

  UpdateCheckSeams seams;  // the real DownloadText
  seams.url = Server() + "/currentversion/trovia";
  std::vector<std::u16string> opened;
  // Recorded, not handed to the shell: a test must not start a browser.
  seams.openDocument = [&](const std::u16string& path) {
    opened.push_back(path);
    return true;
  };
  std::atomic<std::int64_t> updateChecked{kNow - zv::kUpdateCheckIntervalSeconds - 1};
  UpdateChecker checker(seams);
  EXPECT_EQ(checker.UpdateCheckThread(updateChecked), UpdateCheckOutcome::kNoticeShown);
  EXPECT_EQ(updateChecked, kNow);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(ReadText(UpdateNoticePath()),
            "<p><!-- ###VERSION -->The latest version is: 1.10.0 You have version: 1.9.6"
            "<!-- ###VERSION_END --></p>\n");
}

}  // namespace
}  // namespace ZelvaneMidi
