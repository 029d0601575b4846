/*
 * Binds the test's control calls to the TestMidi_ exports of the winmm.dll in this process, once,
 * in the singleton's constructor. The constructor checks the control version before resolving the
 * other twelve exports, then either stores the complete table or leaves a reason in mWhy. While
 * the table is missing, every wrapper does nothing or returns 0 or false, so a test can call
 * Loaded and Why first and skip with that message.
 */
#include "TestMidiPorts.h"

#include <windows.h>

#include <utility>

#include "TestMidiControl.h"

namespace testwinmm {

// Each pointer is typed from its TestMidi_ declaration, so calls through it use the export's exact
// signature.
struct TestMidiPorts::Exports {
  decltype(&TestMidi_AddInput) addInput = nullptr;
  decltype(&TestMidi_AddOutput) addOutput = nullptr;
  decltype(&TestMidi_RemovePort) removePort = nullptr;
  decltype(&TestMidi_Reset) reset = nullptr;
  decltype(&TestMidi_InjectShort) injectShort = nullptr;
  decltype(&TestMidi_InjectLong) injectLong = nullptr;
  decltype(&TestMidi_WaitDelivered) waitDelivered = nullptr;
  decltype(&TestMidi_TakeSent) takeSent = nullptr;
  decltype(&TestMidi_Generation) generation = nullptr;
  decltype(&TestMidi_IsInputOpen) isInputOpen = nullptr;
  decltype(&TestMidi_DroppedSysEx) droppedSysEx = nullptr;
  decltype(&TestMidi_FailLongSends) failLongSends = nullptr;
};

namespace {

constexpr int kExpectedVersion = 1;

template <class Function>
bool Find(HMODULE module, const char* name, Function& function) {
  // Casting through void* turns the FARPROC into the typed pointer; it is null when the export is
  // absent.
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return function != nullptr;
}

}  // namespace

TestMidiPorts& TestMidiPorts::Instance() {
  static TestMidiPorts ports;
  return ports;
}

TestMidiPorts::TestMidiPorts() {
  // The winmm the process already uses (the plug-in's or the test's import), else the one the
  // loader picks now; it stays loaded for the process, as the ports live in it.
  HMODULE module = GetModuleHandleW(L"winmm.dll");
  if (!module) module = LoadLibraryW(L"winmm.dll");
  if (!module) {
    mWhy = "winmm.dll cannot be loaded (error " + std::to_string(GetLastError()) + ")";
    return;
  }
  decltype(&TestMidi_Version) version = nullptr;
  // A module without TestMidi_Version is taken as the system's, and mWhy says how to get the test
  // one loaded instead.
  if (!Find(module, "TestMidi_Version", version)) {
    mWhy =
        "the loaded winmm.dll is the system's: put the test winmm.dll beside the program and set "
        "WINEDLLOVERRIDES=winmm=n,b";
    return;
  }
  // A version mismatch stops here, before any other export is resolved.
  if (version() != kExpectedVersion) {
    mWhy = "the test winmm.dll has control interface " + std::to_string(version()) +
           ", this program expects " + std::to_string(kExpectedVersion);
    return;
  }
  auto exports = std::make_unique<Exports>();
  // The table is filled in a local and moved into mExports only when all twelve exports resolve,
  // so Loaded never sees a partly filled table; the chain stops at the first missing name.
  const bool complete = Find(module, "TestMidi_AddInput", exports->addInput) &&
                        Find(module, "TestMidi_AddOutput", exports->addOutput) &&
                        Find(module, "TestMidi_RemovePort", exports->removePort) &&
                        Find(module, "TestMidi_Reset", exports->reset) &&
                        Find(module, "TestMidi_InjectShort", exports->injectShort) &&
                        Find(module, "TestMidi_InjectLong", exports->injectLong) &&
                        Find(module, "TestMidi_WaitDelivered", exports->waitDelivered) &&
                        Find(module, "TestMidi_TakeSent", exports->takeSent) &&
                        Find(module, "TestMidi_Generation", exports->generation) &&
                        Find(module, "TestMidi_IsInputOpen", exports->isInputOpen) &&
                        Find(module, "TestMidi_DroppedSysEx", exports->droppedSysEx) &&
                        Find(module, "TestMidi_FailLongSends", exports->failLongSends);
  if (!complete) {
    mWhy = "the test winmm.dll lacks a control export";
    return;
  }
  mExports = std::move(exports);
}

TestMidiPorts::~TestMidiPorts() = default;

bool TestMidiPorts::Loaded() const { return mExports != nullptr; }

std::string TestMidiPorts::Why() const { return mWhy; }

// Without the exports, 0 is returned as the port id.
PortId TestMidiPorts::AddInput(const std::string& name) {
  return mExports ? mExports->addInput(name.c_str()) : 0;
}

PortId TestMidiPorts::AddOutput(const std::string& name) {
  return mExports ? mExports->addOutput(name.c_str()) : 0;
}

void TestMidiPorts::RemovePort(PortId id) {
  if (mExports) mExports->removePort(id);
}

void TestMidiPorts::Reset() {
  if (mExports) mExports->reset();
}

void TestMidiPorts::InjectShort(PortId input, std::uint8_t status, std::uint8_t data1,
                                std::uint8_t data2) {
  if (mExports) mExports->injectShort(input, status, data1, data2);
}

// bytes is held by value, so its data pointer is valid for the whole export call.
void TestMidiPorts::InjectLong(PortId input, std::vector<std::uint8_t> bytes) {
  if (mExports) mExports->injectLong(input, bytes.data(), bytes.size());
}

void TestMidiPorts::WaitDelivered(PortId input) {
  if (mExports) mExports->waitDelivered(input);
}

// Drains the port: each round asks for the oldest message with the current buffer, and a length
// above the buffer size means it was not taken. For example, a 300-byte system exclusive message
// returns 300 against 256, the buffer grows to 300 and the next round takes it. A length of 0 ends
// the loop.
std::vector<SentMessage> TestMidiPorts::TakeSentMessages(PortId output) {
  std::vector<SentMessage> messages;
  if (!mExports) return messages;
  std::vector<std::uint8_t> buffer(256);
  for (;;) {
    int isLong = 0;
    const std::size_t length = mExports->takeSent(output, buffer.data(), buffer.size(), &isLong);
    if (length == 0) break;
    if (length > buffer.size()) {
      buffer.resize(length);  // the message stays recorded until it fits
      continue;
    }
    messages.push_back(
        {std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + length), isLong != 0});
  }
  return messages;
}

// Keeps only the bytes of each message, dropping whether it was long.
std::vector<std::vector<std::uint8_t>> TestMidiPorts::TakeSent(PortId output) {
  std::vector<std::vector<std::uint8_t>> sent;
  for (SentMessage& message : TakeSentMessages(output)) sent.push_back(std::move(message.bytes));
  return sent;
}

// Without the exports, Generation reads 0, as the other getters read 0 or false.
std::uint64_t TestMidiPorts::Generation() { return mExports ? mExports->generation() : 0; }

bool TestMidiPorts::IsInputOpen(PortId input) {
  return mExports && mExports->isInputOpen(input) != 0;
}

std::uint64_t TestMidiPorts::DroppedSysEx(PortId input) {
  return mExports ? mExports->droppedSysEx(input) : 0;
}

void TestMidiPorts::FailLongSends(PortId output, int count) {
  if (mExports) mExports->failLongSends(output, count);
}

}  // namespace testwinmm
