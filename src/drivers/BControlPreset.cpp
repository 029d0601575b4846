#include "drivers/BControlPreset.h"

#include <array>

namespace BControlPreset {

namespace {

enum class Kind { kEncoder, kButton, kFader };

// Consecutive controls of one kind: their numbers in the preset language and the control number
// (MIDI controller) of the first; the rest follow one by one.
struct Run {
  Kind kind;
  int first;
  int last;
  int firstController;
  const char* encoderMode;  // encoders only: the LED ring's display
};

// Every control of the model, in the order the preset lists them: encoders, buttons, faders.
constexpr Run kBCF2000Controls[] = {
    {Kind::kEncoder, 1, 32, 1, "12dot"},   // the 8 push encoders in 4 groups
    {Kind::kButton, 1, 48, 33, nullptr},   // encoder pushes (1-32), the two rows of 8 (33-48)
    {Kind::kButton, 49, 52, 89, nullptr},  // the four buttons at the lower right
    {Kind::kButton, 61, 61, 93, nullptr}, {Kind::kFader, 1, 8, 81, nullptr},
    {Kind::kFader, 9, 9, 94, nullptr},  // no motor: the foot controller input
};
constexpr Run kBCR2000Controls[] = {
    {Kind::kEncoder, 1, 32, 1, "12dot"},    // the 8 push encoders in 4 groups
    {Kind::kEncoder, 33, 56, 81, "1dot"},   // the three rows of 8 below the buttons
    {Kind::kButton, 1, 48, 33, nullptr},    // encoder pushes (1-32), the two rows of 8 (33-48)
    {Kind::kButton, 49, 52, 105, nullptr},  // the four buttons at the right
    {Kind::kButton, 61, 62, 109, nullptr},
};

// The encoders' starting values, by encoder number from 1. The BCF2000's first group keeps the
// values its preset has always had; every other encoder starts centred.
constexpr std::array<int, 8> kBCF2000FirstGroup = {7, 62, 64, 17, 17, 25, 0, 64};
constexpr int kEncoderDefault = 64;
// Button lights start off: the plug-in lights them from the mapping.
constexpr int kButtonDefault = 0;
// Motor faders start centred; fader 9 has no motor and no starting value.
constexpr int kFaderDefault = 64;
constexpr int kUnmotorisedFader = 9;

constexpr char kPresetName[] = "all controls";
constexpr std::size_t kPresetNameWidth = 24;

int EncoderDefault(BControlModel model, int encoder) {
  if (model == BControlModel::kBCF2000 && encoder >= 1 &&
      encoder <= static_cast<int>(kBCF2000FirstGroup.size())) {
    return kBCF2000FirstGroup[static_cast<std::size_t>(encoder - 1)];
  }
  return kEncoderDefault;
}

std::string Easypar(int controller, int value1, int value2, const char* mode) {
  return "  .easypar CC 1 " + std::to_string(controller) + " " + std::to_string(value1) + " " +
         std::to_string(value2) + " " + mode;
}

void AddControl(std::vector<std::string>& lines, BControlModel model, const Run& run, int number) {
  const int controller = run.firstController + (number - run.first);
  switch (run.kind) {
    case Kind::kEncoder:
      lines.push_back("$encoder " + std::to_string(number));
      lines.push_back(Easypar(controller, 0, 127, "absolute"));
      lines.push_back("  .showvalue on");
      lines.push_back(std::string("  .mode ") + run.encoderMode);
      lines.push_back("  .resolution 96 96 96 96");
      lines.push_back("  .default " + std::to_string(EncoderDefault(model, number)));
      break;
    case Kind::kButton:
      lines.push_back("$button " + std::to_string(number));
      lines.push_back(Easypar(controller, 127, 0, "toggleon"));
      lines.push_back("  .showvalue on");
      lines.push_back("  .default " + std::to_string(kButtonDefault));
      break;
    case Kind::kFader: {
      const bool motor = number != kUnmotorisedFader;
      lines.push_back("$fader " + std::to_string(number));
      lines.push_back(Easypar(controller, 0, 127, "absolute"));
      lines.push_back("  .showvalue on");
      lines.push_back(motor ? "  .motor on" : "  .motor off");
      lines.push_back("  .override move");
      lines.push_back("  .keyoverride off");
      if (motor) lines.push_back("  .default " + std::to_string(kFaderDefault));
      break;
    }
  }
}

template <std::size_t N>
std::vector<std::string> Build(BControlModel model, const char* revision,
                               const Run (&controls)[N]) {
  std::vector<std::string> lines = {revision, "$preset"};
  std::string name = kPresetName;
  name.resize(kPresetNameWidth, ' ');
  lines.push_back("  .name '" + name + "'");
  for (const char* line : {"  .snapshot off", "  .request off", "  .egroups 4", "  .fkeys on",
                           "  .lock off", "  .init"}) {
    lines.emplace_back(line);
  }
  for (const Run& run : controls) {
    for (int number = run.first; number <= run.last; ++number)
      AddControl(lines, model, run, number);
  }
  lines.emplace_back("$end");
  return lines;
}

}  // namespace

std::uint8_t ModelByte(BControlModel model) {
  return model == BControlModel::kBCF2000 ? 0x14 : 0x15;
}

const std::vector<std::string>& Lines(BControlModel model) {
  static const std::vector<std::string> bcf2000 =
      Build(BControlModel::kBCF2000, "$rev F1", kBCF2000Controls);
  static const std::vector<std::string> bcr2000 =
      Build(BControlModel::kBCR2000, "$rev R1", kBCR2000Controls);
  return model == BControlModel::kBCF2000 ? bcf2000 : bcr2000;
}

std::vector<std::uint8_t> Message(BControlModel model, std::uint16_t index,
                                  const std::string& text) {
  std::vector<std::uint8_t> message = {0xF0,
                                       0x00,
                                       0x20,
                                       0x32,
                                       0x00,
                                       ModelByte(model),
                                       0x20,
                                       static_cast<std::uint8_t>((index / 128) & 0x7F),
                                       static_cast<std::uint8_t>(index % 128)};
  // Preset text is 7-bit ASCII; a byte with the high bit set would end the message early.
  for (const char c : text) message.push_back(static_cast<std::uint8_t>(c) & 0x7F);
  message.push_back(0xF7);
  return message;
}

}  // namespace BControlPreset
