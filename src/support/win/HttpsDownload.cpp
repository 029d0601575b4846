// DownloadText over WinHTTP.

#include <windows.h>
// (windows.h first)
#include <winhttp.h>

#include <cstring>
#include <vector>

#include "support/HttpsDownload.h"
#include "support/Log.h"

namespace zv::platform {

namespace {

constexpr int kUrlUnits = 1024;
// Each phase of the request gives up after this long, so a server that stops answering holds the
// check (and a surface that waits for it at disconnect) for seconds, not minutes.
constexpr int kTimeoutMilliseconds = 5000;

// Closes the WinHTTP handles that were opened: request, connection, session, in that order.
struct Handles {
  HINTERNET session = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
  ~Handles() {
    if (request) WinHttpCloseHandle(request);
    if (connection) WinHttpCloseHandle(connection);
    if (session) WinHttpCloseHandle(session);
  }
};

}  // namespace

bool DownloadText(const std::string& url, std::string& body) {
  body.clear();
  wchar_t wideUrl[kUrlUnits] = {};
  const int units = MultiByteToWideChar(CP_UTF8, 0, url.c_str(), -1, wideUrl, kUrlUnits);
  if (units == 0) {
    Log("Error %u in WinHttpCrackUrl.\n", static_cast<unsigned>(GetLastError()));
    return false;
  }

  wchar_t hostName[kUrlUnits] = {};
  wchar_t urlPath[kUrlUnits] = {};
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof(parts);
  parts.lpszHostName = hostName;
  parts.dwHostNameLength = kUrlUnits;
  parts.lpszUrlPath = urlPath;
  parts.dwUrlPathLength = kUrlUnits;
  if (!WinHttpCrackUrl(wideUrl, 0, 0, &parts)) {
    Log("Error %u in WinHttpCrackUrl.\n", static_cast<unsigned>(GetLastError()));
    return false;
  }
  // An https URL without a port gives 443, the update server's port.
  const INTERNET_PORT port = parts.nPort != 0 ? parts.nPort : INTERNET_DEFAULT_HTTPS_PORT;

  Handles handles;
  bool results = false;
  bool tooLong = false;
  handles.session = WinHttpOpen(L"WinHTTP Example/1.0", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (handles.session) {
    WinHttpSetTimeouts(handles.session, kTimeoutMilliseconds, kTimeoutMilliseconds,
                       kTimeoutMilliseconds, kTimeoutMilliseconds);
    handles.connection = WinHttpConnect(handles.session, hostName, port, 0);
  }
  if (handles.connection) {
    handles.request =
        WinHttpOpenRequest(handles.connection, L"GET", urlPath, nullptr, WINHTTP_NO_REFERER,
                           WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE);
  }
  if (handles.request) {
    results = WinHttpSendRequest(handles.request, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                 WINHTTP_NO_REQUEST_DATA, 0, 0, 0) != FALSE;
  }
  if (results) results = WinHttpReceiveResponse(handles.request, nullptr) != FALSE;
  if (!results) {
    Log("Error %d has occurred.\n", static_cast<int>(GetLastError()));
  } else {
    DWORD available = 0;
    do {
      available = 0;
      if (!WinHttpQueryDataAvailable(handles.request, &available)) {
        Log("Error %u in WinHttpQueryDataAvailable.\n", static_cast<unsigned>(GetLastError()));
        break;
      }
      if (available == 0) break;
      // Never more than one byte past the limit: that byte is enough to know the answer is long.
      const DWORD room = static_cast<DWORD>(kMaxDownloadBytes + 1 - body.size());
      const DWORD wanted = available < room ? available : room;
      std::vector<char> buffer(static_cast<std::size_t>(wanted) + 1, '\0');
      DWORD read = 0;
      if (!WinHttpReadData(handles.request, buffer.data(), wanted, &read)) {
        Log("Error %u in WinHttpReadData.\n", static_cast<unsigned>(GetLastError()));
      } else {
        Log("%s", buffer.data());
      }
      body.append(buffer.data(), std::strlen(buffer.data()));
      if (body.size() > kMaxDownloadBytes) {
        tooLong = true;
        break;
      }
      if (read == 0) break;
    } while (available > 0);
  }
  if (tooLong) {
    Log("DownloadText answer longer than %u bytes ignored",
        static_cast<unsigned>(kMaxDownloadBytes));
    body.clear();
  }
  return !body.empty();
}

}  // namespace zv::platform
