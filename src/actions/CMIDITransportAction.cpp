/*
 * Drives the host transport from one MIDI control, whose row in three parallel tables (keywords,
 * display names, short labels) picks the function. Rows Rewind to GotoStart act as buttons:
 * RunButton runs on a press or an acting value, and OnRelease stops winding. Rows Shuttle to Burcs
 * are continuous: ApplyValue shuttles directly or hands an absolute value to JogTo, and ApplyDelta
 * takes relative detents. Both shape the step with the ZVModifiers singleton before shuttling or
 * stepping frames. lastValue carries the previous absolute value from one JogTo call to the next,
 * and Recentre resets it.
 */
#include "actions/CMIDITransportAction.h"

#include <iterator>

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/HostFacade.h"
#include "mapping/KeywordTable.h"
#include "mapping/ZVModifiers.h"
#include "midi/CMIDIDevice.h"

namespace {

constexpr std::uint32_t kCount = CMIDITransportAction::kCount;

constexpr const char* kKeywords[kCount] = {
    "Rewind",   "Forward",   "Stop",    "Play", "Record", "Pause", "Cycle", "GotoPrevious",
    "GotoNext", "GotoStart", "Shuttle", "Jog",  "Goj",    "Scrub", "Burcs"};

constexpr const char* kDisplayNames[kCount] = {
    "Rewind",  "Forward", "Stop",          "Play",      "Record",
    "Pause",   "Cycle",   "Goto Previous", "Goto Next", "Goto Start",
    "Shuttle", "Jog",     "Jog Reversed",  "Scrub",     "Scrub Reversed"};

constexpr const char* kShortLabels[kCount] = {"Rewind", "Forwrd", "Stop",   "Play",   "Record",
                                              "Pause",  "Cycle",  "GoPrev", "GoNext", "GoStrt",
                                              "Shuttl", "Jog",    "Jog R",  "Scrub",  "Scrub R"};

using HostTransport = HostFacade::Transport;

// What the buttons from Play to GotoStart run, in the order of the functions.
constexpr HostTransport kButtonFunctions[] = {
    HostTransport::kPlay,     HostTransport::kRecord,       HostTransport::kPause,
    HostTransport::kCycle,    HostTransport::kPreviousEdit, HostTransport::kNextEdit,
    HostTransport::kGoToStart};
// Ties the table to the enum: seven entries for the rows Play (3) to GotoStart (9), indexed by
// function - kPlay.
static_assert(std::size(kButtonFunctions) ==
              CMIDITransportAction::kGotoStart - CMIDITransportAction::kPlay + 1);

// The centre of a continuous control, where a re-centring knob or lever is put back.
constexpr std::uint8_t kCentre7 = 64;
// Half of the 14-bit range 16384, as 64 is half of 128.
constexpr std::uint16_t kCentre14 = 8192;

// An absolute knob moving further than this between two values wrapped round or jumped: one
// step in that direction, not a run of frames.
constexpr float kJumpLimit = 8.0f;
// A knob at either end can go no further; a controller that follows our feedback is put back
// to the centre so that it can be turned on.
constexpr float kEndValue = 99.5f;
// The scale passed with every absolute Shuttle value; jogs and relative deltas use jogScale
// instead.
constexpr float kShuttleScale = 200.0f;

constexpr int kStepLimit = 4;   // detents per message
constexpr int kFiveFrames = 5;  // frames moved by the host's five-frame step commands

// No mapper and no host both give nullptr, and every caller checks for it before touching the
// host.
HostFacade* HostOf(const CMIDI2FunctionMapper* mapper) {
  return mapper ? mapper->GetHost() : nullptr;
}

}  // namespace

CMIDITransportAction::CMIDITransportAction(CMIDI2FunctionMapper* mapper, std::uint8_t number,
                                           char kind, std::uint32_t tableIndex)
    : CMIDIAction(mapper, number, kind), function(tableIndex) {}

int CMIDITransportAction::FindKeyword(const std::string& keyword) {
  return KeywordTable::Find(kKeywords, keyword);
}

const char* CMIDITransportAction::Keyword(std::uint32_t i) {
  return KeywordTable::At(kKeywords, i);
}
const char* CMIDITransportAction::DisplayNameOf(std::uint32_t i) {
  return KeywordTable::At(kDisplayNames, i);
}
const char* CMIDITransportAction::ShortLabelOf(std::uint32_t i) {
  return KeywordTable::At(kShortLabels, i);
}

// Bindings compare by row only.
bool CMIDITransportAction::IsLess(const CMIDIAction& other) const {
  return function < static_cast<const CMIDITransportAction&>(other).function;
}

bool CMIDITransportAction::IsEqual(const CMIDIAction& other) const {
  return function == static_cast<const CMIDITransportAction&>(other).function;
}

void CMIDITransportAction::WriteArguments(std::string& out) const { out += Keyword(function); }

void CMIDITransportAction::GetShortLabel(std::string& out) const { out += ShortLabelOf(function); }

void CMIDITransportAction::GetDisplayName(std::string& out) const {
  out += DisplayNameOf(function);
}

std::uint32_t CMIDITransportAction::GetTypeCode() const { return kActionTransport; }

bool CMIDITransportAction::IsContinuous() const {
  // Rows 10 to 14; a row from kCount upward is neither continuous nor a known button.
  return function >= kShuttle && function < kCount;
}

bool CMIDITransportAction::Scrubs() const {
  // The global Scrub toggle makes Jog and Goj step frames too, as Scrub and Burcs always do.
  return function == kScrub || function == kBurcs ||
         ZVModifiers::Instance().GetToggle(ZVModifiers::kScrub);
}

void CMIDITransportAction::OnPress(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) {
  // Velocity 0 is the release, which stops winding for Rewind and Forward.
  if (velocity > 0) {
    RunButton();
  } else {
    OnRelease(channel, note, velocity);
  }
}

// Rewind and forward wind while held.
void CMIDITransportAction::OnRelease(std::uint8_t, std::uint8_t, std::uint8_t) {
  // Other rows have nothing to stop on release.
  if (function == kRewind) {
    RunHostTransport(HostTransport::kStopRewind);
  } else if (function == kForward) {
    RunHostTransport(HostTransport::kStopForward);
  }
}

float CMIDITransportAction::ApplyValue(std::uint8_t num, float value) {
  // A button row acts on an acting value and treats exactly 0 as the release; any other value does
  // nothing.
  if (!IsContinuous()) {
    if (ActsOnValue(value)) {
      RunButton();
    } else if (value == 0.0f) {
      OnRelease(0, num, 0);
    }
    return value;
  }
  if (!mapper) return value;
  if (function == kShuttle) {
    // Values are divided by 100, so 50 shuttles at 0.5 and -100 at -1, each with kShuttleScale.
    const float speed = value / 100.0f;
    mapper->ShowActionInfo(this, speed, false);
    HostShuttle(speed, kShuttleScale, true);
    return value;
  }
  // Jog, Goj, Scrub and Burcs follow the change from the last value.
  JogTo(value);
  return value;
}

void CMIDITransportAction::JogTo(float value) {
  float d = value - lastValue;
  // A jump wider than kJumpLimit counts as one step in its direction: going from 10 to 30 gives d
  // = 1, not 20.
  if (d > kJumpLimit) {
    d = 1.0f;
  } else if (d < -kJumpLimit) {
    d = -1.0f;
  }
  lastValue = value;
  // The same value again (a knob that only sends its end value) still moves, backwards.
  if (d > -0.5f && d <= 0.0f) d = -1.0f;
  // Goj and Burcs change sign before the modifiers, so the reversal holds under every multiplier.
  if (IsReversed()) d = -d;
  const ZVModifiers& modifiers = ZVModifiers::Instance();
  // The multipliers stack: a d of 2 becomes 100 with Shift and Alt, and 400 with Option and Alt.
  if (modifiers.IsShift()) d *= 5.0f;
  if (modifiers.IsOption()) d *= 20.0f;
  if (modifiers.IsAlt()) d *= 10.0f;
  if (modifiers.IsControl()) {
    HostShuttle(d, jogScale, true);
  } else if (Scrubs()) {
    StepFrames(static_cast<int>(d));
  } else {
    HostShuttle(d, jogScale, false);
  }
  CMIDIDevice* device = mapper->GetDevice();
  // At either end, a controller that shows our feedback is put back to the centre, so that its
  // next turn starts from a lastValue of 0.
  if ((value > kEndValue || value < -kEndValue) && device && device->mValueFeedback) Recentre();
  mapper->ShowActionInfo(this, d, false);
}

void CMIDITransportAction::Recentre() {
  // Sends the centre (8192 or 64) back to this control, then sets lastValue to 0 so that the
  // centred knob's next value counts as a move from 0.
  SendToOwnControl(GetFeedback14(), GetFeedback7());
  lastValue = 0.0f;
}

float CMIDITransportAction::ApplyDelta(std::uint8_t, int step) {
  if (!mapper) return 0.0f;
  const ZVModifiers& modifiers = ZVModifiers::Instance();
  const bool control = modifiers.IsControl();
  int delta = step;
  // Control skips the clamp, the multipliers and the reversal, and always shuttles with the raw
  // step.
  if (!control) {
    if (function != kShuttle) {
      // Steps are clamped first, then multiplied: a step of 7 becomes 4, then 20 with Shift, then
      // 480 with Shift and Option. Option wins over Alt.
      if (delta > kStepLimit) delta = kStepLimit;
      if (delta < -kStepLimit) delta = -kStepLimit;
      if (modifiers.IsShift()) delta *= 5;
      if (modifiers.IsOption()) {
        delta *= 24;
      } else if (modifiers.IsAlt()) {
        delta *= 30;
      }
    }
    // Shuttle keeps its raw step here; only Goj and Burcs change sign.
    if (IsReversed()) delta = -delta;
  }
  if (control || function == kShuttle) {
    HostShuttle(static_cast<float>(delta), jogScale, true);
  } else if (Scrubs()) {
    StepFrames(delta);
  } else {
    HostShuttle(static_cast<float>(delta), jogScale, false);
  }
  mapper->ShowActionInfo(this, static_cast<float>(delta), false);
  // Returns the step actually applied, after clamping, multiplying and reversal.
  return static_cast<float>(delta);
}

void CMIDITransportAction::StepFrames(int frames) {
  HostFacade* host = HostOf(mapper);
  if (!host) return;
  const bool forward = frames > 0;
  int remaining = forward ? frames : -frames;
  // Five-frame commands are used while more than five frames remain, then single steps. For
  // example, 12 frames are two five-frame steps and two single steps, and exactly 5 frames are
  // five single steps.
  while (remaining > kFiveFrames) {
    host->ExcuteCommand(
        "global", forward ? "cmd.transport.step.forward.five" : "cmd.transport.step.back.five");
    remaining -= kFiveFrames;
  }
  for (; remaining > 0; --remaining) {
    host->ExcuteCommand("global",
                        forward ? "cmd.transport.step.forward" : "cmd.transport.step.back");
  }
}

void CMIDITransportAction::RunButton() {
  if (!mapper) return;
  switch (function) {
    case kRewind:
      Wind(false);
      break;
    case kForward:
      Wind(true);
      break;
    case kStop:
      if (HostFacade* host = HostOf(mapper)) {
        host->ClearWinding();
        RunHostTransport(HostTransport::kStop);
        host->RequestKeyLEDRefresh();
      }
      break;
    case kPlay:
    case kRecord:
    case kPause:
    case kCycle:
    case kGotoPrevious:
    case kGotoNext:
    case kGotoStart:
      // Play (3) maps to kButtonFunctions[0] and GotoStart (9) to the last of the seven.
      RunHostTransport(kButtonFunctions[function - kPlay]);
      break;
    default:
      break;  // the continuous controls do nothing as buttons
  }
  // The action is shown for every row, even a continuous row that did nothing as a button.
  mapper->ShowActionInfo(this, 0.0f, false);
}

void CMIDITransportAction::Wind(bool forward) {
  HostFacade* host = HostOf(mapper);
  if (!host) return;
  const ZVModifiers& modifiers = ZVModifiers::Instance();
  // Marker takes priority over Nudge. With neither toggle on, the host winds until the release
  // stops it.
  if (modifiers.GetToggle(ZVModifiers::kMarker)) {
    host->ExcuteCommand("global",
                        forward ? "cmd.marker.gotomarker.next" : "cmd.marker.gotomarker.previous");
  } else if (modifiers.GetToggle(ZVModifiers::kNudge)) {
    // Shift picks the several-step nudge over the single one.
    const bool several = modifiers.IsShift();
    const char* command =
        forward ? (several ? "cmd.timeline.nudge.right.several" : "cmd.timeline.nudge.right.one")
                : (several ? "cmd.timeline.nudge.left.several" : "cmd.timeline.nudge.left.one");
    host->ExcuteCommand("timeline", command);
  } else {
    host->MarkWinding(forward);
    host->RequestKeyLEDRefresh();
    RunHostTransport(forward ? HostTransport::kStartForward : HostTransport::kStartRewind);
  }
}

void CMIDITransportAction::RunHostTransport(HostFacade::Transport hostFunction) {
  if (HostFacade* host = HostOf(mapper)) host->RunTransport(hostFunction);
}

void CMIDITransportAction::HostShuttle(float amount, float scale, bool flag) {
  if (HostFacade* host = HostOf(mapper)) host->ShuttleTransport(amount, scale, flag);
}

// Continuous controls are centred by their feedback (64 or 8192); buttons get 0.
std::uint8_t CMIDITransportAction::GetFeedback7() { return IsContinuous() ? kCentre7 : 0; }

std::uint16_t CMIDITransportAction::GetFeedback14() { return IsContinuous() ? kCentre14 : 0; }

bool CMIDITransportAction::IsLit() {
  HostFacade* host = HostOf(mapper);
  if (!host) return false;
  // Only Rewind, Forward, Stop, Play and Record can light; every other row stays dark.
  switch (function) {
    case kRewind:
      return host->IsRewinding();
    case kForward:
      return host->IsFastForwarding();
    case kStop:
      return host->TransportStateOn(HostFacade::TransportState::kStopped);
    case kPlay:
      return host->TransportStateOn(HostFacade::TransportState::kPlaying);
    case kRecord:
      return host->TransportStateOn(HostFacade::TransportState::kRecording);
    default:
      return false;
  }
}
