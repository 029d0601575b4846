/*
 * Defines the object that serves one host call made by the plug-in, and the static functions that
 * fill the C suite tables. Each table function goes through Serve, which builds a Call. The Call
 * finds the active editor, locks its mutex for the whole call, and checks the reference against
 * the token of the expected suite. The body then adds argument texts with Arg, Channel, Number,
 * Float or Text, and checks out pointers and floats. It ends with Return, which formats the
 * record, writes it to the transcript and turns collected messages into counted errors.
 */
#pragma once

// The host calls of the simulated editor: SimulatedEditor::Call serves one call of a host table,
// and its static members are the table functions. Shared by the files that define them, one file
// per group of suites; not part of the simulator's interface.

#include <atomic>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Format.h"
#include "SimulatedEditor.h"
#include "Transcript.h"

namespace hostsim {

// The editor whose tables the plug-in reaches: the newest one, or null.
SimulatedEditor* ActiveEditor();

// Cuts UTF-8 text to at most `bytes` bytes without splitting a character.
inline std::string CutUtf8(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // Steps back over continuation bytes (10xxxxxx) so the cut lands on the first byte of a
  // character, which is left out. Example: "aé" is 61 C3 A9; cut to 2 bytes, text[2] is A9, so end
  // moves to 1 and the result is "a".
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

inline std::string Bool(TroviaBool value) {
  if (value == 0) return "false";
  if (value == 1) return "true";
  // Any other nonzero value is shown with its raw number, for example 5 prints true(5), so the
  // transcript shows a true that is not 1.
  return "true(" + std::to_string(value) + ")";
}

class SimulatedEditor::Call {
 public:
  Call(std::string_view name, void* ref, RefKind kind) : mEditor(ActiveEditor()), mName(name) {
    // Without an active editor, nothing is locked or recorded, and the call fails with kNoEditor.
    if (!mEditor) {
      mFailure = status::kNoEditor;
      return;
    }
    // The lock is held until the Call is destroyed. The whole call, with its record and transcript
    // lines, is therefore atomic towards other plug-in threads and towards the simulator's methods
    // that take mMutex.
    mLock = std::unique_lock<std::mutex>(mEditor->mMutex);
    // Read under the lock and kept for the whole call; Arg, the formatters and Return all consult
    // this copy.
    mRecord = mEditor->mRecording;
    // kNone skips the check. Otherwise the pointer must be the exact token address that Reference
    // returns for that kind, so a transport reference passed to a mixer function is refused.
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
  // When not recording, these skip the formatting itself, label lookup included, and not only the
  // push.
  Call& Channel(std::uint32_t id) { return mRecord ? Arg(State().Label(id)) : *this; }
  Call& Number(long long value) { return mRecord ? Arg(std::to_string(value)) : *this; }
  Call& Float(float value) { return mRecord ? Arg(FormatFloat(value)) : *this; }

  // A float argument: no value the editor keeps is ever NaN or infinite.
  bool Finite(float value, const char* what) {
    // Only marks the failure with kBadParameter; the body must test the result and return Fail()
    // itself.
    if (std::isfinite(value)) return true;
    Error(std::string(std::isnan(value) ? "NaN " : "infinite ") + what);
    mFailure = status::kBadParameter;
    return false;
  }

  // Out pointers the plug-in must give.
  bool Out(const void* pointer, const char* what) {
    // Like Finite, this only marks the failure, and the caller returns Fail() so the status and
    // the error reach the transcript.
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
    // Each outcome adds exactly one argument text, so the record shows which string was passed
    // even when the call fails.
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
    // Both bad-handle cases share kBadString; a null pointer gets kBadParameter instead.
    mFailure = status::kBadString;
    return false;
  }

  std::string MakeString(const std::string& text, HostString* out) {
    // Dereferences out directly, so callers pass the pointer through Out first.
    mEditor->mStrings.Make(text, *out);
    return Handle(*out) + " " + Quote(text);
  }

  static std::string Handle(const HostString& string) {
    return "#" + std::to_string(HostStringTable::HandleOf(string));
  }

  // Messages are only collected here; ReportErrors counts them and writes them once the call
  // returns, after its record.
  void Error(const std::string& message) { mErrors.push_back(std::string(mName) + ": " + message); }
  void Echo(HostNotification notification) {
    // Queued under the call's lock and handed over later by TakeNotifications; with echo off, the
    // change is not reported at all.
    if (mEditor->mEcho) mEditor->mNotifications.push_back(std::move(notification));
  }
  // String-suite calls are frequent; they appear only when traced or wrong.
  void Quiet() { mQuiet = !mEditor->mTraceStrings; }

  TroviaStatus Return(TroviaStatus result, const std::string& outs = "") {
    // With no editor there is nothing to record into, so the status passes through unchanged.
    if (!mEditor) return result;
    // Without recording, the activity counter still advances so waiting for quiet still works.
    // Only faulty calls leave a trace, under the bare call name, since no argument text was built.
    if (!mRecord) {
      ++mEditor->mActivity;
      if (!mErrors.empty()) ReportErrors(std::string(mName));
      return result;
    }
    std::string text = std::string(mName) + "(";
    for (std::size_t i = 0; i < mArgs.size(); ++i) text += (i ? ", " : "") + mArgs[i];
    // The record reads name(arg1, arg2) = status, followed by " -> " and the out text when there
    // is one.
    text += ") = " + FormatStatus(result);
    if (!outs.empty()) text += " -> " + outs;
    mEditor->mCalls.push_back({text});
    ++mEditor->mActivity;
    // A quiet string call is still stored in mCalls, and it is still written when it has errors,
    // so checks and error reports do not depend on tracing.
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
    // makeOuts runs only while recording, so formatting outputs costs nothing in measurement runs;
    // the enable_if sends plain strings and literals to the other overload.
    return Return(result, mRecord ? makeOuts() : std::string());
  }

  void ReportErrors(const std::string& call) {
    // While recording, Return has already stored the full record, so only the unrecorded case adds
    // one here, keeping faulty calls visible to MatchCall and Calls.
    if (!mRecord && !mErrors.empty()) {
      mEditor->mCalls.push_back({call});  // a faulty call is recorded even while recording is off
    }
    for (const std::string& error : mErrors) {
      ++mEditor->mErrors;
      mEditor->mTranscript.Write(TranscriptKind::kError, "ERROR: " + error);
    }
    // Cleared, so the same messages are never counted again by a later report on this Call.
    mErrors.clear();
  }

  // Ends a call that failed a check, recording it with the status that check set.
  TroviaStatus Fail() { return Return(mFailure); }

  // --- Basic suite ---------------------------------------------------------------------------

  static TroviaStatus AcquireSuite(const char* name, std::int32_t version, const void** outSuite);
  static TroviaStatus ReleaseSuite(const char* name, std::int32_t version);

  // --- String suite --------------------------------------------------------------------------

  static TroviaStatus StringDispose(HostString* string);
  static TroviaStatus StringMake(const char* text, HostString* out);
  static TroviaStatus StringCopy(const HostString* string, char* buffer, std::uint32_t* inOutSize);

  // --- Suite lists ---------------------------------------------------------------------------

  static TroviaStatus NewSuiteList(void* unused1, void* unused2, void** outList);
  static TroviaStatus FreeSuiteList(void* list);
  static TroviaStatus AddSuite(void* list, void* hostRef, const char* name, std::int32_t apiVersion,
                               std::int32_t internalVersion, const void* functionTable,
                               void** outSuiteRef);
  SuiteList* FindList(void* list);

  // --- Control-surface host suite ------------------------------------------------------------

  template <RefKind kKind>
  static TroviaStatus GetRef(void* hostRef, void** outRef);
  static TroviaStatus HostUnused2(void* hostRef);

  // --- Transport -----------------------------------------------------------------------------

  template <int kFunction>
  static TroviaStatus TransportFn(void* ref);
  void EchoTransport(const TransportState& before);
  static TroviaStatus Shuttle(void* ref, float amount, float scale, TroviaBool reverse);
  static TroviaStatus GetTimeDisplay(void* ref, std::int32_t* outFormat, std::uint32_t maxLength,
                                     HostString* out);
  template <int kWhich>
  static TroviaStatus GetTransportState(void* ref, TroviaBool* outBool);

  // --- Command -------------------------------------------------------------------------------

  static TroviaStatus CommandUnused1(void* ref);
  static TroviaStatus GetCommandCount(void* ref, std::uint32_t* outCount);
  static TroviaStatus GetCommand(void* ref, std::uint32_t index, HostString* s1, HostString* s2,
                                 HostString* s3, HostString* s4);
  static TroviaStatus ExecuteCommand(void* ref, const HostString* scope,
                                     const HostString* commandId);

  // --- Mixer ---------------------------------------------------------------------------------

  // Resolves a channel argument; an unknown id fails the call. That breaks no rule (the plug-in
  // may hold an id of a track that was just removed) unless the editor was told to be strict.
  EditorChannel* Find(std::uint32_t id);
  void UnknownChannel(const std::string& what);
  template <int kFunction>
  static TroviaStatus MixerUnused(void* ref);
  static TroviaStatus SetClipMixer(void* ref, TroviaBool on);
  static TroviaStatus GetClipMixer(void* ref, TroviaBool* outOn);
  static TroviaStatus GetTrackCount(void* ref, std::uint32_t* outCount);
  static TroviaStatus GetChannelId(void* ref, std::uint32_t trackIndex, std::uint32_t* outId);
  static TroviaStatus GetTrackIndex(void* ref, std::uint32_t id, std::uint32_t* outIndex);
  static TroviaStatus GetMasterChannelId(void* ref, std::uint32_t* outId);
  static bool* StateField(EditorChannel& channel, std::int32_t state);
  static std::string StateName(std::int32_t state);
  static TroviaStatus SetChannelState(void* ref, std::uint32_t id, std::int32_t state,
                                      TroviaBool on);
  static TroviaStatus GetChannelState(void* ref, std::uint32_t id, std::int32_t state,
                                      TroviaBool* outOn);
  // Selects the channel, as clicking its strip in the editor does.
  static TroviaStatus MixerFn10(void* ref, std::uint32_t id);
  static TroviaStatus GetSelectedChannel(void* ref, std::uint32_t* outId);
  static TroviaStatus SetFader(void* ref, std::uint32_t id, float value);
  void EchoParameter(std::uint32_t id, std::uint32_t component, std::uint32_t parameter,
                     float value);
  static TroviaStatus GetFader(void* ref, std::uint32_t id, float* outValue);
  static TroviaStatus GetMeter(void* ref, std::uint32_t id, std::uint32_t which, float* outValue);
  static TroviaStatus MixerFn19(void* ref, std::uint32_t id, std::uint32_t* outValue);
  static TroviaStatus GetChannelName(void* ref, std::uint32_t id, std::uint32_t maxLength,
                                     HostString* out);
  static TroviaStatus HasComponent(void* ref, std::uint32_t id, std::uint32_t component,
                                   TroviaBool* outHas);
  static TroviaStatus GetComponentName(void* ref, std::uint32_t id, std::uint32_t component,
                                       std::uint32_t maxLength, HostString* out);
  static TroviaStatus SetComponentOn(void* ref, std::uint32_t id, std::uint32_t component,
                                     TroviaBool on);
  static TroviaStatus GetComponentOn(void* ref, std::uint32_t id, std::uint32_t component,
                                     TroviaBool* outOn);
  // The number of parameters a component has.
  static TroviaStatus GetComponentValue(void* ref, std::uint32_t id, std::uint32_t component,
                                        std::uint32_t* outValue);
  static TroviaStatus GetParameterShortName(void* ref, std::uint32_t id, std::uint32_t component,
                                            std::uint32_t parameter, std::uint32_t maxLength,
                                            HostString* out);
  static TroviaStatus GetParameterName(void* ref, std::uint32_t id, std::uint32_t component,
                                       std::uint32_t parameter, HostString* out);
  TroviaStatus ChangeParameter(std::uint32_t id, std::uint32_t component, std::uint32_t parameter,
                               float value);
  static TroviaStatus SetParameter(void* ref, std::uint32_t id, std::uint32_t component,
                                   std::uint32_t parameter, float value);
  static TroviaStatus GetParameter(void* ref, std::uint32_t id, std::uint32_t component,
                                   std::uint32_t parameter, float* outValue);
  static TroviaStatus PrepareComponent(void* ref, std::uint32_t id, std::uint32_t component,
                                       TroviaBool flag);
  static TroviaStatus ChangeParameterBy(void* ref, std::uint32_t id, std::uint32_t component,
                                        std::uint32_t parameter, float change);
  static TroviaStatus SetAutomationMode(void* ref, std::uint32_t id, std::int32_t mode);
  static TroviaStatus GetAutomationMode(void* ref, std::uint32_t id, std::int32_t* outMode);

  // --- Lumetri -------------------------------------------------------------------------------

  static TroviaStatus LumetriCount(void* ref, std::uint32_t* outCount);
  static TroviaStatus LumetriInfo(void* ref, std::uint32_t index, HostString* outName,
                                  HostString* outSecond, float* outMin, float* outMax);
  static TroviaStatus LumetriGet(void* ref, const HostString* name, float* outValue);
  TroviaStatus SetLumetri(LumetriParameter& parameter, float value, float* outNewValue);
  static TroviaStatus LumetriChange(void* ref, const HostString* name, float change,
                                    float* outNewValue);
  static TroviaStatus LumetriReset(void* ref, const HostString* name, float* outNewValue);

  // The tables, one per suite, defined with their functions.
  static const BasicSuite kBasicSuite;
  static const StringSuite kStringSuite;
  static const SPSuitesSuite kSuitesSuite;
  static const ControlSurfaceHostSuite kHostSuite;
  static const ControlSurfaceHostTransportSuite kTransportSuite;
  static const ControlSurfaceHostCommandSuite kCommandSuite;
  static const ControlSurfaceHostMixerSuite kMixerSuite;
  static const ControlSurfaceHostLumetriSuite kLumetriSuite;

 private:
  // The order of checks is fixed: editor presence, then the reference check, then a refusal by the
  // script, then the body. A bad reference is therefore reported even for a refused call, and a
  // refused call never runs its body or touches out values.
  template <class Body>
  static TroviaStatus Serve(std::string_view name, void* ref, RefKind kind, Body&& body) {
    try {
      // If body throws, the Call is destroyed during unwinding, which releases the lock; a record
      // not yet passed to Return is not kept.
      Call call(name, ref, kind);
      // No editor means no lock and no record, so the status goes straight back.
      if (!call.mEditor) return status::kNoEditor;
      if (!call.Ok()) return call.Fail();
      // mRefusedCalls compares with std::less<>, so the string_view name is looked up without
      // building a std::string.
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
  // Owns the editor's mutex for the Call's lifetime; it is empty when there is no editor.
  std::unique_lock<std::mutex> mLock;
  std::string_view mName;  // outlives the call: a literal or the caller's temporary
  // The editor's recording switch as it was when the Call was constructed.
  bool mRecord = true;
  // Argument texts in call order, filled only while recording.
  std::vector<std::string> mArgs;
  // Messages prefixed with the call name, waiting for ReportErrors.
  std::vector<std::string> mErrors;
  // The status set by the most recent failed check; 0 while every check has passed.
  TroviaStatus mFailure = 0;
  // Set by Quiet; it suppresses the transcript line of an error-free call only.
  bool mQuiet = false;
};

}  // namespace hostsim
