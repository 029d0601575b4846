// Mapping lines as the actions really run them: the lines are read into a controller's mapper,
// then every bound action is pressed, released, moved (7 and 14 bits) and turned, and the input
// may add messages, host notifications, idle ticks, modifiers and time of its own. The host is the
// host simulator's editor, which checks every call the plug-in makes: references, out pointers,
// host strings (never made, used or disposed after disposal), text that is not UTF-8, NaN or
// infinite numbers, and here also channel ids and track indexes the editor never gave out. Any
// such call, or a host string left undisposed, stops the run.
//
// Input: the first line names the controller: its first character picks the type letter (the
// letter itself when the configuration table knows it, else one chosen by its value), an optional
// second character a bystander controller with its built-in mapping that receives the feedback of
// the first. Then mapping-file lines, up to a line "%%"; after it, events of three bytes each.
// With TROVIA_FUZZ_TRACE set, a failure lists every host call of the run, not only the faulty.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FuzzChecks.h"
#include "FuzzClock.h"
#include "ModelLetters.h"
#include "SimulatedEditor.h"
#include "Transcript.h"
#include "host/MidiControlSurface.h"
#include "ipc/ZVIPC.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "mapping/ZVModifiers.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"

namespace {

using fuzzchecks::Check;

// Takes every text and value the engine hands a controller without a driver of its own, so the
// sanitizers see a bad pointer or length.
class TouchingHandler : public CMIDIDeviceHandler {
 public:
  using CMIDIDeviceHandler::CMIDIDeviceHandler;
  void Initialize() override {}
  void OnSysEx(const std::uint8_t*, std::uint16_t) override {}
  void PrepareFeedback(std::vector<FeedbackRecord>& records) override {
    mRecords += records.size();
  }
  void ShowMessage(const std::string& text) override { mText = text; }
  void SetStripText(std::uint8_t, const std::string& text) override { mText = text; }
  void ShowValue(std::uint8_t, const std::string& text) override { mText = text; }
  void SetTimeDisplay(const char* characters) override { mText = characters; }
  void SetMeterLevels(const float* levels, int count) override {
    Check(count >= 0, "meter count is not negative");
    mLevels.assign(levels, levels + count);
  }

 private:
  std::size_t mRecords = 0;
  std::string mText;
  std::vector<float> mLevels;
};

class NullPipe : public ZVIPC {
 public:
  void Connect() override {}
  void Disconnect() override {}
  void Wait(unsigned) override {}
  void Write(const void* data, std::size_t length) override {
    mLast.assign(static_cast<const char*>(data), length);
  }

 private:
  std::string mLast;
};

std::unique_ptr<CMIDIDevice> MakeDevice(const std::string& name, char type) {
  auto device = std::make_unique<CMIDIDevice>();
  device->mName = name;
  device->mPortName = name;
  device->mType = type;
  device->SetId(type);
  device->mReported = true;
  // The model's own driver where it has one; otherwise one that takes every text and value.
  device->CreateHandler();
  if (!device->Handler()) device->SetHandler(std::make_unique<TouchingHandler>(device.get()));
  device->ConfigureDevice();
  return device;
}

// The editor's changes reported back to the plug-in, as the simulator does on its idle tick.
void DeliverNotifications(hostsim::SimulatedEditor& editor,
                          ZelvaneMidi::MidiControlSurface& surface) {
  for (const hostsim::HostNotification& n : editor.TakeNotifications()) {
    using Kind = hostsim::HostNotification::Kind;
    switch (n.kind) {
      case Kind::kMixerChanged:
        surface.MixerChanged();
        break;
      case Kind::kSelectionChanged:
        surface.SelectionChanged();
        break;
      case Kind::kChannelState:
        surface.SetChannelState(n.channel, n.state, n.value != 0.0f);
        break;
      case Kind::kComponentParameter:
        surface.SetComponentParameter(n.channel, n.component, n.parameter, n.value);
        break;
      case Kind::kTransport: {
        const bool on = n.value != 0.0f;
        switch (n.state) {
          case 1:
            surface.SetStopState(on);
            break;
          case 2:
            surface.SetPlayState(on);
            break;
          case 3:
            surface.SetRecordState(on);
            break;
          case 4:
            surface.SetRewindState(on);
            break;
          case 5:
            surface.SetForwardState(on);
            break;
          case 6:
            surface.SetCycleState(on);
            break;
          default:
            surface.SetPauseState(on);
            break;
        }
        break;
      }
      case Kind::kLumetriParameter: {
        HostString name{};
        editor.MakeString(n.name, name);
        surface.LumetriParameterChanged(&name, n.value);
        editor.DisposeString(name);
        break;
      }
    }
  }
}

// Each bound control once: pressed and released, moved to both ends, turned both ways.
void Sweep(CMIDIProcessorPremiere& processor, CMIDI2FunctionMapper& mapper, CMIDIDevice* device) {
  std::set<std::pair<char, std::uint8_t>> keys;
  auto collect = [&keys](const BindingList& list) {
    for (const auto& action : list) {
      if (!action->IsNoAction()) keys.emplace(action->kind, action->number);
    }
  };
  collect(mapper.keyFunctions);
  collect(mapper.mixerKeyFunctions);
  for (const auto& layer : mapper.layers) collect(layer);
  std::size_t count = 0;
  for (const auto& [kind, number] : keys) {
    if (++count > 32) break;
    switch (kind) {
      case 'K':
        processor.OnNoteOn(device, 0, number, 127);
        processor.OnNoteOff(device, 0, number, 0);
        break;
      case 'P':
        processor.OnPitchBend(device, number & 0x0F, 0);
        processor.OnPitchBend(device, number & 0x0F, 16383);
        processor.OnPitchBend(device, number & 0x0F, 8192);
        break;
      default:
        processor.OnControlChange(device, 0, number, 0);
        processor.OnControlChange(device, 0, number, 127);
        processor.OnControlDelta(device, 0, number, 1);
        processor.OnControlDelta(device, 0, number, 65);
        processor.OnControlButton(device, 0, number, 127);
        processor.OnControlButton(device, 0, number, 0);
        break;
    }
  }
}

void RunEvent(const std::uint8_t* e, hostsim::SimulatedEditor& editor,
              ZelvaneMidi::MidiControlSurface& surface, CMIDIProcessorPremiere& processor,
              CMIDIDevice* device, fuzzchecks::FuzzClock& clock) {
  const std::uint8_t op = e[0] % 12;
  const auto channel = static_cast<std::uint8_t>(e[0] >> 4);
  const std::uint8_t a = e[1];
  const std::uint8_t b = e[2];
  switch (op) {
    case 0:
      processor.OnNoteOn(device, channel, a, b);
      break;
    case 1:
      processor.OnNoteOff(device, channel, a, b);
      break;
    case 2:
      processor.OnControlChange(device, channel, a, b & 0x7F);
      break;
    case 3:
      processor.OnControlDelta(device, channel, a, b);
      break;
    case 4:
      processor.OnControlButton(device, channel, a, b);
      break;
    case 5:
      processor.OnPitchBend(device, channel, static_cast<std::uint16_t>(((a << 7) | b) & 0x3FFF));
      break;
    case 6:
      DeliverNotifications(editor, surface);
      break;
    case 7:
      surface.Idle();
      break;
    case 8:
      clock.Advance(static_cast<std::int64_t>(a) * 50'000'000);
      break;
    case 9: {
      ZVModifiers& modifiers = ZVModifiers::Instance();
      const auto modifier = static_cast<ZVModifiers::Modifier>(a % 4);
      if (b & 1) {
        modifiers.ToggleLock(modifier);
      } else if (b & 2) {
        modifiers.Hold(modifier, 0xF0000000u + a);
      } else {
        modifiers.Release(modifier, 0xF0000000u + a);
      }
      break;
    }
    case 10:
      // What the editor tells every surface on its own: a track's state, a parameter, the mixer.
      surface.SetChannelOffset(0);
      surface.SelectionChanged();
      surface.SetComponentParameter(hostsim::EditorState::TrackId(a % 4), b % 2, 0, 0.0f);
      surface.LumetriChanged();
      break;
    default:
      processor.UpdateDevice(device);
      break;
  }
}

void ReportAndStop(hostsim::Transcript& transcript, const char* invariant) {
  std::string lines;
  for (const std::string& line : transcript.Lines()) lines += line + "\n";
  fuzzchecks::Fail(invariant, lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzzchecks::FuzzClock& clock = fuzzchecks::RestartedClock();
  ZVModifiers::Instance().Clear();

  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t firstEnd = std::min(input.find('\n'), input.size());
  const std::string deviceLine = input.substr(0, firstEnd);
  std::string rest = firstEnd < input.size() ? input.substr(firstEnd + 1) : std::string();
  std::string events;
  const std::size_t split = rest.rfind("%%\n", 0) == 0 ? 0 : rest.find("\n%%\n");
  if (split != std::string::npos) {
    const std::size_t eventsAt = split == 0 ? 3 : split + 4;
    events = rest.substr(eventsAt);
    rest.resize(split);
  }

  hostsim::Transcript transcript;
  hostsim::SimulatedEditor editor(transcript);
  // Formatting every call costs most of a run: only faulty calls are kept, unless the input is
  // being looked into.
  editor.SetRecording(std::getenv("TROVIA_FUZZ_TRACE") != nullptr);
  editor.SetStrictChannels(true);
  {
    std::vector<std::unique_ptr<CMIDIDevice>> devices;
    devices.push_back(
        MakeDevice("Fuzz", fuzzchecks::ModelLetterFor(deviceLine.empty() ? 'X' : deviceLine[0])));
    if (deviceLine.size() > 1)
      devices.push_back(MakeDevice("Bystander", fuzzchecks::ModelLetterFor(deviceLine[1])));

    auto surface = std::make_unique<ZelvaneMidi::MidiControlSurface>(2, editor.Basic());
    surface->Connect(editor.HostReference());
    surface->SetChannelCount(5);  // the editor's four audio tracks and the master
    surface->UsePipe(std::make_unique<NullPipe>());
    surface->UseProcessor(std::make_unique<CMIDIProcessorPremiere>(surface.get()));
    CMIDIProcessorPremiere& processor = *surface->Processor();
    for (auto& device : devices) processor.GetMapper(device.get());

    CMIDIDevice* device = devices.front().get();
    CMIDI2FunctionMapper& mapper = *processor.GetMapper(device);
    std::istringstream lines(rest);
    // A file that could not be read whole gives way to the built-in mapping, as at start-up.
    if (!mapper.ReadMapping(lines)) mapper.LoadDefaultMapping();

    Sweep(processor, mapper, device);
    for (std::size_t at = 0; at + 3 <= events.size(); at += 3) {
      RunEvent(reinterpret_cast<const std::uint8_t*>(events.data()) + at, editor, *surface,
               processor, device, clock);
    }
    DeliverNotifications(editor, *surface);
    surface->Idle();
    surface.reset();
  }
  ZVModifiers::Instance().Clear();

  if (editor.Errors() != 0) ReportAndStop(transcript, "every host call is a valid one");
  for (const std::string& note : editor.Outstanding()) {
    if (note.find("host string") != std::string::npos) {
      fuzzchecks::Fail("every host string the plug-in got is disposed", note);
    }
  }
  return 0;
}
