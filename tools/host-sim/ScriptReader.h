#pragma once

#include <istream>
#include <string>
#include <vector>

namespace hostsim {

struct ScriptError {
  int line = 0;  // 0: not tied to a line
  std::string message;
};

// One event line of a script, split into words (double quotes keep blanks and '#' inside a word),
// with the text of its here-document when it ends in "<<MARK".
struct ScriptLine {
  int number = 0;
  std::string text;  // the line as written, without its comment
  std::vector<std::string> words;
  bool hasBody = false;
  std::string body;
};

struct Script {
  std::string name;
  std::vector<ScriptLine> lines;
};

// Reads the line format of simulator scripts: one event per line, '#' starts a comment (outside
// quotes, at the start of a line or after a blank), blank lines are skipped, and a line whose last
// word is "<<MARK" takes the following lines up to a line holding only MARK as its text.
class ScriptReader {
 public:
  // Errors (unterminated quotes or here-documents) are appended to `errors`; the lines that
  // could be read are returned all the same.
  static Script Read(const std::string& name, std::istream& in, std::vector<ScriptError>& errors);
  // Splits one line; false with `error` set on an unterminated quote or a bad escape.
  static bool Split(const std::string& line, std::vector<std::string>& words, std::string& text,
                    std::string& error);
};

}  // namespace hostsim
