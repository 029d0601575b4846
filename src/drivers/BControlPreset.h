#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The two B-Control models: the BCF2000 (motor faders, encoders, buttons) and the BCR2000
// (encoders and buttons only). One driver serves both; the model decides its preset, its layout
// and whether fader echoes are filtered.
enum class BControlModel { kBCF2000, kBCR2000 };

// The controller preset the plug-in uploads, written in the controllers' own text preset
// language: every control set to the control number the built-in mappings expect.
namespace BControlPreset {

// The model's byte in every B-Control system-exclusive message (0x14 BCF2000, 0x15 BCR2000).
std::uint8_t ModelByte(BControlModel model);

// The preset's text lines, from "$rev F1" / "$rev R1" to "$end".
const std::vector<std::string>& Lines(BControlModel model);

// One preset line as the controller takes it: F0 00 20 32 00 <model> 20, the line index in two
// 7-bit bytes (index / 128, index % 128), the text, F7.
std::vector<std::uint8_t> Message(BControlModel model, std::uint16_t index,
                                  const std::string& text);

}  // namespace BControlPreset
