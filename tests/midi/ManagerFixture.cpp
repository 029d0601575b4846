/*
 * RecordingProcessor turns each processor callback into one text line, the device name (when there
 * is a device) followed by the call's kind and numbers, and appends it under mMutex so MIDI input
 * threads and the test can share it. Take hands the lines back and empties the list.
 * ManagerFixture brings up the test folders, clears the port hub, fetches the manager singleton
 * and registers the recorder. TearDown undoes this in reverse, touching the manager only if one
 * still exists.
 */
#include "ManagerFixture.h"

#ifdef _WIN32
#include "midi/win/CMIDIManagerWin.h"
#endif

namespace zv::testing {

void RecordingProcessor::Add(CMIDIDevice* device, const std::string& text) {
  std::lock_guard<std::mutex> lock(mMutex);
  // With no device (a device or output report) the line has no name prefix, e.g. "devices
  // Generic"; with one it reads like "D cc 0 16 65".
  mCalls.push_back((device ? device->mName + " " : std::string()) + text);
}

void RecordingProcessor::OnControlChange(CMIDIDevice* d, std::uint8_t c, std::uint8_t n,
                                         std::uint8_t v) {
  Add(d, "cc " + std::to_string(c) + " " + std::to_string(n) + " " + std::to_string(v));
}
void RecordingProcessor::OnControlDelta(CMIDIDevice* d, std::uint8_t c, std::uint8_t n,
                                        std::uint8_t v) {
  Add(d, "delta " + std::to_string(c) + " " + std::to_string(n) + " " + std::to_string(v));
}
void RecordingProcessor::OnControlButton(CMIDIDevice* d, std::uint8_t c, std::uint8_t n,
                                         std::uint8_t v) {
  Add(d, "button " + std::to_string(c) + " " + std::to_string(n) + " " + std::to_string(v));
}
void RecordingProcessor::OnNoteOn(CMIDIDevice* d, std::uint8_t c, std::uint8_t n, std::uint8_t v) {
  Add(d, "on " + std::to_string(c) + " " + std::to_string(n) + " " + std::to_string(v));
}
void RecordingProcessor::OnNoteOff(CMIDIDevice* d, std::uint8_t c, std::uint8_t n, std::uint8_t v) {
  Add(d, "off " + std::to_string(c) + " " + std::to_string(n) + " " + std::to_string(v));
}
void RecordingProcessor::OnPitchBend(CMIDIDevice* d, std::uint8_t c, std::uint16_t v) {
  // A bend carries no note number, so only the channel and the value are written.
  Add(d, "bend " + std::to_string(c) + " " + std::to_string(v));
}
bool RecordingProcessor::DevicesReported(const std::vector<CMIDIDevice*>& devices) {
  std::string names;
  for (CMIDIDevice* device : devices) names += " " + device->mName;
  Add(nullptr, "devices" + names);
  // The report is logged whatever the answer; a test sets acceptDevices to false to make the
  // manager see a refusal.
  return acceptDevices;
}
bool RecordingProcessor::OutputsReported(const std::vector<std::string>& outputs) {
  std::string names;
  for (const auto& name : outputs) names += " " + name;
  Add(nullptr, "outputs" + names);
  return acceptOutputs;
}
void RecordingProcessor::UpdateDevice(CMIDIDevice* d) { Add(d, "update"); }

std::vector<std::string> RecordingProcessor::Take() {
  std::lock_guard<std::mutex> lock(mMutex);
  // The lines are handed back and the list emptied under one lock, so a call from an input thread
  // lands in this batch or the next and is never lost.
  return std::exchange(mCalls, {});
}

void ManagerFixture::SetUp() {
  TestFolders::SetUp();
  // Ports are cleared before the manager is fetched and the recorder registered.
  hub.Reset();
  manager = CMIDIManager::GetInstance();
  manager->AddProcessor(&processor);
}

void ManagerFixture::TearDown() {
  // A surface destroyed by the test shuts its manager down itself.
  if (CMIDIManager* current = CMIDIManager::PeekInstance()) {
    current->RemoveProcessor(&processor);
    current->Stop();
    current->Shutdown();
  }
  hub.Reset();
  TestFolders::TearDown();
}

std::unique_ptr<CMIDIDevice> ManagerFixture::LooseDevice(const std::string& name, char type) {
  auto device = std::make_unique<CMIDIDevice>();
  device->mName = name;
  device->mType = type;
  // mReported is set so the device's messages go straight to the processor, which the routing
  // tests expect.
  device->SetId(type);
  device->mReported = true;
  return device;
}

void ManagerFixture::FlushSends() {
#ifdef _WIN32
  // The cast yields null when there is no manager or it is not the Windows one, so nothing happens
  // then; on other platforms the function is empty.
  if (auto* win = dynamic_cast<CMIDIManagerWin*>(CMIDIManager::PeekInstance())) win->FlushSends();
#endif
}

}  // namespace zv::testing
