#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the benchmark cases feed the plug-in: the controllers' mapping files and the streams of
// MIDI messages they send.
namespace bench {

// A generic controller with every one of its 8 layers bound: faders on pitch bends 0-7 (strips
// 1-8) and 8 (master), pans on control changes 16-23, encoders on 24-31; solos, mutes and
// selects of strips 1-8 on notes 8-15, 16-23 and 24-31 in both key lists.
std::string GenericMapping();
// Its controller modes: 16-23 absolute, 24-31 relative encoders (Mackie encoding), as a user
// sets them in the setup window.
std::string GenericDeviceSettings();

// An X-Touch with its buttons bound as on the desk: solo, mute and select of strips 1-8 on notes
// 8-31, F1-F8 (notes 54-61) selecting layers 1-8, BANK left and right (notes 46, 47) the fader
// banks; on every layer the faders (pitch bends 0-8) and V-Pots (control changes 16-23) bound.
std::string XTouchMapping();

// A Mackie Control unit's built-in mapping (type 'N' for the X-Touch, 'R' for its extender) as
// a mapping file, with `extraKeys` (binding lines) in both key lists and layer 1, bank 0 current.
std::string MackieDefaultMapping(char type, const std::string& extraKeys);

// Mackie note numbers of the X-Touch buttons used.
constexpr std::uint8_t kXTouchMute1 = 16;
constexpr std::uint8_t kXTouchF1 = 54;
constexpr std::uint8_t kXTouchBankLeft = 46;
constexpr std::uint8_t kXTouchBankRight = 47;

struct InputMessage {
  std::uint8_t bytes[3];
  bool fader;  // a pitch bend
};

// `count` messages as a player's hands make them on the generic mapping: of every 16, eight
// fader moves, two pan and two encoder moves, two button presses and their two releases (mute,
// solo or select). `variant` shifts values, so two streams differ.
std::vector<InputMessage> MixedStream(std::size_t count, unsigned variant);

}  // namespace bench
