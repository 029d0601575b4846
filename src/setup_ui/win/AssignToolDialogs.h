#pragma once

#include <windows.h>

#include <vector>

#include "setup_ui/CopyFunctionsModel.h"
#include "setup_ui/MidiCCOptionsModel.h"
#include "setup_ui/win/ModalDialog.h"

// The Assign window's two tools: how a control change is read ("MIDI Message Type") and copying
// functions between layers. Each only moves its model's state into the controls and back.
// Threads: the user-interface thread only.
namespace zv::setup::win {

class MidiCCOptionsDialog : public ModalDialog {
 public:
  MidiCCOptionsDialog(MidiCCOptionsModel& model, std::vector<ReceivedMessage> received);

 protected:
  bool OnInit() override;
  void OnCommand(int id, int code) override;

 private:
  MidiCCOptionsModel& mModel;
  std::vector<ReceivedMessage> mReceived;
};

class CopyFunctionsDialog : public ModalDialog {
 public:
  CopyFunctionsDialog(CopyFunctionsModel& model, std::vector<ReceivedMessage> received);

 protected:
  bool OnInit() override;
  void OnCommand(int id, int code) override;

 private:
  CopyFunctionsModel& mModel;
  std::vector<ReceivedMessage> mReceived;
};

}  // namespace zv::setup::win
