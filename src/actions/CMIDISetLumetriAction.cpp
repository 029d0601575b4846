/*
 * Binds a control to one colour parameter of the host, named by its id. The value range is fetched
 * lazily by EnsureRange, even on const paths, and until it is known every value, step and feedback
 * call logs or returns 0 rather than reaching the host. Absolute values are scaled over the range
 * and set through ApplyValue. Detents are turned into an increment by DetentIncrement and sent to
 * the host's relative change, which reports the new value along with a status. Each successful
 * change is shown and broadcast to every controller's feedback, and WriteLine writes back only the
 * options that narrow the host's range.
 */
#include "actions/CMIDISetLumetriAction.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <map>
#include <optional>

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/HostFacade.h"
#include "mapping/ValueScaling.h"
#include "mapping/ZVModifiers.h"
#include "support/Log.h"

namespace {

// Built on first use; several ids share a label.
const std::map<std::string, const char*>& ShortLabels() {
  // As a function-local static it is built once, on the first call, and kept for the program's
  // lifetime. Lookups match the full id exactly.
  static const std::map<std::string, const char*> labels = {
      {"Lumetri.HDRWhite", "HDWhit"},
      {"Lumetri.Basic.Temperature", "Temp"},
      {"Lumetri.Basic.Tint", "Tint"},
      {"Lumetri.Basic.Exposure", "Exposr"},
      {"Lumetri.Basic.Contrast", "Contrst"},
      {"Lumetri.Basic.Highlights", "Highl"},
      {"Lumetri.Basic.Shadows", "Shadow"},
      {"Lumetri.Basic.Whites", "Whites"},
      {"Lumetri.Basic.Blacks", "Blacks"},
      {"Lumetri.Basic.HDRSpecular", "HDSpec"},
      {"Lumetri.Basic.Saturation", "Satura"},
      {"Lumetri.Creative.Intensity", "Intens"},
      {"Lumetri.Creative.FadedFilm", "FadedF"},
      {"Lumetri.Creative.Sharpen", "Sharpn"},
      {"Lumetri.Creative.Vibrance", "Vibran"},
      {"Lumetri.Creative.Saturation", "CSatur"},
      {"Lumetri.Creative.ShadowTint.X", "ShadeX"},
      {"Lumetri.Creative.ShadowTint.Y", "ShadeY"},
      {"Lumetri.Creative.HighlightTint.X", "HighTX"},
      {"Lumetri.Creative.HighlightTint.Y", "HighTY"},
      {"Lumetri.Creative.TintBalance", "TBalnc"},
      {"Lumetri.Curves.HDRRange", "HDRang"},
      {"Lumetri.Wheels.Shadows.X", "ShadeX"},
      {"Lumetri.Wheels.Shadows.Y", "ShadeY"},
      {"Lumetri.Wheels.Shadows.Z", "ShadeZ"},
      {"Lumetri.Wheels.Midtones.X", "MidtX"},
      {"Lumetri.Wheels.Midtones.Y", "MidtY"},
      {"Lumetri.Wheels.Midtones.Z", "MidtZ"},
      {"Lumetri.Wheels.Highlights.X", "HighX"},
      {"Lumetri.Wheels.Highlights.Y", "HighY"},
      {"Lumetri.Wheels.Highlights.Z", "HighZ"},
      {"Lumetri.Wheels.Specular.X", "SpecuX"},
      {"Lumetri.Wheels.Specular.Y", "SpecuY"},
      {"Lumetri.Wheels.Specular.Z", "SpecuZ"},
      {"Lumetri.HSLSecondary.Key.HueMiddle", "HueMid"},
      {"Lumetri.HSLSecondary.Key.HueRange", "HueRan"},
      {"Lumetri.HSLSecondary.Key.HueFalloff", "HueFal"},
      {"Lumetri.HSLSecondary.Key.SatMiddle", "SatMid"},
      {"Lumetri.HSLSecondary.Key.SatRange", "SatRan"},
      {"Lumetri.HSLSecondary.Key.SatFalloff", "SatFal"},
      {"Lumetri.HSLSecondary.Key.LumMiddle", "LumMid"},
      {"Lumetri.HSLSecondary.Key.LumRange", "LumRan"},
      {"Lumetri.HSLSecondary.Key.LumFalloff", "LumFal"},
      {"Lumetri.HSLSecondary.Key.Denoise", "Dnoise"},
      {"Lumetri.HSLSecondary.Key.Blur", "Blur"},
      {"Lumetri.HSLSecondary.Shadows.X", "ShadeX"},
      {"Lumetri.HSLSecondary.Shadows.Y", "ShadeY"},
      {"Lumetri.HSLSecondary.Shadows.Z", "ShadeZ"},
      {"Lumetri.HSLSecondary.Midtones.X", "MidtX"},
      {"Lumetri.HSLSecondary.Midtones.Y", "MidtY"},
      {"Lumetri.HSLSecondary.Midtones.Z", "MidtZ"},
      {"Lumetri.HSLSecondary.Highlights.X", "HighX"},
      {"Lumetri.HSLSecondary.Highlights.Y", "HighY"},
      {"Lumetri.HSLSecondary.Highlights.Z", "HighZ"},
      {"Lumetri.HSLSecondary.Specular.X", "SpecX"},
      {"Lumetri.HSLSecondary.Specular.Y", "SpecY"},
      {"Lumetri.HSLSecondary.Specular.Z", "SpecZ"},
      {"Lumetri.HSLSecondary.Temperature", "Temp"},
      {"Lumetri.HSLSecondary.Tint", "Tint"},
      {"Lumetri.HSLSecondary.Contrast", "Cntrst"},
      {"Lumetri.HSLSecondary.Sharpen", "Sharpn"},
      {"Lumetri.HSLSecondary.Saturation", "Satura"},
      {"Lumetri.Vignette.Amount", "VigAma"},
      {"Lumetri.Vignette.Midpoint", "VigMid"},
      {"Lumetri.Vignette.Roundness", "VigRnd"},
      {"Lumetri.Vignette.Feather", "VigFtr"},
  };
  return labels;
}

void AppendNumber(std::string& out, float value) {
  char text[64];
  // "%f" writes six decimals, so 0.5 becomes "0.500000". Even the largest float, with its 39
  // integer digits, fits in the buffer.
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  out += text;
}

}  // namespace

CMIDISetLumetriAction::CMIDISetLumetriAction(CMIDI2FunctionMapper* mapper, std::uint8_t number,
                                             char kind, const std::string& parameterName)
    : CMIDIAction(mapper, number, kind), name(parameterName) {}

const char* CMIDISetLumetriAction::ShortLabelOf(const std::string& parameterId) {
  const auto& labels = ShortLabels();
  const auto found = labels.find(parameterId);
  // Any id missing from the table gets the generic label, including ids that differ only in case.
  return found != labels.end() ? found->second : "Lumtri";
}

// Orders by parameter id only. The cast holds only when other is also of this type.
bool CMIDISetLumetriAction::IsLess(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDISetLumetriAction&>(other);
  return name < o.name;
}

bool CMIDISetLumetriAction::IsEqual(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDISetLumetriAction&>(other);
  return name == o.name;
}

void CMIDISetLumetriAction::WriteArguments(std::string& out) const { out += name; }

void CMIDISetLumetriAction::WriteLine(std::string& out) const {
  // The base line comes first, and the range and step options follow it on the same line.
  CMIDIAction::WriteLine(out);
  // A range is worth keeping only where it narrows the host's. While no host lists the
  // parameter its range counts as the widest possible, so a range from the mapping line is
  // never lost.
  float hostMin = -FLT_MAX;
  float hostMax = FLT_MAX;
  if (HostFacade* host = mapper ? mapper->GetHost() : nullptr) {
    host->GetLumetriRange(name, hostMin, hostMax);
  }
  // For example, with a host range of -100..100, a range of -50..50 is written, while -100..100 is
  // left out. Without a host, any known range is written. An unknown range is never written.
  if (HasRange() && (rangeMin > hostMin || rangeMax < hostMax)) {
    out += " range ";
    AppendNumber(out, rangeMin);
    out += ' ';
    AppendNumber(out, rangeMax);
  }
  // Written only when the mapping line gave a positive step.
  if (step > 0.0f) {
    out += " step ";
    AppendNumber(out, step);
  }
}

void CMIDISetLumetriAction::GetShortLabel(std::string& out) const { out += ShortLabelOf(name); }

void CMIDISetLumetriAction::GetDisplayName(std::string& out) const { out += name; }

std::uint32_t CMIDISetLumetriAction::GetTypeCode() const { return kActionLumetri; }

bool CMIDISetLumetriAction::IsValueAction() const { return true; }

float CMIDISetLumetriAction::GetRangeMin() const { return rangeMin; }

float CMIDISetLumetriAction::GetRangeMax() const { return rangeMax; }

// When the range is still unknown, the host writes straight into the mutable range fields. If they
// stay equal, the next call asks again.
bool CMIDISetLumetriAction::EnsureRange() const {
  if (HasRange()) return true;
  if (HostFacade* host = mapper ? mapper->GetHost() : nullptr) {
    host->GetLumetriRange(name, rangeMin, rangeMax);
  }
  return HasRange();
}

void CMIDISetLumetriAction::LogUnknown(const char* operation) const {
  zv::Log("CMIDISetLumetriAction::%s() %s: not a Lumetri parameter of the host, nothing changed",
          operation, name.c_str());
}

void CMIDISetLumetriAction::OnAbsolute7(std::uint8_t num, std::uint8_t value) {
  // Returning the void call logs the unknown parameter and leaves in one statement.
  if (!EnsureRange()) return LogUnknown("OnAbsolute7");
  ApplyValue(num, ValueScaling::ScaleFrom7Bit(value, rangeMin, rangeMax));
}

void CMIDISetLumetriAction::OnAbsolute14(std::uint8_t channel, std::uint16_t value) {
  if (!EnsureRange()) return LogUnknown("OnAbsolute14");
  ApplyValue(channel, ValueScaling::ScaleFrom14Bit(value, rangeMin, rangeMax));
}

// Returns the given value in every case, including when nothing was set. Callers cannot tell from
// the result whether the host took it.
float CMIDISetLumetriAction::ApplyValue(std::uint8_t, float value) {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (!host) return value;
  if (!EnsureRange()) {
    LogUnknown("ApplyValue");
    return value;
  }
  host->SetLumetriValue(name, value);
  mapper->ShowActionInfo(this, value, false);
  BroadcastFeedback(&CMIDI2FunctionMapper::UpdateLumetriFeedback, name, value);
  return value;
}

// Shift takes precedence over Option, which takes precedence over the step. For example, over a
// range of -100..100 (span 200), Shift gives 0.1, Option gives 4 and the plain increment is 1.
// Over 0..1 the plain increment is 0.005.
double CMIDISetLumetriAction::DetentIncrement() const {
  const ZVModifiers& modifiers = ZVModifiers::Instance();
  // In double: the span of a range near the limits of float does not fit in one.
  const double span = static_cast<double>(rangeMax) - rangeMin;
  if (modifiers.IsShift()) return span / 2000.0;  // fine
  if (modifiers.IsOption()) return span / 50.0;   // coarse
  // Alt asks for the range's own step even where the mapping line sets one.
  if (!modifiers.IsAlt() && step > 0.0f) return step;
  return span >= 100.0 ? 1.0 : span / 200.0;
}

float CMIDISetLumetriAction::ApplyDelta(std::uint8_t, int detents) {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (!host) return 0.0f;
  if (!EnsureRange()) {
    LogUnknown("ApplyDelta");
    return 0.0f;
  }
  // A step or range near the limits of float in the mapping line must not turn into an infinite
  // change: the largest finite one takes the parameter to the end of its range just the same.
  const auto increment = static_cast<float>(std::clamp(
      detents * DetentIncrement(), -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
  float value = 0.0f;
  // The host fills value with the parameter's new value. The optional is empty when the host
  // cannot make the call, and a nonzero status means the change failed.
  const std::optional<std::int32_t> asked = host->ChangeLumetriValue(name, increment, value);
  if (!asked) return 0.0f;  // the host has no such call
  if (const std::int32_t status = *asked; status != 0) {
    // No new value to show: the controls keep what they show.
    zv::Log("CMIDISetLumetriAction::ApplyDelta() %s: host error %d", name.c_str(), status);
    return 0.0f;
  }
  // Kept, so that the host's report of this change is not taken for a change of its own.
  host->SetLumetriCache(name, value);
  // Shows the value reported by the host, not the one that was asked for.
  mapper->ShowActionInfo(this, value, false);
  BroadcastFeedback(&CMIDI2FunctionMapper::UpdateLumetriFeedback, name, value);
  return value;
}

float CMIDISetLumetriAction::ReadValue() const {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (!host) return 0.0f;
  // Refreshes first, so the cache read on the next line holds the host's present value.
  host->RefreshLumetriValue(name);
  float value = 0.0f;
  host->LumetriCacheValue(name, value);
  return value;
}

std::uint8_t CMIDISetLumetriAction::GetFeedback7() {
  // 0 is also what a control at the bottom of its range would receive.
  if (!EnsureRange()) return 0;  // nothing the host could show
  return ValueTo7(ReadValue());
}

std::uint16_t CMIDISetLumetriAction::GetFeedback14() {
  if (!EnsureRange()) return 0;
  return ValueTo14(ReadValue());
}

std::uint8_t CMIDISetLumetriAction::ValueTo7(float value) const {
  // Fetches the range first when needed, so a conversion made before any other use still scales
  // over the host's range.
  EnsureRange();
  return ValueScaling::ScaleTo7Bit(value, rangeMin, rangeMax);
}

std::uint16_t CMIDISetLumetriAction::ValueTo14(float value) const {
  EnsureRange();
  return ValueScaling::ScaleTo14Bit(value, rangeMin, rangeMax);
}

void CMIDISetLumetriAction::Reset() {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (!host) return;
  if (!EnsureRange()) return LogUnknown("Reset");
  float value = 0.0f;
  // The host fills value with the parameter's default. An empty optional means the host cannot
  // reset it.
  const std::optional<std::int32_t> asked = host->ResetLumetriValue(name, value);
  if (!asked) return;  // the host has no such call
  if (const std::int32_t status = *asked; status != 0) {
    zv::Log("CMIDISetLumetriAction::Reset() %s: host error %d", name.c_str(), status);
    return;
  }
  // Unlike ApplyDelta, this neither updates the host's cache nor shows an info message.
  SendOwnFeedback(value);
  BroadcastFeedback(&CMIDI2FunctionMapper::UpdateLumetriFeedback, name, value);
}
