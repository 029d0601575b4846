#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ScriptReader.h"

namespace hostsim {

// A track as scripts name it: "A1" is the first audio track (host track index 0), "master" the
// master channel.
struct TrackRef {
  bool master = false;
  std::uint32_t index = 0;
  std::string Text() const { return master ? "master" : "A" + std::to_string(index + 1); }
};

// The words of one script line after its command word, read with the value syntax of scripts:
// integers in decimal or 0x hexadecimal, durations such as 250ms, 2s or 1.5s, levels such as -6 or
// -6dB, switches on/off. A word that does not fit throws a ScriptError naming the line.
class ScriptArgs {
 public:
  ScriptArgs(const ScriptLine& line, const std::string& usage);

  const ScriptLine& Line() const { return mLine; }
  bool Empty() const { return mNext >= mLine.words.size(); }
  const std::string& Peek() const;
  // Takes the next word when it equals `keyword`.
  bool Accept(const std::string& keyword);

  std::string Word(const char* what);
  long long Integer(const char* what, long long minimum, long long maximum);
  // Integer, or -1 for the wildcard "*".
  int IntegerOrAny(const char* what, int minimum, int maximum);
  float Number(const char* what);
  float Decibels(const char* what);
  std::int64_t Duration(const char* what);
  bool OnOff(const char* what);
  TrackRef Track(const char* what);
  std::uint8_t HexByte(const char* what);
  // The remaining words as hexadecimal bytes: "F0 00 7F" or "F0007F".
  std::vector<std::uint8_t> HexBytes(const char* what);
  // Refuses words left over.
  void End();

  [[noreturn]] void Error(const std::string& message) const;

  static bool ParseInteger(const std::string& word, long long& value);
  static bool ParseNumber(const std::string& word, double& value);
  static bool ParseDuration(const std::string& word, std::int64_t& milliseconds);
  static bool ParseTrack(const std::string& word, TrackRef& track);

 private:
  const ScriptLine& mLine;
  std::string mUsage;
  std::size_t mNext = 1;
};

}  // namespace hostsim
