#include "host/MidiControlSurface.h"

#include "ipc/ZVIPC.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "support/Clock.h"
#include "support/Log.h"

namespace ZelvaneMidi {
namespace {

// Time texts longer than 8 characters show '.' between their fields: 01:02:03:04 → 01.02.03.04.
void DotTimeText(std::string& text) {
  if (text.size() > 8) text[2] = text[5] = text[8] = '.';
}

}  // namespace

MidiControlSurface::MidiControlSurface(std::uint32_t mode, const BasicSuite* basic)
    : hostMode(mode), basicSuite(basic), updateChecked(zv::GetClock().CalendarSeconds()) {}

MidiControlSurface::~MidiControlSurface() {
  if (ipc) ipc->Disconnect();
  ipc.reset();
  processor.reset();
}

std::string MidiControlSurface::GetTimeDisplay() {
  std::string text = "0";
  if (hostTransportSuite && hostTransportSuite->GetTimeDisplay) {
    std::int32_t format = 0;
    HostString time{};
    hostTransportSuite->GetTimeDisplay(transportRef, &format, 12, &time);
    if (format == 2) {
      text = HostStringToText(time);
      DotTimeText(text);
    }
    DisposeHostString(time);
  }
  zv::Log("MidiControlSurface::GetTimeDisplay() %s", text.c_str());
  return text;
}

void MidiControlSurface::SendPipeLine(const std::string& line) {
  if (!ipc) return;
  if (ipcMessagePending) {
    if (zv::GetClock().SteadyNanoseconds() - ipcMessageTime <= kMessageHoldNanoseconds) return;
    ipcMessagePending = false;
  }
  ipc->Send(line.data(), line.size());
}

void MidiControlSurface::SendInfoMessage(const std::string& text) {
  if (!ipc) return;
  SendPipeLine("F" + text + "\n");
}

std::string MidiControlSurface::HostStringToText(const HostString& string) {
  if (!stringSuite || !stringSuite->CopyToUTF8) return {};
  char buffer[1024];
  std::uint32_t size = sizeof buffer;
  if (stringSuite->CopyToUTF8(&string, buffer, &size) != 0) return {};
  buffer[sizeof buffer - 1] = '\0';
  return std::string(buffer);
}

bool MidiControlSurface::MakeHostString(const std::string& text, HostString& out) {
  out = HostString{};
  return stringSuite && stringSuite->MakeFromUTF8 &&
         stringSuite->MakeFromUTF8(text.c_str(), &out) == 0;
}

void MidiControlSurface::DisposeHostString(HostString& string) {
  if (stringSuite && stringSuite->Dispose) stringSuite->Dispose(&string);
  string = HostString{};
}

}  // namespace ZelvaneMidi
