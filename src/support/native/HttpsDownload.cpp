// The native build makes no network requests: DownloadText answers what a test installed with
// SetDownloadHandler, or, for the host simulator, the text in TROVIA_SIM_UPDATE_ANSWER. That keeps
// the native build free of an HTTPS library whose only users would be tests; the real request is
// proven by the Windows build against a local server under Wine.

#include <cstdlib>
#include <mutex>
#include <utility>

#include "support/HttpsDownload.h"
#include "support/Log.h"
#include "support/native/NativePlatform.h"

namespace zv::platform {

namespace {

// Threads: any; guarded by gHandlerMutex.
std::mutex gHandlerMutex;
TextDownloader gHandler;

}  // namespace

namespace native {

void SetDownloadHandler(TextDownloader handler) {
  std::lock_guard<std::mutex> lock(gHandlerMutex);
  gHandler = std::move(handler);
}

}  // namespace native

bool DownloadText(const std::string& url, std::string& body) {
  body.clear();
  TextDownloader handler;
  {
    std::lock_guard<std::mutex> lock(gHandlerMutex);
    handler = gHandler;
  }
  if (handler) {
    handler(url, body);
  } else if (const char* answer = std::getenv("TROVIA_SIM_UPDATE_ANSWER")) {
    body = answer;
  } else {
    Log("DownloadText %s: no HTTPS client in the native build", url.c_str());
    return false;
  }
  if (body.size() > kMaxDownloadBytes) {
    Log("DownloadText answer longer than %u bytes ignored",
        static_cast<unsigned>(kMaxDownloadBytes));
    body.clear();
  }
  return !body.empty();
}

}  // namespace zv::platform
