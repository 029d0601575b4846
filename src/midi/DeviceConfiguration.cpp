/*
 * Holds the fixed data for each controller model, keyed by a type letter: which controls light up,
 * which are buttons, encoders, touch sensors or display labels, and a set of behaviour switches.
 * It also holds the panel layouts that five of those models show on the reference page. Table rows
 * are written with the Entry builder, whose number lists Numbers expands from Span ranges. The
 * finished map is built once, on the first lookup, and never changes, so FindDeviceConfiguration
 * can hand out pointers into it. Layouts are rebuilt by their builder on each BuiltInLayout call,
 * and a type with no builder gets an empty list.
 */
#include "midi/DeviceConfiguration.h"

#include <initializer_list>
#include <map>
#include <utility>

#include "midi/CMIDIControl.h"
#include "midi/LayoutCells.h"

namespace {

// --- Number lists -------------------------------------------------------------------------------

// One number or an inclusive range of numbers.
struct Span {
  // Implicit, so that lists read like the numbers they hold: {{0, 23}, 33, 34}.
  constexpr Span(int number)
      : first(number), last(number) {}  // NOLINT(google-explicit-constructor)
  // Inclusive at both ends: {16, 23} stands for the eight numbers 16 to 23.
  constexpr Span(int from, int to) : first(from), last(to) {}
  int first;
  int last;
};
using Spans = std::initializer_list<Span>;

// Expands the spans in the order given and keeps any repeats: {{16, 23}, 60} gives 16, 17, ...,
// 23, 60, nine bytes in all. A span whose first is above its last adds nothing, and each number is
// narrowed to a byte, so only 0-255 come through unchanged.
std::vector<std::uint8_t> Numbers(Spans spans) {
  std::vector<std::uint8_t> numbers;
  for (const Span& span : spans) {
    for (int n = span.first; n <= span.last; ++n) numbers.push_back(static_cast<std::uint8_t>(n));
  }
  return numbers;
}

// One bit per boolean switch of DeviceConfiguration. The Entry constructor turns each bit into its
// own field, so a new switch needs both a bit here and a line there.
enum Flag : unsigned {
  kLightsByControlChange = 1u << 0,
  kReleaseMessages = 1u << 1,
  kValueFeedback = 1u << 2,
  kThrottled = 1u << 3,
  kGeneric = 1u << 4,
  kBinaryNoteFeedback = 1u << 5,
  kEchoesOwnFeedback = 1u << 6,
  kPressOnAnyValue = 1u << 7,
  kReportedAfterData = 1u << 8,
  kXTouchFaderCurve = 1u << 9,
  kProtocolSwitchable = 1u << 10,
  kLightsOnlyFromHost = 1u << 11,
};

// Builds one row of the table below.
class Entry {
 public:
  // Every flag missing from `flags` leaves its field false. Fields set neither here nor by the
  // setters below keep whatever a fresh DeviceConfiguration holds.
  Entry(const char* referencePage, unsigned flags) {
    mConfig.referencePage = referencePage;
    mConfig.ledByControlChange = (flags & kLightsByControlChange) != 0;
    mConfig.releaseMessages = (flags & kReleaseMessages) != 0;
    mConfig.valueFeedback = (flags & kValueFeedback) != 0;
    mConfig.throttleFeedback = (flags & kThrottled) != 0;
    mConfig.generic = (flags & kGeneric) != 0;
    mConfig.binaryNoteFeedback = (flags & kBinaryNoteFeedback) != 0;
    mConfig.echoesOwnFeedback = (flags & kEchoesOwnFeedback) != 0;
    mConfig.pressOnAnyValue = (flags & kPressOnAnyValue) != 0;
    mConfig.reportedAfterData = (flags & kReportedAfterData) != 0;
    mConfig.xtouchFaderCurve = (flags & kXTouchFaderCurve) != 0;
    mConfig.protocolSwitchable = (flags & kProtocolSwitchable) != 0;
    mConfig.lightsOnlyFromHost = (flags & kLightsOnlyFromHost) != 0;
  }
  // Control-change feedback always on that channel (0-15).
  Entry& ControlFeedbackChannel(int channel) {
    mConfig.controlFeedbackChannel = channel;
    return *this;
  }
  Entry& Leds(Spans spans) { return Set(mConfig.ledControls, spans); }
  Entry& Buttons(Spans spans) { return Set(mConfig.buttonControls, spans); }
  Entry& Deltas(Spans spans) { return Set(mConfig.deltaControls, spans); }
  // TouchNotes and TouchControlChanges fill the same list. Whichever is called last decides both
  // the numbers and whether they are read as notes or as control changes.
  Entry& TouchNotes(Spans spans) {
    mConfig.touchControlsAreNotes = true;
    return Set(mConfig.touchControls, spans);
  }
  Entry& TouchControlChanges(Spans spans) {
    mConfig.touchControlsAreNotes = false;
    return Set(mConfig.touchControls, spans);
  }
  Entry& Labels(Spans spans) { return Set(mConfig.labelControls, spans); }
  // Lets an Entry stand wherever a DeviceConfiguration is expected, as in the map below, by
  // copying the finished configuration.
  operator DeviceConfiguration() const { return mConfig; }  // NOLINT(google-explicit-constructor)

 private:
  // Replaces the list rather than adding to it: calling Leds twice keeps only the second set.
  Entry& Set(std::vector<std::uint8_t>& list, Spans spans) {
    list = Numbers(spans);
    return *this;
  }
  DeviceConfiguration mConfig;
};

const std::map<char, DeviceConfiguration>& ConfigurationTable() {
  // The immediately called lambda runs only on the first call. The language makes that
  // initialisation happen once, even when several threads reach it together.
  static const std::map<char, DeviceConfiguration> table = [] {
    // Most models light their buttons with notes and send a message on release.
    constexpr unsigned kNotesRelease = kReleaseMessages;
    constexpr unsigned kNotesReleaseValues = kReleaseMessages | kValueFeedback;
    // The Mackie-protocol models share their encoders (V-Pots and the jog wheel), their fader
    // touch notes and their display strips (V-Pot row above, fader row below).
    const Spans kMackieDeltas = {{16, 23}, 60};
    // One span of nine notes, 104 to 112. The extenders below use 104 to 111, eight notes, as they
    // have no master fader.
    const Spans kMackieTouch = {{104, 112}};
    // Sixteen display controls, with the V-Pot row's numbers listed before the fader row's.
    const Spans kMackieLabels = {{16, 23}, {0, 7}};
    // The B-Control models: lights by control change, no release messages, buttons that may
    // send 0 when pressed, and a first port that answers for a unit that may not be there.
    constexpr unsigned kBControl =
        kLightsByControlChange | kValueFeedback | kPressOnAnyValue | kReportedAfterData;
    // The extenders have no jog wheel, no master fader and no transport section.
    const auto extender = [&](const char* referencePage, unsigned flags) {
      // Each extender gets notes with release messages, value feedback and host-only lights, plus
      // `flags`: 'R' adds the X-Touch fader curve and 'Q' adds nothing. Its encoder list is 16-23
      // without the jog wheel's 60, and its touch list has eight notes.
      return Entry(referencePage, kNotesReleaseValues | kLightsOnlyFromHost | flags)
          .Leds({{0, 31}})
          .Deltas({{16, 23}})
          .TouchNotes({{104, 111}})
          .Labels(kMackieLabels);
    };
    // Both 'X' and 'Y' receive a copy of this one entry, the only one marked generic. It sets no
    // number lists at all.
    const Entry generic("generic.html", kNotesReleaseValues | kGeneric | kProtocolSwitchable);

    // Letters without a row here, such as 'A', 'C' and 'O', make FindDeviceConfiguration return
    // null. 'I' sets only flags and leaves every list as a fresh Entry has it.
    return std::map<char, DeviceConfiguration>{
        {'B', Entry("midimix.html", kNotesRelease)
                  .Leds({1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16, 18, 19, 21, 22, 24, 25, 26, 27})},
        {'D', Entry("korgnano2.html", kLightsByControlChange | kReleaseMessages)
                  .Leds({{32, 39}, {41, 46}, {58, 62}, {64, 71}, {48, 55}})
                  .Buttons({{32, 39}, {41, 46}, {58, 62}, {64, 71}, {48, 55}})},
        // clang-format off
        {'E', Entry("icontrolspro.html", kNotesReleaseValues | kProtocolSwitchable)
                  .ControlFeedbackChannel(15)
                  .Leds({{0, 23}, 33, 34, 36, 46, 47, 48, 49, 50, 51, 51, 52, 53, 54, 55, 56, 57,
                         74, 75, 78, 86, 91, 92, 93, 94, 95, 96, 96, 97, 98, 99})
                  .Deltas(kMackieDeltas)
                  .TouchNotes(kMackieTouch)},
        // clang-format on
        {'F',
         Entry("xtouchmini.html", kNotesReleaseValues | kBinaryNoteFeedback | kEchoesOwnFeedback)
             .ControlFeedbackChannel(10)
             .Leds({{8, 23}, {32, 47}})},
        {'G',
         Entry("bcf2000.html", kBControl).Leds({{65, 80}, {89, 92}}).Buttons({{33, 80}, {89, 92}})},
        {'H', Entry("bcr2000.html", kBControl)
                  .Leds({{65, 80}, {105, 108}})
                  .Buttons({{33, 80}, {105, 108}})},
        {'I', Entry("midiFighter.html", kNotesReleaseValues)},
        {'J', Entry("launchpadmini.html", kNotesRelease).Buttons({{104, 111}})},
        {'K', Entry("xtouchcompact.html", kNotesReleaseValues | kProtocolSwitchable)
                  .Leds({{16, 54}})
                  .Buttons({{101, 109}})
                  .TouchControlChanges({{101, 109}})},
        {'L', Entry("beatstep.html", kNotesReleaseValues).Leds({{1, 16}}).Deltas({{0, 16}})},
        {'M',
         Entry("platformm.html", kNotesReleaseValues | kProtocolSwitchable | kLightsOnlyFromHost)
             .Leds({{0, 31}, 46, 47, 48, 49, 91, 92, 93, 94, 95, 86, 74, 75, 78})
             .Deltas(kMackieDeltas)
             .TouchNotes(kMackieTouch)},
        {'N', Entry("xtouch.html", kNotesReleaseValues | kXTouchFaderCurve | kLightsOnlyFromHost)
                  .Leds({{0, 31}, {40, 101}})
                  .Deltas(kMackieDeltas)
                  .TouchNotes(kMackieTouch)
                  .Labels(kMackieLabels)},
        {'P', Entry("mcupro.html", kNotesReleaseValues | kThrottled | kLightsOnlyFromHost)
                  .Leds({{0, 31}, {40, 45}, 50, 51, {74, 95}, 101})
                  .Deltas(kMackieDeltas)
                  .TouchNotes(kMackieTouch)
                  .Labels(kMackieLabels)},
        {'Q', extender("mcuproxt.html", 0)},
        {'R', extender("xtouch-ext.html", kXTouchFaderCurve)},
        {'X', generic},
        {'Y', generic},
    };
  }();
  return table;
}

// --- Layouts ------------------------------------------------------------------------------------

using namespace layout;  // the layouts below read as the panels they describe

// In the Knobs and Faders block, only row F fills the ninth column; rows A to C end in Gap()
// there. The two Buttons blocks reuse one title but carry different header lists.
std::vector<ControlGroup> MidiMixLayout() {
  return {
      Group("Knobs and Faders", kOwnFunctions, Numbered(1, 9),
            {Row("A", {CC(16), CC(20), CC(24), CC(28), CC(46), CC(50), CC(54), CC(58), Gap()}),
             Row("B", {CC(17), CC(21), CC(25), CC(29), CC(47), CC(51), CC(55), CC(59), Gap()}),
             Row("C", {CC(18), CC(22), CC(26), CC(30), CC(48), CC(52), CC(56), CC(60), Gap()}),
             Row("F", {CC(19), CC(23), CC(27), CC(31), CC(49), CC(53), CC(57), CC(61), CC(62)})}),
      Group("Buttons", kSharedKeys, Numbered(1, 8),
            {Row("E REC", {N(3), N(6), N(9), N(12), N(15), N(18), N(21), N(24)}),
             Row("D MUTE", {N(1), N(4), N(7), N(10), N(13), N(16), N(19), N(22)})}),
      Group("Buttons", kSharedKeys, {"BANK LEFT", "BANK RIGHT", "SOLO"},
            {Row("", {N(25), N(26), N(27)})}),
  };
}

// The nine headers pair each strip with its second bank and end with MAIN. Each row is laid out
// against them, and a row with nothing under MAIN ends in Gap().
std::vector<ControlGroup> XTouchCompactLayout() {
  const std::vector<std::string> headers = {"1 / 9",  "2 / 10", "3 / 11", "4 / 12", "5 / 13",
                                            "6 / 14", "7 / 15", "8 / 16", "MAIN"};
  return {
      Group("Encoders and Faders", kOwnFunctions, headers,
            {Row("A Encoders 1-8", {CC(10, 17), Gap()}),
             Row("A Encoders 9-16", {CC(18, 25), Gap()}), Row("E Faders", {CC(1, 8), CC(9)})}),
      Group(
          "Buttons", kSharedKeys, headers,
          {Row("A Encoders 1-8", {N(0, 7), Gap()}), Row("A Encoders 9-16", {N(8, 15), Gap()}),
           Row("B", {N(16, 23), Gap()}), Row("C", {N(24, 31), Gap()}), Row("D", {N(32, 39), Gap()}),
           Row("F", {N(40, 47), N(48)}), Row("G", {N(49, 54), Gap(3)})}),
  };
}

// The strip blocks put the main strip under the extra "M" header, or Gap() where a row has no main
// cell. The remaining buttons are split into two rows of six, each under its own header list.
std::vector<ControlGroup> IControlsProLayout() {
  return {
      Group("Knobs and Faders", kOwnFunctions, Numbered(1, 8, {"M"}),
            {Row("Encoders", {CC(12, 19), Gap()}), Row("Faders", {PB(0, 8)})}),
      Group("Channelstrip Buttons", kSharedKeys, Numbered(1, 8, {"M"}),
            {Row("SELECT", {N(24, 31), Gap()}), Row("MUTE", {N(16, 23), N(74)}),
             Row("SOLO", {N(8, 15), N(75)}), Row("REC", {N(0, 7), Gap()})}),
      Group("Buttons", kSharedKeys, {"c", "d", "e", "f", "g", "h"},
            {Row("", {N(48), N(49), N(46), N(47), N(91), N(92)})}),
      Group("Buttons", kSharedKeys, {"i", "j", "k", "l", "<-o", "o->"},
            {Row("", {N(93), N(94), N(86), N(95), N(96), N(97)})}),
  };
}

std::vector<ControlGroup> PlatformMLayout() {
  return {
      Group("Encoders and Faders", kOwnFunctions, Numbered(1, 8, {"M"}),
            {Row("Encoder", {CC(16, 23), Gap()}), Row("Fader", {PB(0, 7), PB(8)})}),
      Group("Channelstrip Buttons", kSharedKeys, Numbered(1, 8, {"M"}),
            {Row("\u2022", {N(0, 7), Gap()}), Row("Solo", {N(8, 15), N(75)}),
             Row("Mute", {N(16, 23), N(74)}), Row("Sel", {N(24, 31), N(78)}),
             Row("Encoder Press", {N(32, 39), Gap()})}),
      Group("Buttons", kSharedKeys,
            {"|<", ">|", "<<8", "8>>", "<<", ">>", ">", "\u25A1", "\u25CF", "\u21A9\uFE0E"},
            {Row("", {N(48), N(49), N(46), N(47), N(91), N(92), N(94), N(93), N(95), N(86)})}),
      Group("Jog", kSharedKeys, {"<- Jog ", "Jog ->"},
            {Row("Zoom \u21C4", {N(98), N(99)}), Row("Zoom \u21C5", {N(96), N(97)}),
             Row("Zoom OFF", {CC(60), CC(60)})}),
  };
}

// One untitled block: a top row, then eight lettered rows A to H. Each lettered row starts sixteen
// numbers above the one before it (0, 16, ..., 112).
std::vector<ControlGroup> LaunchpadMiniLayout() {
  return {
      Group("", kSharedKeys, Numbered(1, 8, {""}),
            {Row("", {CC(104, 111), Gap()}), Row("A", {N(0, 8)}), Row("B", {N(16, 24)}),
             Row("C", {N(32, 40)}), Row("D", {N(48, 56)}), Row("E", {N(64, 72)}),
             Row("F", {N(80, 88)}), Row("G", {N(96, 104)}), Row("H", {N(112, 120)})}),
  };
}

using LayoutBuilder = std::vector<ControlGroup> (*)();

// Only these five type letters have a built-in layout, and each of them also has a row in the
// configuration table.
constexpr std::pair<char, LayoutBuilder> kBuiltInLayouts[] = {
    {'B', MidiMixLayout},       {'E', IControlsProLayout}, {'J', LaunchpadMiniLayout},
    {'K', XTouchCompactLayout}, {'M', PlatformMLayout},
};

// Searches the table above in order and returns null when the letter has no layout.
LayoutBuilder FindLayoutBuilder(char type) {
  for (const auto& [letter, builder] : kBuiltInLayouts) {
    if (letter == type) return builder;
  }
  return nullptr;
}

}  // namespace

// Returns null for a letter with no row. Otherwise it returns a pointer into the static map, which
// stays valid because the map is never changed after it is built.
const DeviceConfiguration* FindDeviceConfiguration(char type) {
  const auto& table = ConfigurationTable();
  const auto entry = table.find(type);
  return entry == table.end() ? nullptr : &entry->second;
}

bool HasBuiltInLayout(char type) { return FindLayoutBuilder(type) != nullptr; }

// Calls the builder anew on every call, so each caller gets its own groups. An unknown type gives
// an empty list, the same case in which HasBuiltInLayout is false.
std::vector<ControlGroup> BuiltInLayout(char type) {
  const LayoutBuilder builder = FindLayoutBuilder(type);
  return builder ? builder() : std::vector<ControlGroup>{};
}
