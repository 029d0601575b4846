/*
 * Runs the plug-in's own functions from a bindable action; the row chosen in three parallel tables
 * gives the mapping keyword, the long display name and the short label. A press or a qualifying
 * value calls Run, which performs the row's function on the owning mapper and then reports it
 * through ShowActionInfo. The functions are refreshing the controller, writing the function
 * reference for each mapper, stepping or choosing a layer, and moving the fader bank. IsLit lights
 * only the Select Layer rows, for the layer the mapper is on.
 */
#include "actions/CMIDIInternalAction.h"

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/CMIDIHtmlReference.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "mapping/HostFacade.h"
#include "mapping/KeywordTable.h"
#include "midi/CMIDIDevice.h"
#include "support/Settings.h"

namespace {

// Row order must follow the Index enum: rows 5 to 12 are layers 1 to 8, and Run and IsLit compute
// the layer as row minus kSelectLayer1.
constexpr const char* kKeywords[] = {"none",          "updateController",   "viewFunctions",
                                     "IncreaseLayer", "DecreaseLayer",      "SelectLayer1",
                                     "SelectLayer2",  "SelectLayer3",       "SelectLayer4",
                                     "SelectLayer5",  "SelectLayer6",       "SelectLayer7",
                                     "SelectLayer8",  "IncrementFaderBank", "DecrementFaderBank"};
constexpr const char* kDisplayNames[] = {
    "No Action",      "Update Controller",    "View Controller Functions in Browser",
    "Increase Layer", "Decrease Layer",       "Select Layer 1",
    "Select Layer 2", "Select Layer 3",       "Select Layer 4",
    "Select Layer 5", "Select Layer 6",       "Select Layer 7",
    "Select Layer 8", "Increment Fader Bank", "Decrement Fader Bank"};
constexpr const char* kShortLabels[] = {"free",   "Update", "ViewFunc", "Layer +", "Layer -",
                                        "Layer1", "Layer2", "Layer3",   "Layer4",  "Layer5",
                                        "Layer6", "Layer7", "Layer8",   "FBank+",  "FBank-"};
// Stops the build when the keyword table and the enum disagree in length.
static_assert(sizeof kKeywords / sizeof kKeywords[0] == CMIDIInternalAction::kCount,
              "one row each");

}  // namespace

int CMIDIInternalAction::FindKeyword(const std::string& keyword) {
  return KeywordTable::Find(kKeywords, keyword);
}

const char* CMIDIInternalAction::Keyword(std::uint32_t i) { return KeywordTable::At(kKeywords, i); }
const char* CMIDIInternalAction::DisplayNameOf(std::uint32_t i) {
  return KeywordTable::At(kDisplayNames, i);
}
const char* CMIDIInternalAction::ShortLabelOf(std::uint32_t i) {
  return KeywordTable::At(kShortLabels, i);
}

bool CMIDIInternalAction::IsLess(const CMIDIAction& other) const {
  // The cast assumes other is a CMIDIInternalAction.
  return index < static_cast<const CMIDIInternalAction&>(other).index;
}

bool CMIDIInternalAction::IsEqual(const CMIDIAction& other) const {
  return index == static_cast<const CMIDIInternalAction&>(other).index;
}

// Writes the keyword, which FindKeyword reads back to the same row.
void CMIDIInternalAction::WriteArguments(std::string& out) const { out += Keyword(index); }

void CMIDIInternalAction::GetShortLabel(std::string& out) const { out += ShortLabelOf(index); }

void CMIDIInternalAction::GetDisplayName(std::string& out) const { out += DisplayNameOf(index); }

std::uint32_t CMIDIInternalAction::GetTypeCode() const { return kActionInternal; }

float CMIDIInternalAction::ApplyValue(std::uint8_t, float value) {
  // B-Control buttons send 0 on press in some presets: every value counts there.
  if (ActsOnValue(value)) Run();
  return value;
}

void CMIDIInternalAction::OnPress(std::uint8_t, std::uint8_t, std::uint8_t velocity) {
  // A zero velocity is a release in MIDI and runs nothing.
  if (velocity != 0) Run();
}

bool CMIDIInternalAction::IsLit() {
  // Only layer rows light: row 7 (Select Layer 3) is lit while currentLayer is 2.
  if (!mapper || index < kSelectLayer1 || index > kSelectLayer8) return false;
  return mapper->currentLayer == index - kSelectLayer1;
}

bool CMIDIInternalAction::IsNoAction() const { return index == kNone; }

void CMIDIInternalAction::Run() {
  if (!mapper) return;
  CMIDI2FunctionMapper& m = *mapper;
  switch (index) {
    case kUpdateController:
      m.UpdateController();
      break;
    case kViewFunctions:
      // The folder is ensured first, even when no processor is found and no page gets written.
      zv::EnsureHtmlFolder();
      if (CMIDIProcessorPremiere* processor = m.GetHost() ? m.GetHost()->Processor() : nullptr) {
        processor->ForEachMapper(
            [](CMIDI2FunctionMapper& each) { CMIDIHtmlReference::GenerateReference(each); });
      }
      break;
    case kIncreaseLayer: {
      const int next = m.currentLayer + 1;
      // Wraps past the top: with 4 layers and layer 3 current, next is 4, so layer 0 is set.
      m.setLayer(next < m.layerCount ? static_cast<std::uint8_t>(next) : 0);
      break;
    }
    case kDecreaseLayer:
      // Wraps below the bottom: from layer 0 with 4 layers, layer 3 is set.
      m.setLayer(m.currentLayer == 0 ? static_cast<std::uint8_t>(m.layerCount - 1)
                                     : static_cast<std::uint8_t>(m.currentLayer - 1));
      break;
    case kIncrementFaderBank:
      m.IncrementFaderBank();
      break;
    case kDecrementFaderBank:
      // Stopping at bank 0 keeps the 8-bit subtraction from wrapping; HostGateAllows must also
      // agree.
      if (m.faderBank != 0 && m.HostGateAllows()) {
        m.SetFaderBank(static_cast<std::uint8_t>(m.faderBank - 1));
      }
      break;
    default:
      // The layer rows have no case labels of their own: row 9 sets layer 4, the fifth one.
      if (index >= kSelectLayer1 && index <= kSelectLayer8) {
        m.setLayer(static_cast<std::uint8_t>(index - kSelectLayer1));
      }
      break;
  }
  // Reports after every row, including none and unknown rows.
  m.ShowActionInfo(this, 0.0f, false);
}
