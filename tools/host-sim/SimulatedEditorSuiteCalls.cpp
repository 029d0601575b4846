// The simulated editor's basic suite, string suite, suite lists and control-surface host suite.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "HostWords.h"
#include "SimulatedEditorCall.h"
#include "Transcript.h"
#include "WellFormedUtf8.h"

namespace hostsim {

using C = SimulatedEditor::Call;
using Kind = SimulatedEditor::RefKind;

// --- Basic suite ---------------------------------------------------------------------------

TroviaStatus SimulatedEditor::Call::AcquireSuite(const char* name, std::int32_t version,
                                                 const void** outSuite) {
  return Serve("Basic.AcquireSuite", nullptr, RefKind::kNone, [&](Call& call) {
    call.Arg(name ? Quote(name) : "null").Number(version);
    if (!name) {
      call.Error("no suite name");
      return call.Return(status::kBadParameter);
    }
    if (!call.Out(outSuite, "the suite")) return call.Fail();
    *outSuite = nullptr;
    // The out pointer is cleared before the lookup, so every failing return below leaves the
    // caller holding null.
    const void* suite = HostSuite(name, version);
    if (!suite) return call.Return(status::kUnknownSuite, "no such suite");
    // Refusals are keyed on the name and version pair and checked only after the suite exists. A
    // refused name the editor does not know therefore reports kUnknownSuite, not kRefused.
    if (call.mEditor->mRefusedSuites.count({name, version})) {
      return call.Return(status::kRefused, "refused by the script");
    }
    *outSuite = suite;
    // The per-suite count rises only on success and ReleaseSuite lowers it, so a suite acquired
    // twice needs two releases.
    ++call.mEditor->mAcquired[{name, version}];
    return call.Return(0);
  });
}

TroviaStatus SimulatedEditor::Call::ReleaseSuite(const char* name, std::int32_t version) {
  return Serve("Basic.ReleaseSuite", nullptr, RefKind::kNone, [&](Call& call) {
    call.Arg(name ? Quote(name) : "null").Number(version);
    if (!name) {
      call.Error("no suite name");
      return call.Return(status::kBadParameter);
    }
    // operator[] inserts a zero count for a pair that was never acquired, so such a release
    // reaches the error below. The count is never driven below zero.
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

TroviaStatus SimulatedEditor::Call::StringDispose(HostString* string) {
  // The table tells three outcomes apart, because it remembers disposed handles. Only a live
  // string disposes with status 0. A second dispose and a handle the editor never made both return
  // kBadString, after logging different errors.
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

TroviaStatus SimulatedEditor::Call::StringMake(const char* text, HostString* out) {
  return Serve("String.MakeFromUTF8", nullptr, RefKind::kNone, [&](Call& call) {
    call.Quiet();
    call.Arg(text ? Quote(text) : "null");
    if (!text) {
      call.Error("null text");
      return call.Return(status::kBadParameter);
    }
    if (!call.Out(out, "the string")) return call.Fail();
    // Malformed UTF-8 is only logged as an error. The string is still made and the call still
    // returns 0.
    if (!IsWellFormedUtf8(text)) call.Error("text is not valid UTF-8");
    return call.Return(0, call.MakeString(text, out));
  });
}

// *inOutSize carries the buffer capacity in and, on success, the bytes written including the
// terminator out.
TroviaStatus SimulatedEditor::Call::StringCopy(const HostString* string, char* buffer,
                                               std::uint32_t* inOutSize) {
  return Serve("String.CopyToUTF8", nullptr, RefKind::kNone, [&](Call& call) {
    call.Quiet();
    std::string text;
    if (!call.Text(string, text)) return call.Fail();
    if (!call.Out(buffer, "the buffer") || !call.Out(inOutSize, "the size")) return call.Fail();
    call.Number(*inOutSize);
    // This guard keeps the unsigned *inOutSize - 1 below from wrapping to 4294967295.
    if (*inOutSize == 0) {
      call.Error("buffer size 0");
      return call.Return(status::kBadParameter);
    }
    // CutUtf8 is asked for at most size - 1 bytes, so one byte stays free for the terminator. For
    // example, size 1 asks for 0 bytes and writes just the terminator.
    const std::string copied = CutUtf8(text, *inOutSize - 1);
    std::memcpy(buffer, copied.data(), copied.size());
    buffer[copied.size()] = '\0';
    *inOutSize = static_cast<std::uint32_t>(copied.size() + 1);
    // The result is marked "(cut)" whenever fewer bytes were copied than the source text holds.
    return call.Return(
        0, std::to_string(*inOutSize) + " bytes" + (copied.size() < text.size() ? " (cut)" : ""));
  });
}

// --- Suite lists ---------------------------------------------------------------------------

TroviaStatus SimulatedEditor::Call::NewSuiteList(void* unused1, void* unused2, void** outList) {
  // The two leading arguments are only logged as null or non-null. Lists are owned by mLists and
  // never erased here, so the handed-out pointer stays valid, and "list#N" is the list's 1-based
  // position, the same label FindList prints.
  return Serve("Suites.NewSuiteList", nullptr, RefKind::kNone, [&](Call& call) {
    call.Arg(unused1 ? "non-null" : "null").Arg(unused2 ? "non-null" : "null");
    if (!call.Out(outList, "the list")) return call.Fail();
    auto& lists = call.mEditor->mLists;
    lists.push_back(std::make_unique<SuiteList>());
    *outList = lists.back().get();
    return call.Return(0, "list#" + std::to_string(lists.size()));
  });
}

// A freed list is only flagged, not deleted. That way a second free, or a later AddSuite on it,
// can still be recognised and reported.
TroviaStatus SimulatedEditor::Call::FreeSuiteList(void* list) {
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

TroviaStatus SimulatedEditor::Call::AddSuite(void* list, void* hostRef, const char* name,
                                             std::int32_t apiVersion, std::int32_t internalVersion,
                                             const void* functionTable, void** outSuiteRef) {
  return Serve("Suites.AddSuite", nullptr, RefKind::kNone, [&](Call& call) {
    // The list is looked up before the other arguments are logged, so its label comes first in the
    // logged argument order.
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
    // outSuiteRef is optional. When given, it receives the address of the list's suites vector,
    // which is the same for every suite added to that list.
    if (outSuiteRef) *outSuiteRef = &found->suites;
    return call.Return(0);
  });
}

// The search is linear, by pointer identity over every list ever made, freed ones included. On a
// miss it logs the argument and sets mFailure to kUnknownList, which the caller's Fail() then
// returns.
SimulatedEditor::SuiteList* SimulatedEditor::Call::FindList(void* list) {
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

template <SimulatedEditor::RefKind kKind>
TroviaStatus SimulatedEditor::Call::GetRef(void* hostRef, void** outRef) {
  // The kind word is ReferenceName with its last three characters dropped. A name such as
  // "mixerRef" would give the kind "mixer" and the call name "Host.GetMixerRef". Subtracting 32
  // capitalises only a lowercase ASCII first letter.
  const std::string kind = ReferenceName(kKind).substr(0, ReferenceName(kKind).size() - 3);
  const std::string name =
      "Host.Get" + std::string(1, static_cast<char>(kind[0] - 32)) + kind.substr(1) + "Ref";
  return Serve(name, hostRef, RefKind::kHost, [&](Call& call) {
    call.Arg("hostRef");
    if (!call.Out(outRef, "the reference")) return call.Fail();
    *outRef = nullptr;
    // Refusals are looked up by the shortened kind word, and the out reference was already
    // cleared, so a refusal leaves null.
    if (call.mEditor->mRefusedReferences.count(kind)) {
      return call.Return(status::kRefused, "refused by the script");
    }
    *outRef = call.mEditor->Reference(kKind);
    return call.Return(0, ReferenceName(kKind));
  });
}

TroviaStatus SimulatedEditor::Call::HostUnused2(void* hostRef) {
  // This call only logs and returns 0.
  return Serve("Host.Fn2", hostRef, RefKind::kHost, [&](Call& call) { return call.Return(0); });
}

// Aggregate initialisation is positional, so the order of entries decides which slot of the suite
// each function fills.
const BasicSuite SimulatedEditor::Call::kBasicSuite = {&C::AcquireSuite, &C::ReleaseSuite};

const StringSuite SimulatedEditor::Call::kStringSuite = {&C::StringDispose, &C::StringMake,
                                                         &C::StringCopy};

const SPSuitesSuite SimulatedEditor::Call::kSuitesSuite = {&C::NewSuiteList, &C::FreeSuiteList,
                                                           &C::AddSuite};

// The slots are command, the no-op Fn2, mixer, transport and Lumetri. Each GetRef instantiation
// hands out the editor's reference for its own kind.
const ControlSurfaceHostSuite SimulatedEditor::Call::kHostSuite = {
    &C::GetRef<Kind::kCommand>, &C::HostUnused2, &C::GetRef<Kind::kMixer>,
    &C::GetRef<Kind::kTransport>, &C::GetRef<Kind::kLumetri>};

}  // namespace hostsim
