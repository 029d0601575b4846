#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

class CMIDIDevice;

// "chfader": a mixer channel's volume in dB. The channel is bank-relative; 0 is the master
// (mix) channel, which is never banked.
class CMIDISetChannelFaderAction : public CMIDIAction {
 public:
  // Takes the X-Touch fader curve when the mapper's controller is an X-Touch or its extender
  // (also after a switch to their protocols); the choice is not revised later.
  CMIDISetChannelFaderAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                             std::uint32_t channelNumber);

  // Whether faders on this controller use the X-Touch 14-bit curve (a capability of its model).
  static bool UsesXTouchCurve(const CMIDIDevice* device);

  bool IsLess(const CMIDIAction& other) const override;
  bool IsEqual(const CMIDIAction& other) const override;
  void WriteArguments(std::string& out) const override;
  void GetShortLabel(std::string& out) const override;
  void GetDisplayName(std::string& out) const override;
  std::uint32_t GetTypeCode() const override;
  bool IsValueAction() const override;
  void OnAbsolute7(std::uint8_t num, std::uint8_t value) override;
  void OnAbsolute14(std::uint8_t channel, std::uint16_t value) override;
  // Steps the level in dB per detent, finer near 0 dB; returns the new level.
  float ApplyDelta(std::uint8_t num, int step) override;
  std::uint8_t GetFeedback7() override;
  std::uint16_t GetFeedback14() override;
  // Values are levels in dB.
  std::uint8_t ValueTo7(float value) const override;
  std::uint16_t ValueTo14(float value) const override;
  void Reset() override;

  // The host channel: the channel on the mapper's current fader bank (0 stays 0).
  std::uint32_t EffectiveChannel() const;

  std::uint32_t channel;
  std::int32_t xtouchCurve;

 private:
  bool Max15dB() const;
  // The last level set on or reported by the host for the effective channel; 0 dB when none.
  float CachedLevel() const;
  // After a level from an absolute control: the host, the value on the display, the feedback.
  void SetLevel(float db);
};
