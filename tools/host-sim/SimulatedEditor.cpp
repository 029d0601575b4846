#include "SimulatedEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "HostWords.h"
#include "Transcript.h"
#include "WellFormedUtf8.h"

namespace hostsim {
namespace {

// The editor whose tables the plug-in reaches. Set by the newest editor, cleared by it.
std::atomic<SimulatedEditor*> gActive{nullptr};

// Cuts UTF-8 text to at most `bytes` bytes without splitting a character.
std::string CutUtf8(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string Bool(TroviaBool value) {
  if (value == 0) return "false";
  if (value == 1) return "true";
  return "true(" + std::to_string(value) + ")";
}

// The transcript's names of the host transport functions 1-15, by number.
const char* const kTransportNames[] = {
    "",      "RewindStart", "RewindStop",   "ForwardStart", "ForwardStop", "Stop", "Play", "Record",
    "Pause", "Cycle",       "PreviousEdit", "NextEdit",     "GoToStart",   "Fn13", "Fn14", "Fn15"};
static_assert(kHostTransportStartRewind == 1 && kHostTransportGoToStart == 12,
              "kTransportNames follows the host's numbering");

}  // namespace

// One host call being served: takes the editor's lock, checks the reference, collects the
// arguments and results for the record, and writes the call and any rule violation to the
// transcript when it returns. The table functions are its static members, so they reach the
// editor's state.
class SimulatedEditor::Call {
 public:
  Call(std::string_view name, void* ref, RefKind kind) : mEditor(gActive.load()), mName(name) {
    if (!mEditor) {
      mFailure = status::kNoEditor;
      return;
    }
    mLock = std::unique_lock<std::mutex>(mEditor->mMutex);
    mRecord = mEditor->mRecording;
    if (kind != RefKind::kNone && ref != mEditor->Reference(kind)) {
      Error("called with a reference that is not the " + ReferenceName(kind));
      mFailure = status::kBadReference;
    }
  }

  bool Ok() const { return mFailure == 0; }
  TroviaStatus Failure() const { return mFailure; }
  EditorState& State() { return mEditor->mState; }

  Call& Arg(const std::string& text) {
    if (mRecord) mArgs.push_back(text);
    return *this;
  }
  Call& Channel(std::uint32_t id) { return mRecord ? Arg(State().Label(id)) : *this; }
  Call& Number(long long value) { return mRecord ? Arg(std::to_string(value)) : *this; }
  Call& Float(float value) { return mRecord ? Arg(FormatFloat(value)) : *this; }

  // A float argument: no value the editor keeps is ever NaN or infinite.
  bool Finite(float value, const char* what) {
    if (std::isfinite(value)) return true;
    Error(std::string(std::isnan(value) ? "NaN " : "infinite ") + what);
    mFailure = status::kBadParameter;
    return false;
  }

  // Out pointers the plug-in must give.
  bool Out(const void* pointer, const char* what) {
    if (pointer) return true;
    Error(std::string("null out pointer for ") + what);
    mFailure = status::kBadParameter;
    return false;
  }

  // A host-string argument: its text, or an error (null, never made, already disposed).
  bool Text(const HostString* string, std::string& text) {
    if (!string) {
      Arg("null");
      Error("null host string");
      mFailure = status::kBadParameter;
      return false;
    }
    switch (mEditor->mStrings.Find(*string, &text)) {
      case HostStringTable::Lookup::kLive:
        Arg(Quote(text));
        return true;
      case HostStringTable::Lookup::kDisposed:
        Arg(Handle(*string) + "(disposed)");
        Error("host string " + Handle(*string) + " used after it was disposed");
        break;
      case HostStringTable::Lookup::kUnknown:
        Arg("(unknown string)");
        Error("a host string the editor never made");
        break;
    }
    mFailure = status::kBadString;
    return false;
  }

  std::string MakeString(const std::string& text, HostString* out) {
    mEditor->mStrings.Make(text, *out);
    return Handle(*out) + " " + Quote(text);
  }

  static std::string Handle(const HostString& string) {
    return "#" + std::to_string(HostStringTable::HandleOf(string));
  }

  void Error(const std::string& message) { mErrors.push_back(std::string(mName) + ": " + message); }
  void Echo(HostNotification notification) {
    if (mEditor->mEcho) mEditor->mNotifications.push_back(std::move(notification));
  }
  // String-suite calls are frequent; they appear only when traced or wrong.
  void Quiet() { mQuiet = !mEditor->mTraceStrings; }

  TroviaStatus Return(TroviaStatus result, const std::string& outs = "") {
    if (!mEditor) return result;
    if (!mRecord) {
      ++mEditor->mActivity;
      if (!mErrors.empty()) ReportErrors(std::string(mName));
      return result;
    }
    std::string text = std::string(mName) + "(";
    for (std::size_t i = 0; i < mArgs.size(); ++i) text += (i ? ", " : "") + mArgs[i];
    text += ") = " + FormatStatus(result);
    if (!outs.empty()) text += " -> " + outs;
    mEditor->mCalls.push_back({text});
    ++mEditor->mActivity;
    if (!mQuiet || !mErrors.empty()) {
      mEditor->mTranscript.Write(TranscriptKind::kHostCall, "<< " + text);
    }
    ReportErrors(text);
    return result;
  }

  // The same with the results' text made only for the record: while recording is off (the
  // benchmarks) the editor's answer costs what a real editor's would, not its transcript.
  template <class MakeOuts, class = std::enable_if_t<std::is_invocable_r_v<std::string, MakeOuts&>>>
  TroviaStatus Return(TroviaStatus result, MakeOuts&& makeOuts) {
    return Return(result, mRecord ? makeOuts() : std::string());
  }

  void ReportErrors(const std::string& call) {
    if (!mRecord && !mErrors.empty()) {
      mEditor->mCalls.push_back({call});  // a faulty call is recorded even while recording is off
    }
    for (const std::string& error : mErrors) {
      ++mEditor->mErrors;
      mEditor->mTranscript.Write(TranscriptKind::kError, "ERROR: " + error);
    }
    mErrors.clear();
  }

  TroviaStatus Fail() { return Return(mFailure); }

  // --- Basic suite ---------------------------------------------------------------------------

  static TroviaStatus AcquireSuite(const char* name, std::int32_t version, const void** outSuite) {
    return Serve("Basic.AcquireSuite", nullptr, RefKind::kNone, [&](Call& call) {
      call.Arg(name ? Quote(name) : "null").Number(version);
      if (!name) {
        call.Error("no suite name");
        return call.Return(status::kBadParameter);
      }
      if (!call.Out(outSuite, "the suite")) return call.Fail();
      *outSuite = nullptr;
      const void* suite = HostSuite(name, version);
      if (!suite) return call.Return(status::kUnknownSuite, "no such suite");
      if (call.mEditor->mRefusedSuites.count({name, version})) {
        return call.Return(status::kRefused, "refused by the script");
      }
      *outSuite = suite;
      ++call.mEditor->mAcquired[{name, version}];
      return call.Return(0);
    });
  }

  static TroviaStatus ReleaseSuite(const char* name, std::int32_t version) {
    return Serve("Basic.ReleaseSuite", nullptr, RefKind::kNone, [&](Call& call) {
      call.Arg(name ? Quote(name) : "null").Number(version);
      if (!name) {
        call.Error("no suite name");
        return call.Return(status::kBadParameter);
      }
      int& count = call.mEditor->mAcquired[{name, version}];
      if (count <= 0) {
        call.Error("released a suite it does not hold");
        return call.Return(status::kBadParameter);
      }
      --count;
      return call.Return(0);
    });
  }

  // --- String suite --------------------------------------------------------------------------

  static TroviaStatus StringDispose(HostString* string) {
    return Serve("String.Dispose", nullptr, RefKind::kNone, [&](Call& call) {
      call.Quiet();
      if (!string) {
        call.Arg("null");
        call.Error("null host string");
        return call.Return(status::kBadParameter);
      }
      call.Arg(Handle(*string));
      switch (call.mEditor->mStrings.Dispose(*string)) {
        case HostStringTable::Lookup::kLive:
          return call.Return(0);
        case HostStringTable::Lookup::kDisposed:
          call.Error("host string " + Handle(*string) + " disposed twice");
          break;
        case HostStringTable::Lookup::kUnknown:
          call.Error("disposed a host string the editor never made");
          break;
      }
      return call.Return(status::kBadString);
    });
  }

  static TroviaStatus StringMake(const char* text, HostString* out) {
    return Serve("String.MakeFromUTF8", nullptr, RefKind::kNone, [&](Call& call) {
      call.Quiet();
      call.Arg(text ? Quote(text) : "null");
      if (!text) {
        call.Error("null text");
        return call.Return(status::kBadParameter);
      }
      if (!call.Out(out, "the string")) return call.Fail();
      if (!IsWellFormedUtf8(text)) call.Error("text is not valid UTF-8");
      return call.Return(0, call.MakeString(text, out));
    });
  }

  static TroviaStatus StringCopy(const HostString* string, char* buffer, std::uint32_t* inOutSize) {
    return Serve("String.CopyToUTF8", nullptr, RefKind::kNone, [&](Call& call) {
      call.Quiet();
      std::string text;
      if (!call.Text(string, text)) return call.Fail();
      if (!call.Out(buffer, "the buffer") || !call.Out(inOutSize, "the size")) return call.Fail();
      call.Number(*inOutSize);
      if (*inOutSize == 0) {
        call.Error("buffer size 0");
        return call.Return(status::kBadParameter);
      }
      const std::string copied = CutUtf8(text, *inOutSize - 1);
      std::memcpy(buffer, copied.data(), copied.size());
      buffer[copied.size()] = '\0';
      *inOutSize = static_cast<std::uint32_t>(copied.size() + 1);
      return call.Return(
          0, std::to_string(*inOutSize) + " bytes" + (copied.size() < text.size() ? " (cut)" : ""));
    });
  }

  // --- Suite lists ---------------------------------------------------------------------------

  static TroviaStatus NewSuiteList(void* unused1, void* unused2, void** outList) {
    return Serve("Suites.NewSuiteList", nullptr, RefKind::kNone, [&](Call& call) {
      call.Arg(unused1 ? "non-null" : "null").Arg(unused2 ? "non-null" : "null");
      if (!call.Out(outList, "the list")) return call.Fail();
      auto& lists = call.mEditor->mLists;
      lists.push_back(std::make_unique<SuiteList>());
      *outList = lists.back().get();
      return call.Return(0, "list#" + std::to_string(lists.size()));
    });
  }

  static TroviaStatus FreeSuiteList(void* list) {
    return Serve("Suites.FreeSuiteList", nullptr, RefKind::kNone, [&](Call& call) {
      SuiteList* found = call.FindList(list);
      if (!found) return call.Fail();
      if (found->freed) {
        call.Error("suite list freed twice");
        return call.Return(status::kUnknownList);
      }
      found->freed = true;
      return call.Return(0);
    });
  }

  static TroviaStatus AddSuite(void* list, void* hostRef, const char* name, std::int32_t apiVersion,
                               std::int32_t internalVersion, const void* functionTable,
                               void** outSuiteRef) {
    return Serve("Suites.AddSuite", nullptr, RefKind::kNone, [&](Call& call) {
      SuiteList* found = call.FindList(list);
      call.Arg(hostRef ? "non-null" : "null")
          .Arg(name ? Quote(name) : "null")
          .Number(apiVersion)
          .Number(internalVersion)
          .Arg(functionTable ? "table" : "null");
      if (!found) return call.Fail();
      if (found->freed) {
        call.Error("added to a freed suite list");
        return call.Return(status::kUnknownList);
      }
      if (!name || !functionTable) {
        call.Error("suite without a name or a function table");
        return call.Return(status::kBadParameter);
      }
      found->suites.push_back({name, apiVersion, internalVersion, functionTable});
      if (outSuiteRef) *outSuiteRef = &found->suites;
      return call.Return(0);
    });
  }

  SuiteList* FindList(void* list) {
    for (std::size_t i = 0; i < mEditor->mLists.size(); ++i) {
      if (mEditor->mLists[i].get() == list) {
        Arg("list#" + std::to_string(i + 1));
        return mEditor->mLists[i].get();
      }
    }
    Arg(list ? "(unknown list)" : "null");
    Error("not a suite list the editor made");
    mFailure = status::kUnknownList;
    return nullptr;
  }

  // --- Control-surface host suite ------------------------------------------------------------

  template <RefKind kKind>
  static TroviaStatus GetRef(void* hostRef, void** outRef) {
    const std::string kind = ReferenceName(kKind).substr(0, ReferenceName(kKind).size() - 3);
    const std::string name =
        "Host.Get" + std::string(1, static_cast<char>(kind[0] - 32)) + kind.substr(1) + "Ref";
    return Serve(name, hostRef, RefKind::kHost, [&](Call& call) {
      call.Arg("hostRef");
      if (!call.Out(outRef, "the reference")) return call.Fail();
      *outRef = nullptr;
      if (call.mEditor->mRefusedReferences.count(kind)) {
        return call.Return(status::kRefused, "refused by the script");
      }
      *outRef = call.mEditor->Reference(kKind);
      return call.Return(0, ReferenceName(kKind));
    });
  }

  static TroviaStatus HostUnused2(void* hostRef) {
    return Serve("Host.Fn2", hostRef, RefKind::kHost, [&](Call& call) { return call.Return(0); });
  }

  // --- Transport -----------------------------------------------------------------------------

  template <int kFunction>
  static TroviaStatus TransportFn(void* ref) {
    return Serve(std::string("Transport.") + kTransportNames[kFunction], ref, RefKind::kTransport,
                 [&](Call& call) {
                   if (kFunction > kHostTransportGoToStart) return call.Return(0);
                   const TransportState before = call.State().transport;
                   call.State().TransportAction(kFunction);
                   call.EchoTransport(before);
                   return call.Return(0);
                 });
  }

  void EchoTransport(const TransportState& before) {
    const TransportState& after = State().transport;
    const auto echo = [this](bool was, bool is, std::int32_t function) {
      if (was == is) return;
      HostNotification notification;
      notification.kind = HostNotification::Kind::kTransport;
      notification.state = function;
      notification.value = is ? 1.0f : 0.0f;
      Echo(notification);
    };
    echo(before.stopped, after.stopped, kSurfaceStopState);
    echo(before.playing, after.playing, kSurfacePlayState);
    echo(before.recording, after.recording, kSurfaceRecordState);
    echo(before.rewinding, after.rewinding, kSurfaceRewindState);
    echo(before.forwarding, after.forwarding, kSurfaceForwardState);
    echo(before.cycle, after.cycle, kSurfaceCycleState);
    echo(before.paused, after.paused, kSurfacePauseState);
  }

  static TroviaStatus Shuttle(void* ref, float amount, float scale, TroviaBool reverse) {
    return Serve("Transport.Shuttle", ref, RefKind::kTransport, [&](Call& call) {
      call.Float(amount).Float(scale).Arg(Bool(reverse));
      if (!call.Finite(amount, "shuttle speed") || !call.Finite(scale, "shuttle scale")) {
        return call.Fail();
      }
      const TransportState before = call.State().transport;
      call.State().Shuttle(amount, scale, reverse != 0);
      call.EchoTransport(before);
      return call.Return(0, "speed " + FormatFloat(call.State().Speed()));
    });
  }

  static TroviaStatus GetTimeDisplay(void* ref, std::int32_t* outFormat, std::uint32_t maxLength,
                                     HostString* out) {
    return Serve("Transport.GetTimeDisplay", ref, RefKind::kTransport, [&](Call& call) {
      call.Number(maxLength);
      if (!call.Out(outFormat, "the format") || !call.Out(out, "the text")) return call.Fail();
      *outFormat = kHostTimeFormatText;
      const std::string text = call.State().TimeText().substr(0, maxLength);
      return call.Return(
          0, "format " + std::to_string(*outFormat) + ", " + call.MakeString(text, out));
    });
  }

  template <int kWhich>
  static TroviaStatus GetTransportState(void* ref, TroviaBool* outBool) {
    static const char* const names[] = {"Transport.GetRecordState", "Transport.GetStopState",
                                        "Transport.GetPlayState"};
    return Serve(names[kWhich], ref, RefKind::kTransport, [&](Call& call) {
      if (!call.Out(outBool, "the state")) return call.Fail();
      const auto& t = call.State().transport;
      const bool value = kWhich == 0 ? t.recording : kWhich == 1 ? t.stopped : t.playing;
      *outBool = value ? 1 : 0;
      return call.Return(0, Bool(*outBool));
    });
  }

  // --- Command -------------------------------------------------------------------------------

  static TroviaStatus CommandUnused1(void* ref) {
    return Serve("Command.Fn1", ref, RefKind::kCommand, [&](Call& call) { return call.Return(0); });
  }

  static TroviaStatus GetCommandCount(void* ref, std::uint32_t* outCount) {
    return Serve("Command.GetCount", ref, RefKind::kCommand, [&](Call& call) {
      if (!call.Out(outCount, "the count")) return call.Fail();
      *outCount = static_cast<std::uint32_t>(call.State().commands.size());
      return call.Return(0, std::to_string(*outCount));
    });
  }

  static TroviaStatus GetCommand(void* ref, std::uint32_t index, HostString* s1, HostString* s2,
                                 HostString* s3, HostString* s4) {
    return Serve("Command.Get", ref, RefKind::kCommand, [&](Call& call) {
      call.Number(index);
      if (!call.Out(s1, "string 1") || !call.Out(s2, "string 2") || !call.Out(s3, "string 3") ||
          !call.Out(s4, "string 4")) {
        return call.Fail();
      }
      if (index >= call.State().commands.size()) return call.Return(status::kUnknownCommand);
      const EditorCommand command = call.State().commands[index];
      std::string outs = call.MakeString(command.context, s1);
      outs += ", " + call.MakeString(command.category, s2);
      outs += ", " + call.MakeString(command.id, s3);
      outs += ", " + call.MakeString(command.displayName, s4);
      return call.Return(0, outs);
    });
  }

  static TroviaStatus ExecuteCommand(void* ref, const HostString* scope,
                                     const HostString* commandId) {
    return Serve("Command.Execute", ref, RefKind::kCommand, [&](Call& call) {
      std::string scopeText;
      std::string idText;
      if (!call.Text(scope, scopeText) || !call.Text(commandId, idText)) return call.Fail();
      const bool known = call.State().FindCommand(idText) != nullptr;
      call.State().executed.push_back({scopeText, idText, known, false});
      return known ? call.Return(0) : call.Return(status::kUnknownCommand, "not in the table");
    });
  }

  // --- Mixer ---------------------------------------------------------------------------------

  // Resolves a channel argument; an unknown id fails the call. That breaks no rule (the plug-in
  // may hold an id of a track that was just removed) unless the editor was told to be strict.
  EditorChannel* Find(std::uint32_t id) {
    Channel(id);
    EditorChannel* channel = State().Channel(id);
    if (!channel) UnknownChannel("channel id " + std::to_string(id));
    return channel;
  }

  void UnknownChannel(const std::string& what) {
    mFailure = status::kUnknownChannel;
    if (mEditor->mStrictChannels) Error("unknown " + what + " while no track was removed");
  }

  template <int kFunction>
  static TroviaStatus MixerUnused(void* ref) {
    return Serve("Mixer.Fn" + std::to_string(kFunction), ref, RefKind::kMixer,
                 [&](Call& call) { return call.Return(0); });
  }

  static TroviaStatus SetClipMixer(void* ref, TroviaBool on) {
    return Serve("Mixer.SetClipMixer", ref, RefKind::kMixer, [&](Call& call) {
      call.Arg(Bool(on));
      if (call.State().clipMixer != (on != 0)) {
        call.State().clipMixer = on != 0;
        HostNotification notification;
        notification.kind = HostNotification::Kind::kMixerChanged;
        call.Echo(notification);
      }
      return call.Return(0);
    });
  }

  static TroviaStatus GetClipMixer(void* ref, TroviaBool* outOn) {
    return Serve("Mixer.GetClipMixer", ref, RefKind::kMixer, [&](Call& call) {
      if (!call.Out(outOn, "the state")) return call.Fail();
      *outOn = call.State().clipMixer ? 1 : 0;
      return call.Return(0, Bool(*outOn));
    });
  }

  static TroviaStatus GetTrackCount(void* ref, std::uint32_t* outCount) {
    return Serve("Mixer.GetTrackCount", ref, RefKind::kMixer, [&](Call& call) {
      if (!call.Out(outCount, "the count")) return call.Fail();
      *outCount = static_cast<std::uint32_t>(call.State().tracks.size());
      return call.Return(0, std::to_string(*outCount));
    });
  }

  static TroviaStatus GetChannelId(void* ref, std::uint32_t trackIndex, std::uint32_t* outId) {
    return Serve("Mixer.GetChannelId", ref, RefKind::kMixer, [&](Call& call) {
      call.Number(trackIndex);
      if (!call.Out(outId, "the channel id")) return call.Fail();
      *outId = 0;
      if (trackIndex >= call.State().tracks.size()) {
        call.UnknownChannel("track index " + std::to_string(trackIndex));
        return call.Fail();
      }
      *outId = call.State().tracks[trackIndex].id;
      return call.Return(
          0, [&] { return std::to_string(*outId) + " (" + call.State().Label(*outId) + ")"; });
    });
  }

  static TroviaStatus GetTrackIndex(void* ref, std::uint32_t id, std::uint32_t* outIndex) {
    return Serve("Mixer.GetTrackIndex", ref, RefKind::kMixer, [&](Call& call) {
      call.Channel(id);
      if (!call.Out(outIndex, "the track index")) return call.Fail();
      const auto index = call.State().TrackIndex(id);
      // A question, not an action: any id may be asked about, 0 (no selection) included.
      if (!index) return call.Return(status::kUnknownChannel);
      *outIndex = *index;
      return call.Return(0, std::to_string(*index));
    });
  }

  static TroviaStatus GetMasterChannelId(void* ref, std::uint32_t* outId) {
    return Serve("Mixer.GetMasterChannelId", ref, RefKind::kMixer, [&](Call& call) {
      if (!call.Out(outId, "the channel id")) return call.Fail();
      *outId = call.State().master.id;
      return call.Return(0, std::to_string(*outId));
    });
  }

  static bool* StateField(EditorChannel& channel, std::int32_t state) {
    switch (state) {
      case kHostChannelMute:
        return &channel.mute;
      case kHostChannelSolo:
        return &channel.solo;
      case kHostChannelRecord:
        return &channel.record;
      default:
        return nullptr;
    }
  }

  static std::string StateName(std::int32_t state) {
    const char* const word = WordOf(kChannelStateWords, state);
    return word ? word : "state " + std::to_string(state);
  }

  static TroviaStatus SetChannelState(void* ref, std::uint32_t id, std::int32_t state,
                                      TroviaBool on) {
    return Serve("Mixer.SetChannelState", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      call.Arg(StateName(state)).Arg(Bool(on));
      if (!channel) return call.Fail();
      bool* field = StateField(*channel, state);
      if (!field) return call.Return(status::kBadParameter);
      if (*field != (on != 0)) {
        *field = on != 0;
        HostNotification notification;
        notification.kind = HostNotification::Kind::kChannelState;
        notification.channel = id;
        notification.state = state;
        notification.value = on ? 1.0f : 0.0f;
        call.Echo(notification);
      }
      return call.Return(0);
    });
  }

  static TroviaStatus GetChannelState(void* ref, std::uint32_t id, std::int32_t state,
                                      TroviaBool* outOn) {
    return Serve("Mixer.GetChannelState", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      call.Arg(StateName(state));
      if (!call.Out(outOn, "the state") || !channel) return call.Fail();
      bool* field = StateField(*channel, state);
      if (!field) return call.Return(status::kBadParameter);
      *outOn = *field ? 1 : 0;
      return call.Return(0, Bool(*outOn));
    });
  }

  // Selects the channel, as clicking its strip in the editor does.
  static TroviaStatus MixerFn10(void* ref, std::uint32_t id) {
    return Serve("Mixer.Fn10", ref, RefKind::kMixer, [&](Call& call) {
      if (!call.Find(id)) return call.Fail();
      if (call.State().selected != id) {
        call.State().selected = id;
        HostNotification notification;
        notification.kind = HostNotification::Kind::kSelectionChanged;
        call.Echo(notification);
      }
      return call.Return(0);
    });
  }

  static TroviaStatus GetSelectedChannel(void* ref, std::uint32_t* outId) {
    return Serve("Mixer.GetSelectedChannel", ref, RefKind::kMixer, [&](Call& call) {
      if (!call.Out(outId, "the channel id")) return call.Fail();
      *outId = call.State().selected;
      return call.Return(0, *outId ? call.State().Label(*outId) : "none");
    });
  }

  static TroviaStatus SetFader(void* ref, std::uint32_t id, float value) {
    return Serve("Mixer.SetFader", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      call.Float(value);
      if (!call.Finite(value, "fader level") || !channel) return call.Fail();
      if (channel->faderDb != value) {
        channel->faderDb = value;
        call.EchoParameter(id, kHostComponentVolume, kHostVolumeParameter, value);
      }
      return call.Return(0);
    });
  }

  void EchoParameter(std::uint32_t id, std::uint32_t component, std::uint32_t parameter,
                     float value) {
    HostNotification notification;
    notification.kind = HostNotification::Kind::kComponentParameter;
    notification.channel = id;
    notification.component = component;
    notification.parameter = parameter;
    notification.value = value;
    Echo(notification);
  }

  static TroviaStatus GetFader(void* ref, std::uint32_t id, float* outValue) {
    return Serve("Mixer.GetFader", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      if (!call.Out(outValue, "the level") || !channel) return call.Fail();
      *outValue = channel->faderDb;
      return call.Return(0, [&] { return FormatFloat(*outValue); });
    });
  }

  static TroviaStatus GetMeter(void* ref, std::uint32_t id, std::uint32_t which, float* outValue) {
    return Serve("Mixer.GetMeter", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      call.Number(which);
      if (!call.Out(outValue, "the level") || !channel) return call.Fail();
      *outValue = channel->meterDb;
      return call.Return(0, FormatFloat(*outValue));
    });
  }

  static TroviaStatus MixerFn19(void* ref, std::uint32_t id, std::uint32_t* outValue) {
    return Serve("Mixer.Fn19", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      if (!call.Out(outValue, "the value") || !channel) return call.Fail();
      *outValue = 0;
      return call.Return(0, "0");
    });
  }

  static TroviaStatus GetChannelName(void* ref, std::uint32_t id, std::uint32_t maxLength,
                                     HostString* out) {
    return Serve("Mixer.GetChannelName", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      call.Number(maxLength);
      if (!call.Out(out, "the name") || !channel) return call.Fail();
      return call.Return(0, call.MakeString(CutUtf8(channel->name, maxLength), out));
    });
  }

  static TroviaStatus HasComponent(void* ref, std::uint32_t id, std::uint32_t component,
                                   TroviaBool* outHas) {
    return Serve("Mixer.HasComponent", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      call.Number(component);
      if (!call.Out(outHas, "the answer") || !channel) return call.Fail();
      *outHas = call.State().HasComponent(id, component) ? 1 : 0;
      return call.Return(0, Bool(*outHas));
    });
  }

  static TroviaStatus GetComponentName(void* ref, std::uint32_t id, std::uint32_t component,
                                       std::uint32_t maxLength, HostString* out) {
    return Serve("Mixer.GetComponentName", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      call.Number(component).Number(maxLength);
      if (!call.Out(out, "the name") || !channel) return call.Fail();
      const auto name = call.State().ComponentName(id, component);
      if (!name) return call.Return(status::kUnknownParameter);
      return call.Return(0, call.MakeString(CutUtf8(*name, maxLength), out));
    });
  }

  static TroviaStatus SetComponentOn(void* ref, std::uint32_t id, std::uint32_t component,
                                     TroviaBool on) {
    return Serve("Mixer.SetComponentOn", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      call.Number(component).Arg(Bool(on));
      if (!channel) return call.Fail();
      const auto it = channel->components.find(component);
      if (it == channel->components.end()) return call.Return(status::kUnknownParameter);
      it->second.on = on != 0;
      return call.Return(0);
    });
  }

  static TroviaStatus GetComponentOn(void* ref, std::uint32_t id, std::uint32_t component,
                                     TroviaBool* outOn) {
    return Serve("Mixer.GetComponentOn", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      call.Number(component);
      if (!call.Out(outOn, "the state") || !channel) return call.Fail();
      const auto it = channel->components.find(component);
      if (component <= kHostComponentPan) {
        *outOn = 1;
      } else if (it == channel->components.end()) {
        return call.Return(status::kUnknownParameter);
      } else {
        *outOn = it->second.on ? 1 : 0;
      }
      return call.Return(0, Bool(*outOn));
    });
  }

  // The number of parameters a component has.
  static TroviaStatus GetComponentValue(void* ref, std::uint32_t id, std::uint32_t component,
                                        std::uint32_t* outValue) {
    return Serve("Mixer.GetComponentValue", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      call.Number(component);
      if (!call.Out(outValue, "the value") || !channel) return call.Fail();
      const auto it = channel->components.find(component);
      if (component <= kHostComponentPan) {
        *outValue = 1;
      } else if (it == channel->components.end()) {
        return call.Return(status::kUnknownParameter);
      } else {
        *outValue = static_cast<std::uint32_t>(it->second.parameters.size());
      }
      return call.Return(0, std::to_string(*outValue));
    });
  }

  static TroviaStatus GetParameterShortName(void* ref, std::uint32_t id, std::uint32_t component,
                                            std::uint32_t parameter, std::uint32_t maxLength,
                                            HostString* out) {
    return Serve("Mixer.GetParameterShortName", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      call.Number(component).Number(parameter).Number(maxLength);
      if (!call.Out(out, "the name") || !channel) return call.Fail();
      const auto name = call.State().ParameterName(id, component, parameter);
      if (!name) return call.Return(status::kUnknownParameter);
      return call.Return(0, call.MakeString(CutUtf8(*name, maxLength), out));
    });
  }

  static TroviaStatus GetParameterName(void* ref, std::uint32_t id, std::uint32_t component,
                                       std::uint32_t parameter, HostString* out) {
    return Serve("Mixer.GetParameterName", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      call.Number(component).Number(parameter);
      if (!call.Out(out, "the name") || !channel) return call.Fail();
      const auto name = call.State().ParameterName(id, component, parameter);
      if (!name) return call.Return(status::kUnknownParameter);
      return call.Return(0, call.MakeString(*name, out));
    });
  }

  TroviaStatus ChangeParameter(std::uint32_t id, std::uint32_t component, std::uint32_t parameter,
                               float value) {
    if (std::isnan(value)) {
      Error("NaN parameter value");
      return Return(status::kBadParameter);
    }
    const auto before = State().Parameter(id, component, parameter);
    if (!before || !State().SetParameter(id, component, parameter, value)) {
      return Return(status::kUnknownParameter);
    }
    const float after = *State().Parameter(id, component, parameter);
    if (after != *before) EchoParameter(id, component, parameter, after);
    return Return(0, [&] { return "now " + FormatFloat(after); });
  }

  static TroviaStatus SetParameter(void* ref, std::uint32_t id, std::uint32_t component,
                                   std::uint32_t parameter, float value) {
    return Serve("Mixer.SetParameter", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      call.Number(component).Number(parameter).Float(value);
      if (!call.Finite(value, "parameter value") || !channel) return call.Fail();
      return call.ChangeParameter(id, component, parameter, value);
    });
  }

  static TroviaStatus GetParameter(void* ref, std::uint32_t id, std::uint32_t component,
                                   std::uint32_t parameter, float* outValue) {
    return Serve("Mixer.GetParameter", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      call.Number(component).Number(parameter);
      if (!call.Out(outValue, "the value") || !channel) return call.Fail();
      const auto value = call.State().Parameter(id, component, parameter);
      if (!value) return call.Return(status::kUnknownParameter);
      *outValue = *value;
      return call.Return(0, [&] { return FormatFloat(*value); });
    });
  }

  static TroviaStatus PrepareComponent(void* ref, std::uint32_t id, std::uint32_t component,
                                       TroviaBool flag) {
    return Serve("Mixer.PrepareComponent", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      call.Number(component).Arg(Bool(flag));
      if (!channel) return call.Fail();
      return call.Return(call.State().HasComponent(id, component) ? 0 : status::kUnknownParameter);
    });
  }

  static TroviaStatus ChangeParameterBy(void* ref, std::uint32_t id, std::uint32_t component,
                                        std::uint32_t parameter, float change) {
    return Serve("Mixer.ChangeParameter", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      call.Number(component).Number(parameter).Float(change);
      if (!call.Finite(change, "parameter change") || !channel) return call.Fail();
      const auto value = call.State().Parameter(id, component, parameter);
      if (!value) return call.Return(status::kUnknownParameter);
      return call.ChangeParameter(id, component, parameter, *value + change);
    });
  }

  static TroviaStatus SetAutomationMode(void* ref, std::uint32_t id, std::int32_t mode) {
    return Serve("Mixer.SetAutomationMode", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      call.Number(mode);
      if (!channel) return call.Fail();
      if (mode < 0 || mode > 4) return call.Return(status::kBadParameter);
      channel->automation = mode;
      return call.Return(0);
    });
  }

  static TroviaStatus GetAutomationMode(void* ref, std::uint32_t id, std::int32_t* outMode) {
    return Serve("Mixer.GetAutomationMode", ref, RefKind::kMixer, [&](Call& call) {
      EditorChannel* channel = call.Find(id);
      if (!call.Out(outMode, "the mode") || !channel) return call.Fail();
      *outMode = channel->automation;
      return call.Return(0, std::to_string(*outMode));
    });
  }

  // --- Lumetri -------------------------------------------------------------------------------

  static TroviaStatus LumetriCount(void* ref, std::uint32_t* outCount) {
    return Serve("Lumetri.GetCount", ref, RefKind::kLumetri, [&](Call& call) {
      if (!call.Out(outCount, "the count")) return call.Fail();
      *outCount = static_cast<std::uint32_t>(call.State().lumetri.size());
      return call.Return(0, std::to_string(*outCount));
    });
  }

  static TroviaStatus LumetriInfo(void* ref, std::uint32_t index, HostString* outName,
                                  HostString* outSecond, float* outMin, float* outMax) {
    return Serve("Lumetri.GetInfo", ref, RefKind::kLumetri, [&](Call& call) {
      call.Number(index);
      if (!call.Out(outName, "the name") || !call.Out(outSecond, "the second text") ||
          !call.Out(outMin, "the minimum") || !call.Out(outMax, "the maximum")) {
        return call.Fail();
      }
      if (index >= call.State().lumetri.size()) return call.Return(status::kUnknownLumetri);
      const LumetriParameter parameter = call.State().lumetri[index];
      *outMin = parameter.minimum;
      *outMax = parameter.maximum;
      std::string outs = call.MakeString(parameter.name, outName);
      outs += ", " + call.MakeString(parameter.displayName, outSecond);
      outs += ", " + FormatFloat(parameter.minimum) + ".." + FormatFloat(parameter.maximum);
      return call.Return(0, outs);
    });
  }

  static TroviaStatus LumetriGet(void* ref, const HostString* name, float* outValue) {
    return Serve("Lumetri.GetValue", ref, RefKind::kLumetri, [&](Call& call) {
      std::string text;
      if (!call.Text(name, text) || !call.Out(outValue, "the value")) return call.Fail();
      const LumetriParameter* parameter = call.State().FindLumetri(text);
      if (!parameter) return call.Return(status::kUnknownLumetri);
      *outValue = parameter->value;
      return call.Return(0, FormatFloat(*outValue));
    });
  }

  TroviaStatus SetLumetri(LumetriParameter& parameter, float value, float* outNewValue) {
    if (std::isnan(value)) {
      Error("NaN Lumetri value");
      return Return(status::kBadParameter);
    }
    const float clamped = std::min(std::max(value, parameter.minimum), parameter.maximum);
    if (clamped != parameter.value) {
      parameter.value = clamped;
      HostNotification notification;
      notification.kind = HostNotification::Kind::kLumetriParameter;
      notification.name = parameter.name;
      notification.value = clamped;
      Echo(notification);
    }
    *outNewValue = parameter.value;
    return Return(0, FormatFloat(parameter.value));
  }

  static TroviaStatus LumetriChange(void* ref, const HostString* name, float change,
                                    float* outNewValue) {
    return Serve("Lumetri.ChangeValue", ref, RefKind::kLumetri, [&](Call& call) {
      std::string text;
      if (!call.Text(name, text)) return call.Fail();
      call.Float(change);
      if (!call.Finite(change, "Lumetri change") || !call.Out(outNewValue, "the new value")) {
        return call.Fail();
      }
      LumetriParameter* parameter = call.State().FindLumetri(text);
      if (!parameter) return call.Return(status::kUnknownLumetri);
      return call.SetLumetri(*parameter, parameter->value + change, outNewValue);
    });
  }

  static TroviaStatus LumetriReset(void* ref, const HostString* name, float* outNewValue) {
    return Serve("Lumetri.ResetValue", ref, RefKind::kLumetri, [&](Call& call) {
      std::string text;
      if (!call.Text(name, text) || !call.Out(outNewValue, "the new value")) return call.Fail();
      LumetriParameter* parameter = call.State().FindLumetri(text);
      if (!parameter) return call.Return(status::kUnknownLumetri);
      return call.SetLumetri(*parameter, parameter->defaultValue, outNewValue);
    });
  }

 private:
  template <class Body>
  static TroviaStatus Serve(std::string_view name, void* ref, RefKind kind, Body&& body) {
    try {
      Call call(name, ref, kind);
      if (!call.mEditor) return status::kNoEditor;
      if (!call.Ok()) return call.Fail();
      if (call.mEditor->mRefusedCalls.count(name)) {
        return call.Return(status::kRefused, "refused by the script");
      }
      return body(call);
    } catch (...) {
      // No exception may cross into the plug-in.
      return status::kInternal;
    }
  }

  SimulatedEditor* mEditor;
  std::unique_lock<std::mutex> mLock;
  std::string_view mName;  // outlives the call: a literal or the caller's temporary
  bool mRecord = true;
  std::vector<std::string> mArgs;
  std::vector<std::string> mErrors;
  TroviaStatus mFailure = 0;
  bool mQuiet = false;
};

namespace {

using C = SimulatedEditor::Call;
using Kind = SimulatedEditor::RefKind;

const BasicSuite kBasicSuite = {&C::AcquireSuite, &C::ReleaseSuite};
const StringSuite kStringSuite = {&C::StringDispose, &C::StringMake, &C::StringCopy};
const SPSuitesSuite kSuitesSuite = {&C::NewSuiteList, &C::FreeSuiteList, &C::AddSuite};
const ControlSurfaceHostSuite kHostSuite = {&C::GetRef<Kind::kCommand>, &C::HostUnused2,
                                            &C::GetRef<Kind::kMixer>, &C::GetRef<Kind::kTransport>,
                                            &C::GetRef<Kind::kLumetri>};
const ControlSurfaceHostTransportSuite kTransportSuite = {
    &C::TransportFn<kHostTransportStartRewind>,
    &C::TransportFn<kHostTransportStopRewind>,
    &C::TransportFn<kHostTransportStartForward>,
    &C::TransportFn<kHostTransportStopForward>,
    &C::TransportFn<kHostTransportStop>,
    &C::TransportFn<kHostTransportPlay>,
    &C::TransportFn<kHostTransportRecord>,
    &C::TransportFn<kHostTransportPause>,
    &C::TransportFn<kHostTransportCycle>,
    &C::TransportFn<kHostTransportPreviousEdit>,
    &C::TransportFn<kHostTransportNextEdit>,
    &C::TransportFn<kHostTransportGoToStart>,
    &C::TransportFn<13>,
    &C::TransportFn<14>,
    &C::TransportFn<15>,
    &C::Shuttle,
    &C::GetTimeDisplay,
    &C::GetTransportState<0>,
    &C::GetTransportState<1>,
    &C::GetTransportState<2>};
const ControlSurfaceHostCommandSuite kCommandSuite = {&C::CommandUnused1, &C::GetCommandCount,
                                                      &C::GetCommand, &C::ExecuteCommand};
const ControlSurfaceHostMixerSuite kMixerSuite = {
    &C::SetClipMixer,      &C::GetClipMixer,          &C::GetTrackCount,
    &C::GetChannelId,      &C::GetTrackIndex,         &C::GetMasterChannelId,
    &C::SetChannelState,   &C::GetChannelState,       &C::MixerUnused<9>,
    &C::MixerFn10,         &C::GetSelectedChannel,    &C::MixerUnused<12>,
    &C::MixerUnused<13>,   &C::MixerUnused<14>,       &C::SetFader,
    &C::GetFader,          &C::MixerUnused<17>,       &C::GetMeter,
    &C::MixerFn19,         &C::GetChannelName,        &C::HasComponent,
    &C::GetComponentName,  &C::SetComponentOn,        &C::GetComponentOn,
    &C::GetComponentValue, &C::GetParameterShortName, &C::GetParameterName,
    &C::SetParameter,      &C::GetParameter,          &C::MixerUnused<30>,
    &C::PrepareComponent,  &C::ChangeParameterBy,     &C::MixerUnused<33>,
    &C::MixerUnused<34>,   &C::SetAutomationMode,     &C::GetAutomationMode};
const ControlSurfaceHostLumetriSuite kLumetriSuite = {
    &C::LumetriCount, &C::LumetriInfo, &C::LumetriGet, &C::LumetriChange, &C::LumetriReset};

}  // namespace

SimulatedEditor::SimulatedEditor(Transcript& transcript) : mTranscript(transcript) {
  gActive.store(this);
}

SimulatedEditor::~SimulatedEditor() {
  SimulatedEditor* self = this;
  gActive.compare_exchange_strong(self, nullptr);
}

const BasicSuite* SimulatedEditor::Basic() const { return &kBasicSuite; }

void* SimulatedEditor::HostReference() { return &mHostToken; }

const void* SimulatedEditor::HostSuite(const std::string& name, std::int32_t version) {
  static const std::map<std::pair<std::string, std::int32_t>, const void*> suites = {
      {{TROVIA_STRING_SUITE, TROVIA_STRING_SUITE_VERSION}, &kStringSuite},
      {{TROVIA_SUITES_SUITE, TROVIA_SUITES_SUITE_VERSION}, &kSuitesSuite},
      {{TROVIA_HOST_SUITE, TROVIA_HOST_SUITE_VERSION}, &kHostSuite},
      {{TROVIA_HOST_TRANSPORT_SUITE, TROVIA_HOST_TRANSPORT_SUITE_VERSION}, &kTransportSuite},
      {{TROVIA_HOST_COMMAND_SUITE, TROVIA_HOST_COMMAND_SUITE_VERSION}, &kCommandSuite},
      {{TROVIA_HOST_MIXER_SUITE, TROVIA_HOST_MIXER_SUITE_VERSION}, &kMixerSuite},
      {{TROVIA_HOST_LUMETRI_SUITE, TROVIA_HOST_LUMETRI_SUITE_VERSION}, &kLumetriSuite},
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
  return std::exchange(mNotifications, {});
}

bool SimulatedEditor::MatchCall(const std::string& fragment, bool consume) {
  std::lock_guard<std::mutex> lock(mMutex);
  for (CallRecord& record : mCalls) {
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
      if (++shown > 5) {
        text += " ...";
        break;
      }
      text += " #" + std::to_string(handle) + " " + Quote(value);
    }
    notes.push_back(text);
  }
  for (const auto& [suite, count] : mAcquired) {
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
  mTranscript.Write(TranscriptKind::kError, "ERROR: " + message);
}

}  // namespace hostsim
