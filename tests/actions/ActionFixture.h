#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "SimulatedEditor.h"
#include "Transcript.h"

namespace zv::testing {

// The action families end to end in one process: controllers with recording drivers send
// messages into the processor, which runs their bindings against the host simulator's editor
// (four audio tracks, master, transport, Lumetri parameters, commands).
class ActionFixture : public TestFolders {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A controller of the given type letter with a recording driver and the bindings `lines`
  // (mapping-file lines, all on layer 1 and the mixer key list); its mapper is created.
  CMIDIDevice& AddController(const std::string& name, char type, const std::string& lines);
  CMIDI2FunctionMapper& Mapper(CMIDIDevice& device);
  RecordingHandler& Handler(CMIDIDevice& device) {
    return static_cast<RecordingHandler&>(*device.Handler());
  }

  // Messages from a controller, as the MIDI manager hands them to the processor.
  void NoteOn(CMIDIDevice& device, std::uint8_t note, std::uint8_t velocity = 127);
  void NoteOff(CMIDIDevice& device, std::uint8_t note);
  void Press(CMIDIDevice& device, std::uint8_t note);  // on, then off
  void Control(CMIDIDevice& device, std::uint8_t controller, std::uint8_t value);
  // A relative step in the sign-and-magnitude form (1 = +1, 65 = -1).
  void Delta(CMIDIDevice& device, std::uint8_t controller, std::uint8_t step);
  void Bend(CMIDIDevice& device, std::uint8_t channel, std::uint16_t value);

  // Reads or changes the editor's state under its lock.
  template <class Fn>
  auto Editor(Fn&& fn) {
    return editor.WithState(std::forward<Fn>(fn));
  }
  // The host calls made since the last look, as the transcript writes them.
  std::vector<std::string> NewCalls();
  static bool Has(const std::vector<std::string>& lines, const std::string& fragment);
  // The pipe lines written since the last look.
  std::vector<std::string> NewPipeLines();

  hostsim::Transcript transcript;
  hostsim::SimulatedEditor editor{transcript};
  std::unique_ptr<ZelvaneMidi::MidiControlSurface> surface;
  CMIDIProcessorPremiere* processor = nullptr;
  RecordingPipe* pipe = nullptr;
  std::vector<std::unique_ptr<CMIDIDevice>> devices;

 private:
  std::size_t mCalls = 0;
  std::size_t mPipeLines = 0;
};

// A pitch-bend feedback record's 14-bit value.
std::uint16_t Value14(const FeedbackRecord& record);

}  // namespace zv::testing
