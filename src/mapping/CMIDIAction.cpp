/*
 * Default behaviour of a binding, for the families to override: conversion between the pan scale
 * -100..+100 and 7-bit or 14-bit controller values, and the sending of feedback. Incoming messages
 * enter through OnRelative, OnAbsolute7, OnAbsolute14 or OnButtonCC and end in ApplyDelta,
 * ApplyValue, OnPress or OnRelease. The text slots fill the string wrappers such as Line. Feedback
 * goes either to the action's own control through its device or to every mapper through
 * BroadcastFeedback. A thread-local hand value lets an echo repeat exactly what a control sent
 * while that value is applied.
 */
#include "mapping/CMIDIAction.h"

#include <cmath>

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "mapping/HostFacade.h"
#include "mapping/ValueScaling.h"
#include "midi/CMIDIDevice.h"
#include "midi/FeedbackRecord.h"

bool CMIDIAction::IsLess(const CMIDIAction&) const { return false; }

bool CMIDIAction::IsEqual(const CMIDIAction&) const { return true; }

// Compares against the text WriteArguments produces, so the base, which writes no arguments,
// matches only empty text.
bool CMIDIAction::MatchesArguments(const std::string& text) const {
  std::string arguments;
  WriteArguments(arguments);
  return text == arguments;
}

bool CMIDIAction::CheckAssignable(std::string&) const { return true; }

void CMIDIAction::WriteArguments(std::string&) const {}

// Fields are separated by single spaces; with no arguments the line ends in a trailing space after
// the keyword.
void CMIDIAction::WriteLine(std::string& out) const {
  out += kind;
  out += ' ';
  out += std::to_string(number);
  out += ' ';
  out += ActionKeyword(GetTypeCode());
  out += ' ';
  WriteArguments(out);
}

void CMIDIAction::GetShortLabel(std::string& out) const { out += "TODO"; }

void CMIDIAction::GetDisplayName(std::string& out) const { out += "TODO"; }

void CMIDIAction::GetInfoText(std::string& out) const { GetReadableName(out); }

// Dots in the display name become spaces, e.g. "a.b" reads "a b".
void CMIDIAction::GetReadableName(std::string& out) const {
  std::string name;
  GetDisplayName(name);
  for (char& c : name) {
    if (c == '.') c = ' ';
  }
  out += name;
}

std::uint32_t CMIDIAction::GetTypeCode() const { return kActionNone; }

bool CMIDIAction::IsValueAction() const { return false; }

// Values 65..127 count down (65 gives -1, 127 gives -63) and 1..64 count up. Both are clamped to
// ±4, so 10 gives 4 and 127 gives -4. A value of 0 still calls ApplyDelta, with step 0.
void CMIDIAction::OnRelative(std::uint8_t num, std::uint8_t value) {
  int step = value >= 65 ? 64 - static_cast<int>(value) : static_cast<int>(value);
  if (step > 4) step = 4;
  if (step < -4) step = -4;
  ApplyDelta(num, step);
}

void CMIDIAction::OnAbsolute7(std::uint8_t num, std::uint8_t value) {
  ApplyValue(num, static_cast<float>(ValueScaling::PanCurve(value)));
}

// The press or release is passed with channel 0.
void CMIDIAction::OnButtonCC(std::uint8_t num, std::uint8_t value) {
  if (value != 0) {
    OnPress(0, num, value);
  } else {
    OnRelease(0, num, value);
  }
}

// Maps 0..16383 onto -100..+101: 0 gives -100, 8192 gives about 0.5, 16383 gives 101.
void CMIDIAction::OnAbsolute14(std::uint8_t channel, std::uint16_t value) {
  const double scaled = static_cast<double>(value) / 16383.0 * 201.0 - 100.0;
  ApplyValue(channel, static_cast<float>(scaled));
}

float CMIDIAction::ApplyDelta(std::uint8_t, int) { return 0.0f; }

float CMIDIAction::ApplyValue(std::uint8_t, float value) { return value; }

void CMIDIAction::OnPress(std::uint8_t, std::uint8_t, std::uint8_t) {}

// Sends only the key lights whose state changed, since UpdateKeyLEDs defaults to a partial
// refresh.
void CMIDIAction::OnRelease(std::uint8_t, std::uint8_t, std::uint8_t) {
  if (mapper) mapper->UpdateKeyLEDs();
}

std::uint8_t CMIDIAction::GetFeedback7() { return 0; }

std::uint16_t CMIDIAction::GetFeedback14() { return 0; }

bool CMIDIAction::IsLit() { return false; }

float CMIDIAction::GetRangeMin() const { return 0.0f; }

float CMIDIAction::GetRangeMax() const { return 0.0f; }

// NaN becomes 0 and the value is clamped to the pan range. The int cast truncates toward zero, so
// 50.9 passes 50 to the inverse curve.
std::uint8_t CMIDIAction::ValueTo7(float value) const {
  if (std::isnan(value)) value = 0.0f;
  if (value < -100.0f) value = -100.0f;
  if (value > 100.0f) value = 100.0f;
  return ValueScaling::InversePanCurve(static_cast<int>(value));
}

// The inverse of OnAbsolute14, rounded: -100 gives 0, 0 gives 8151, and 101 or more gives 16383.
std::uint16_t CMIDIAction::ValueTo14(float value) const {
  double scaled = std::round((static_cast<double>(value) + 100.0) / 201.0 * 16383.0);
  // Negative results fall to 0 here; NaN does too, since every comparison with it is false.
  if (!(scaled >= 0.0)) scaled = 0.0;  // also NaN
  if (scaled > 16383.0) scaled = 16383.0;
  return static_cast<std::uint16_t>(scaled);
}

void CMIDIAction::Reset() {}

bool CMIDIAction::IsNoAction() const { return false; }

// Does nothing without a mapper or host, or when the host wants no info messages. The message
// reads "display name : text".
void CMIDIAction::ShowValueText(const std::string& text) {
  if (!mapper || !mapper->GetHost() || !mapper->GetHost()->InfoMessagesWanted()) return;
  std::string message;
  GetDisplayName(message);
  message += " : ";
  message += text;
  mapper->GetHost()->SendInfoMessage(message);
}

std::string CMIDIAction::Line() const {
  std::string s;
  WriteLine(s);
  return s;
}

std::string CMIDIAction::ShortLabel() const {
  std::string s;
  GetShortLabel(s);
  return s;
}

std::string CMIDIAction::DisplayName() const {
  std::string s;
  GetDisplayName(s);
  return s;
}

std::string CMIDIAction::InfoText() const {
  std::string s;
  GetInfoText(s);
  return s;
}

std::string CMIDIAction::ReadableName() const {
  std::string s;
  GetReadableName(s);
  return s;
}

void CMIDIAction::SendOwnFeedback(float value) {
  if (kind == 'P') {
    SendToOwnControl(ValueTo14(value), 0);
  } else {
    SendToOwnControl(0, ValueTo7(value));
  }
}

// Without a mapper or device nothing is sent.
void CMIDIAction::SendToOwnControl(std::uint16_t value14, std::uint8_t value7) {
  CMIDIDevice* device = mapper ? mapper->GetDevice() : nullptr;
  if (!device) return;
  FeedbackRecord record;
  if (kind == 'P') {
    record = FeedbackRecord::PitchBend(number, value14);
  } else {
    record.kind = FeedbackRecord::kControlChange;
    record.number = number;
    record.value = value7;
  }
  device->SendFeedback({record});
}

namespace {

// Kept per thread, so a scope opened while one message is dispatched is seen only by that thread.
// Null means no scope is open.
thread_local const CMIDIAction* tHandSource = nullptr;
thread_local std::uint16_t tHandValue = 0;

}  // namespace

// Scopes nest: each one saves the source and value before it, and its destructor puts them back.
CMIDIAction::HandValueScope::HandValueScope(const CMIDIAction* source, std::uint16_t value)
    : mPrevious(tHandSource), mPreviousValue(tHandValue) {
  tHandSource = source;
  tHandValue = value;
}

CMIDIAction::HandValueScope::~HandValueScope() {
  tHandSource = mPrevious;
  tHandValue = mPreviousValue;
}

// Returns false, leaving `value` untouched, for a null action or when the open scope belongs to
// another action.
bool CMIDIAction::HandValueOf(const CMIDIAction* action, std::uint16_t& value) {
  if (!action || action != tHandSource) return false;
  value = tHandValue;
  return true;
}

namespace {

// Every other controller's mapper first, then the own one unless its controller already shows
// what it sent.
template <class Call>
void ForEachFeedbackMapper(CMIDI2FunctionMapper* own, Call call) {
  // With no host or processor, only the own mapper can be reached.
  HostFacade* host = own ? own->GetHost() : nullptr;
  if (CMIDIProcessorPremiere* processor = host ? host->Processor() : nullptr) {
    processor->ForEachMapper([&](CMIDI2FunctionMapper& other) {
      if (&other != own) call(other);
    });
  }
  if (own && !(own->GetDevice() && own->GetDevice()->mEchoesOwnFeedback)) call(*own);
}

}  // namespace

void CMIDIAction::BroadcastFeedback(ChannelUpdate update, std::uint32_t channel, float value) {
  ForEachFeedbackMapper(mapper, [&](CMIDI2FunctionMapper& m) { (m.*update)(channel, value); });
}

void CMIDIAction::BroadcastFeedback(NamedUpdate update, const std::string& name, float value) {
  ForEachFeedbackMapper(mapper, [&](CMIDI2FunctionMapper& m) { (m.*update)(name, value); });
}

// Without a mapper or device, only a positive value counts as a press.
bool CMIDIAction::ActsOnValue(float value) const {
  const CMIDIDevice* device = mapper ? mapper->GetDevice() : nullptr;
  return value > 0.0f || (device && device->mPressOnAnyValue);
}
