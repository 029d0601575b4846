/*
 * Reads the words of one script line in order: each reader consumes one word, except HexBytes,
 * which consumes all that remain, and checks it. Every failure goes through Error, which throws a
 * ScriptError carrying the line's number and the usage text, so a reader either returns a value or
 * throws. The Parse helpers work on a given word without the cursor and report by their bool. End
 * closes a line by rejecting any leftover word.
 */
#include "ScriptArgs.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace hostsim {
namespace {

std::string Lower(std::string text) {
  // ASCII letters only; every other byte, including those of UTF-8 text, passes unchanged.
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

ScriptArgs::ScriptArgs(const ScriptLine& line, const std::string& usage)
    : mLine(line), mUsage(usage) {}

const std::string& ScriptArgs::Peek() const {
  // A static empty string, so the returned reference stays valid once the line is used up.
  static const std::string kNone;
  return Empty() ? kNone : mLine.words[mNext];
}

bool ScriptArgs::Accept(const std::string& keyword) {
  // An exact, case-sensitive match; the word is consumed only when it matches.
  if (Empty() || mLine.words[mNext] != keyword) return false;
  ++mNext;
  return true;
}

void ScriptArgs::Error(const std::string& message) const {
  // Always throws, which is why readers such as OnOff need no return after calling it.
  throw ScriptError{mLine.number, message + (mUsage.empty() ? "" : " (usage: " + mUsage + ")")};
}

std::string ScriptArgs::Word(const char* what) {
  if (Empty()) Error(std::string("missing ") + what);
  return mLine.words[mNext++];
}

bool ScriptArgs::ParseInteger(const std::string& word, long long& value) {
  if (word.empty()) return false;
  // The 0x or 0X prefix switches to base 16 only when digits follow; "0x" alone is parsed in base
  // 10 and fails on the x.
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  const char* start = word.c_str() + (hex ? 2 : 0);
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(start, &end, hex ? 16 : 10);
  // An out-of-range value sets errno and fails, and trailing characters such as in "12a" fail on
  // the end check.
  return errno == 0 && end != start && *end == '\0';
}

bool ScriptArgs::ParseNumber(const std::string& word, double& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(word.c_str(), &end);
  // Also rejects words like "inf" or "nan" that strtod accepts.
  return errno == 0 && end != word.c_str() && *end == '\0' && std::isfinite(value);
}

bool ScriptArgs::ParseDuration(const std::string& word, std::int64_t& milliseconds) {
  const std::string text = Lower(word);
  double factor = 0.0;
  std::string number;
  // ms is tested before s because "250ms" also ends in s; e.g. "2.5s" gives 2500 and "1.5m" gives
  // 90000.
  if (EndsWith(text, "ms")) {
    factor = 1.0;
    number = text.substr(0, text.size() - 2);
  } else if (EndsWith(text, "s")) {
    factor = 1000.0;
    number = text.substr(0, text.size() - 1);
  } else if (EndsWith(text, "m")) {
    factor = 60000.0;
    number = text.substr(0, text.size() - 1);
  } else {
    return false;
  }
  double value = 0.0;
  if (!ParseNumber(number, value) || value < 0.0) return false;
  // Rounded to the nearest millisecond, so "0.4ms" gives 0.
  milliseconds = static_cast<std::int64_t>(std::llround(value * factor));
  return true;
}

bool ScriptArgs::ParseTrack(const std::string& word, TrackRef& track) {
  const std::string text = Lower(word);
  if (text == "master") {
    track = {true, 0};
    return true;
  }
  // An a followed by digits only, so a sign or space such as in "A+3" is rejected before strtoll
  // could accept it.
  if (text.size() < 2 || text[0] != 'a') return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  long long number = 0;
  if (!ParseInteger(text.substr(1), number) || number < 1 || number > 1000) return false;
  // Tracks are numbered from 1 in scripts and from 0 here: "A12" gives index 11.
  track = {false, static_cast<std::uint32_t>(number - 1)};
  return true;
}

long long ScriptArgs::Integer(const char* what, long long minimum, long long maximum) {
  const std::string word = Word(what);
  long long value = 0;
  if (!ParseInteger(word, value)) Error(std::string(what) + " \"" + word + "\" is not a number");
  if (value < minimum || value > maximum) {
    Error(std::string(what) + " " + word + " is not within " + std::to_string(minimum) + ".." +
          std::to_string(maximum));
  }
  return value;
}

int ScriptArgs::IntegerOrAny(const char* what, int minimum, int maximum) {
  // "*" stands for any value and comes back as -1 without range checking.
  if (Accept("*")) return -1;
  return static_cast<int>(Integer(what, minimum, maximum));
}

float ScriptArgs::Number(const char* what) {
  const std::string word = Word(what);
  double value = 0.0;
  if (!ParseNumber(word, value)) Error(std::string(what) + " \"" + word + "\" is not a number");
  return static_cast<float>(value);
}

float ScriptArgs::Decibels(const char* what) {
  std::string word = Word(what);
  // The suffix matches in any case and is cut from the original word, so "-6dB" reads as -6.
  if (EndsWith(Lower(word), "db")) word.resize(word.size() - 2);
  double value = 0.0;
  if (!ParseNumber(word, value)) Error(std::string(what) + " \"" + word + "\" is not a level");
  return static_cast<float>(value);
}

std::int64_t ScriptArgs::Duration(const char* what) {
  const std::string word = Word(what);
  std::int64_t milliseconds = 0;
  if (!ParseDuration(word, milliseconds)) {
    Error(std::string(what) + " \"" + word + "\" is not a duration such as 250ms or 2s");
  }
  return milliseconds;
}

bool ScriptArgs::OnOff(const char* what) {
  const std::string word = Lower(Word(what));
  if (word == "on" || word == "true" || word == "1" || word == "yes") return true;
  if (word == "off" || word == "false" || word == "0" || word == "no") return false;
  Error(std::string(what) + " must be on or off, not \"" + word + "\"");
}

TrackRef ScriptArgs::Track(const char* what) {
  const std::string word = Word(what);
  TrackRef track;
  if (!ParseTrack(word, track)) {
    Error(std::string(what) + " \"" + word + "\" is not a track such as A1 or master");
  }
  return track;
}

std::uint8_t ScriptArgs::HexByte(const char* what) {
  const std::string word = Word(what);
  std::string digits = word;
  // At most two digits after an optional 0x, so "0x7F" and "7F" give 127 while "0x100" is
  // rejected.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits = digits.substr(2);
  }
  char* end = nullptr;
  const long value = std::strtol(digits.c_str(), &end, 16);
  if (digits.empty() || digits.size() > 2 || *end != '\0' || value < 0 || value > 0xFF) {
    Error(std::string(what) + " \"" + word + "\" is not a hexadecimal byte");
  }
  return static_cast<std::uint8_t>(value);
}

std::vector<std::uint8_t> ScriptArgs::HexBytes(const char* what) {
  std::vector<std::uint8_t> bytes;
  while (!Empty()) {
    std::string word = Word(what);
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
      word = word.substr(2);
    }
    // A one-digit word is taken as one byte, e.g. "F" gives 0x0F; longer words need an even digit
    // count and are read two digits at a time.
    if (word.size() > 2 && word.size() % 2 != 0) {
      Error(std::string(what) + " \"" + word + "\" has an odd number of digits");
    }
    for (std::size_t i = 0; i < word.size(); i += 2) {
      const std::string pair = word.substr(i, 2);
      char* end = nullptr;
      const long value = std::strtol(pair.c_str(), &end, 16);
      // A leading sign is refused here because strtol would otherwise read "-1" or "+F" as
      // numbers.
      if (*end != '\0' || pair.empty() || pair[0] == '-' || pair[0] == '+') {
        Error(std::string(what) + " \"" + word + "\" is not hexadecimal");
      }
      bytes.push_back(static_cast<std::uint8_t>(value));
    }
  }
  // At least one byte is required across all remaining words.
  if (bytes.empty()) Error(std::string("missing ") + what);
  return bytes;
}

void ScriptArgs::End() {
  // Called after the last reader so that extra words raise an error instead of being ignored.
  if (!Empty()) Error("unexpected \"" + Peek() + "\"");
}

}  // namespace hostsim
