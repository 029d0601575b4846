#include "drivers/CXTouchMini.h"

#include <string>

namespace {

FeedbackRecord SelectLayer(std::uint32_t program) {
  FeedbackRecord record;
  record.kind = FeedbackRecord::kProgramChange;
  record.channel = 0;
  record.number = program;
  return record;
}

CMIDIControl Cc(std::uint32_t number) {
  return CMIDIControl(CMIDIControl::kControlChange, number, 0);
}
CMIDIControl Note(std::uint32_t number) { return CMIDIControl(CMIDIControl::kNote, number, 0); }

ControlRow NoteRow(const char* label, std::uint32_t first) {
  ControlRow row{label, {}};
  for (std::uint32_t i = 0; i < 8; ++i) row.controls.push_back(Note(first + i));
  return row;
}

}  // namespace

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
        mControls[r.number] = r;
      } else if (r.kind == FeedbackRecord::kNoteOn || r.kind == FeedbackRecord::kNoteOnOrOff) {
        mNotes[r.number] = r;
      }
    }
    for (const auto& [number, record] : mControls) {
      if (number <= 8) {
        layerA.push_back(record);
      } else if (number >= 11) {
        layerB.push_back(record);
      }  // 9 and 10 are the faders, which cannot be moved
    }
    for (const auto& [number, record] : mNotes) {
      FeedbackRecord light = record;
      if (number >= 8 && number <= 23) {
        light.number = number - 8;
        layerA.push_back(light);
      } else if (number >= 32 && number <= 47) {
        light.number = number - 32;
        layerB.push_back(light);
      }
    }
  }
  const bool onLayerA = mLayerA;
  records.clear();
  if (layerB.size() == 1) {
    // Nothing to show on layer B: only go back to it when the user is there.
    records = layerA;
    if (!onLayerA) records.push_back(layerB.front());
    return;
  }
  const std::vector<FeedbackRecord>& first = onLayerA ? layerB : layerA;
  const std::vector<FeedbackRecord>& last = onLayerA ? layerA : layerB;
  records.insert(records.end(), first.begin(), first.end());
  records.insert(records.end(), last.begin(), last.end());
}

void CXTouchMini::BuildLayout(std::vector<ControlGroup>* layout) {
  if (!layout) return;
  ControlGroup knobs;
  knobs.title = "Knobs and Fader";
  knobs.columns = {"LAYER A", "LAYER B"};
  for (std::uint32_t i = 1; i <= 8; ++i) {
    knobs.rows.push_back({"Encoder " + std::to_string(i), {Cc(i), Cc(10 + i)}});
  }
  knobs.rows.push_back({"Fader", {Cc(9), Cc(10)}});
  layout->push_back(knobs);

  // Row A is the encoders' presses, rows B and C the two rows of buttons.
  ControlGroup buttons;
  buttons.title = "Buttons";
  buttons.sharedKeys = true;
  buttons.columns = {"1", "2", "3", "4", "5", "6", "7", "8"};
  buttons.rows = {NoteRow("LAYER A row A", 0),  NoteRow("LAYER A row B", 8),
                  NoteRow("LAYER A row C", 16), NoteRow("LAYER B row A", 24),
                  NoteRow("LAYER B row B", 32), NoteRow("LAYER B row C", 40)};
  layout->push_back(buttons);
}
