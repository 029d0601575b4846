#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "setup_ui/SetupWindowPosts.h"

class CMIDI2FunctionMapper;
class CMIDIDevice;
class ZVSetupPrompts;

namespace zv::setup {

// Where the models send their refresh messages; the setup window unless a test listens instead.
using RefreshPoster = std::function<void(SetupRefresh)>;

inline void PostToSetupWindow(SetupRefresh refresh) {
  PostSetupRefresh(SetupWindow::kSetup, refresh);
}

// The "Controller Options" dialog of one controller: which controls it shows, what they hold,
// and what OK, the import, export and reset buttons and the preset upload do. The dialog itself
// only shows this state and forwards its buttons.
// Threads: the user-interface thread, except SendPresetDump, which the dialog runs on a worker
// thread while a progress window waits; nothing else runs on the model meanwhile.
class ControllerOptionsModel {
 public:
  struct Protocol {
    const char* name;
    char letter;  // '0' identifies the controller again from its port name
  };
  static constexpr std::array<Protocol, 6> kProtocols = {{{"Default", '0'},
                                                          {"Generic", 'X'},
                                                          {"MC", 'P'},
                                                          {"MC Extender", 'Q'},
                                                          {"MC+", 'N'},
                                                          {"MC+ Extender", 'R'}}};

  static constexpr char kResetText[] =
      "All functions of this controller will be cleared and set to default.";
  static constexpr char kResetCaption[] = "Reset to Defaults";
  static constexpr char kPresetDumpDone[] =
      "Sending preset data complete, please save it as preset on your controller.";
  static constexpr char kImportFailed[] =
      "The file could not be imported; the controller's functions are unchanged.";
  static constexpr char kExportFailed[] = "The file could not be written.";

  // Reads the controller's state as the dialog opens.
  ControllerOptionsModel(CMIDI2FunctionMapper& mapper, ZVSetupPrompts& prompts,
                         RefreshPoster post = PostToSetupWindow);

  // The protocol entry of a type letter: the last entry with that letter, else 0 ("Default").
  static int ProtocolIndexOf(char type);

  const std::string& Title() const { return mTitle; }
  // "Controller Mode": a controller whose model may switch protocol, or one that was switched.
  bool ShowsModeChoice() const { return mShowsMode; }
  // "MIDI Output": a generic controller, or one that was generic before it was switched.
  bool ShowsOutputChoice() const { return mShowsOutput; }
  bool ShowsPresetDump() const { return mShowsPresetDump; }
  const std::vector<std::string>& OutputNames() const { return mOutputNames; }
  // The output the controller uses when the dialog opened, or empty.
  const std::string& CurrentOutput() const { return mCurrentOutput; }

  // What the controls hold; the dialog writes the user's choices here.
  int protocolIndex = 0;
  int outputIndex = -1;  // into OutputNames(), -1 for none
  bool enabled = true;
  bool faderMax15dB = false;

  // "OK": the enabled flag (then the mapping is saved and the setup list told), the 15 dB flag
  // (then the controller's feedback is refreshed), the protocol when the mode is shown, the
  // output port when it is shown and another was chosen. Whatever of the last three changed the
  // mapping file's content is saved once more at the end.
  void Apply();
  // "Import Configuration": asks for a file and takes it as the controller's mapping, saved to
  // the controller's own file at once. True when the dialog should end (a file was imported).
  // A file that cannot be read or that a line ends leaves the mapping as it was.
  bool Import();
  // "Export Configuration": asks where to and writes the mapping file there. True when written.
  bool Export();
  // "Reset to Defaults": after the user's confirmation, the built-in mapping replaces the
  // controller's functions and the setup list is told. True when reset.
  bool ResetToDefaults();
  // The upload itself, which may take many seconds; callable from a worker thread.
  void SendPresetDump();
  // Tells the user the upload ended.
  void PresetDumpFinished();

 private:
  CMIDI2FunctionMapper& mMapper;
  CMIDIDevice& mDevice;
  ZVSetupPrompts& mPrompts;
  RefreshPoster mPost;
  std::string mTitle;
  bool mShowsMode = false;
  bool mShowsOutput = false;
  bool mShowsPresetDump = false;
  std::vector<std::string> mOutputNames;
  std::string mCurrentOutput;
};

}  // namespace zv::setup
