#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace virtualmidi {

using PortId = int;

// What an input port delivers: a short message (status and up to two data bytes) or a
// system-exclusive buffer.
enum class InputKind { kShort, kLong };
using InputCallback =
    std::function<void(InputKind kind, const std::uint8_t* data, std::size_t length)>;

struct PortInfo {
  PortId id;
  std::string name;
};

// In-memory MIDI ports: what a platform's MIDI system is to the plug-in, for tests and the host
// simulator. Tests add and remove ports (plugging controllers in and out), inject input, which
// arrives on a thread of the port's own as a platform callback would, and read what the plug-in
// sent to each output.
// Threads: any; guarded by mMutex. Callbacks run on the input port's delivery thread, never under
// mMutex.
class VirtualMidiHub {
 public:
  static VirtualMidiHub& Instance();

  // --- The test's side: ports and traffic.
  PortId AddInput(const std::string& name);
  PortId AddOutput(const std::string& name);
  // Unplugs a port: it leaves the lists; an open input stops delivering.
  void RemovePort(PortId id);
  // Removes every port and all recorded traffic.
  void Reset();
  void InjectShort(PortId input, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
  void InjectLong(PortId input, std::vector<std::uint8_t> bytes);
  // Blocks until everything injected into the input so far has been delivered (or dropped
  // because the input is closed).
  void WaitDelivered(PortId input);
  // The messages sent to an output since the last call, each as sent.
  std::vector<std::vector<std::uint8_t>> TakeSent(PortId output);
  // Grows whenever a port is added or removed.
  std::uint64_t Generation();
  // Waits until the generation differs from `seen`, or `stop` returns true after a wake-up.
  void WaitForChange(std::uint64_t seen, const std::function<bool()>& stop);
  void WakeWaiters();

  // --- The plug-in's side: enumeration, opening, sending.
  std::vector<PortInfo> Inputs();
  std::vector<PortInfo> Outputs();
  // False when the port is absent or already open (as a platform answers "allocated").
  bool OpenInput(PortId input, InputCallback callback);
  // Returns once no callback of the port runs any more; pending input is dropped.
  void CloseInput(PortId input);
  bool OpenOutput(PortId output);
  void CloseOutput(PortId output);
  bool IsOutputOpen(PortId output);
  // False when the output is absent or not open.
  bool Send(PortId output, const std::uint8_t* data, std::size_t length);

  ~VirtualMidiHub();

 private:
  struct Message {
    InputKind kind;
    std::vector<std::uint8_t> bytes;
  };
  struct Input {
    std::string name;
    bool present = true;
    bool open = false;
    bool stopping = false;
    InputCallback callback;
    std::deque<Message> pending;
    bool delivering = false;
    std::thread thread;
    std::shared_ptr<std::condition_variable> wake = std::make_shared<std::condition_variable>();
  };
  struct Output {
    std::string name;
    bool present = true;
    bool open = false;
    std::vector<std::vector<std::uint8_t>> sent;
  };

  VirtualMidiHub() = default;
  void Deliver(PortId id);
  void Inject(PortId input, Message message);
  void StopInput(std::unique_lock<std::mutex>& lock, PortId id);

  std::mutex mMutex;
  std::condition_variable mChanged;  // generation changes and deliveries
  std::map<PortId, Input> mInputs;
  std::map<PortId, Output> mOutputs;
  PortId mNextId = 1;
  std::uint64_t mGeneration = 0;
};

}  // namespace virtualmidi
