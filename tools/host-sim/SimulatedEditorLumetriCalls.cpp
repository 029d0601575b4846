// The simulated editor's Lumetri suite.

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

// --- Lumetri -------------------------------------------------------------------------------

TroviaStatus SimulatedEditor::Call::LumetriCount(void* ref, std::uint32_t* outCount) {
  // The count is the size of the editor state's lumetri list, narrowed to 32 bits, and the same
  // number is passed to Return as its text.
  return Serve("Lumetri.GetCount", ref, RefKind::kLumetri, [&](Call& call) {
    if (!call.Out(outCount, "the count")) return call.Fail();
    *outCount = static_cast<std::uint32_t>(call.State().lumetri.size());
    return call.Return(0, std::to_string(*outCount));
  });
}

TroviaStatus SimulatedEditor::Call::LumetriInfo(void* ref, std::uint32_t index, HostString* outName,
                                                HostString* outSecond, float* outMin,
                                                float* outMax) {
  // Every out pointer is checked before the index is range-checked. A failed out check ends in
  // Fail, and a bad index ends in kUnknownLumetri; both leave the outputs unwritten.
  return Serve("Lumetri.GetInfo", ref, RefKind::kLumetri, [&](Call& call) {
    call.Number(index);
    if (!call.Out(outName, "the name") || !call.Out(outSecond, "the second text") ||
        !call.Out(outMin, "the minimum") || !call.Out(outMax, "the maximum")) {
      return call.Fail();
    }
    // With three parameters, indexes 0 to 2 are valid and index 3 returns kUnknownLumetri.
    if (index >= call.State().lumetri.size()) return call.Return(status::kUnknownLumetri);
    // The parameter is taken by value, so nothing below can change the stored entry.
    const LumetriParameter parameter = call.State().lumetri[index];
    *outMin = parameter.minimum;
    *outMax = parameter.maximum;
    // MakeString fills each out string and also returns text. The result text reads as name,
    // display name, then "min..max" built from the two formatted bounds.
    std::string outs = call.MakeString(parameter.name, outName);
    outs += ", " + call.MakeString(parameter.displayName, outSecond);
    outs += ", " + FormatFloat(parameter.minimum) + ".." + FormatFloat(parameter.maximum);
    return call.Return(0, outs);
  });
}

TroviaStatus SimulatedEditor::Call::LumetriGet(void* ref, const HostString* name, float* outValue) {
  return Serve("Lumetri.GetValue", ref, RefKind::kLumetri, [&](Call& call) {
    std::string text;
    if (!call.Text(name, text) || !call.Out(outValue, "the value")) return call.Fail();
    // The name is found by its text through FindLumetri. A null result means there is no parameter
    // with that name.
    const LumetriParameter* parameter = call.State().FindLumetri(text);
    if (!parameter) return call.Return(status::kUnknownLumetri);
    *outValue = parameter->value;
    return call.Return(0, FormatFloat(*outValue));
  });
}

// SetLumetri is shared by LumetriChange and LumetriReset. It clamps the requested value into the
// parameter's range, stores it, and echoes a notification only when the stored value really
// changes. On every non-NaN path it writes the resulting value to the out pointer.
TroviaStatus SimulatedEditor::Call::SetLumetri(LumetriParameter& parameter, float value,
                                               float* outNewValue) {
  // NaN must be stopped here. std::max and std::min return their first argument when a comparison
  // with NaN is false, so NaN would pass the clamp and be stored. It would also compare unequal to
  // itself and echo on every call.
  if (std::isnan(value)) {
    Error("NaN Lumetri value");
    return Return(status::kBadParameter);
  }
  // For example, with a range of -1 to 1, a value of 1.5 becomes 1 and -3 becomes -1.
  const float clamped = std::min(std::max(value, parameter.minimum), parameter.maximum);
  // Setting a parameter that already sits at its limit changes nothing, so no notification is
  // echoed.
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

TroviaStatus SimulatedEditor::Call::LumetriChange(void* ref, const HostString* name, float change,
                                                  float* outNewValue) {
  return Serve("Lumetri.ChangeValue", ref, RefKind::kLumetri, [&](Call& call) {
    std::string text;
    if (!call.Text(name, text)) return call.Fail();
    call.Float(change);
    // The change must be finite. Infinity is rejected here with Fail before any lookup.
    if (!call.Finite(change, "Lumetri change") || !call.Out(outNewValue, "the new value")) {
      return call.Fail();
    }
    LumetriParameter* parameter = call.State().FindLumetri(text);
    if (!parameter) return call.Return(status::kUnknownLumetri);
    // The new value is the current value plus the change, then clamped. For example, a value of
    // 0.2 with a change of 1.0 in a range of -1 to 1 gives 1.
    return call.SetLumetri(*parameter, parameter->value + change, outNewValue);
  });
}

TroviaStatus SimulatedEditor::Call::LumetriReset(void* ref, const HostString* name,
                                                 float* outNewValue) {
  return Serve("Lumetri.ResetValue", ref, RefKind::kLumetri, [&](Call& call) {
    std::string text;
    if (!call.Text(name, text) || !call.Out(outNewValue, "the new value")) return call.Fail();
    LumetriParameter* parameter = call.State().FindLumetri(text);
    if (!parameter) return call.Return(status::kUnknownLumetri);
    // A reset goes through the same clamp as a change, so a default value outside the range is
    // stored clamped.
    return call.SetLumetri(*parameter, parameter->defaultValue, outNewValue);
  });
}

// The table holds the suite's function pointers in this fixed order, and each entry is a static
// member of Call.
const ControlSurfaceHostLumetriSuite SimulatedEditor::Call::kLumetriSuite = {
    &C::LumetriCount, &C::LumetriInfo, &C::LumetriGet, &C::LumetriChange, &C::LumetriReset};

}  // namespace hostsim
