/*
 * Sends the start-up bytes and, on each feedback pass, rewrites both controller layers from the
 * last record kept for every control and note. PrepareFeedback merges the new records into
 * mControls and mNotes under mLock. It then splits them into a layer A list and a layer B list,
 * each headed by the program change that selects its layer. The list for the layer the user last
 * touched, as tracked through mLayerA by the input calls, is sent last.
 */
#include "drivers/CXTouchMini.h"

#include <string>
#include <utility>

#include "midi/LayoutCells.h"

namespace {

FeedbackRecord SelectLayer(std::uint32_t program) {
  FeedbackRecord record;
  record.kind = FeedbackRecord::kProgramChange;
  record.channel = 0;
  record.number = program;
  return record;
}

}  // namespace

// Layer B is written first (program 1, rings on CC 11-18), then layer A (program 0, rings on CC
// 1-8), so the controller ends on layer A. Rings are sent 0x40 = 64 on channel 11.
std::vector<std::uint8_t> CXTouchMini::StartupMessage() {
  std::vector<std::uint8_t> bytes = {0xB0, 0x7F, 0x00, 0xC0, 0x01};
  auto centreRings = [&bytes](std::uint8_t first, std::uint8_t last) {
    for (std::uint8_t c = first; c <= last; ++c) bytes.insert(bytes.end(), {0xBA, c, 0x40});
  };
  auto lightsOff = [&bytes] {
    for (std::uint8_t n = 0; n <= 15; ++n) bytes.insert(bytes.end(), {0x90, n, 0x00});
  };
  centreRings(11, 18);
  lightsOff();
  bytes.insert(bytes.end(), {0xC0, 0x00});
  centreRings(1, 8);
  lightsOff();
  return bytes;
}

void CXTouchMini::Initialize() {
  const std::vector<std::uint8_t> bytes = StartupMessage();
  SendBytes(bytes.data(), static_cast<std::uint16_t>(bytes.size()));
}

void CXTouchMini::PrepareFeedback(std::vector<FeedbackRecord>& records) {
  std::vector<FeedbackRecord> layerA{SelectLayer(0)};
  std::vector<FeedbackRecord> layerB{SelectLayer(1)};
  {
    std::lock_guard<std::mutex> lock(mLock);
    for (const FeedbackRecord& r : records) {
      if (r.kind == FeedbackRecord::kControlChange) {
        // Records are keyed by number alone, so a later record for the same number replaces the
        // earlier one.
        mControls[r.number] = r;
      } else if (r.kind == FeedbackRecord::kNoteOn || r.kind == FeedbackRecord::kNoteOnOrOff) {
        mNotes[r.number] = r;
      }
    }
    for (const auto& [number, record] : mControls) {
      // CC 0 also falls to layer A.
      if (number <= 8) {
        layerA.push_back(record);
      } else if (number >= 11) {
        layerB.push_back(record);
      }  // 9 and 10 are the faders, which cannot be moved
    }
    for (const auto& [number, record] : mNotes) {
      FeedbackRecord light = record;
      // Only button notes get lights. For example, note 35 goes out as note 3 after layer B's
      // program change, while press notes 0-7 and 24-31 are dropped.
      if (number >= 8 && number <= 23) {
        light.number = number - 8;
        layerA.push_back(light);
      } else if (number >= 32 && number <= 47) {
        light.number = number - 32;
        layerB.push_back(light);
      }
    }
  }
  // Reading mLayerA once keeps both decisions below consistent even if input changes it meanwhile.
  const bool onLayerA = mLayerA;
  records.clear();
  // A size of 1 means the list holds only its program change.
  if (layerB.size() == 1) {
    // Nothing to show on layer B: only go back to it when the user is there.
    records = layerA;
    if (!onLayerA) records.push_back(layerB.front());
    return;
  }
  // For example, with the user on layer A, layer B's list goes first and layer A's last, so the
  // controller stays where the user is.
  const std::vector<FeedbackRecord>& first = onLayerA ? layerB : layerA;
  const std::vector<FeedbackRecord>& last = onLayerA ? layerA : layerB;
  records.insert(records.end(), first.begin(), first.end());
  records.insert(records.end(), last.begin(), last.end());
}

void CXTouchMini::BuildLayout(std::vector<ControlGroup>* layout) {
  using namespace ::layout;  // the layout below reads as the panel it describes
  if (!layout) return;
  std::vector<ControlRow> knobs;
  for (int i = 1; i <= 8; ++i)
    knobs.push_back(Row("Encoder " + std::to_string(i), {CC(i), CC(10 + i)}));
  knobs.push_back(Row("Fader", {CC(9), CC(10)}));
  layout->push_back(
      Group("Knobs and Fader", kOwnFunctions, {"LAYER A", "LAYER B"}, std::move(knobs)));
  // Row A is the encoders' presses, rows B and C the two rows of buttons.
  layout->push_back(Group("Buttons", kSharedKeys, Numbered(1, 8),
                          {Row("LAYER A row A", {N(0, 7)}), Row("LAYER A row B", {N(8, 15)}),
                           Row("LAYER A row C", {N(16, 23)}), Row("LAYER B row A", {N(24, 31)}),
                           Row("LAYER B row B", {N(32, 39)}), Row("LAYER B row C", {N(40, 47)})}));
}
