#pragma once

#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hostsim {

enum class TranscriptKind {
  kStep,        // a script line being run
  kPluginCall,  // the simulator calling into the plug-in
  kHostCall,    // the plug-in calling a host function
  kMidi,        // bytes into or out of a virtual controller
  kFile,        // files in the plug-in's folders
  kNote,        // what the simulator did or could not do
  kExpectPass,
  kExpectFail,
  kError,  // the plug-in broke a rule of the host interface, or the script could not go on
  kPrint,  // output asked for by a print line
  kSummary,
};

// The readable record of a run: script steps, every call across the host interface, MIDI bytes,
// expectations. Lines are indented by nesting: a call into the plug-in is a header under which
// the host calls it makes appear; a header that nothing follows is folded into one line with its
// result, so quiet notifications take one line each.
// Threads: the simulator's thread and the plug-in's threads (host calls from MIDI input);
// guarded by mMutex.
class Transcript {
 public:
  // A quiet sink gets only failures, errors, printed state and the summary.
  void AddSink(std::ostream& out, bool quiet);

  void Write(TranscriptKind kind, const std::string& text);

  // Opens a nesting level. The header is written only once a line is written beneath it.
  void PushHeader(TranscriptKind kind, const std::string& header);
  // Closes the innermost level. With a result: if nothing was written beneath the header, the
  // header and the result become one line; otherwise `closing` and the result follow the nested
  // lines.
  void PopHeader(const std::optional<std::string>& result = std::nullopt,
                 const std::string& closing = "");

  // Every line written so far, as written to a full sink (for tests and summaries).
  std::vector<std::string> Lines() const;
  int Count(TranscriptKind kind) const;

 private:
  struct Sink {
    std::ostream* out;
    bool quiet;
  };
  struct Header {
    TranscriptKind kind;
    std::string text;
    bool written;
  };

  void Emit(TranscriptKind kind, const std::string& text, std::size_t level);
  void FlushHeaders();

  mutable std::mutex mMutex;
  std::vector<Sink> mSinks;
  std::vector<Header> mHeaders;
  std::vector<std::string> mLines;
  std::vector<int> mCounts =
      std::vector<int>(static_cast<std::size_t>(TranscriptKind::kSummary) + 1);
};

}  // namespace hostsim
