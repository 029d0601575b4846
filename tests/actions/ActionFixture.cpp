/*
 * Drives the processor the way the MIDI manager would. SetUp builds one surface wired to the
 * simulated editor and gives it a recording pipe and the processor. Each AddController then writes
 * a mapping file and creates that controller's mapper. The note, control, delta and bend helpers
 * feed messages straight into the processor on channel 0, or on a given channel for bends.
 * NewCalls and NewPipeLines return only what was written since their previous call, using the
 * cursors mCalls and mPipeLines.
 */
#include "ActionFixture.h"

#include "mapping/ZVModifiers.h"

namespace zv::testing {

void ActionFixture::SetUp() {
  TestFolders::SetUp();
  // The modifier state is a shared singleton, so it is cleared here and again in TearDown to keep
  // one test's held modifiers out of the next.
  ZVModifiers::Instance().Clear();
  surface = std::make_unique<ZelvaneMidi::MidiControlSurface>(2, editor.Basic());
  surface->Connect(editor.HostReference());
  surface->SetChannelCount(5);  // the editor's four audio tracks and the master
  auto recordingPipe = std::make_unique<RecordingPipe>();
  // The raw pointer is taken before ownership moves to the surface, so it is valid only while
  // surface lives.
  pipe = recordingPipe.get();
  surface->UsePipe(std::move(recordingPipe));
  surface->UseProcessor(std::make_unique<CMIDIProcessorPremiere>(surface.get()));
  processor = surface->Processor();
  editor.SetEcho(false);
  // Moves the call cursor past the calls made while connecting, so a test's first NewCalls holds
  // only its own calls.
  NewCalls();
}

void ActionFixture::TearDown() {
  // The surface, and with it the processor that was handed device pointers, is destroyed before
  // the devices it points to.
  surface.reset();
  devices.clear();
  ZVModifiers::Instance().Clear();
  TestFolders::TearDown();
}

CMIDIDevice& ActionFixture::AddController(const std::string& name, char type,
                                          const std::string& lines) {
  auto device = std::make_unique<CMIDIDevice>();
  device->mName = name;
  device->mPortName = name;
  device->mType = type;
  device->SetId(type);
  device->SetHandler(std::make_unique<RecordingHandler>(device.get()));
  device->ConfigureDevice();  // the model's capabilities, as the manager gives them
  // The file must be in the user folder before GetMapper creates the mapper; name "Desk", type 'X'
  // and lines "K 40 chstate 1 Automation" give "TX\nL0\nK 40 chstate 1 Automation\nL0\nB0\n".
  WriteText(GetUserFolder() / (name + ".dat"),
            std::string("T") + type + "\nL0\n" + lines + "\nL0\nB0\n");
  devices.push_back(std::move(device));
  CMIDIDevice& added = *devices.back();
  processor->GetMapper(&added);
  // Output from creating the mapper is dropped so a test sees only what its own messages cause.
  Handler(added).Clear();
  NewCalls();
  return added;
}

CMIDI2FunctionMapper& ActionFixture::Mapper(CMIDIDevice& device) {
  return *processor->GetMapper(&device);
}

void ActionFixture::NoteOn(CMIDIDevice& device, std::uint8_t note, std::uint8_t velocity) {
  processor->OnNoteOn(&device, 0, note, velocity);
}

void ActionFixture::NoteOff(CMIDIDevice& device, std::uint8_t note) {
  processor->OnNoteOff(&device, 0, note, 0);
}

void ActionFixture::Press(CMIDIDevice& device, std::uint8_t note) {
  NoteOn(device, note);
  NoteOff(device, note);
}

void ActionFixture::Control(CMIDIDevice& device, std::uint8_t controller, std::uint8_t value) {
  processor->OnControlChange(&device, 0, controller, value);
}

void ActionFixture::Delta(CMIDIDevice& device, std::uint8_t controller, std::uint8_t step) {
  processor->OnControlDelta(&device, 0, controller, step);
}

void ActionFixture::Bend(CMIDIDevice& device, std::uint8_t channel, std::uint16_t value) {
  processor->OnPitchBend(&device, channel, value);
}

std::vector<std::string> ActionFixture::NewCalls() {
  const auto all = editor.Calls();
  // Expects the editor's call list only to grow, so mCalls never exceeds its size.
  std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(mCalls), all.end());
  mCalls = all.size();
  return fresh;
}

bool ActionFixture::Has(const std::vector<std::string>& lines, const std::string& fragment) {
  for (const auto& line : lines) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> ActionFixture::NewPipeLines() {
  std::vector<std::string> fresh(pipe->lines.begin() + static_cast<std::ptrdiff_t>(mPipeLines),
                                 pipe->lines.end());
  mPipeLines = pipe->lines.size();
  return fresh;
}

std::uint16_t Value14(const FeedbackRecord& record) {
  // Joins the low 7 bits of each byte: 0x4000 (low byte 0, high byte 64) gives 64 << 7 = 8192.
  return static_cast<std::uint16_t>((record.value & 0x7F) | (((record.value >> 8) & 0x7F) << 7));
}

}  // namespace zv::testing
