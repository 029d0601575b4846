/*
 * Holds the simulated editor's bookkeeping outside the per-call table functions. It registers the
 * newest editor as the one the C tables reach, and hands out suite tables and reference tokens. It
 * also provides the switches and queries the simulator uses between host calls. Each member that
 * touches shared state takes mMutex, the same lock a Call holds while it serves the plug-in. That
 * way the simulator's thread and the plug-in's threads see consistent strings, call records,
 * notifications and counters.
 */
#include "SimulatedEditor.h"

#include <algorithm>

#include "SimulatedEditorCall.h"
#include "Transcript.h"

namespace hostsim {
namespace {

// The editor whose tables the plug-in reaches. Set by the newest editor, cleared by it.
std::atomic<SimulatedEditor*> gActive{nullptr};

}  // namespace

SimulatedEditor* ActiveEditor() { return gActive.load(); }

SimulatedEditor::SimulatedEditor(Transcript& transcript) : mTranscript(transcript) {
  // A newer editor replaces this one as the target of the tables; if the newer one is destroyed
  // first, gActive becomes null rather than going back to an older editor.
  gActive.store(this);
}

SimulatedEditor::~SimulatedEditor() {
  SimulatedEditor* self = this;
  // compare_exchange clears the pointer only while it still names this editor, so destroying an
  // older editor does not cut off a newer active one.
  gActive.compare_exchange_strong(self, nullptr);
}

const BasicSuite* SimulatedEditor::Basic() const { return &Call::kBasicSuite; }

void* SimulatedEditor::HostReference() { return &mHostToken; }

const void* SimulatedEditor::HostSuite(const std::string& name, std::int32_t version) {
  // Keyed by name and version together, so asking for a known suite under any other version yields
  // null.
  static const std::map<std::pair<std::string, std::int32_t>, const void*> suites = {
      {{TROVIA_STRING_SUITE, TROVIA_STRING_SUITE_VERSION}, &Call::kStringSuite},
      {{TROVIA_SUITES_SUITE, TROVIA_SUITES_SUITE_VERSION}, &Call::kSuitesSuite},
      {{TROVIA_HOST_SUITE, TROVIA_HOST_SUITE_VERSION}, &Call::kHostSuite},
      {{TROVIA_HOST_TRANSPORT_SUITE, TROVIA_HOST_TRANSPORT_SUITE_VERSION}, &Call::kTransportSuite},
      {{TROVIA_HOST_COMMAND_SUITE, TROVIA_HOST_COMMAND_SUITE_VERSION}, &Call::kCommandSuite},
      {{TROVIA_HOST_MIXER_SUITE, TROVIA_HOST_MIXER_SUITE_VERSION}, &Call::kMixerSuite},
      {{TROVIA_HOST_LUMETRI_SUITE, TROVIA_HOST_LUMETRI_SUITE_VERSION}, &Call::kLumetriSuite},
  };
  const auto it = suites.find({name, version});
  return it == suites.end() ? nullptr : it->second;
}

void* SimulatedEditor::Reference(RefKind kind) {
  switch (kind) {
    case RefKind::kHost:
      return &mHostToken;
    case RefKind::kTransport:
      return &mTransportToken;
    case RefKind::kCommand:
      return &mCommandToken;
    case RefKind::kMixer:
      return &mMixerToken;
    case RefKind::kLumetri:
      return &mLumetriToken;
    case RefKind::kNone:
      break;
  }
  return nullptr;
}

std::string SimulatedEditor::ReferenceName(RefKind kind) {
  switch (kind) {
    case RefKind::kHost:
      return "hostRef";
    case RefKind::kTransport:
      return "transportRef";
    case RefKind::kCommand:
      return "commandRef";
    case RefKind::kMixer:
      return "mixerRef";
    case RefKind::kLumetri:
      return "lumetriRef";
    case RefKind::kNone:
      break;
  }
  return "";
}

std::vector<PublishedSuite> SimulatedEditor::Published(void* list) const {
  std::lock_guard<std::mutex> lock(mMutex);
  // Searched by address among the lists this editor created; the freed flag is not consulted, so a
  // freed list still reports its suites.
  for (const auto& owned : mLists) {
    if (owned.get() == list) return owned->suites;
  }
  return {};
}

void SimulatedEditor::MakeString(const std::string& text, HostString& out) {
  std::lock_guard<std::mutex> lock(mMutex);
  mStrings.Make(text, out);
}

std::string SimulatedEditor::TakeString(const HostString& string) {
  std::lock_guard<std::mutex> lock(mMutex);
  std::string text;
  // Anything but a live handle, disposed or never made, counts as a plug-in error and yields an
  // empty string; the handle is disposed only when it was live.
  if (mStrings.Find(string, &text) != HostStringTable::Lookup::kLive) {
    ++mErrors;
    mTranscript.Write(TranscriptKind::kError,
                      "ERROR: the plug-in answered with a host string the editor never made");
    return {};
  }
  mStrings.Dispose(string);
  return text;
}

void SimulatedEditor::DisposeString(const HostString& string) {
  std::lock_guard<std::mutex> lock(mMutex);
  mStrings.Dispose(string);
}

void SimulatedEditor::SetEcho(bool on) {
  std::lock_guard<std::mutex> lock(mMutex);
  mEcho = on;
  // Turning echo off also drops notifications already queued, so none made before the switch are
  // delivered after it.
  if (!on) mNotifications.clear();
}

void SimulatedEditor::SetStrictChannels(bool on) {
  std::lock_guard<std::mutex> lock(mMutex);
  mStrictChannels = on;
}

void SimulatedEditor::SetRecording(bool on) {
  std::lock_guard<std::mutex> lock(mMutex);
  mRecording = on;
}

void SimulatedEditor::SetTraceStrings(bool on) {
  std::lock_guard<std::mutex> lock(mMutex);
  mTraceStrings = on;
}

void SimulatedEditor::RefuseSuite(const std::string& name, std::int32_t version, bool refuse) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (refuse) {
    mRefusedSuites.insert({name, version});
  } else {
    mRefusedSuites.erase({name, version});
  }
}

void SimulatedEditor::RefuseReference(const std::string& kind, bool refuse) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (refuse) {
    mRefusedReferences.insert(kind);
  } else {
    mRefusedReferences.erase(kind);
  }
}

void SimulatedEditor::RefuseCall(const std::string& name, bool refuse) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (refuse) {
    mRefusedCalls.insert(name);
  } else {
    mRefusedCalls.erase(name);
  }
}

std::vector<HostNotification> SimulatedEditor::TakeNotifications() {
  std::lock_guard<std::mutex> lock(mMutex);
  // exchange hands over the whole queue and leaves it empty in one locked step, so each
  // notification is taken exactly once.
  return std::exchange(mNotifications, {});
}

bool SimulatedEditor::MatchCall(const std::string& fragment, bool consume) {
  std::lock_guard<std::mutex> lock(mMutex);
  for (CallRecord& record : mCalls) {
    // Records are searched oldest first. With consume false, the record stays unmatched, so the
    // same call can satisfy a later check. Example: after two calls whose text contains
    // "SetFader", two consuming matches succeed and a third fails.
    if (!record.matched && record.text.find(fragment) != std::string::npos) {
      record.matched = consume;
      return true;
    }
  }
  return false;
}

std::vector<std::string> SimulatedEditor::Calls() const {
  std::lock_guard<std::mutex> lock(mMutex);
  std::vector<std::string> texts;
  texts.reserve(mCalls.size());
  for (const CallRecord& record : mCalls) texts.push_back(record.text);
  return texts;
}

int SimulatedEditor::Errors() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mErrors;
}

std::vector<std::string> SimulatedEditor::Outstanding() const {
  std::lock_guard<std::mutex> lock(mMutex);
  std::vector<std::string> notes;
  const auto& live = mStrings.Live();
  if (!live.empty()) {
    std::string text = std::to_string(live.size()) + " host string(s) never disposed:";
    int shown = 0;
    for (const auto& [handle, value] : live) {
      // At most five strings are listed: with seven live handles the note shows five, then "...",
      // while the count in front still says 7.
      if (++shown > 5) {
        text += " ...";
        break;
      }
      text += " #" + std::to_string(handle) + " " + Quote(value);
    }
    notes.push_back(text);
  }
  for (const auto& [suite, count] : mAcquired) {
    // Only counts above zero make a note.
    if (count > 0) {
      notes.push_back("suite " + Quote(suite.first) + " " + std::to_string(suite.second) +
                      " acquired " + std::to_string(count) + " more time(s) than released");
    }
  }
  return notes;
}

void SimulatedEditor::RecordError(const std::string& message) {
  std::lock_guard<std::mutex> lock(mMutex);
  ++mErrors;
  // Uses the same counter and transcript as errors found inside host calls, so Errors() includes
  // both kinds.
  mTranscript.Write(TranscriptKind::kError, "ERROR: " + message);
}

}  // namespace hostsim
