// Text read back from the editor with odd content: every host string the plug-in reads (time
// display, channel, component and parameter names, command ids and names, Lumetri parameter ids)
// holds the input, as UTF-16 the way a careless host turns it into bytes (unpaired surrogates kept
// as three-byte sequences) or as raw bytes, with or without a terminator within the buffer. The
// host keeps to the buffer size it is given: a host that writes past it is beyond help, but odd
// content is fair. The host simulator's editor serves everything else and checks every call.
// Whatever the plug-in makes of the text and passes on (to the displays, to the display program,
// back to the editor) must be valid UTF-8.
//
// Input: one flag byte (bit 0: the rest is raw bytes rather than UTF-16 units; bit 1: no
// terminator; bit 2: the content repeated until it fills any buffer), then the content. With
// TROVIA_FUZZ_TRACE set, a failure lists every host call of the run, not only the faulty.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzChecks.h"
#include "FuzzClock.h"
#include "SimulatedEditor.h"
#include "Transcript.h"
#include "WellFormedUtf8.h"
#include "host/MidiControlSurface.h"
#include "ipc/ZVIPC.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "mapping/ZVModifiers.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"

namespace {

using fuzzchecks::Check;
using fuzzchecks::Escaped;

void CheckText(const std::string& text, const char* where) {
  Check(hostsim::IsWellFormedUtf8(text), where, Escaped(text));
}

// --- The host: the simulated editor, with the string contents replaced ------------------------

struct OddText {
  std::string bytes;
  bool terminated = true;
};

hostsim::SimulatedEditor* gEditor = nullptr;
const StringSuite* gEditorStrings = nullptr;
OddText gOdd;

// UTF-16 units as bytes the way a converter that does not look at surrogates writes them.
std::string LaxUtf8(const std::u16string& units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

TroviaStatus OddDispose(HostString* string) { return gEditorStrings->Dispose(string); }

TroviaStatus OddMake(const char* text, HostString* out) {
  return gEditorStrings->MakeFromUTF8(text, out);
}

// The editor checks the handle; the plug-in then gets the odd content instead of the editor's.
TroviaStatus OddCopy(const HostString* string, char* buffer, std::uint32_t* inOutSize) {
  char scratch[16];
  std::uint32_t scratchSize = sizeof scratch;
  const TroviaStatus status = gEditorStrings->CopyToUTF8(string, scratch, &scratchSize);
  if (status != 0) return status;
  Check(buffer != nullptr && inOutSize != nullptr && *inOutSize > 0,
        "the plug-in gives a buffer to copy a host string into");
  const std::size_t room = *inOutSize;
  const std::size_t length = std::min(gOdd.bytes.size(), room);
  std::memcpy(buffer, gOdd.bytes.data(), length);
  std::size_t written = length;
  if (gOdd.terminated && length < room) buffer[written++] = '\0';
  *inOutSize = static_cast<std::uint32_t>(written);
  return 0;
}

const StringSuite kOddStrings = {&OddDispose, &OddMake, &OddCopy};

TroviaStatus AcquireSuite(const char* name, std::int32_t version, const void** outSuite) {
  const TroviaStatus status = gEditor->Basic()->AcquireSuite(name, version, outSuite);
  if (status == 0 && name && std::strcmp(name, "ADOBESDK StringSuite") == 0) {
    gEditorStrings = static_cast<const StringSuite*>(*outSuite);
    *outSuite = &kOddStrings;
  }
  return status;
}

TroviaStatus ReleaseSuite(const char* name, std::int32_t version) {
  return gEditor->Basic()->ReleaseSuite(name, version);
}

const BasicSuite kBasic = {&AcquireSuite, &ReleaseSuite};

// --- Where the text goes -------------------------------------------------------------------

class CheckingHandler : public CMIDIDeviceHandler {
 public:
  using CMIDIDeviceHandler::CMIDIDeviceHandler;
  void Initialize() override {}
  void OnSysEx(const std::uint8_t*, std::uint16_t) override {}
  void ShowMessage(const std::string& text) override { CheckText(text, "a display message"); }
  void SetStripText(std::uint8_t, const std::string& text) override {
    CheckText(text, "a display strip text");
  }
  void ShowValue(std::uint8_t, const std::string& text) override {
    CheckText(text, "a shown value");
  }
  void SetTimeDisplay(const char* characters) override {
    CheckText(characters, "a time display text");
  }
};

class CheckingPipe : public ZVIPC {
 public:
  void Connect() override {}
  void Disconnect() override {}
  void Wait(unsigned) override {}
  void Write(const void* data, std::size_t length) override {
    CheckText(std::string(static_cast<const char*>(data), length), "a line to the display program");
  }
};

// Bindings whose labels and info texts carry channel, component and parameter names.
constexpr char kMapping[] =
    "L0\n"
    "C 1 chfader 1\n"
    "C 2 chfader 2\n"
    "C 3 chfader 0\n"
    "C 4 chencoder 1\n"
    "C 5 chencoder 2\n"
    "C 6 chpan 3\n"
    "P 0 chfader 4\n"
    "K 7 chstate 1 Select\n"
    "K 8 command global cmd.file.save\n"
    "C 9 lumetri Lumetri.Basic.Exposure\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzzchecks::RestartedClock();
  ZVModifiers::Instance().Clear();
  const std::uint8_t flags = data[0];
  const std::string payload(reinterpret_cast<const char*>(data + 1), size - 1);
  if (flags & 1) {
    gOdd.bytes = payload;
  } else {
    std::u16string units(payload.size() / 2, u'\0');
    std::memcpy(units.data(), payload.data(), units.size() * 2);
    gOdd.bytes = LaxUtf8(units);
  }
  gOdd.terminated = (flags & 2) == 0;
  if ((flags & 4) && !gOdd.bytes.empty()) {
    while (gOdd.bytes.size() < 1100) gOdd.bytes += gOdd.bytes;
  }

  hostsim::Transcript transcript;
  hostsim::SimulatedEditor editor(transcript);
  // Formatting every call costs most of a run: only faulty calls are kept, unless the input is
  // being looked into.
  editor.SetRecording(std::getenv("TROVIA_FUZZ_TRACE") != nullptr);
  gEditor = &editor;
  {
    CMIDIDevice device;
    device.mName = "Fuzz";
    device.mType = 'N';  // an X-Touch: display strips with labels, a time display
    device.SetId('N');
    device.ConfigureDevice();
    device.SetHandler(std::make_unique<CheckingHandler>(&device));

    auto surface = std::make_unique<ZelvaneMidi::MidiControlSurface>(2, &kBasic);
    surface->Connect(editor.HostReference());  // reads the command list
    for (const auto& [id, name] : surface->Commands()) {
      CheckText(id, "a command id");
      CheckText(name, "a command name");
    }
    surface->SetChannelCount(5);
    surface->UsePipe(std::make_unique<CheckingPipe>());
    surface->UseProcessor(std::make_unique<CMIDIProcessorPremiere>(surface.get()));
    surface->Processor()->infoClient = true;
    CMIDI2FunctionMapper& mapper = *surface->Processor()->GetMapper(&device);
    std::istringstream lines(kMapping);
    mapper.ReadMapping(lines);

    HostString time{};
    editor.MakeString("00:00:00:00", time);
    CheckText(surface->HostStringToText(time), "a host string as text");
    surface->SetTimeDisplay(2, &time);
    surface->LumetriParameterChanged(&time, 0.5f);
    editor.DisposeString(time);
    CheckText(surface->GetTimeDisplay(), "the time display text");

    for (const bool components : {false, true}) {
      if (components) {
        surface->EnterComponentMode();
      } else {
        surface->LeaveComponentMode();
      }
      for (std::uint32_t strip = 0; strip <= 4; ++strip) {
        for (const std::uint32_t length : {6u, 10u, 100u}) {
          CheckText(surface->GetChannelName(strip, length, components), "a channel name");
        }
      }
      mapper.UpdateDisplayLabels();
      mapper.SendLayerInfo();
      surface->Processor()->OnControlChange(&device, 0, 1, 100);
      surface->Processor()->OnControlDelta(&device, 0, 5, 1);
      surface->Processor()->OnNoteOn(&device, 0, 7, 127);
      surface->Processor()->OnNoteOff(&device, 0, 7, 0);
    }
    surface->Processor()->OnNoteOn(&device, 0, 8, 127);
    surface.reset();
  }
  gEditor = nullptr;
  gEditorStrings = nullptr;
  ZVModifiers::Instance().Clear();

  if (editor.Errors() != 0) {
    std::string lines;
    for (const std::string& line : transcript.Lines()) lines += line + "\n";
    fuzzchecks::Fail("every host call is a valid one", lines);
  }
  return 0;
}
