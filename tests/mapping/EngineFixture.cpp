/*
 * Sets up the harness the mapping tests share: a surface object driven by a fake editor, a
 * recording pipe, a processor, and devices whose drivers record instead of sending. FakeHost
 * points each suite callback at a lambda that finds its FakeHost again through the ref pointer.
 * The lambdas read the fake's fields at call time, so a test can change them between calls. SetUp
 * hands those suites, the pipe and the processor to the surface and keeps borrowed pointers to the
 * pipe and processor. TearDown destroys the surface before the devices.
 */
#include "EngineFixture.h"

#include "support/Settings.h"

namespace zv::testing {
namespace {

// Each callback receives the ref that SetUp stored in the suites, which is always `fake`, so this
// cast is valid only while both ref fields point at a FakeHost.
FakeHost& Host(void* ref) { return *static_cast<FakeHost*>(ref); }

}  // namespace

std::vector<FeedbackRecord> RecordingHandler::AllRecords() const {
  std::vector<FeedbackRecord> all;
  // Batches are joined in arrival order; for example, batches {r1, r2} and {r3} give r1, r2, r3.
  for (const auto& batch : batches) all.insert(all.end(), batch.begin(), batch.end());
  return all;
}

void RecordingHandler::Clear() {
  batches.clear();
  strips.clear();
  flushes = 0;
  values.clear();
  times.clear();
  meters.clear();
}

FakeHost::FakeHost() {
  transport.GetStopState = [](void* ref, TroviaBool* out) -> TroviaStatus {
    // The count lets a test check how often the engine asked for the gate.
    ++Host(ref).gateQueries;
    *out = Host(ref).gate ? 1 : 0;
    return 0;
  };
  mixer.GetTrackCount = [](void* ref, std::uint32_t* out) -> TroviaStatus {
    *out = Host(ref).trackCount;
    return 0;
  };
  mixer.GetSelectedChannel = [](void* ref, std::uint32_t* out) -> TroviaStatus {
    *out = Host(ref).selectedChannel;
    // The channel is written either way, but status 1 is returned when no channel is selected
    // (zero).
    return Host(ref).selectedChannel ? 0 : 1;
  };
  // Both index arguments are ignored, so every component reports the same componentCount.
  mixer.GetComponentValue = [](void* ref, std::uint32_t, std::uint32_t,
                               std::uint32_t* out) -> TroviaStatus {
    *out = Host(ref).componentCount;
    return 0;
  };
}

void EngineFixture::SetUp() {
  TestFolders::SetUp();
  surface = std::make_unique<ZelvaneMidi::MidiControlSurface>(0, nullptr);
  ZelvaneMidi::HostSuites suites;
  suites.transport = &fake.transport;
  suites.transportRef = &fake;
  suites.mixer = &fake.mixer;
  suites.mixerRef = &fake;
  surface->UseSuites(suites);
  auto recordingPipe = std::make_unique<RecordingPipe>();
  // The raw pointer is taken before ownership moves into the surface; it stays valid only while
  // `surface` lives.
  pipe = recordingPipe.get();
  surface->UsePipe(std::move(recordingPipe));
  surface->UseProcessor(std::make_unique<CMIDIProcessorPremiere>(surface.get()));
  processor = surface->Processor();
}

void EngineFixture::TearDown() {
  // The surface, and with it the pipe and processor that `pipe` and `processor` point to, goes
  // first, while the devices still exist.
  surface.reset();
  devices.clear();
  TestFolders::TearDown();
}

CMIDIDevice& EngineFixture::AddDevice(const std::string& name, char type) {
  auto device = std::make_unique<CMIDIDevice>();
  device->mName = name;
  device->mPortName = name;
  device->mType = type;
  // The type letter doubles as the device id.
  device->SetId(type);
  device->SetHandler(std::make_unique<RecordingHandler>(device.get()));
  device->ConfigureDevice();  // the model's capabilities, as the manager gives them
  devices.push_back(std::move(device));
  return *devices.back();
}

filesystempath EngineFixture::MappingPath(const CMIDIDevice& device) const {
  // The file is named after the device; for example, "MIDI Mix" gives "MIDI Mix.dat" in the user
  // folder.
  return GetUserFolder() / (device.mName + ".dat");
}

void EngineFixture::WriteMapping(const CMIDIDevice& device, const std::string& text) {
  WriteText(MappingPath(device), text);
}

}  // namespace zv::testing
