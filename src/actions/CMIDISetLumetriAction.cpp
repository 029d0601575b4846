#include "actions/CMIDISetLumetriAction.h"

#include <cfloat>
#include <cstdio>
#include <map>

#include "mapping/CMIDIActionFactory.h"

namespace {

// Built on first use; several ids share a label.
const std::map<std::string, const char*>& ShortLabels() {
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
  return found != labels.end() ? found->second : "Lumtri";
}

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
  CMIDIAction::WriteLine(out);
  // A range is worth keeping only where it narrows the host's. The host's range stays the widest
  // possible while no host lists the parameter, so a range from the mapping line is never lost.
  const float hostMin = -FLT_MAX;
  const float hostMax = FLT_MAX;
  if (HasRange() && (rangeMin > hostMin || rangeMax < hostMax)) {
    out += " range ";
    AppendNumber(out, rangeMin);
    out += ' ';
    AppendNumber(out, rangeMax);
  }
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
