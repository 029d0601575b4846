/*
 * Writes each transcript line to every sink and keeps a copy, all under mMutex. Headers pushed by
 * PushHeader wait on a stack until a Write needs them; FlushHeaders then emits each unwritten one
 * at its depth. PopHeader either folds an unwritten header into one line with its result or puts
 * the closing text after the nested lines.
 */
#include "Transcript.h"

namespace hostsim {
namespace {

// Kinds a quiet sink still receives; every other kind reaches only full sinks.
bool ShownWhenQuiet(TranscriptKind kind) {
  return kind == TranscriptKind::kExpectFail || kind == TranscriptKind::kError ||
         kind == TranscriptKind::kPrint || kind == TranscriptKind::kSummary;
}

}  // namespace

void Transcript::AddSink(std::ostream& out, bool quiet) {
  std::lock_guard<std::mutex> lock(mMutex);
  mSinks.push_back({&out, quiet});
}

void Transcript::Write(TranscriptKind kind, const std::string& text) {
  std::lock_guard<std::mutex> lock(mMutex);
  FlushHeaders();
  // Flushed headers are not counted here; a header is counted once, when it is popped with a
  // result.
  ++mCounts[static_cast<std::size_t>(kind)];
  // Steps go flush left; any other line sits one level below the open headers, e.g. with two
  // headers open it gets level 3, six spaces.
  Emit(kind, text, kind == TranscriptKind::kStep ? 0 : mHeaders.size() + 1);
}

void Transcript::PushHeader(TranscriptKind kind, const std::string& header) {
  std::lock_guard<std::mutex> lock(mMutex);
  mHeaders.push_back({kind, header, false});
}

void Transcript::PopHeader(const std::optional<std::string>& result, const std::string& closing) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mHeaders.empty()) return;
  const Header header = mHeaders.back();
  mHeaders.pop_back();
  // Without a result the level just closes, and a header never written leaves no line at all.
  if (!result) return;
  ++mCounts[static_cast<std::size_t>(header.kind)];
  // Taken after the pop, so a folded header line keeps the indent it would have had.
  const std::size_t level = mHeaders.size() + 1;
  FlushHeaders();
  Emit(header.kind, (header.written ? closing : header.text) + *result, level);
}

std::vector<std::string> Transcript::Lines() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mLines;
}

int Transcript::Count(TranscriptKind kind) const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mCounts[static_cast<std::size_t>(kind)];
}

void Transcript::FlushHeaders() {
  for (std::size_t i = 0; i < mHeaders.size(); ++i) {
    if (mHeaders[i].written) continue;
    mHeaders[i].written = true;
    Emit(mHeaders[i].kind, mHeaders[i].text, i + 1);
  }
}

void Transcript::Emit(TranscriptKind kind, const std::string& text, std::size_t level) {
  const std::string indent(level * 2, ' ');
  std::size_t start = 0;
  for (;;) {
    // Each newline starts another line with the same indent; a trailing newline yields one line of
    // indent only.
    const std::size_t end = text.find('\n', start);
    const std::string line = indent + text.substr(start, end - start);
    mLines.push_back(line);
    for (const Sink& sink : mSinks) {
      if (!sink.quiet || ShownWhenQuiet(kind)) *sink.out << line << '\n';
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  for (const Sink& sink : mSinks) sink.out->flush();
}

}  // namespace hostsim
