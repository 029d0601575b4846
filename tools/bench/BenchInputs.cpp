#include "BenchInputs.h"

#include "drivers/DefaultMappings.h"

namespace bench {

namespace {

// The button bindings of strips 1-8: solos, mutes and selects on Mackie's notes.
std::string ChannelButtons() {
  std::string text;
  const char* const states[] = {"Solo", "Mute", "Select"};
  for (int row = 0; row < 3; ++row) {
    for (int strip = 1; strip <= 8; ++strip) {
      text += "K " + std::to_string(8 * (row + 1) + strip - 1) + " chstate " +
              std::to_string(strip) + " " + states[row] + "\n";
    }
  }
  return text;
}

// One layer of controls: faders of strips 1-8 on pitch bends 0-7 and the master on 8, pans on the
// eight control changes from `firstPan`, encoders on those from `firstEncoder` (none if negative).
std::string ControlLayer(int firstPan, int firstEncoder) {
  std::string text;
  for (int strip = 1; strip <= 8; ++strip) {
    text += "P " + std::to_string(strip - 1) + " chfader " + std::to_string(strip) + "\n";
  }
  text += "P 8 chfader 0\n";
  for (int strip = 1; strip <= 8; ++strip) {
    text += "C " + std::to_string(firstPan + strip - 1) + " chpan " + std::to_string(strip) + "\n";
  }
  if (firstEncoder >= 0) {
    for (int strip = 1; strip <= 8; ++strip) {
      text += "C " + std::to_string(firstEncoder + strip - 1) + " chencoder " +
              std::to_string(strip) + "\n";
    }
  }
  return text;
}

// The whole file: type letter, the same keys in both key lists, every layer bound, layer 1 and
// bank 0 current.
std::string Mapping(char type, const std::string& keys, const std::string& layer) {
  std::string text = "# Device Protocol \nT";
  text += type;
  text += "\n# Key functions \nL1\n" + keys + "# Mixer Key functions \nL0\n" + keys +
          "# Control functions \n";
  for (int i = 0; i < 8; ++i) text += "L" + std::to_string(i) + "\n" + layer;
  return text + "# Currently Active Layer \nL0\n# Currently Active Fader Bank \nB0\n";
}

}  // namespace

std::string GenericMapping() { return Mapping('X', ChannelButtons(), ControlLayer(16, 24)); }

std::string GenericDeviceSettings() {
  return "# Device Settings \nD AbsEncoders 16 17 18 19 20 21 22 23 \n"
         "D DeltaEncoders 24 25 26 27 28 29 30 31 \n";
}

std::string XTouchMapping() {
  std::string keys = ChannelButtons();
  keys += "K " + std::to_string(kXTouchBankLeft) + " internal DecrementFaderBank\n";
  keys += "K " + std::to_string(kXTouchBankRight) + " internal IncrementFaderBank\n";
  for (int layer = 1; layer <= 8; ++layer) {
    keys += "K " + std::to_string(kXTouchF1 + layer - 1) + " internal SelectLayer" +
            std::to_string(layer) + "\n";
  }
  // The V-Pots are the X-Touch's relative encoders: on every layer they turn the pans.
  return Mapping('N', keys, ControlLayer(16, -1));
}

std::string MackieDefaultMapping(char type, const std::string& extraKeys) {
  std::string text = "# Device Protocol \nT";
  text += type;
  text += "\n";
  for (const char* const* line = DefaultMappings::LinesFor(type); line && *line; ++line) {
    text += *line;
    text += "\n";
  }
  // The built-in lines end on the last layer; a file names the current layer last.
  return text + "L1\n" + extraKeys + "L0\n" + extraKeys + "L0\nB0\n";
}

std::vector<InputMessage> MixedStream(std::size_t count, unsigned variant) {
  std::vector<InputMessage> stream;
  stream.reserve(count);
  unsigned bendStep = variant * 7919u;
  const auto bend = [&](unsigned channel) {
    bendStep += 97;
    const unsigned value = (bendStep + channel * 1000u) & 0x3FFF;
    stream.push_back(
        {{static_cast<std::uint8_t>(0xE0 | channel), static_cast<std::uint8_t>(value & 0x7F),
          static_cast<std::uint8_t>(value >> 7)},
         true});
  };
  const auto control = [&](unsigned controller, unsigned value) {
    stream.push_back(
        {{0xB0, static_cast<std::uint8_t>(controller), static_cast<std::uint8_t>(value & 0x7F)},
         false});
  };
  const auto note = [&](std::uint8_t status, unsigned number, std::uint8_t velocity) {
    stream.push_back({{status, static_cast<std::uint8_t>(number), velocity}, false});
  };
  for (unsigned cycle = variant; stream.size() < count; ++cycle) {
    const unsigned s = cycle % 8;
    const unsigned other = (s + 4) % 8;
    // Mute, solo or select, in turn.
    const unsigned button = 8 * (1 + cycle % 3) + s;
    const unsigned otherButton = 8 * (1 + (cycle + 1) % 3) + other;
    // Relative encoders in Mackie's encoding: 1 a step clockwise, 65 a step back.
    const unsigned step = (cycle & 1) ? 1 : 65;
    bend(s);
    control(16 + s, cycle * 5 + s * 11);
    bend((s + 3) % 8);
    note(0x90, button, 127);
    bend(8);
    control(24 + s, step);
    bend((s + 5) % 8);
    note(0x80, button, 0);
    bend(s);
    control(16 + other, cycle * 3 + 40);
    bend((s + 1) % 8);
    note(0x90, otherButton, 127);
    bend((s + 6) % 8);
    control(24 + other, step);
    bend((s + 2) % 8);
    note(0x80, otherButton, 0);
  }
  stream.resize(count);
  return stream;
}

}  // namespace bench
