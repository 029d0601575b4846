#include "actions/CMIDIInternalAction.h"

#include "host/MidiControlSurface.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/CMIDIHtmlReference.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "midi/CMIDIDevice.h"
#include "support/Settings.h"

namespace {

struct InternalRow {
  const char* keyword;
  const char* displayName;
  const char* shortLabel;
};

constexpr InternalRow kRows[CMIDIInternalAction::kCount] = {
    {"none", "No Action", "free"},
    {"updateController", "Update Controller", "Update"},
    {"viewFunctions", "View Controller Functions in Browser", "ViewFunc"},
    {"IncreaseLayer", "Increase Layer", "Layer +"},
    {"DecreaseLayer", "Decrease Layer", "Layer -"},
    {"SelectLayer1", "Select Layer 1", "Layer1"},
    {"SelectLayer2", "Select Layer 2", "Layer2"},
    {"SelectLayer3", "Select Layer 3", "Layer3"},
    {"SelectLayer4", "Select Layer 4", "Layer4"},
    {"SelectLayer5", "Select Layer 5", "Layer5"},
    {"SelectLayer6", "Select Layer 6", "Layer6"},
    {"SelectLayer7", "Select Layer 7", "Layer7"},
    {"SelectLayer8", "Select Layer 8", "Layer8"},
    {"IncrementFaderBank", "Increment Fader Bank", "FBank+"},
    {"DecrementFaderBank", "Decrement Fader Bank", "FBank-"},
};

const InternalRow& Row(std::uint32_t index) {
  return kRows[index < CMIDIInternalAction::kCount ? index : 0];
}

}  // namespace

int CMIDIInternalAction::FindKeyword(const std::string& keyword) {
  for (std::uint32_t i = 0; i < kCount; ++i) {
    if (keyword == kRows[i].keyword) return static_cast<int>(i);
  }
  return -1;
}

const char* CMIDIInternalAction::Keyword(std::uint32_t i) { return Row(i).keyword; }
const char* CMIDIInternalAction::DisplayNameOf(std::uint32_t i) { return Row(i).displayName; }
const char* CMIDIInternalAction::ShortLabelOf(std::uint32_t i) { return Row(i).shortLabel; }

bool CMIDIInternalAction::IsLess(const CMIDIAction& other) const {
  return index < static_cast<const CMIDIInternalAction&>(other).index;
}

bool CMIDIInternalAction::IsEqual(const CMIDIAction& other) const {
  return index == static_cast<const CMIDIInternalAction&>(other).index;
}

void CMIDIInternalAction::WriteArguments(std::string& out) const { out += Keyword(index); }

void CMIDIInternalAction::GetShortLabel(std::string& out) const { out += ShortLabelOf(index); }

void CMIDIInternalAction::GetDisplayName(std::string& out) const { out += DisplayNameOf(index); }

std::uint32_t CMIDIInternalAction::GetTypeCode() const { return kActionInternal; }

float CMIDIInternalAction::ApplyValue(std::uint8_t, float value) {
  const char type = mapper && mapper->GetDevice() ? mapper->GetDevice()->mType : 0;
  // B-Control buttons send 0 on press in some presets: every value counts there.
  if (value > 0.0f || type == 'G' || type == 'H') Run();
  return value;
}

void CMIDIInternalAction::OnPress(std::uint8_t, std::uint8_t, std::uint8_t velocity) {
  if (velocity != 0) Run();
}

bool CMIDIInternalAction::IsLit() {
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
      zv::EnsureHtmlFolder();
      if (m.GetHost() && m.GetHost()->processor) {
        // Copy: generating a page never changes the list, but keep the mappers alive regardless.
        const auto mappers = m.GetHost()->processor->mappers;
        for (const auto& each : mappers) CMIDIHtmlReference::GenerateReference(*each);
      }
      break;
    case kIncreaseLayer: {
      const int next = m.currentLayer + 1;
      m.setLayer(next < m.layerCount ? static_cast<std::uint8_t>(next) : 0);
      break;
    }
    case kDecreaseLayer:
      m.setLayer(m.currentLayer == 0 ? static_cast<std::uint8_t>(m.layerCount - 1)
                                     : static_cast<std::uint8_t>(m.currentLayer - 1));
      break;
    case kIncrementFaderBank:
      m.IncrementFaderBank();
      break;
    case kDecrementFaderBank:
      if (m.faderBank != 0 && m.HostGateAllows()) {
        m.SetFaderBank(static_cast<std::uint8_t>(m.faderBank - 1));
      }
      break;
    default:
      if (index >= kSelectLayer1 && index <= kSelectLayer8) {
        m.setLayer(static_cast<std::uint8_t>(index - kSelectLayer1));
      }
      break;
  }
  m.ShowActionInfo(this, 0.0f, false);
}
