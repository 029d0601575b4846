#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "EditorState.h"
#include "Format.h"
#include "HostStringTable.h"
#include "host/HostAbi.h"

namespace hostsim {

class Transcript;

// A change that the plug-in made in the editor and that the editor reports back to its control
// surfaces, as it reports changes made with the mouse. The simulator delivers these on the next
// idle tick, on its own thread, never from inside the host call that caused them.
struct HostNotification {
  enum class Kind {
    kMixerChanged,
    kSelectionChanged,
    kChannelState,        // channel, state (0 mute, 1 solo, 2 record), value
    kComponentParameter,  // channel, component, parameter, value
    kTransport,           // state = plug-in transport function 1-7, value 0 or 1
    kLumetriParameter,    // name, value
  };
  Kind kind = Kind::kMixerChanged;
  std::uint32_t channel = 0;
  std::uint32_t component = 0;
  std::uint32_t parameter = 0;
  std::int32_t state = 0;
  float value = 0.0f;
  std::string name;
};

// A suite that the plug-in added to one of its suite lists.
struct PublishedSuite {
  std::string name;
  std::int32_t apiVersion = 0;
  std::int32_t internalVersion = 0;
  const void* table = nullptr;
};

// Statuses the simulated editor answers with; 0 is success.
namespace status {
constexpr std::int32_t kUnknownSuite = FourCharCode('n', 'S', 'u', 'i');
constexpr std::int32_t kRefused = FourCharCode('R', 'e', 'f', 'u');
constexpr std::int32_t kBadParameter = FourCharCode('P', 'a', 'r', 'm');
constexpr std::int32_t kBadReference = FourCharCode('b', 'R', 'e', 'f');
constexpr std::int32_t kBadString = FourCharCode('b', 'S', 't', 'r');
constexpr std::int32_t kUnknownChannel = FourCharCode('b', 'C', 'h', 'n');
constexpr std::int32_t kUnknownParameter = FourCharCode('b', 'P', 'a', 'r');
constexpr std::int32_t kUnknownLumetri = FourCharCode('b', 'L', 'u', 'm');
constexpr std::int32_t kUnknownCommand = FourCharCode('b', 'C', 'm', 'd');
constexpr std::int32_t kUnknownList = FourCharCode('b', 'L', 's', 't');
constexpr std::int32_t kNoEditor = FourCharCode('n', 'E', 'd', 't');
constexpr std::int32_t kInternal = FourCharCode('i', 'E', 'r', 'r');
}  // namespace status

// The editor's side of the C interface: every table the host provides (basic suite, string suite,
// suite lists, the control-surface host suite and its transport, command, mixer and Lumetri
// companions) over an EditorState. Each call the plug-in makes is checked (references, out
// pointers, host-string handles), carried out, recorded and written to the transcript. The
// tables are plain C and carry no context, so one editor at a time is active in the process:
// the one constructed last.
// Threads: the simulator's thread and the plug-in's threads (MIDI input runs actions that call
// the host); state, strings and records guarded by mMutex. Never calls into the plug-in.
class SimulatedEditor {
 public:
  enum class RefKind { kNone, kHost, kTransport, kCommand, kMixer, kLumetri };
  class Call;  // one host call being served; defined with the tables

  explicit SimulatedEditor(Transcript& transcript);
  ~SimulatedEditor();
  SimulatedEditor(const SimulatedEditor&) = delete;
  SimulatedEditor& operator=(const SimulatedEditor&) = delete;

  const BasicSuite* Basic() const;
  // What Connect receives as the host reference.
  void* HostReference();
  // The suite tables by name and version, as AcquireSuite hands them out (null when unknown).
  static const void* HostSuite(const std::string& name, std::int32_t version);

  template <class Fn>
  auto WithState(Fn&& fn) {
    std::lock_guard<std::mutex> lock(mMutex);
    return fn(mState);
  }

  // The suites the plug-in added to a list the editor made; empty for an unknown list.
  std::vector<PublishedSuite> Published(void* list) const;

  // Host strings of the simulator's own calls into the plug-in.
  void MakeString(const std::string& text, HostString& out);
  // Reads a host string the plug-in filled in and disposes it.
  std::string TakeString(const HostString& string);
  void DisposeString(const HostString& string);

  // Report changes the plug-in makes back to it (on by default).
  void SetEcho(bool on);
  // Show string-suite calls in the transcript (they are always recorded and checked).
  void SetTraceStrings(bool on);
  // Record and write host calls (on by default). Off, only faulty calls are kept: for
  // measurements, where formatting every call would be most of the cost.
  void SetRecording(bool on);
  // Counts a channel id or track index the editor does not have as a broken rule. For runs in
  // which no track is ever removed, where such an id can only be made up by the plug-in.
  void SetStrictChannels(bool on);
  // Makes AcquireSuite fail for a suite, or the host suite's reference function for "command",
  // "mixer", "transport" or "lumetri" fail, to see how the plug-in copes.
  void RefuseSuite(const std::string& name, std::int32_t version, bool refuse);
  void RefuseReference(const std::string& kind, bool refuse);
  // Makes every call of that name ("Mixer.GetChannelName", as transcripts name them) answer
  // "refused" without touching its out values, as an editor may at any time.
  void RefuseCall(const std::string& name, bool refuse);

  std::vector<HostNotification> TakeNotifications();

  // Whether a recorded host call not matched before has a transcript text containing
  // `fragment`; with `consume` the first such call counts as matched afterwards.
  bool MatchCall(const std::string& fragment, bool consume = true);
  std::vector<std::string> Calls() const;
  // Rule violations by the plug-in (bad references, bad handles, null out pointers, ...).
  int Errors() const;
  // Grows with every host call: lets the simulator wait until the plug-in has gone quiet.
  std::uint64_t Activity() const { return mActivity.load(); }
  // Host strings never disposed and suites never released, as notes for the end of a run.
  std::vector<std::string> Outstanding() const;
  // An error found by the simulator's side (for example a bad answer from a plug-in suite).
  void RecordError(const std::string& message);

 private:
  struct SuiteList {
    std::vector<PublishedSuite> suites;
    bool freed = false;
  };
  struct CallRecord {
    std::string text;
    bool matched = false;
  };

  void* Reference(RefKind kind);
  static std::string ReferenceName(RefKind kind);

  Transcript& mTranscript;
  mutable std::mutex mMutex;
  EditorState mState;
  HostStringTable mStrings;
  std::vector<std::unique_ptr<SuiteList>> mLists;
  std::map<std::pair<std::string, std::int32_t>, int> mAcquired;
  std::set<std::pair<std::string, std::int32_t>> mRefusedSuites;
  std::set<std::string> mRefusedReferences;
  std::set<std::string, std::less<>> mRefusedCalls;
  std::vector<HostNotification> mNotifications;
  std::vector<CallRecord> mCalls;
  int mErrors = 0;
  bool mEcho = true;
  bool mTraceStrings = false;
  bool mRecording = true;
  bool mStrictChannels = false;
  std::atomic<std::uint64_t> mActivity{0};
  // Distinct addresses that serve as the references the editor hands out.
  char mHostToken = 0;
  char mTransportToken = 0;
  char mCommandToken = 0;
  char mMixerToken = 0;
  char mLumetriToken = 0;
};

}  // namespace hostsim
