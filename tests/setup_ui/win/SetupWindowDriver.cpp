// Drives the real setup windows of the real plug-in under Wine: the host simulator loads
// Trovia.acsrf, plugs in a virtual controller and opens the settings window on a window thread;
// this program then works the windows from the script's thread with window messages, as a user
// would with the mouse, moves a control on the controller to learn it, binds a function, and
// checks the window texts and the mapping file. Screenshots of the setup, options and Assign
// windows go to OUTDIR as BMP files.
//   setup_window_driver PLUGIN OUTDIR
// Exit code 0 when every check held.

#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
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
  // The window thread may refill the list between two messages, so the row's text can grow
  // after its length was asked: the buffer is large enough for any row instead.
  constexpr std::size_t kUnits = 4096;
  const auto length = SendDlgItemMessageW(dialog, id, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  if (length < 0 || static_cast<std::size_t>(length) >= kUnits / 2) return {};
  std::wstring text(kUnits, L'\0');
  SendDlgItemMessageW(dialog, id, LB_GETTEXT, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::wcslen(text.c_str()));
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

// What the simulator does before the windows open: a generic controller with an empty mapping,
// a B-Control (which has a preset upload), one colour parameter in the editor, and a setup
// window placement on a monitor that is no longer there.
const char kBefore[] = R"(requires midi
remove "com.zelvane.trovia/Sim Desk.dat"
remove "documents:Sim Desk export.dat"
file "com.zelvane.trovia/ZVSetupDialog.dat" <<PLACE
0
1
-1
-1
-1
-1
3000
2000
3600
2300
PLACE
remove "com.zelvane.trovia/ZVAssignDialog.dat"
tracks 2
lumetri-param Lumetri.Basic.Exposure -5 5 0 Exposure
connect
attach "BCF2000 Port 1"
attach "Sim Desk"
)";

// What must hold after the windows closed: the learned controls are bound on the first layer,
// and the windows kept their places.
const char kAfter[] = R"(expect file "com.zelvane.trovia/Sim Desk.dat" contains "C 7 chfader 1"
expect file "com.zelvane.trovia/Sim Desk.dat" contains "K 60 shortcut Csof3 Save All"
expect file "com.zelvane.trovia/Sim Desk.dat" contains "C 8 lumetri Lumetri.Basic.Exposure range -2.000000 4.000000"
expect file "com.zelvane.trovia/Sim Desk.dat" contains "C 9 lumetri Lumetri.Basic.Exposure step 0.050000"
expect file "com.zelvane.trovia/Sim Desk.dat" contains "K 61 reset 7 C"
expect file "documents:Sim Desk export.dat" contains "# Device Protocol"
expect file "com.zelvane.trovia/ZVSetupDialog.dat"
expect file "com.zelvane.trovia/ZVAssignDialog.dat"
expect file "com.zelvane.trovia/ZVDeviceOptionsDialog.dat"
)";

constexpr wchar_t kShortcutTitle[] = L"Keyboard Shortcut";
constexpr wchar_t kRangeTitle[] = L"Value Range";
constexpr wchar_t kStepTitle[] = L"Step Count";
constexpr wchar_t kResetTitle[] = L"Choose Control to Reset";
constexpr wchar_t kCopyTitle[] = L"Copy functions from one layer to another.";
constexpr wchar_t kCCOptionsTitle[] = L"MIDI Message Type";
constexpr wchar_t kTroviaTitle[] = L"Trovia";  // the progress window and the message boxes
constexpr int kMessageBoxText = 0xFFFF;        // the static text of a message box

// Closes whatever window is still open, innermost first, so the run never hangs on one.
void CloseEverything(Simulator& sim) {
  for (int round = 0; round < 40 && sim.Plugin().SettingsDialogRunning(); ++round) {
    for (const wchar_t* title :
         {kTroviaTitle, kShortcutTitle, kRangeTitle, kStepTitle, kResetTitle, kCopyTitle,
          kCCOptionsTitle, kOptionsTitle, kAssignTitle, kSetupTitle}) {
      if (const HWND window = FindDialog(title)) {
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        break;
      }
    }
    sim.Plugin().WaitSettingsDialog(500);
  }
}

class Driver {
 public:
  explicit Driver(Simulator& sim) : mSim(sim) {}

  bool Check(bool held, const std::string& what) {
    mSim.Expect(held, what);
    return held;
  }

  void Run() {
    if (!Check(mSim.Plugin().OpenSettingsDialog(), "the settings window opens")) return;
    mSetup = WaitForDialog(kSetupTitle);
    if (!Check(mSetup != nullptr, "\"Trovia Setup\" appears")) return;
    SetupWindow();
    GenericOptions();
    PresetUpload();
    SelectRow(0);
    Press(mSetup, IDC_ASSIGN);
    mAssign = WaitForDialog(kAssignTitle);
    if (!Check(mAssign != nullptr, "\"Assign Controller Functions\" appears")) return;
    LearnFader();
    LearnShortcut();
    LearnColourRange();
    LearnEncoderSteps();
    LearnReset();
    CopyFunctionsTexts();
    Screenshot(mAssign, L"assign");
    Press(mAssign, IDOK);
    Check(WaitFor([] { return FindDialog(kAssignTitle) == nullptr; }),
          "Done closes the Assign window");
    Press(mSetup, IDOK);
    Check(mSim.Plugin().WaitSettingsDialog(kPatienceMilliseconds), "Done closes the setup window");
  }

 private:
  void SetupWindow() {
    RECT area{};
    GetWindowRect(mSetup, &area);
    Check(area.left >= 0 && area.top >= 0 && area.right <= GetSystemMetrics(SM_CXSCREEN) &&
              area.bottom <= GetSystemMetrics(SM_CYSCREEN),
          "a placement on no present monitor is moved on screen: " + std::to_string(area.left) +
              "," + std::to_string(area.top) + " " + std::to_string(area.right) + "," +
              std::to_string(area.bottom));
    const auto defaultButton = SendMessageW(mSetup, DM_GETDEFID, 0, 0);
    Check(HIWORD(defaultButton) == DC_HASDEFID && LOWORD(defaultButton) == IDOK,
          "Enter presses Done");
    Check(Text(mSetup, IDC_VERSION) == "v1.9.6",
          "version label \"v1.9.6\": " + Text(mSetup, IDC_VERSION));
    // Rows of 20 pixels at the 96 DPI of this screen (they scale with the window's DPI).
    const auto rowHeight = SendDlgItemMessageW(mSetup, IDC_CONTROLLER_LIST, LB_GETITEMHEIGHT, 0, 0);
    Check(rowHeight == 20, "rows of 20 pixels: " + std::to_string(rowHeight));
    Check(ListCount(mSetup, IDC_CONTROLLER_LIST) == 8,
          "eight controller rows: " + std::to_string(ListCount(mSetup, IDC_CONTROLLER_LIST)));
    Check(SendDlgItemMessageW(mSetup, IDC_CONTROLLER_LIST, LB_GETCURSEL, 0, 0) == 0,
          "the first controller's row is selected");
    // A blank row cannot be chosen: the selection goes back.
    SelectRow(5);
    Check(WaitFor([&] { return Selected() == 0; }), "a blank row gives the selection back");
    Screenshot(mSetup, L"setup");
    // A layer up and back: the bindings below go to the first layer.
    Press(mSetup, IDC_LAYER_UP);
    Press(mSetup, IDC_LAYER_DOWN);
  }

  int Selected() const {
    return static_cast<int>(SendDlgItemMessageW(mSetup, IDC_CONTROLLER_LIST, LB_GETCURSEL, 0, 0));
  }

  // Chooses a row of the controller list as a click would.
  void SelectRow(int row) {
    const HWND list = GetDlgItem(mSetup, IDC_CONTROLLER_LIST);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    PostMessageW(mSetup, WM_COMMAND, MAKEWPARAM(IDC_CONTROLLER_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
  }

  // The options of the row whose controller is `name`; null when they do not open.
  HWND OpenOptionsOf(const std::string& name) {
    for (int row = 0; row < 2; ++row) {
      SelectRow(row);
      Press(mSetup, IDC_OPTIONS);
      const HWND options = WaitForDialog(kOptionsTitle);
      if (!options) return nullptr;
      if (Text(options, IDC_DEVICE_TITLE) == name) return options;
      Press(options, IDCANCEL);
      WaitFor([] { return FindDialog(kOptionsTitle) == nullptr; });
    }
    return nullptr;
  }

  void GenericOptions() {
    const HWND options = OpenOptionsOf("Sim Desk");
    if (!Check(options != nullptr, "\"Controller Options\" of \"Sim Desk\" appears")) return;
    Check(IsDlgButtonChecked(options, IDC_ENABLED) == BST_CHECKED, "\"Enabled\" is ticked");
    Check(Visible(options, IDC_OUTPUT) && Text(options, IDC_OUTPUT_LABEL) == "MIDI Output",
          "a generic controller offers \"MIDI Output\"");
    Check(!Visible(options, IDC_PRESET_DUMP), "no \"Send Preset Dump\" for a generic controller");
    for (const auto& [id, text] :
         std::vector<std::pair<int, std::string>>{{IDC_FADER_15DB, "Faders Max 15dB"},
                                                  {IDC_IMPORT, "Import Configuration"},
                                                  {IDC_EXPORT, "Export Configuration"},
                                                  {IDC_RESET_DEFAULTS, "Reset to Defaults"}}) {
      Check(Text(options, id) == text, "control \"" + text + "\": " + Text(options, id));
    }
    Screenshot(options, L"options");
    Export(options);
    Press(options, IDOK);
    Check(WaitFor([] { return FindDialog(kOptionsTitle) == nullptr; }), "OK closes the options");
  }

  // "Export Configuration" proposes the device's name in the system's save dialog, which starts in
  // Documents: a bare file name is saved there.
  void Export(HWND options) {
    Press(options, IDC_EXPORT);
    HWND save = nullptr;
    WaitFor([&] {
      save = FindDialog(L"Save As");
      return save && IsWindowVisible(save);
    });
    if (!Check(save != nullptr, "the save dialog appears")) return;
    // The file name box: a combo box in the explorer-style dialog, a plain edit in the older one.
    int nameBox = 0x47C;
    if (!GetDlgItem(save, nameBox)) nameBox = 0x480;
    Check(Text(save, nameBox) == "Sim Desk.dat", "the proposed name: " + Text(save, nameBox));
    SetDlgItemTextW(save, nameBox, L"Sim Desk export.dat");
    PostMessageW(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    Check(WaitFor([] { return FindDialog(L"Save As") == nullptr; }), "the save dialog closes");
    WaitFor([&] { return IsWindowEnabled(options) != FALSE; });
  }

  // The B-Control's preset upload runs behind a progress window whose bar moves; then the
  // message box tells the user it is done.
  void PresetUpload() {
    const HWND options = OpenOptionsOf("Sim BCF2000");
    if (!Check(options != nullptr, "\"Controller Options\" of \"Sim BCF2000\" appears")) return;
    Check(Visible(options, IDC_PRESET_DUMP), "\"Send Preset Dump\" for a B-Control");
    Press(options, IDC_PRESET_DUMP);
    HWND progress = nullptr;
    WaitFor([&] {
      progress = FindDialog(kTroviaTitle);
      return progress && GetDlgItem(progress, IDC_PROGRESS_BAR);
    });
    if (Check(progress != nullptr, "a progress window shows the upload")) {
      int position = 0;
      WaitFor([&] {
        position =
            static_cast<int>(SendDlgItemMessageW(progress, IDC_PROGRESS_BAR, PBM_GETPOS, 0, 0));
        return position > 0 || !IsWindow(progress);
      });
      Check(position > 0 && position < 1000,
            "the bar shows how far the upload is: " + std::to_string(position));
      Screenshot(progress, L"progress");
    }
    HWND box = nullptr;
    WaitFor(
        [&] {
          box = FindDialog(kTroviaTitle);
          return box && GetDlgItem(box, kMessageBoxText) && !GetDlgItem(box, IDC_PROGRESS_BAR);
        },
        30000);
    if (Check(box != nullptr, "a message box follows the upload")) {
      Check(Text(box, kMessageBoxText) ==
                "Sending preset data complete, please save it as preset on your controller.",
            "the upload's message: " + Text(box, kMessageBoxText));
      Check(GetWindow(box, GW_OWNER) == options, "the box is owned by the options");
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    WaitFor([&] { return IsWindowEnabled(options) != FALSE; });
    Press(options, IDCANCEL);
    Check(WaitFor([] { return FindDialog(kOptionsTitle) == nullptr; }),
          "Cancel closes the options");
  }

  // The newest row of the message list once it has `rows` rows, or empty.
  std::string NewestRow(int rows) {
    std::string row;
    WaitFor([&] {
      if (ListCount(mAssign, IDC_MESSAGE_LIST) != rows) return false;
      row = ListText(mAssign, IDC_MESSAGE_LIST, rows - 1);
      return true;
    });
    return row;
  }

  // Searches for a function and chooses it, as a click in the list would.
  bool ChooseFunction(const wchar_t* search, const wchar_t* name) {
    SetDlgItemTextW(mAssign, IDC_SEARCH, search);
    const HWND functions = GetDlgItem(mAssign, IDC_FUNCTION_LIST);
    int chosen = LB_ERR;
    WaitFor([&] {
      chosen = static_cast<int>(SendMessageW(functions, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(name)));
      return chosen != LB_ERR;
    });
    if (!Check(chosen != LB_ERR, "the search finds \"" + Narrow(name) + "\"")) return false;
    SendMessageW(functions, LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    PostMessageW(mAssign, WM_COMMAND, MAKEWPARAM(IDC_FUNCTION_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(functions));
    return true;
  }

  // The newest row once it names a binding ending in `bound`.
  void ExpectBinding(int rows, const std::string& bound) {
    std::string row;
    WaitFor([&] {
      row = ListText(mAssign, IDC_MESSAGE_LIST, rows - 1);
      return row.size() > bound.size() &&
             row.compare(row.size() - bound.size(), bound.size(), bound) == 0;
    });
    Check(row.size() > bound.size() &&
              row.compare(row.size() - bound.size(), bound.size(), bound) == 0,
          "the row shows the binding: \"" + row + "\"");
  }

  void LearnFader() {
    Check(Text(mAssign, IDC_SUSPEND) == "Stop performing functions while this dialog is active. ",
          "the stop box's text, with its trailing blank");
    Check(!Visible(mAssign, IDC_CC_OPTIONS), "\"MIDI CC Options\" hidden with nothing learned");
    Check(ListCount(mAssign, IDC_FUNCTION_LIST) > 0, "the function list is filled");
    mSim.Play({0xB0, 0x07, 0x40});
    const std::string row = NewestRow(1);
    Check(row.rfind("Sim Desk Ch:0 [CC-", 0) == 0 && row.find("]: 7 = Free") != std::string::npos,
          "the fader is learned: \"" + row + "\"");
    mSim.Play({0xB0, 0x07, 0x41});
    Sleep(200);
    Check(ListCount(mAssign, IDC_MESSAGE_LIST) == 1, "the same control twice is one row");
    // The row names the bound action as it describes itself: the fader of the first track.
    if (ChooseFunction(L"level channel 1", L"Level Channel 1"))
      ExpectBinding(1, " = Volume Audio 1");
  }

  // A button gets a keyboard shortcut: Ctrl+F3 titled "Save All".
  void LearnShortcut() {
    mSim.Play({0x90, 60, 0x7F});
    const std::string row = NewestRow(2);
    Check(Visible(mAssign, IDC_CC_OPTIONS) && !IsWindowEnabled(GetDlgItem(mAssign, IDC_CC_OPTIONS)),
          "\"MIDI CC Options\" is not for a button");
    Check(row.find("[Key]: 60 Button = ") != std::string::npos,
          "the button is learned: \"" + row + "\"");
    if (!ChooseFunction(L"keyboard", L"Custom Keyboard Shortcut")) return;
    const HWND shortcut = WaitForDialog(kShortcutTitle);
    if (!Check(shortcut != nullptr, "\"Keyboard Shortcut\" appears")) return;
    Check(GetWindow(shortcut, GW_OWNER) == mAssign, "the Assign window owns it");
    const HWND groups = GetDlgItem(shortcut, IDC_KEY_GROUP);
    SendMessageW(groups, CB_SETCURSEL, 3, 0);  // "Function"
    SendMessageW(shortcut, WM_COMMAND, MAKEWPARAM(IDC_KEY_GROUP, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(groups));
    wchar_t first[32] = {};
    SendDlgItemMessageW(shortcut, IDC_KEY, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
    Check(Narrow(first) == "F1", "a group change refills the keys: " + Narrow(first));
    SendDlgItemMessageW(shortcut, IDC_KEY, CB_SETCURSEL, 2, 0);  // F3
    CheckDlgButton(shortcut, IDC_CTRL, BST_CHECKED);
    SetDlgItemTextW(shortcut, IDC_SHORTCUT_TITLE, L"Save All");
    Press(shortcut, IDOK);
    Check(WaitFor([] { return FindDialog(kShortcutTitle) == nullptr; }), "OK closes it");
    ExpectBinding(2, " = Save All");
  }

  // An absolute knob gets a colour parameter; its range is asked for, and a range the wrong way
  // round is swapped in the fields before it is taken.
  void LearnColourRange() {
    mSim.Play({0xB0, 0x08, 0x10});
    NewestRow(3);
    if (!ChooseFunction(L"exposure", L"Exposure")) return;
    const HWND range = WaitForDialog(kRangeTitle);
    if (!Check(range != nullptr, "\"Value Range\" appears")) return;
    Check(Text(range, IDC_MINIMUM) == "-5.00" && Text(range, IDC_MAXIMUM) == "5.00",
          "the parameter's range: " + Text(range, IDC_MINIMUM) + " " + Text(range, IDC_MAXIMUM));
    SetDlgItemTextW(range, IDC_MINIMUM, L"4");
    SetDlgItemTextW(range, IDC_MAXIMUM, L"-2");
    SendMessageW(range, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    Check(FindDialog(kRangeTitle) != nullptr && Text(range, IDC_MINIMUM) == "-2" &&
              Text(range, IDC_MAXIMUM) == "4",
          "a reversed range is swapped and the dialog stays: " + Text(range, IDC_MINIMUM) + " " +
              Text(range, IDC_MAXIMUM));
    Press(range, IDOK);
    Check(WaitFor([] { return FindDialog(kRangeTitle) == nullptr; }), "OK takes the range");
    ExpectBinding(3, "Exposure");
  }

  // A knob of the generic controller is set to another relative encoding in "MIDI Message Type";
  // a colour parameter on it then asks for a step count, which is held to 10 to 4000 (200 steps
  // over the range of 10 make steps of 0.05).
  void LearnEncoderSteps() {
    mSim.Play({0xB0, 0x09, 0x01});
    std::string row = NewestRow(4);
    Check(IsWindowEnabled(GetDlgItem(mAssign, IDC_CC_OPTIONS)) != FALSE,
          "\"MIDI CC Options\" for a generic controller's CC");
    Press(mAssign, IDC_CC_OPTIONS);
    const HWND modes = WaitForDialog(kCCOptionsTitle);
    if (!Check(modes != nullptr, "\"MIDI Message Type\" appears")) return;
    Check(Text(modes, IDC_CC_ROW) == row, "it shows the row: " + Text(modes, IDC_CC_ROW));
    Check(Text(modes, IDC_CC_ALL) == "Apply to all received CC messages.", "the tick box's text");
    Check(SendDlgItemMessageW(modes, IDC_CC_MODE, CB_GETCOUNT, 0, 0) == 7, "seven modes");
    SendDlgItemMessageW(modes, IDC_CC_MODE, CB_SETCURSEL, 5, 0);  // "Relative-2"
    Press(modes, IDOK);
    Check(WaitFor([] { return FindDialog(kCCOptionsTitle) == nullptr; }), "OK sets the mode");
    WaitFor([&] {
      row = ListText(mAssign, IDC_MESSAGE_LIST, ListCount(mAssign, IDC_MESSAGE_LIST) - 1);
      return row.find("[CC-Relative-2]: 9") != std::string::npos;
    });
    Check(row.find("[CC-Relative-2]: 9") != std::string::npos, "the label follows: " + row);

    if (!ChooseFunction(L"exposure", L"Exposure")) return;
    const HWND steps = WaitForDialog(kStepTitle);
    if (!Check(steps != nullptr, "\"Step Count\" appears for an encoder")) return;
    Check(Text(steps, IDC_PARAMETER_TITLE) == "Exposure", "titled with the function");
    Check(SendDlgItemMessageW(steps, IDC_STEPS, CB_GETCOUNT, 0, 0) == 7, "seven choices");
    for (const auto& [typed, shown] : std::vector<std::pair<const wchar_t*, std::string>>{
             {L"5", "10"}, {L"abc", "100"}, {L"5000", "4000"}}) {
      SetDlgItemTextW(steps, IDC_STEPS, typed);
      SendMessageW(steps, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      Check(FindDialog(kStepTitle) == steps && Text(steps, IDC_STEPS) == shown,
            Narrow(typed) + " is replaced by " + shown + ": " + Text(steps, IDC_STEPS));
    }
    SetDlgItemTextW(steps, IDC_STEPS, L"200");
    Press(steps, IDOK);
    Check(WaitFor([] { return FindDialog(kStepTitle) == nullptr; }), "200 steps are taken");
    ExpectBinding(4, "Exposure");
  }

  // A button resets a knob: the controls moved so far are offered as targets.
  void LearnReset() {
    mSim.Play({0x90, 61, 0x7F});
    NewestRow(5);
    if (!ChooseFunction(L"reset", L"Reset Target Control")) return;
    const HWND reset = WaitForDialog(kResetTitle);
    if (!Check(reset != nullptr, "\"Choose Control to Reset\" appears")) return;
    const int targets = ListCount(reset, IDC_RESET_TARGETS);
    Check(targets == 3, "the three knobs are the targets: " + std::to_string(targets));
    const std::string first = ListText(reset, IDC_RESET_TARGETS, 0);
    Check(first.rfind("Sim Desk Ch:0 [CC-Absolute]: 7", 0) == 0, "the fader first: " + first);
    SendDlgItemMessageW(reset, IDC_RESET_TARGETS, LB_SETCURSEL, 0, 0);
    Press(reset, IDOK);
    Check(WaitFor([] { return FindDialog(kResetTitle) == nullptr; }), "OK takes the target");
    std::string row;
    WaitFor([&] {
      row = ListText(mAssign, IDC_MESSAGE_LIST, 4);
      return row.find(" = Free") == std::string::npos;
    });
    Check(row.find("[Key]: 61 Button = Reset") != std::string::npos, "the button resets: " + row);
  }

  void CopyFunctionsTexts() {
    Press(mAssign, IDC_COPY_FUNCTIONS);
    const HWND copy = WaitForDialog(kCopyTitle);
    if (!Check(copy != nullptr, "\"Copy functions from one layer to another.\" appears")) return;
    const std::pair<int, bool> boxes[] = {{IDC_COPY_BUTTONS, true},
                                          {IDC_COPY_CONTROLS, false},
                                          {IDC_COPY_OVERWRITE, false},
                                          {IDC_COPY_SHOWN, true}};
    for (const auto& [id, ticked] : boxes) {
      Check((IsDlgButtonChecked(copy, id) == BST_CHECKED) == ticked,
            "\"" + Text(copy, id) + "\" starts " + (ticked ? "ticked" : "clear"));
    }
    Check(SendDlgItemMessageW(copy, IDC_COPY_LAYER, CB_GETCOUNT, 0, 0) == 8, "layers 1 to 8");
    Press(copy, IDCANCEL);
    Check(WaitFor([] { return FindDialog(kCopyTitle) == nullptr; }), "Cancel closes it");
  }

  Simulator& mSim;
  HWND mSetup = nullptr;
  HWND mAssign = nullptr;
};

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
                       Driver(sim).Run();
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
