// Drives the real setup windows of the real plug-in under Wine: the host simulator loads
// Trovia.acsrf, plugs in a virtual controller and opens the settings window on a window thread;
// this program then works the windows from the script's thread with window messages, as a user
// would with the mouse, moves a control on the controller to learn it, binds a function, and
// checks the window texts and the mapping file. Screenshots of the setup, options and Assign
// windows go to OUTDIR as BMP files.
//   setup_window_driver PLUGIN OUTDIR
// Exit code 0 when every check held.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HomeFolders.h"
#include "ScriptCompiler.h"
#include "ScriptReader.h"
#include "Simulator.h"
#include "Transcript.h"
#include "setup_ui/win/SetupResources.h"

namespace {

using hostsim::ScriptStep;
using hostsim::Simulator;

constexpr wchar_t kDialogClass[] = L"#32770";
constexpr wchar_t kSetupTitle[] = L"Trovia Setup";
constexpr wchar_t kOptionsTitle[] = L"Controller Options";
constexpr wchar_t kAssignTitle[] = L"Assign Controller Functions";
constexpr int kPatienceMilliseconds = 10000;

std::wstring gOutDir;

std::string Narrow(const std::wstring& text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return {};
  std::string narrow(static_cast<std::size_t>(bytes - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, narrow.data(), bytes, nullptr, nullptr);
  return narrow;
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds = kPatienceMilliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(25);
  }
  return true;
}

HWND FindDialog(const wchar_t* title) { return FindWindowW(kDialogClass, title); }

HWND WaitForDialog(const wchar_t* title) {
  HWND found = nullptr;
  WaitFor([&] { return (found = FindDialog(title)) != nullptr && IsWindowVisible(found); });
  return found;
}

std::string Text(HWND dialog, int id) {
  wchar_t buffer[1024] = {};
  GetDlgItemTextW(dialog, id, buffer, 1024);
  return Narrow(buffer);
}

int ListCount(HWND dialog, int id) {
  return static_cast<int>(SendDlgItemMessageW(dialog, id, LB_GETCOUNT, 0, 0));
}

std::string ListText(HWND dialog, int id, int row) {
  const auto length = SendDlgItemMessageW(dialog, id, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  if (length < 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendDlgItemMessageW(dialog, id, LB_GETTEXT, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return Narrow(text);
}

// A button press as the dialog sees it. Posted: a button that opens a modal window would
// otherwise hold this thread until that window closed.
void Press(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

// The window as it is on the screen, as a 24-bit BMP file in the output folder.
void Screenshot(HWND window, const wchar_t* name) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Sleep(300);
  RECT area{};
  GetWindowRect(window, &area);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY | CAPTUREBLT);
  SelectObject(memory, old);

  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  std::vector<char> pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
            reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  std::ofstream out(std::filesystem::path(gOutDir + L"\\" + name + L".bmp"), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
}

std::vector<ScriptStep> Compile(const std::string& name, const std::string& text) {
  std::istringstream in(text);
  std::vector<hostsim::ScriptError> errors;
  const hostsim::Script script = hostsim::ScriptReader::Read(name, in, errors);
  std::vector<ScriptStep> steps = hostsim::ScriptCompiler::Compile(script, errors);
  for (const auto& error : errors) {
    std::cerr << name << ":" << error.line << ": " << error.message << "\n";
  }
  if (!errors.empty()) std::exit(2);
  return steps;
}

// What the simulator does before the windows open: a generic controller with an empty mapping.
const char kBefore[] = R"(requires midi
remove "com.zelvane.trovia/Sim Desk.dat"
remove "com.zelvane.trovia/ZVSetupDialog.dat"
remove "com.zelvane.trovia/ZVAssignDialog.dat"
tracks 2
connect
attach "Sim Desk"
)";

// What must hold after the windows closed: the learned control is bound on the first layer, and
// the windows kept their places.
const char kAfter[] = R"(expect file "com.zelvane.trovia/Sim Desk.dat" contains "C 7 chfader 1"
expect file "com.zelvane.trovia/ZVSetupDialog.dat"
expect file "com.zelvane.trovia/ZVAssignDialog.dat"
expect file "com.zelvane.trovia/ZVDeviceOptionsDialog.dat"
)";

// Closes whatever window is still open, innermost first, so the run never hangs on one.
void CloseEverything(Simulator& sim) {
  for (int round = 0; round < 20 && sim.Plugin().SettingsDialogRunning(); ++round) {
    for (const wchar_t* title : {kOptionsTitle, kAssignTitle, kSetupTitle}) {
      if (const HWND window = FindDialog(title)) {
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        break;
      }
    }
    sim.Plugin().WaitSettingsDialog(500);
  }
}

void DriveWindows(Simulator& sim) {
  auto check = [&sim](bool held, const std::string& what) {
    sim.Expect(held, what);
    return held;
  };
  if (!check(sim.Plugin().OpenSettingsDialog(), "the settings window opens")) return;

  // --- The setup window.
  const HWND setup = WaitForDialog(kSetupTitle);
  if (!check(setup != nullptr, "\"Trovia Setup\" appears")) return;
  check(Text(setup, IDC_VERSION) == "v1.9.6",
        "version label \"v1.9.6\": " + Text(setup, IDC_VERSION));
  check(ListCount(setup, IDC_CONTROLLER_LIST) == 8,
        "eight controller rows: " + std::to_string(ListCount(setup, IDC_CONTROLLER_LIST)));
  check(SendDlgItemMessageW(setup, IDC_CONTROLLER_LIST, LB_GETCURSEL, 0, 0) == 0,
        "the controller's row is selected");
  Screenshot(setup, L"setup");
  // A layer up and back: the binding below goes to the first layer.
  Press(setup, IDC_LAYER_UP);
  Press(setup, IDC_LAYER_DOWN);

  // --- Controller Options.
  Press(setup, IDC_OPTIONS);
  const HWND options = WaitForDialog(kOptionsTitle);
  if (check(options != nullptr, "\"Controller Options\" appears")) {
    check(Text(options, IDC_DEVICE_TITLE) == "Sim Desk",
          "options title is the device name: " + Text(options, IDC_DEVICE_TITLE));
    check(IsDlgButtonChecked(options, IDC_ENABLED) == BST_CHECKED, "\"Enabled\" is ticked");
    check(Text(options, IDC_FADER_15DB) == "Faders Max 15dB", "\"Faders Max 15dB\" box");
    check(Visible(options, IDC_OUTPUT) && Text(options, IDC_OUTPUT_LABEL) == "MIDI Output",
          "a generic controller offers \"MIDI Output\"");
    check(!Visible(options, IDC_PRESET_DUMP), "no \"Send Preset Dump\" for a generic controller");
    for (const auto& [id, text] :
         std::vector<std::pair<int, std::string>>{{IDC_IMPORT, "Import Configuration"},
                                                  {IDC_EXPORT, "Export Configuration"},
                                                  {IDC_RESET_DEFAULTS, "Reset to Defaults"}}) {
      check(Text(options, id) == text, "button \"" + text + "\": " + Text(options, id));
    }
    Screenshot(options, L"options");
    Press(options, IDOK);
    check(WaitFor([] { return FindDialog(kOptionsTitle) == nullptr; }), "OK closes the options");
  }

  // --- The Assign window: learn a fader, bind "Level Channel 1".
  Press(setup, IDC_ASSIGN);
  const HWND assign = WaitForDialog(kAssignTitle);
  if (!check(assign != nullptr, "\"Assign Controller Functions\" appears")) return;
  check(Text(assign, IDC_SUSPEND) == "Stop performing functions while this dialog is active. ",
        "the stop box's text, with its trailing blank");
  check(!Visible(assign, IDC_CC_OPTIONS), "\"MIDI CC Options\" hidden with nothing learned");
  check(ListCount(assign, IDC_FUNCTION_LIST) > 0, "the function list is filled");

  sim.Play({0xB0, 0x07, 0x40});
  const bool learned = WaitFor([&] { return ListCount(assign, IDC_MESSAGE_LIST) == 1; });
  const std::string row = learned ? ListText(assign, IDC_MESSAGE_LIST, 0) : "";
  check(row.rfind("Sim Desk Ch:0 [CC-", 0) == 0 && row.find("]: 7 = ") != std::string::npos,
        "the fader is learned: \"" + row + "\"");
  sim.Play({0xB0, 0x07, 0x41});
  Sleep(200);
  check(ListCount(assign, IDC_MESSAGE_LIST) == 1, "the same control twice is one row");

  SetDlgItemTextW(assign, IDC_SEARCH, L"level channel 1");
  const HWND functions = GetDlgItem(assign, IDC_FUNCTION_LIST);
  int chosen = LB_ERR;
  WaitFor([&] {
    chosen = static_cast<int>(SendMessageW(functions, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(L"Level Channel 1")));
    return chosen != LB_ERR && ListCount(assign, IDC_FUNCTION_LIST) < 10;
  });
  if (check(chosen != LB_ERR, "the search finds \"Level Channel 1\"")) {
    SendMessageW(functions, LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    PostMessageW(assign, WM_COMMAND, MAKEWPARAM(IDC_FUNCTION_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(functions));
    std::string bound;
    WaitFor([&] {
      bound = ListText(assign, IDC_MESSAGE_LIST, ListCount(assign, IDC_MESSAGE_LIST) - 1);
      return bound.find(" = Free") == std::string::npos;
    });
    // The row names the bound action as it describes itself: the fader of the first track.
    const std::string expected = " = Volume Audio 1";
    check(bound.size() > expected.size() &&
              bound.compare(bound.size() - expected.size(), expected.size(), expected) == 0,
          "the row shows the binding: \"" + bound + "\"");
  }
  Screenshot(assign, L"assign");

  Press(assign, IDOK);
  check(WaitFor([] { return FindDialog(kAssignTitle) == nullptr; }),
        "Done closes the Assign window");
  Press(setup, IDOK);
  check(sim.Plugin().WaitSettingsDialog(kPatienceMilliseconds), "Done closes the setup window");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::cerr << "usage: setup_window_driver PLUGIN OUTDIR\n";
    return 2;
  }
  gOutDir = argv[2];
  CreateDirectoryW(gOutDir.c_str(), nullptr);

  hostsim::Transcript transcript;
  transcript.AddSink(std::cout, false);
  hostsim::HomeFolders home;
  std::string message;
  if (!home.Prepare("", false, message)) {
    std::cerr << message << "\n";
    return 2;
  }
  hostsim::SimulatorOptions options;
  options.pluginPath = Narrow(argv[1]);

  std::vector<ScriptStep> steps = Compile("before", kBefore);
  steps.push_back({1000, "(the windows, worked by window messages)", [](Simulator& sim) {
                     try {
                       DriveWindows(sim);
                     } catch (...) {
                       sim.Expect(false, "driving the windows failed with an exception");
                     }
                     CloseEverything(sim);
                     if (sim.Plugin().SettingsDialogRunning()) {
                       std::cerr << "the setup window does not close\n";
                       std::fflush(nullptr);
                       ExitProcess(3);
                     }
                   }});
  for (ScriptStep& step : Compile("after", kAfter)) {
    step.line += 2000;
    steps.push_back(std::move(step));
  }
  Simulator simulator(options, transcript, home);
  const hostsim::RunResult result = simulator.Run("setup windows", steps);
  return result.Ok() && result.skipped == 0 ? 0 : 1;
}
