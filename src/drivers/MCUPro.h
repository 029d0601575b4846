#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "midi/CMIDIDeviceHandler.h"

// The driver of the controllers that speak the Mackie Control protocol: the 2 x 56-character LCD
// (one cell per strip), the 12-digit 7-segment time display, the level meters and the V-Pot LED
// rings. Motor faders, button lights and encoder values travel the generic feedback path; this
// driver only turns the V-Pot values into ring positions on the way.
// Threads: host thread (labels, messages, time display, meters, reset) and MIDI input threads
// (feedback and label refreshes of the actions they run); the strip texts are guarded by
// mCellsLock, and nothing is sent while it is held.
class MCUPro : public CMIDIDeviceHandler {
 public:
  // Model variants, chosen by the drivers' table.
  static constexpr unsigned kMackieControl = 0;
  static constexpr unsigned kExtender = 1u << 0;  // LCD messages to device id 0x15
  static constexpr unsigned kXTouch = 1u << 1;    // 7-character cells, meters as channel pressure

  static constexpr std::size_t kStrips = 16;             // 8 upper cells, then 8 lower ones
  static constexpr std::size_t kRowLength = 56;          // characters of one LCD row
  static constexpr std::size_t kTimeDigits = 12;         // positions of the time display
  static constexpr std::int64_t kRowPause = 50'000'000;  // between two rows, in nanoseconds

  explicit MCUPro(CMIDIDevice* device, unsigned variant = kMackieControl);

  void Initialize() override;
  void OnSysEx(const std::uint8_t* data, std::uint16_t length) override;
  std::uint32_t GetSysExBufferSize() override;
  void PrepareFeedback(std::vector<FeedbackRecord>& records) override;
  void ShowMessage(const std::string& text) override;
  void SetStripText(std::uint8_t strip, const std::string& text) override;
  void FlushStripTexts() override;
  void ShowValue(std::uint8_t strip, const std::string& text) override;
  void SetTimeDisplay(const char* characters) override;
  void SetMeterLevels(const float* levels, int count) override;
  void ResetDisplays() override;
  void BuildLayout(std::vector<ControlGroup>* layout) override;

  bool IsExtender() const { return mExtender; }
  bool IsXTouch() const { return mXTouch; }
  // Characters of one strip's cell: 6 and a blank between cells, or 7 on an X-Touch.
  std::size_t CellWidth() const { return mXTouch ? 7 : 6; }

  // The display's form of a text: every character outside printable ASCII becomes "?", one
  // "?" for each character of UTF-8 text.
  static std::string Printable(const std::string& text);
  // A text fitted into `width` characters: vowels and blanks go first, counted from the end,
  // then everything but digits, dots and dashes; the first character always stays. Shorter
  // texts are padded with blanks.
  static std::string Abbreviate(const std::string& text, std::size_t width);
  // The 7-segment codes of the 12 positions for a text; a full stop lights the dot of the
  // character before it.
  static std::vector<std::uint8_t> TimeDisplayCodes(const char* characters);
  // An X-Touch meter's level (0-13) for a level value.
  static std::uint8_t MeterLevel(float level);
  // A V-Pot ring position (1-12) for a 7-bit value.
  static std::uint8_t RingPosition(std::uint32_t value);

 private:
  // One LCD write of `text` from `position` (0-111): 0 upper row, 56 lower row.
  void SendLcd(std::uint8_t position, const std::string& text);
  // A whole row: the text cut or padded to 56 characters.
  void SendRow(bool lower, const std::string& text);
  // The row of cells first to first + 7 as the LCD shows it.
  std::string RowOfCells(const std::vector<std::string>& cells, std::size_t first) const;
  static void PauseBetweenRows();

  const bool mExtender;
  const bool mXTouch;
  std::mutex mCellsLock;
  std::vector<std::string> mCells;  // guarded by mCellsLock
};
