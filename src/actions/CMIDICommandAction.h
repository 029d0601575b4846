#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

// "command": runs one host command by its id in a command context ("global", "timeline",
// "color" ...). A "~" in the id stands for a blank, so the id stays one token in a mapping line.
class CMIDICommandAction : public CMIDIAction {
 public:
  // An empty context means "global".
  CMIDICommandAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                     const std::string& commandContext, const std::string& command);

  bool IsLess(const CMIDIAction& other) const override;
  bool IsEqual(const CMIDIAction& other) const override;
  void WriteArguments(std::string& out) const override;
  void GetShortLabel(std::string& out) const override;
  void GetDisplayName(std::string& out) const override;
  std::uint32_t GetTypeCode() const override;
  float ApplyValue(std::uint8_t num, float value) override;
  void OnPress(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) override;

  // Runs the command (with "~" as a blank) in its context on the host.
  void Execute();
  // The id as the host knows it: every "~" a blank.
  std::string HostCommandId() const;

  std::string context;
  std::string commandId;
};
