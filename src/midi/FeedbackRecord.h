#pragma once

#include <cstdint>

// One outgoing message, as mappers, actions and drivers hand it to a device.
struct FeedbackRecord {
  enum Kind : std::uint32_t {
    kControlChange = 0,
    kProgramChange = 1,
    kNoteOn = 2,
    kNoteOnOrOff = 3,
    kPitchBend = 4,
    kChannelPressure = 5,
  };

  std::uint32_t kind = 0;
  std::uint32_t channel = 0;  // low byte used
  std::uint32_t number = 0;   // low byte used; ignored for pitch bend and channel pressure
  // Low byte: the value. Pitch bend: low byte the 7 least significant bits, second byte the 7
  // most significant bits.
  std::uint32_t value = 0;

  // A pitch bend on `channel` with its 14-bit value split as above.
  static FeedbackRecord PitchBend(std::uint32_t channel, std::uint16_t value14) {
    FeedbackRecord r;
    r.kind = kPitchBend;
    r.channel = channel;
    r.value = static_cast<std::uint32_t>((value14 & 0x7F) | (((value14 >> 7) & 0x7F) << 8));
    return r;
  }

  bool operator==(const FeedbackRecord& o) const {
    return kind == o.kind && channel == o.channel && number == o.number && value == o.value;
  }
};

static_assert(sizeof(FeedbackRecord) == 16, "four 32-bit fields");
