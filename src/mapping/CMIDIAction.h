#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CMIDI2FunctionMapper;

// A binding: what one control (note 'K', control change 'C' or pitch-bend channel 'P') of one
// controller does. The virtual slots keep a fixed order; every family overrides what it needs.
// Base value domain: the pan scale -100..+100.
// Threads: runs on the thread dispatching the message or the host notification.
class CMIDIAction {
 public:
  CMIDIAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind)
      : mapper(mapper), number(number), kind(kind) {}
  virtual ~CMIDIAction() = default;  // 0
  CMIDIAction(const CMIDIAction&) = delete;
  CMIDIAction& operator=(const CMIDIAction&) = delete;

  // Ordering and equality among actions of the same class (same type code).
  virtual bool IsLess(const CMIDIAction& other) const;           // 1
  virtual bool IsEqual(const CMIDIAction& other) const;          // 2
  virtual bool MatchesArguments(const std::string& text) const;  // 3
  // False with a reason when the setup UI must not bind it.
  virtual bool CheckAssignable(std::string& reason) const;  // 4
  virtual void WriteArguments(std::string& out) const;      // 5
  // The mapping-file line, without line end.
  virtual void WriteLine(std::string& out) const;                                          // 6
  virtual void GetShortLabel(std::string& out) const;                                      // 7
  virtual void GetDisplayName(std::string& out) const;                                     // 8
  virtual void GetInfoText(std::string& out) const;                                        // 9
  virtual void GetReadableName(std::string& out) const;                                    // 10
  virtual std::uint32_t GetTypeCode() const;                                               // 11
  virtual bool IsValueAction() const;                                                      // 12
  virtual void OnRelative(std::uint8_t num, std::uint8_t value);                           // 13
  virtual void OnAbsolute7(std::uint8_t num, std::uint8_t value);                          // 14
  virtual void OnButtonCC(std::uint8_t num, std::uint8_t value);                           // 15
  virtual void OnAbsolute14(std::uint8_t channel, std::uint16_t value);                    // 16
  virtual float ApplyDelta(std::uint8_t num, int step);                                    // 17
  virtual float ApplyValue(std::uint8_t num, float value);                                 // 18
  virtual void OnPress(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity);    // 19
  virtual void OnRelease(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity);  // 20
  virtual std::uint8_t GetFeedback7();                                                     // 21
  virtual std::uint16_t GetFeedback14();                                                   // 22
  virtual bool IsLit();                                                                    // 23
  virtual float GetRangeMin() const;                                                       // 24
  virtual float GetRangeMax() const;                                                       // 25
  virtual std::uint8_t ValueTo7(float value) const;                                        // 26
  virtual std::uint16_t ValueTo14(float value) const;                                      // 27
  virtual void Reset();                                                                    // 28
  virtual bool IsNoAction() const;                                                         // 29
  virtual void ShowValueText(const std::string& text);                                     // 30

  // Convenience forms of the text slots.
  std::string Line() const;
  std::string ShortLabel() const;
  std::string DisplayName() const;
  std::string InfoText() const;
  std::string ReadableName() const;

  // Helpers of the families.
  // Sends `value` (in this action's value domain) to its own control: a pitch bend on its
  // channel for 'P', otherwise a control change on channel 0.
  void SendOwnFeedback(float value);
  // Sends a controller value to the own control: the 14-bit one for 'P', else the 7-bit one.
  void SendToOwnControl(std::uint16_t value14, std::uint8_t value7);
  // Runs a feedback update on every other controller's mapper, then on the own one unless the
  // controller is an X-TOUCH MINI (it already shows what it sent).
  using ChannelUpdate = void (CMIDI2FunctionMapper::*)(std::uint32_t, float);
  using NamedUpdate = void (CMIDI2FunctionMapper::*)(const std::string&, float);
  void BroadcastFeedback(ChannelUpdate update, std::uint32_t channel, float value);
  void BroadcastFeedback(NamedUpdate update, const std::string& name, float value);
  // While an action applies a value its own control sent, the echo to that control is that very
  // value: scaled to the host and back it could land a few steps away and pull a motor fader from
  // under the hand. Set for the length of the scope, on this thread only.
  class HandValueScope {
   public:
    HandValueScope(const CMIDIAction* source, std::uint16_t value);
    ~HandValueScope();
    HandValueScope(const HandValueScope&) = delete;
    HandValueScope& operator=(const HandValueScope&) = delete;

   private:
    const CMIDIAction* mPrevious;
    std::uint16_t mPreviousValue;
  };
  // The value the hand put on `action`'s control, when a scope for it is open on this thread.
  static bool HandValueOf(const CMIDIAction* action, std::uint16_t& value);
  // Whether a controller value counts as a press: above 0, or any value from a controller
  // whose buttons may be set to send 0 when pressed (the B-Control models).
  bool ActsOnValue(float value) const;

  CMIDI2FunctionMapper* mapper;  // not owned
  std::uint8_t number;           // note, controller number, or MIDI channel for 'P'
  char kind;                     // 'K', 'C' or 'P'
};

using CMIDIActionPtr = std::shared_ptr<CMIDIAction>;

// List order: number, then kind.
inline bool KeyLess(const CMIDIAction& a, const CMIDIAction& b) {
  return a.number != b.number ? a.number < b.number : a.kind < b.kind;
}
