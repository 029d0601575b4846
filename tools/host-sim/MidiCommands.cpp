/*
 * Registers the script commands for virtual controllers. The factories check channel and data
 * ranges while the script is compiled and build the MIDI bytes then. The returned actions hand the
 * bytes to Simulator::Play for the current controller when the step runs. Ports, by contrast, are
 * looked up only when the step runs: detach without a name falls back to the current controller,
 * and use checks that the port is attached. This is because attaching happens in earlier steps.
 */
#include "MidiCommands.h"

#include <stdexcept>

#include "Format.h"

namespace hostsim {
namespace {

// The output the plug-in pairs with an input: the same name, with MIDIIN read as MIDIOUT.
std::string PairedOutput(std::string name) {
  // Only the first MIDIIN is replaced; 6 is its length. For example, "X MIDIIN 2" becomes "X
  // MIDIOUT 2". A name without MIDIIN is used for both ports.
  const auto at = name.find("MIDIIN");
  if (at != std::string::npos) name.replace(at, 6, "MIDIOUT");
  return name;
}

StepAction PlayMessage(ScriptArgs& args, MidiBytes message) {
  args.End();
  return [message](Simulator& sim) { sim.Play(message); };
}

std::uint8_t Channel(ScriptArgs& args) {
  return static_cast<std::uint8_t>(args.Integer("channel", 0, 15));
}

std::uint8_t Data(ScriptArgs& args, const char* what) {
  return static_cast<std::uint8_t>(args.Integer(what, 0, 127));
}

}  // namespace

void MidiCommands::Register(CommandTable& commands) {
  commands["attach"] = {
      "attach NAME [output OUTPUT | no-output]",
      "plugs in a controller with an input port NAME and an output port (by default the same "
      "name, MIDIIN read as MIDIOUT); before connect it is there when the plug-in starts, "
      "afterwards it is hot-plugged",
      [](ScriptArgs& args) {
        const std::string name = args.Word("port name");
        std::string output = PairedOutput(name);
        // no-output leaves the output name empty. output replaces the paired name. Without either,
        // the paired name stands.
        if (args.Accept("no-output")) {
          output.clear();
        } else if (args.Accept("output")) {
          output = args.Word("output port name");
        }
        args.End();
        return StepAction([name, output](Simulator& sim) { sim.Attach(name, output); });
      }};
  commands["detach"] = {
      "detach [NAME]", "unplugs a controller (by default the current one)", [](ScriptArgs& args) {
        const std::string name = args.Empty() ? "" : args.Word("port name");
        args.End();
        return StepAction([name](Simulator& sim) {
          // The current controller is read at run time, because earlier steps may have attached or
          // switched it.
          const std::string target = name.empty() ? sim.CurrentController() : name;
          if (target.empty()) throw std::runtime_error("no controller attached");
          sim.Detach(target);
        });
      }};
  commands["use"] = {"use NAME", "makes an attached controller the one MIDI lines play into",
                     [](ScriptArgs& args) {
                       const std::string name = args.Word("port name");
                       args.End();
                       return StepAction([name](Simulator& sim) {
                         if (!sim.Ports().IsAttached(name)) {
                           throw std::runtime_error("no controller named " + Quote(name));
                         }
                         sim.SetCurrentController(name);
                       });
                     }};
  commands["cc"] = {
      "cc CHANNEL NUMBER VALUE", "a control change", [](ScriptArgs& args) {
        const std::uint8_t channel = Channel(args);
        const std::uint8_t number = Data(args, "controller number");
        const std::uint8_t value = Data(args, "value");
        // The channel goes in the low nibble of the status, so channel 3 gives B3.
        return PlayMessage(args, {static_cast<std::uint8_t>(0xB0 | channel), number, value});
      }};
  commands["note"] = {
      "note CHANNEL NUMBER [VELOCITY]", "a note on (velocity 127 unless given)",
      [](ScriptArgs& args) {
        const std::uint8_t channel = Channel(args);
        const std::uint8_t number = Data(args, "note number");
        // When no velocity is given, the velocity is 127.
        const std::uint8_t velocity = args.Empty() ? 127 : Data(args, "velocity");
        return PlayMessage(args, {static_cast<std::uint8_t>(0x90 | channel), number, velocity});
      }};
  commands["noteoff"] = {
      "noteoff CHANNEL NUMBER [VELOCITY]", "a note off", [](ScriptArgs& args) {
        const std::uint8_t channel = Channel(args);
        const std::uint8_t number = Data(args, "note number");
        // A note off without a velocity sends velocity 0.
        const std::uint8_t velocity = args.Empty() ? 0 : Data(args, "velocity");
        return PlayMessage(args, {static_cast<std::uint8_t>(0x80 | channel), number, velocity});
      }};
  commands["press"] = {"press CHANNEL NUMBER",
                       "a button press: note on with velocity 127, then note on with velocity 0",
                       [](ScriptArgs& args) {
                         const std::uint8_t channel = Channel(args);
                         const std::uint8_t number = Data(args, "note number");
                         args.End();
                         const auto status = static_cast<std::uint8_t>(0x90 | channel);
                         return StepAction([status, number](Simulator& sim) {
                           // The release is played only when Play reports that the press went
                           // through.
                           if (sim.Play({status, number, 127})) sim.Play({status, number, 0});
                         });
                       }};
  commands["bend"] = {"bend CHANNEL VALUE", "a pitch bend, VALUE 0-16383 (8192 is the centre)",
                      [](ScriptArgs& args) {
                        const std::uint8_t channel = Channel(args);
                        const auto value = static_cast<int>(args.Integer("value", 0, 16383));
                        // The 14-bit value is split into the low seven bits, then the high seven.
                        // For example, 8192 gives 00 40.
                        return PlayMessage(args, {static_cast<std::uint8_t>(0xE0 | channel),
                                                  static_cast<std::uint8_t>(value & 0x7F),
                                                  static_cast<std::uint8_t>(value >> 7)});
                      }};
  commands["sysex"] = {"sysex HEX...", "a system-exclusive message, F0 ... F7 in hexadecimal",
                       [](ScriptArgs& args) {
                         const MidiBytes bytes = args.HexBytes("bytes");
                         // The ends must be F0 and F7.
                         if (bytes.front() != 0xF0 || bytes.back() != 0xF7) {
                           args.Error("a system-exclusive message runs from F0 to F7");
                         }
                         // Every byte between the ends must be a data byte, below 80.
                         for (std::size_t i = 1; i + 1 < bytes.size(); ++i) {
                           if (bytes[i] & 0x80) args.Error("data bytes must be below 80");
                         }
                         return PlayMessage(args, bytes);
                       }};
  commands["raw"] = {"raw HEX...", "one short message given as bytes, e.g. raw 90 3C 7F",
                     [](ScriptArgs& args) {
                       const MidiBytes bytes = args.HexBytes("bytes");
                       // At most three bytes are allowed. The first must have its top bit set and
                       // must not be F0. The number of data bytes is not matched against the
                       // status.
                       if (bytes.size() > 3 || !(bytes[0] & 0x80) || bytes[0] == 0xF0) {
                         args.Error("a short message is a status byte and up to two data bytes");
                       }
                       return PlayMessage(args, bytes);
                     }};
}

}  // namespace hostsim
