// The two function catalogues from the action tables and the simulated editor's commands and
// colour parameters, and the Assign window's search filter over them.

#include <gtest/gtest.h>

#include "SetupModelFixture.h"
#include "mapping/CMIDIActionFactory.h"

namespace zv::testing {
namespace {

using hostsim::EditorCommand;
using hostsim::EditorState;
using hostsim::LumetriParameter;

// One expected entry at a given catalogue position; positions not listed are not checked.
struct Row {
  std::size_t index;
  std::int32_t kind;
  const char* displayName;
  const char* argument;
};

void ExpectRows(const ZVFunctionCatalogue::Entries& entries, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    // ASSERT here returns only from this helper, so an index past the end stops the remaining rows
    // but not the test.
    ASSERT_LT(row.index, entries.size()) << row.displayName;
    const ZVPremiereFunction& entry = entries[row.index];
    EXPECT_EQ(entry.kind, row.kind) << row.index;
    EXPECT_EQ(entry.displayName, row.displayName) << row.index;
    EXPECT_EQ(entry.argument, row.argument) << row.index;
  }
}

class CatalogueTest : public SetupModelFixture {};

TEST_F(CatalogueTest, ButtonCatalogueInOrderWithTheHostsCommands) {
  editor.WithState([](EditorState& s) {
    s.commands = {
        {"global", "File", "cmd.file.save", "Save"},
        {"timeline", "Edit", "Ripple Delete", "Ripple Delete"},  // name equals id, blanks
        {"color", "View", "cmd.view.scopes", "Scopes"},
    };
    return 0;
  });
  Start({});
  const auto catalogue = surface->Functions().ButtonFunctions();
  // Internal 15, shortcut, reset, transport 10, toggles 9, modifiers 12, states 5 + 8 x 5.
  constexpr std::size_t kCommands = 93;
  // The host's three commands follow the built-ins, in the editor's order.
  ASSERT_EQ(catalogue->size(), kCommands + 3);
  // A command row is named "name (context:id)", or "name (context)" when the id equals the name;
  // blanks in the id become '~' in the argument.
  ExpectRows(*catalogue,
             {
                 {0, kActionInternal, "No Action", "none"},
                 {14, kActionInternal, "Decrement Fader Bank", "DecrementFaderBank"},
                 {15, kActionShortcut, "Custom Keyboard Shortcut", ""},
                 {16, kActionReset, "Reset Target Control", ""},
                 {17, kActionTransport, "Rewind", "Rewind"},
                 {26, kActionTransport, "Goto Start", "GotoStart"},
                 {27, kActionToggle, "Toggle Clip Mixer", "clipMixerMode"},
                 {35, kActionToggle, "FaderMax 15dB", "Fader15dB"},
                 {36, kActionModifier, "Shift Modifier", "Shift"},
                 {47, kActionModifier, "Alt Lock", "AltLock"},
                 {48, kActionChannelState, "Record Master Channel", "0 Record"},
                 {52, kActionChannelState, "Automation Master Channel", "0 Automation"},
                 {53, kActionChannelState, "Record Channel 1", "1 Record"},
                 {55, kActionChannelState, "Mute Channel 1", "1 Mute"},
                 {58, kActionChannelState, "Record Channel 2", "2 Record"},
                 {92, kActionChannelState, "Automation Channel 8", "8 Automation"},
                 {93, kActionCommand, "Save (global:cmd.file.save)", "global cmd.file.save"},
                 {94, kActionCommand, "Ripple Delete (timeline)", "timeline Ripple~Delete"},
                 {95, kActionCommand, "Scopes (color:cmd.view.scopes)", "color cmd.view.scopes"},
             });
  // Every entry's search key is its display name lowered, which the filter matches against.
  for (const auto& entry : *catalogue) {
    EXPECT_EQ(entry.searchKey, ZVPremiereFunction::Lowered(entry.displayName));
  }

  // Built once: a reconnect with other commands leaves it as it was.
  editor.WithState([](EditorState& s) {
    s.commands.push_back({"global", "File", "cmd.file.open", "Open"});
    return 0;
  });
  surface->Connect(editor.HostReference());
  // The pointer compares equal, so the catalogue object is shared, not rebuilt, and the new
  // command is not in it.
  EXPECT_EQ(surface->Functions().ButtonFunctions(), catalogue);
  // The facade keeps every command with its context, and the id-to-name map its users know.
  const auto commands = surface->HostCommands();
  // Unlike the catalogue, the facade sees the added command, so there are four.
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[1].context, "timeline");
  EXPECT_EQ(commands[1].id, "Ripple Delete");
  EXPECT_EQ(surface->CommandName("cmd.view.scopes"), "Scopes");
}

TEST_F(CatalogueTest, ControlCatalogueInOrderAndBuiltAnewEachTime) {
  editor.WithState([](EditorState& s) {
    // Keeping the first two parameters leaves Temperature and Tint ahead of the added one, which
    // has an empty name.
    s.lumetri.resize(2);  // Temperature and Tint
    s.lumetri.push_back({"Lumetri.Curves.Hue", "", -1.0f, 1.0f, 0.0f, 0.0f});
    return 0;
  });
  Start({});
  const auto first = surface->Functions().ControlFunctions();
  // No Action, 5 transport controls, 8 channels times fader, encoder and pan, master level and
  // pan, then the three parameters: 35 rows.
  ASSERT_EQ(first->size(), 1 + 5 + 24 + 2 + 3u);
  ExpectRows(*first, {
                         {0, kActionInternal, "No Action", "none"},
                         {1, kActionTransport, "Shuttle", "Shuttle"},
                         {2, kActionTransport, "Jog", "Jog"},
                         {5, kActionTransport, "Scrub Reversed", "Burcs"},
                         {6, kActionChannelFader, "Level Channel 1", "1"},
                         {7, kActionChannelEncoder, "Encoder Channel 1", "1"},
                         {8, kActionChannelPan, "Pan Channel 1", "1"},
                         {29, kActionChannelPan, "Pan Channel 8", "8"},
                         {30, kActionChannelFader, "Master Level", "0"},
                         {31, kActionChannelPan, "Master Pan", "0"},
                         {32, kActionLumetri, "Temperature", "Lumetri.Basic.Temperature"},
                         {33, kActionLumetri, "Tint", "Lumetri.Basic.Tint"},
                         // No name from the host: the id stands in.
                         {34, kActionLumetri, "Lumetri.Curves.Hue", "Lumetri.Curves.Hue"},
                     });

  editor.WithState([](EditorState& s) {
    s.lumetri.pop_back();
    return 0;
  });
  // Called again, the catalogue reflects the removed parameter: 34 rows ending with Tint.
  const auto second = surface->Functions().ControlFunctions();
  EXPECT_EQ(second->size(), first->size() - 1);
  EXPECT_EQ(second->back().displayName, "Tint");
}

TEST_F(CatalogueTest, FilterKeepsCatalogueOrderAndIgnoresCase) {
  Start({});
  controller->ListFunctions();  // the control catalogue: no message is selected
  struct Case {
    const char* text;
    std::vector<std::string> shown;  // empty: check only the count
    std::size_t count;
  };
  // The empty filter shows the whole control catalogue: 1 + 5 + 24 + 2 plus the editor's default 9
  // parameters, 41 rows; "scrub" keeps catalogue order.
  const Case cases[] = {
      {"MASTER", {"Master Level", "Master Pan"}, 2},
      {"level channel 1", {"Level Channel 1"}, 1},
      {"scrub", {"Scrub", "Scrub Reversed"}, 2},
      {"nothing like it", {}, 0},
      {"", {}, 1 + 5 + 24 + 2 + 9},
  };
  for (const Case& c : cases) {
    controller->SetFilterText(c.text);
    // The filter is stored lowered, so matching is case-insensitive on both sides.
    EXPECT_EQ(controller->filterText, ZVPremiereFunction::Lowered(c.text));
    std::vector<std::string> shown;
    for (const auto* entry : controller->shownFunctions) shown.push_back(entry->displayName);
    EXPECT_EQ(shown.size(), c.count) << c.text;
    if (!c.shown.empty()) {
      EXPECT_EQ(shown, c.shown) << c.text;
    }
  }

  // A search text is kept to 1023 bytes, never cut inside a character.
  controller->SetFilterText(std::string(1022, 'a') + "\xC3\xA9" + "z");
  EXPECT_EQ(controller->filterText, std::string(1022, 'a'));
  // No function name contains 1022 'a's, so nothing is shown.
  EXPECT_TRUE(controller->shownFunctions.empty());
}

}  // namespace
}  // namespace zv::testing
