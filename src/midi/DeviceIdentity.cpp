#include "midi/DeviceIdentity.h"

namespace {

enum class Match { kContains, kBeginsWith, kEquals };

struct IdentityRule {
  Match match;
  const char* text;
  char type;  // 'X' ends the search with a generic controller
};

// Tried in order; the first rule that matches decides. Comparisons are case-sensitive. An MCU
// Pro's second port carries "MCU Pro USB" after other text and must stay generic, so that rule
// stops the search before the looser ones below it can match.
constexpr IdentityRule kRules[] = {
    {Match::kContains, "MIDI Mix", 'B'},
    {Match::kContains, "nanoKONTROL2", 'D'},
    {Match::kBeginsWith, "iCON iControls_Pro", 'E'},
    {Match::kContains, "X-TOUCH MINI", 'F'},
    {Match::kContains, "X-TOUCH COMPACT", 'K'},
    {Match::kContains, "BCF2000", 'G'},
    {Match::kContains, "BCR2000", 'H'},
    {Match::kContains, "Midi Fighter Twister", 'I'},
    {Match::kContains, "Launchpad Mini", 'J'},
    {Match::kBeginsWith, "MCU Pro USB", 'P'},
    {Match::kContains, "MCU Pro USB", 'X'},
    {Match::kEquals, "X-Touch", 'N'},
    {Match::kEquals, "X-Touch-Ext", 'R'},
    {Match::kContains, "Platform-M", 'M'},
    {Match::kContains, "Platform M", 'M'},
    {Match::kEquals, "Arturia BeatStep", 'L'},
};

bool Matches(const IdentityRule& rule, const std::string& name) {
  switch (rule.match) {
    case Match::kContains:
      return name.find(rule.text) != std::string::npos;
    case Match::kBeginsWith:
      return name.rfind(rule.text, 0) == 0;
    case Match::kEquals:
      return name == rule.text;
  }
  return false;
}

}  // namespace

char IdentifyPortName(const std::string& portName, bool& knownModel) {
  for (const IdentityRule& rule : kRules) {
    if (Matches(rule, portName)) {
      knownModel = rule.type != 'X';
      return rule.type;
    }
  }
  knownModel = false;
  return 'X';
}
