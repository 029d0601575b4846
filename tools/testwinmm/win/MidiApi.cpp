// The MIDI functions of winmm.dll, over the in-memory ports. No exception may cross into the
// application: a failed allocation answers MMSYSERR_NOMEM.

#include "MidiInputs.h"
#include "MidiOutputs.h"
#include "PortCaps.h"
#include "WinmmApi.h"

namespace {

using testwinmm::MidiInputs;
using testwinmm::MidiOutputs;

// Runs one API body and turns any exception that escapes it into MMSYSERR_NOMEM. The body's own
// MMRESULT passes through unchanged, so only thrown failures are remapped.
template <class Body>
MMRESULT Guarded(Body body) {
  try {
    return body();
  } catch (...) {
    return MMSYSERR_NOMEM;
  }
}

}  // namespace

extern "C" {

// Device counts return UINT rather than MMRESULT, so they cannot use Guarded; a failure reports
// zero devices.
UINT WINAPI midiInGetNumDevs(void) {
  try {
    return MidiInputs::Instance().Count();
  } catch (...) {
    return 0;
  }
}

// The A and W forms share one body. The overloaded CopyInputCaps picks the character width from
// the caps pointer type. uDeviceID may be a list index or an open handle, as MidiInputs::PortName
// accepts both. A PortName error is returned without writing to pmic.
MMRESULT WINAPI midiInGetDevCapsA(UINT_PTR uDeviceID, LPMIDIINCAPSA pmic, UINT cbmic) {
  return Guarded([&] {
    std::string name;
    const MMRESULT result = MidiInputs::Instance().PortName(uDeviceID, name);
    return result == MMSYSERR_NOERROR ? testwinmm::CopyInputCaps(name, pmic, cbmic) : result;
  });
}

MMRESULT WINAPI midiInGetDevCapsW(UINT_PTR uDeviceID, LPMIDIINCAPSW pmic, UINT cbmic) {
  return Guarded([&] {
    std::string name;
    const MMRESULT result = MidiInputs::Instance().PortName(uDeviceID, name);
    return result == MMSYSERR_NOERROR ? testwinmm::CopyInputCaps(name, pmic, cbmic) : result;
  });
}

// The handle and its callback are set up by MidiInputs::Open; the MIM_OPEN callback runs inside
// this call, before it returns.
MMRESULT WINAPI midiInOpen(LPHMIDIIN phmi, UINT uDeviceID, DWORD_PTR dwCallback,
                           DWORD_PTR dwInstance, DWORD fdwOpen) {
  return Guarded([&] {
    return MidiInputs::Instance().Open(phmi, uDeviceID, dwCallback, dwInstance, fdwOpen);
  });
}

// These handle calls only forward. Handle lookup, header rules and callback timing all live in
// MidiInputs, which runs callbacks after releasing its lock, so a callback may call back into
// these functions.
MMRESULT WINAPI midiInClose(HMIDIIN hmi) {
  return Guarded([&] { return MidiInputs::Instance().Close(hmi); });
}

MMRESULT WINAPI midiInStart(HMIDIIN hmi) {
  return Guarded([&] { return MidiInputs::Instance().Start(hmi); });
}

MMRESULT WINAPI midiInStop(HMIDIIN hmi) {
  return Guarded([&] { return MidiInputs::Instance().Stop(hmi); });
}

MMRESULT WINAPI midiInReset(HMIDIIN hmi) {
  return Guarded([&] { return MidiInputs::Instance().Reset(hmi); });
}

MMRESULT WINAPI midiInPrepareHeader(HMIDIIN hmi, LPMIDIHDR pmh, UINT cbmh) {
  return Guarded([&] { return MidiInputs::Instance().Prepare(hmi, pmh, cbmh); });
}

MMRESULT WINAPI midiInUnprepareHeader(HMIDIIN hmi, LPMIDIHDR pmh, UINT cbmh) {
  return Guarded([&] { return MidiInputs::Instance().Unprepare(hmi, pmh, cbmh); });
}

MMRESULT WINAPI midiInAddBuffer(HMIDIIN hmi, LPMIDIHDR pmh, UINT cbmh) {
  return Guarded([&] { return MidiInputs::Instance().AddBuffer(hmi, pmh, cbmh); });
}

MMRESULT WINAPI midiInGetID(HMIDIIN hmi, LPUINT puDeviceID) {
  return Guarded([&] { return MidiInputs::Instance().GetId(hmi, puDeviceID); });
}

// Same as the input count: a failure reports zero output devices.
UINT WINAPI midiOutGetNumDevs(void) {
  try {
    return MidiOutputs::Instance().Count();
  } catch (...) {
    return 0;
  }
}

// Output caps follow the input pattern: a PortName error returns unchanged, and pmoc is written
// only on success.
MMRESULT WINAPI midiOutGetDevCapsA(UINT_PTR uDeviceID, LPMIDIOUTCAPSA pmoc, UINT cbmoc) {
  return Guarded([&] {
    std::string name;
    const MMRESULT result = MidiOutputs::Instance().PortName(uDeviceID, name);
    return result == MMSYSERR_NOERROR ? testwinmm::CopyOutputCaps(name, pmoc, cbmoc) : result;
  });
}

MMRESULT WINAPI midiOutGetDevCapsW(UINT_PTR uDeviceID, LPMIDIOUTCAPSW pmoc, UINT cbmoc) {
  return Guarded([&] {
    std::string name;
    const MMRESULT result = MidiOutputs::Instance().PortName(uDeviceID, name);
    return result == MMSYSERR_NOERROR ? testwinmm::CopyOutputCaps(name, pmoc, cbmoc) : result;
  });
}

// Accepted flags and callback behaviour are decided by MidiOutputs::Open.
MMRESULT WINAPI midiOutOpen(LPHMIDIOUT phmo, UINT uDeviceID, DWORD_PTR dwCallback,
                            DWORD_PTR dwInstance, DWORD fdwOpen) {
  return Guarded([&] {
    return MidiOutputs::Instance().Open(phmo, uDeviceID, dwCallback, dwInstance, fdwOpen);
  });
}

MMRESULT WINAPI midiOutClose(HMIDIOUT hmo) {
  return Guarded([&] { return MidiOutputs::Instance().Close(hmo); });
}

MMRESULT WINAPI midiOutReset(HMIDIOUT hmo) {
  return Guarded([&] { return MidiOutputs::Instance().Reset(hmo); });
}

// Sends are recorded by MidiOutputs, where TestMidi_TakeSent reads them back, oldest first.
MMRESULT WINAPI midiOutShortMsg(HMIDIOUT hmo, DWORD dwMsg) {
  return Guarded([&] { return MidiOutputs::Instance().ShortMsg(hmo, dwMsg); });
}

MMRESULT WINAPI midiOutPrepareHeader(HMIDIOUT hmo, LPMIDIHDR pmh, UINT cbmh) {
  return Guarded([&] { return MidiOutputs::Instance().Prepare(hmo, pmh, cbmh); });
}

MMRESULT WINAPI midiOutUnprepareHeader(HMIDIOUT hmo, LPMIDIHDR pmh, UINT cbmh) {
  return Guarded([&] { return MidiOutputs::Instance().Unprepare(hmo, pmh, cbmh); });
}

// Long sends can be made to fail ahead of time through TestMidi_FailLongSends, which also goes to
// MidiOutputs.
MMRESULT WINAPI midiOutLongMsg(HMIDIOUT hmo, LPMIDIHDR pmh, UINT cbmh) {
  return Guarded([&] { return MidiOutputs::Instance().LongMsg(hmo, pmh, cbmh); });
}

}  // extern "C"
