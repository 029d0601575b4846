/*
 * Splits script text into lines of words and gathers the lines after a "<<MARK" word as that
 * line's here-document body. Words may hold double quotes with a few backslash escapes, and '#'
 * starts a comment. Read calls Split for each raw line and drops lines that end up empty. It
 * reports errors with the 1-based line number and still returns every line it could read.
 */
#include "ScriptReader.h"

namespace hostsim {
namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

bool ScriptReader::Split(const std::string& line, std::vector<std::string>& words,
                         std::string& text, std::string& error) {
  words.clear();
  std::size_t i = 0;
  std::size_t end = line.size();
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // '#' ends the line only where a word would start; inside a word or inside quotes it is kept,
    // so a#b stays one word.
    if (c == '#') {
      end = i;
      break;
    }
    std::string word;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      // Quotes may open anywhere in a word and join the letters around them: ab"c d"e gives the
      // single word "abc de".
      if (line[i] != '"') {
        word.push_back(line[i++]);
        continue;
      }
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q != '\\') {
          word.push_back(q);
          continue;
        }
        // A backslash as the last character leaves the quote unclosed, so it is reported as an
        // unterminated quote.
        if (i >= line.size()) break;
        const char escaped = line[i++];
        switch (escaped) {
          case '"':
          case '\\':
            word.push_back(escaped);
            break;
          case 'n':
            word.push_back('\n');
            break;
          case 't':
            word.push_back('\t');
            break;
          default:
            error = std::string("unknown escape \\") + escaped + " in quotes";
            return false;
        }
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
    }
    words.push_back(word);
  }
  // text keeps the line as written, quotes and escapes included, minus the comment and the outer
  // blanks.
  text = Trim(line.substr(0, end));
  return true;
}

Script ScriptReader::Read(const std::string& name, std::istream& in,
                          std::vector<ScriptError>& errors) {
  Script script;
  script.name = name;
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    ScriptLine line;
    line.number = number;
    std::string error;
    if (!Split(raw, line.words, line.text, error)) {
      errors.push_back({number, error});
      continue;
    }
    if (line.words.empty()) continue;
    std::string& last = line.words.back();
    // The size() > 2 test requires a mark after "<<"; a bare "<<" stays an ordinary word.
    if (last.size() > 2 && last.compare(0, 2, "<<") == 0) {
      const std::string mark = last.substr(2);
      line.words.pop_back();
      line.hasBody = true;
      bool closed = false;
      while (std::getline(in, raw)) {
        ++number;
        // The closing line is compared after trimming, so blanks around the mark are allowed; body
        // lines keep their blanks and lose only a trailing \r.
        if (Trim(raw) == mark) {
          closed = true;
          break;
        }
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        line.body += raw + "\n";
      }
      if (!closed) {
        errors.push_back({line.number, "here-document not closed by a line \"" + mark + "\""});
      }
    }
    script.lines.push_back(std::move(line));
  }
  return script;
}

}  // namespace hostsim
