#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"
#include "mapping/HostFacade.h"

// "transport": the transport buttons (rewind, forward, stop, play, record, pause, cycle, edit
// points, start) and the continuous transport controls (shuttle, jog, scrub and their reversed
// forms, whose keywords are the forward words spelled backwards).
// While the Marker or Nudge toggle is on, Rewind and Forward jump between markers or nudge the
// selected clips instead. Continuous controls step by detents or by the movement of an absolute
// knob; Shift, Option and Alt multiply the step, Control shuttles.
class CMIDITransportAction : public CMIDIAction {
 public:
  enum Function : std::uint32_t {
    kRewind = 0,
    kForward = 1,
    kStop = 2,
    kPlay = 3,
    kRecord = 4,
    kPause = 5,
    kCycle = 6,
    kGotoPrevious = 7,
    kGotoNext = 8,
    kGotoStart = 9,
    kShuttle = 10,
    kJog = 11,
    kGoj = 12,
    kScrub = 13,
    kBurcs = 14,
    kCount = 15,
  };

  CMIDITransportAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                       std::uint32_t tableIndex);

  // The row of a mapping-file keyword (exact, case-sensitive, first match), or -1.
  static int FindKeyword(const std::string& keyword);
  static const char* Keyword(std::uint32_t index);
  static const char* DisplayNameOf(std::uint32_t index);
  static const char* ShortLabelOf(std::uint32_t index);

  bool IsLess(const CMIDIAction& other) const override;
  bool IsEqual(const CMIDIAction& other) const override;
  void WriteArguments(std::string& out) const override;
  void GetShortLabel(std::string& out) const override;
  void GetDisplayName(std::string& out) const override;
  std::uint32_t GetTypeCode() const override;
  float ApplyDelta(std::uint8_t num, int step) override;
  float ApplyValue(std::uint8_t num, float value) override;
  void OnPress(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) override;
  void OnRelease(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) override;
  std::uint8_t GetFeedback7() override;
  std::uint16_t GetFeedback14() override;
  bool IsLit() override;

  // Shuttle, Jog, Goj, Scrub and Burcs: controls with a centre rather than buttons.
  bool IsContinuous() const;

  float jogScale = 24.0f;  // handed to the host with every jog step
  std::uint32_t function;  // the row of the transport tables
  float lastValue = 0.0f;  // the last absolute value of a jog or scrub control

 private:
  void RunButton();
  void Wind(bool forward);
  void JogTo(float value);
  // Moves the playhead by `frames` (signed) through the host's frame-step commands.
  void StepFrames(int frames);
  void RunHostTransport(HostFacade::Transport hostFunction);
  void HostShuttle(float amount, float scale, bool flag);
  bool IsReversed() const { return function == kGoj || function == kBurcs; }
  bool Scrubs() const;
  void Recentre();
};
