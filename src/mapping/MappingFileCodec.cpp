/*
 * Reads and writes the line-based text of one mapper's mapping file. ReadLines feeds each line to
 * ApplyLine, which dispatches on the first character: comments and 'D' lines are ignored,
 * single-letter records set mapper state, 'T' may switch the device's protocol, and every other
 * line is parsed as a binding. Binding lines that cannot be parsed are counted in skippedLines and
 * logged, while exceptions from number parsing or a short 'O' record end the whole read.
 * WriteMapping emits the records in a fixed order that reading restores.
 */
#include "mapping/MappingFileCodec.h"

#include <sstream>
#include <stdexcept>

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/NumberParsing.h"
#include "midi/CMIDIDevice.h"
#include "support/Log.h"

bool MappingFileCodec::ReadLines(std::istream& in) {
  std::string line;
  // The line is declared outside the try so the catch can log the line that threw.
  try {
    while (std::getline(in, line)) ApplyLine(line);
  } catch (const std::exception& e) {
    zv::Log("CMIDI2FunctionMapper::LoadMappingFile() %s: %s in line \"%s\"",
            mMapper.device->mName.c_str(), e.what(), line.c_str());
    return false;
  }
  return true;
}

void MappingFileCodec::ApplyLine(const std::string& line) {
  if (line.empty() || line[0] == '#') return;
  // Checked before the switch, since its first character would otherwise send it to the binding
  // parser.
  if (line == "_Disabled") {
    mMapper.SetEnabled(false);
    return;
  }
  switch (line[0]) {
    // Any line starting with 'R' sets the 15 dB maximum, whatever follows it, which matches the "R
    // # ..." line WriteMapping writes.
    case 'R':
      mMapper.faderMax15dB = true;
      return;
    case 'O':
      if (line.size() < 2) throw std::out_of_range("invalid output port record");
      // "O" alone throws and ends the read; "O " gives an empty port; "O name" takes the port from
      // the third character on.
      mMapper.SetOutputPort(line.size() > 2 ? line.substr(2) : std::string());
      return;
    case 'T':
      ApplyTypeLine(line);
      return;
    case 'D':
      return;
    case 'L': {
      // "L3" gives 3; a layer at or past layerCount is ignored, but "L" with no number throws and
      // ends the read.
      const std::uint32_t layer = NumberParsing::Stoul(line.substr(1));
      if (layer < mMapper.layerCount) mMapper.currentLayer = static_cast<std::uint8_t>(layer);
      return;
    }
    case 'B':
      // The bank is cut to 8 bits, so "B300" gives 44.
      mMapper.faderBank = static_cast<std::uint8_t>(NumberParsing::Stoul(line.substr(1)));
      return;
    default:
      ApplyBindingLine(line);
      return;
  }
}

void MappingFileCodec::ApplyBindingLine(const std::string& line) {
  if (!FileBindingLine(line)) {
    ++mMapper.skippedLines;
    zv::Log("CMIDI2FunctionMapper::ApplyLine() %s: line skipped: \"%s\"",
            mMapper.device->mName.c_str(), line.c_str());
  }
}

bool MappingFileCodec::FileBindingLine(const std::string& line) {
  std::istringstream words(line);
  std::string kindToken;
  std::string numberToken;
  std::string typeToken;
  if (!(words >> kindToken >> numberToken)) return false;
  std::uint32_t number = 0;
  try {
    number = NumberParsing::Stoul(numberToken);
  } catch (const std::exception&) {
    return false;  // an unreadable control number drops the line only
  }
  // A key or control named without a function ("K 15") is left free on purpose, as built-in
  // mappings do for buttons they keep out of the way: nothing to file, nothing lost.
  if (!(words >> typeToken)) return true;
  const std::uint32_t type = ActionTypeFromKeyword(typeToken);
  if (type == kActionNone) return false;
  // Needs text after the type keyword; the arguments begin at the separator right after it, so
  // they keep that leading space.
  const auto position = words.tellg();
  if (position < 0 || static_cast<std::size_t>(position) >= line.size()) return false;
  const std::string arguments = line.substr(static_cast<std::size_t>(position));
  // Only the first character of the kind word counts, and the control number is cut to 8 bits when
  // the action is created.
  const char kind = kindToken[0];
  CMIDIActionPtr action =
      CreateAction(type, static_cast<std::uint8_t>(number), arguments, kind, &mMapper);
  if (!action) return false;
  if (kind == 'K') {
    mMapper.AddKeyBinding(action);
  } else if (kind == 'C' || kind == 'P') {
    mMapper.AddControlBinding(action);
  } else {
    return false;
  }
  return true;
}

void MappingFileCodec::ApplyTypeLine(const std::string& line) {
  if (line.size() < 2) return;
  CMIDIDevice* device = mMapper.device;
  const char newType = line[1];
  const char oldType = device->mType;
  if (newType == oldType) return;
  if (!device->mTypeSwitched) {
    if (!device->mProtocolSwitchable) {
      // A file made for another model (copied over from another controller): this model cannot
      // switch, so the file is read as one of its own and the user's bindings stay. The file
      // is not taken whole, so a copy of it is kept before it is next written.
      ++mMapper.skippedLines;
      zv::Log(
          "CMIDI2FunctionMapper::LoadMappingFile() %s: protocol change not allowed (%c to "
          "%c); the rest of the file is read for %c",
          device->mName.c_str(), oldType, newType, oldType);
      return;
    }
  }
  device->SwitchType(newType);
}

std::string MappingFileCodec::WriteMapping() const {
  const CMIDI2FunctionMapper& m = mMapper;
  std::string text;
  auto line = [&text](const std::string& s) {
    text += s;
    text += '\n';
  };
  auto bindings = [&](const BindingList& list) {
    for (const auto& action : list) line(action->Line());
  };
  // The protocol line comes first so a read switches the device type before any binding is parsed.
  line("# Device Protocol ");
  line(std::string("T") + m.device->mType);
  if (!m.enabled) {
    line("# This device is disabled ");
    line("_Disabled");
  }
  if (m.faderMax15dB) line("R # Fader dB max 15dB");
  if (!m.outputPort.empty()) {
    line("# MIDI Output port ");
    line("O " + m.outputPort);
  }
  line("# Key functions ");
  line("L1");
  bindings(m.keyFunctions);
  line("# Mixer Key functions ");
  line("L" + std::to_string(m.mixerLayer));
  bindings(m.mixerKeyFunctions);
  line("# Control functions ");
  // Writes every layer header up to kLayerCount, even those past layers.size(), each followed by
  // that layer's bindings.
  for (std::size_t i = 0; i < CMIDI2FunctionMapper::kLayerCount; ++i) {
    line("L" + std::to_string(i));
    if (i < m.layers.size()) bindings(m.layers[i]);
  }
  // The current layer and bank come last, so when the file is read back they override the layer
  // numbers set by the per-layer "L" lines above.
  line("# Currently Active Layer ");
  line("L" + std::to_string(m.currentLayer));
  line("# Currently Active Fader Bank ");
  line("B" + std::to_string(m.faderBank));
  return text;
}
