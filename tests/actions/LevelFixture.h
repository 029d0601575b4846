#pragma once

#include <string>
#include <vector>

#include "ActionFixture.h"
#include "support/Log.h"

namespace zv::testing {

using hostsim::EditorState;

// "CC 16=64" or "PB 2=8192": what a controller received, readable in a failure.
inline std::string Describe(const FeedbackRecord& record) {
  if (record.kind == FeedbackRecord::kPitchBend) {
    return "PB " + std::to_string(record.channel) + "=" + std::to_string(Value14(record));
  }
  return (record.kind == FeedbackRecord::kControlChange ? "CC " : "Note ") +
         std::to_string(record.number) + "=" + std::to_string(record.value);
}

// Controllers with value bindings, and short ways to read what they and the editor got.
class LevelFixture : public ActionFixture {
 protected:
  void TearDown() override {
    // Bad references, undisposed or reused host strings, NaN values and the like.
    EXPECT_EQ(editor.Errors(), 0);
    ActionFixture::TearDown();
  }
  // A controller whose loading left nothing behind in the records, calls or pipe.
  CMIDIDevice& Add(const std::string& name, char type, const std::string& lines) {
    CMIDIDevice& device = AddController(name, type, lines);
    Handler(device).Clear();
    NewCalls();
    NewPipeLines();
    return device;
  }
  // The records a controller received since the last look.
  std::vector<std::string> Sent(CMIDIDevice& device) {
    std::vector<std::string> sent;
    for (const FeedbackRecord& record : Handler(device).AllRecords()) {
      sent.push_back(Describe(record));
    }
    Handler(device).batches.clear();
    return sent;
  }
  // The binding of a control change, or of a pitch-bend channel when `bend` is set.
  CMIDIAction& Binding(CMIDIDevice& device, std::uint8_t number, bool bend = false) {
    CMIDI2FunctionMapper& mapper = Mapper(device);
    CMIDIAction* action =
        bend ? mapper.FindPitchBendAction(number) : mapper.FindControlAction(0, number);
    EXPECT_NE(action, nullptr);
    return *action;
  }
  // Track index, or -1 for the master.
  float Level(int track) {
    return Editor(
        [&](EditorState& s) { return track < 0 ? s.master.faderDb : s.tracks[track].faderDb; });
  }
  float Pan(int track) {
    return Editor([&](EditorState& s) { return track < 0 ? s.master.pan : s.tracks[track].pan; });
  }
  void SetPan(int track, float pan) {
    Editor([&](EditorState& s) { s.tracks[track].pan = pan; });
  }
  // The host's level and the plug-in's memory of it, as after a host notification.
  void SetLevel(std::uint32_t strip, float db) {
    Editor([&](EditorState& s) { s.tracks[strip - 1].faderDb = db; });
    surface->SetFaderCache(strip, db);
  }
  // What the diagnostic log got while `run` ran.
  template <class Run>
  std::string Logged(Run&& run) {
    const filesystempath log = Folder(platform::KnownFolder::Documents) / kLogFileName;
    WriteText(log, "");
    OpenLog();
    run();
    CloseLog();
    return ReadText(log);
  }
  // Info texts go to the display program as they would once it is connected.
  void ShowInfo(CMIDIDevice& device) {
    Mapper(device).showInfo = true;
    Mapper(device).infoSent = true;
  }
};

}  // namespace zv::testing
