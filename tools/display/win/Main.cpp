// trovia-display for Windows: creates the pipe the plug-in connects to, and shows the feedback
// line and the active layer's labels in a small window that stays on top. When the plug-in goes
// away (the editor quits or disconnects the surface) it waits for the next connection.
//
//   trovia-display.exe [--echo FILE]     FILE gets "# listening on PIPE" once the pipe exists,
//                                        then the feedback lines taken and the layer's table count

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DisplayModel.h"
#include "ipc/win/ZVIPCWin.h"

namespace {

// Posted by the reader thread so the window thread repaints; WM_APP values are free for a
// program's own messages.
constexpr UINT kModelChanged = WM_APP + 1;
constexpr COLORREF kBackground = RGB(24, 26, 30);
constexpr COLORREF kFeedbackColour = RGB(255, 214, 90);
constexpr COLORREF kLabelColour = RGB(225, 228, 232);
constexpr COLORREF kStatusColour = RGB(130, 138, 150);
constexpr COLORREF kGridColour = RGB(60, 64, 72);

// Threads: the reader thread writes, the window thread reads; guarded by gLock.
std::mutex gLock;
trovia_display::DisplayModel gModel;
bool gConnected = false;
std::string gStatus = "Waiting for Trovia...";
HWND gWindow = nullptr;
// Opened only with --echo; while null nothing is echoed.
std::FILE* gEcho = nullptr;

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  // The first call only measures the wide length; the second converts into a string of that size.
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

void Changed() {
  // PostMessageW only queues the message, so the reader never waits on painting, even while it
  // holds gLock.
  if (gWindow) PostMessageW(gWindow, kModelChanged, 0, 0);
}

// The server end of the pipe: one instance, inbound data only, local clients only.
void ReadPipe() {
  // FILE_FLAG_FIRST_PIPE_INSTANCE makes creation fail when a pipe of that name already exists, and
  // the single instance allows one client at a time; the buffers are 4096 bytes outbound and 65536
  // inbound.
  const HANDLE pipe =
      CreateNamedPipeA(ZVIPCWin::kPipeName, PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                       PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                       1, 4096, 65536, 0, nullptr);
  // On failure this thread ends; the window keeps running and shows the status.
  if (pipe == INVALID_HANDLE_VALUE) {
    std::lock_guard<std::mutex> lock(gLock);
    gStatus = "Cannot create the pipe (error " + std::to_string(GetLastError()) +
              "): is another display running?";
    Changed();
    return;
  }
  if (gEcho) {
    std::fprintf(gEcho, "# listening on %s\n", ZVIPCWin::kPipeName);
    std::fflush(gEcho);
  }
  for (;;) {
    // ERROR_PIPE_CONNECTED means a client connected before this call and counts as a connection;
    // any other failure is retried every 200 ms.
    if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
      Sleep(200);
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(gLock);
      gConnected = true;
      gStatus = "Trovia connected";
    }
    Changed();
    char buffer[8192];
    DWORD got = 0;
    // ReadFile blocks until data arrives and fails once the client closes its end, which ends this
    // connection.
    while (ReadFile(pipe, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
      std::lock_guard<std::mutex> lock(gLock);
      // The old values are read under the same lock as Feed, so the echo reports only what this
      // chunk changed.
      const std::string feedback = gModel.Feedback();
      const std::size_t tables = gModel.Layer().size();
      gModel.Feed(std::string_view(buffer, got));
      if (gEcho && gModel.Feedback() != feedback)
        std::fprintf(gEcho, "F%s\n", gModel.Feedback().c_str());
      // Only the table count is compared, so a new layer with as many tables as before is not
      // echoed.
      if (gEcho && gModel.Layer().size() != tables)
        std::fprintf(gEcho, "L %zu tables\n", gModel.Layer().size());
      if (gEcho) std::fflush(gEcho);
      Changed();
    }
    // Disconnecting frees the single instance so the next ConnectNamedPipe can wait for a new
    // client.
    DisconnectNamedPipe(pipe);
    {
      std::lock_guard<std::mutex> lock(gLock);
      gModel.ConnectionEnded();
      gConnected = false;
      gStatus = "Trovia went away; waiting for it...";
    }
    Changed();
  }
}

void DrawText8(HDC dc, const std::string& text, RECT rect, UINT format) {
  const std::wstring wide = Wide(text);
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect, format);
}

void Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  // Paint fills the whole client area itself, which is why WM_ERASEBKGND is answered without
  // erasing.
  const HBRUSH background = CreateSolidBrush(kBackground);
  FillRect(dc, &client, background);
  DeleteObject(background);
  SetBkMode(dc, TRANSPARENT);

  std::string feedback, status;
  std::vector<trovia_display::LabelTable> layer;
  {
    // Copies taken under the lock, so drawing runs without holding it and the reader is not held
    // up.
    std::lock_guard<std::mutex> lock(gLock);
    feedback = gModel.Feedback();
    layer = gModel.Layer();
    status = gStatus;
  }
  const int width = client.right - client.left;
  // A negative height asks GDI for a font by character height in pixels.
  const HFONT statusFont = CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                       CLEARTYPE_QUALITY, 0, L"Segoe UI");
  const HFONT feedbackFont = CreateFontW(-34, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                         CLEARTYPE_QUALITY, 0, L"Segoe UI");
  const HFONT labelFont = CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                      CLEARTYPE_QUALITY, 0, L"Segoe UI");
  const HGDIOBJ oldFont = SelectObject(dc, statusFont);
  SetTextColor(dc, kStatusColour);
  // The status takes the strip from y 6 to 26, the feedback 28 to 76, and the tables start at 86.
  DrawText8(dc, status, RECT{12, 6, width - 12, 26}, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS);

  SelectObject(dc, feedbackFont);
  SetTextColor(dc, kFeedbackColour);
  DrawText8(dc, feedback.empty() ? std::string("-") : feedback, RECT{12, 28, width - 12, 76},
            DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_VCENTER);

  SelectObject(dc, labelFont);
  SetTextColor(dc, kLabelColour);
  const HPEN grid = CreatePen(PS_SOLID, 1, kGridColour);
  const HGDIOBJ oldPen = SelectObject(dc, grid);
  int top = 86;
  constexpr int kRowHeight = 22;
  for (const auto& table : layer) {
    std::size_t columns = 1;
    for (const auto& row : table) columns = std::max(columns, row.size());
    // Every table shares the width evenly among its widest row's cells; columns starts at 1, so an
    // empty table never divides by zero, and e.g. a width of 724 with 4 columns gives 175 pixels
    // per cell.
    const int cellWidth = (width - 24) / static_cast<int>(columns);
    // Rows stop once top passes the bottom edge; later tables still run the loop but draw no rows.
    for (std::size_t r = 0; r < table.size() && top < client.bottom; ++r) {
      for (std::size_t c = 0; c < table[r].size(); ++c) {
        const int left = 12 + static_cast<int>(c) * cellWidth;
        DrawText8(dc, table[r][c], RECT{left + 4, top, left + cellWidth - 4, top + kRowHeight},
                  DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_VCENTER);
      }
      // A grid line under each row.
      MoveToEx(dc, 12, top + kRowHeight, nullptr);
      LineTo(dc, width - 12, top + kRowHeight);
      top += kRowHeight;
    }
    top += 8;
  }
  // The original pen and font go back into the device context before the created ones are deleted,
  // since objects still selected into it must not be deleted.
  SelectObject(dc, oldPen);
  DeleteObject(grid);
  SelectObject(dc, oldFont);
  DeleteObject(statusFont);
  DeleteObject(feedbackFont);
  DeleteObject(labelFont);
  EndPaint(window, &paint);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kModelChanged:
      // FALSE asks for no erase; Paint covers the background itself.
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_ERASEBKGND:
      // Returning 1 tells Windows the background counts as erased, so it is not cleared before
      // each paint.
      return 1;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  // i + 1 < argc makes sure --echo has a file after it; other arguments are ignored, and the file
  // is opened for appending.
  for (int i = 1; argv && i + 1 < argc; ++i) {
    if (std::wstring(argv[i]) == L"--echo") gEcho = _wfopen(argv[++i], L"a");
  }
  if (argv) LocalFree(argv);

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = L"TroviaDisplay";
  RegisterClassW(&windowClass);
  gWindow =
      CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"TroviaDisplay", L"Trovia",
                      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, 20,
                      20, 760, 320, nullptr, nullptr, instance, nullptr);
  if (!gWindow) return 1;
  ShowWindow(gWindow, show);
  UpdateWindow(gWindow);

  // Started after gWindow is set, so every Changed call reaches the window; detached, it runs
  // until the process ends.
  std::thread(ReadPipe).detach();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The reader may be blocked in the pipe; the process ends it.
  if (gEcho) std::fclose(gEcho);
  ExitProcess(0);
}
