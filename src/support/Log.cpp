#include "support/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>

#include "support/Clock.h"
#include "support/Platform.h"
#include "support/filesystempath.h"

namespace zv {
namespace {

// Threads: any; the stream is written only under gLogMutex. gStream is also read without the
// lock as a cheap "is anybody listening" test, so closed-log calls cost almost nothing.
std::mutex gLogMutex;
std::atomic<std::FILE*> gStream{nullptr};

// The formatted text, cut after kMaxLogTextBytes bytes (never inside a UTF-8 character) with a
// note of how much was cut: a line quotes outside text (a settings value, a file line, a device
// name), and one bad value must not turn into a line of megabytes. Only the kept part is ever
// held in memory.
TROVIA_PRINTF(1, 0) std::string FormatV(const char* format, va_list args) {
  char small[512];
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (needed < 0) return {};
  const auto length = static_cast<std::size_t>(needed);
  if (length < sizeof small) return std::string(small, length);
  // One byte beyond the limit is kept, so that a cut can see whether it falls inside a character.
  std::string text(std::min(length, kMaxLogTextBytes + 1) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  if (length <= kMaxLogTextBytes) {
    text.resize(length);
    return text;
  }
  std::size_t kept = kMaxLogTextBytes;
  while (kept > 0 && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80) --kept;
  text.resize(kept);
  text += "... (" + std::to_string(length - kept) + " bytes cut)";
  return text;
}

// Local time of the clock in force, "%Y-%m-%d %H:%M:%S". Each call has its own buffer, so
// threads logging at the same moment cannot garble each other's timestamps.
std::string Timestamp() {
  const std::time_t now = static_cast<std::time_t>(GetClock().CalendarSeconds());
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char buffer[64];
  const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(buffer, length);
}

void Write(const std::string& text) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  std::FILE* stream = gStream.load(std::memory_order_relaxed);
  if (!stream) return;
  std::fwrite(text.data(), 1, text.size(), stream);  // write errors are of no consequence
  std::fflush(stream);
}

void CloseLocked() {
  if (std::FILE* stream = gStream.exchange(nullptr)) {
    std::fflush(stream);
    std::fclose(stream);
  }
}

}  // namespace

void OpenLog() {
  std::lock_guard<std::mutex> lock(gLogMutex);
  CloseLocked();
  const filesystempath folder(platform::KnownFolder::Documents);
  if (folder.empty()) return;
  const filesystempath path = folder / kLogFileName;
  std::error_code ec;
  if (!std::filesystem::exists(platform::ToFsPath(path.native()), ec)) return;
  std::FILE* stream = platform::OpenCFile(path.native(), "a");
  if (!stream) return;
  std::fputs(kLogSeparator, stream);
  std::fflush(stream);
  gStream.store(stream);
}

void CloseLog() {
  std::lock_guard<std::mutex> lock(gLogMutex);
  CloseLocked();
}

bool IsLogOpen() { return gStream.load() != nullptr; }

void Log(const char* format, ...) {
  if (!IsLogOpen()) return;
  va_list args;
  va_start(args, format);
  std::string line = Timestamp();
  line += ": ";
  line += FormatV(format, args);
  va_end(args);
  line += '\n';
  Write(line);
}

void LogRaw(const char* format, ...) {
  if (!IsLogOpen()) return;
  va_list args;
  va_start(args, format);
  const std::string text = FormatV(format, args);
  va_end(args);
  Write(text);
}

void LogHex(const char* label, const std::uint8_t* bytes, std::uint16_t count) {
  if (!IsLogOpen()) return;
  std::string text = Timestamp();
  text += ": ";
  text += label ? label : "";
  text += " {";
  const std::uint16_t shown = count < kMaxLogHexBytes ? count : kMaxLogHexBytes;
  char item[8];
  for (std::uint16_t i = 0; i < shown; ++i) {
    std::snprintf(item, sizeof item, "0x%02X,", static_cast<unsigned>(bytes[i]));
    text += item;
  }
  if (shown < count) text += "... (" + std::to_string(count - shown) + " bytes cut)";
  text += "};\n";
  Write(text);
}

}  // namespace zv
