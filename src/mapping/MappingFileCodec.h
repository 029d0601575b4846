#pragma once

#include <istream>
#include <string>

class CMIDI2FunctionMapper;

// The text of a mapping file: reads its lines into one mapper (bindings, layer and bank, output
// port, protocol, the disabled mark) and writes the mapper back out as that text.
// Threads: the host thread, like the file reads and writes it serves; not locked.
class MappingFileCodec {
 public:
  explicit MappingFileCodec(CMIDI2FunctionMapper& mapper) : mMapper(mapper) {}
  MappingFileCodec(const MappingFileCodec&) = delete;
  MappingFileCodec& operator=(const MappingFileCodec&) = delete;

  // Applies every line of `in` in turn; false (logged) when a line ended the read.
  bool ReadLines(std::istream& in);
  // Applies one line; throws on the errors that end a file read.
  void ApplyLine(const std::string& line);
  // The whole mapping file's text.
  std::string WriteMapping() const;

 private:
  // Files the binding of the line, or counts and logs it as skipped.
  void ApplyBindingLine(const std::string& line);
  // False when the line files no binding.
  bool FileBindingLine(const std::string& line);
  void ApplyTypeLine(const std::string& line);

  CMIDI2FunctionMapper& mMapper;
};
