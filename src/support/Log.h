#pragma once

// The diagnostic log: "Miravent.log" in the documents folder, written only when the user has
// created that file. Every call is safe from any thread; one process-wide lock keeps each line
// whole. Outside text (device names, file contents, server answers) is always an argument of a
// fixed format ("%s"), never the format itself.

#include <cstddef>
#include <cstdint>

#if defined(__clang__)
#define TROVIA_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))
#elif defined(__GNUC__)
#define TROVIA_PRINTF(fmt, first) __attribute__((format(gnu_printf, fmt, first)))
#else
#define TROVIA_PRINTF(fmt, first)
#endif

namespace zv {

// Text written at each opening of the log.
inline constexpr char kLogSeparator[] = "\n===============================\n";
inline constexpr char kLogFileName[] = "Miravent.log";
// The longest text one Log or LogRaw call writes (timestamp aside), and the most bytes one LogHex
// call shows. Longer text is cut and ends with "... (N bytes cut)".
inline constexpr std::size_t kMaxLogTextBytes = 8192;
inline constexpr std::uint16_t kMaxLogHexBytes = 1024;

// (Re)opens the log for appending when the file exists; otherwise the log stays closed.
void OpenLog();
// Flushes and closes the log; later calls write nothing until the next OpenLog.
void CloseLog();
bool IsLogOpen();

// "YYYY-MM-DD HH:MM:SS: " + formatted text + "\n".
void Log(const char* format, ...) TROVIA_PRINTF(1, 2);
// The formatted text alone: no timestamp, no line end.
void LogRaw(const char* format, ...) TROVIA_PRINTF(1, 2);
// "YYYY-MM-DD HH:MM:SS: label {0xF0,0x00,...};\n"
void LogHex(const char* label, const std::uint8_t* bytes, std::uint16_t count);

}  // namespace zv
