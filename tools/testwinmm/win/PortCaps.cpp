/*
 * Builds MIDI input and output capability structures for a port name, in ANSI and wide forms, from
 * one template per direction. Each template fills a zeroed full structure with fixed identifiers,
 * the converted name and, for outputs, the port's technology and channel fields. CopyOut then
 * writes no more than the caller's size, so a smaller size gets a leading part of the structure.
 */
#include "PortCaps.h"

#include <algorithm>
#include <cstring>

namespace testwinmm {
namespace {

constexpr WORD kManufacturer = 1;  // Microsoft (MM_MICROSOFT), as the system's own ports
constexpr WORD kProduct = 0x7E57;  // ours, for nobody to recognise
constexpr MMVERSION kDriverVersion = 0x0100;

// The UTF-8 name in UTF-16, cut to MAXPNAMELEN - 1 units without splitting a surrogate pair.
std::wstring WideName(const std::string& name) {
  std::wstring wide;
  if (!name.empty()) {
    // length is the UTF-16 unit count of the whole name; a failed conversion gives 0 and leaves
    // wide empty.
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    wide.resize(static_cast<std::size_t>(std::max(length, 0)));
    MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), wide.data(),
                        length);
  }
  if (wide.size() > MAXPNAMELEN - 1) {
    std::size_t cut = MAXPNAMELEN - 1;
    // If the last kept unit is a high surrogate, cutting there would split its pair, so it goes
    // too: with MAXPNAMELEN 32, cut starts at 31 and drops to 30 when wide[30] opens a pair.
    if (IS_HIGH_SURROGATE(wide[cut - 1])) --cut;
    wide.resize(cut);
  }
  return wide;
}

void FillName(const std::string& name, WCHAR (&field)[MAXPNAMELEN]) {
  const std::wstring wide = WideName(name);
  // Zeroing the whole field first leaves a terminator after the name, as WideName keeps at most
  // MAXPNAMELEN - 1 units.
  std::fill(std::begin(field), std::end(field), L'\0');
  std::copy(wide.begin(), wide.end(), field);
}

// The ANSI name, from the UTF-16 one as the system converts it, cut to MAXPNAMELEN - 1 bytes.
void FillName(const std::string& name, CHAR (&field)[MAXPNAMELEN]) {
  const std::wstring wide = WideName(name);
  std::string narrow;
  if (!wide.empty()) {
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    narrow.resize(static_cast<std::size_t>(std::max(length, 0)));
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                        length, nullptr, nullptr);
  }
  // The cut keeps room for the terminator written by the fill below.
  if (narrow.size() > MAXPNAMELEN - 1) narrow.resize(MAXPNAMELEN - 1);
  std::fill(std::begin(field), std::end(field), '\0');
  std::copy(narrow.begin(), narrow.end(), field);
}

template <class Caps>
MMRESULT CopyOut(const Caps& full, Caps* caps, UINT size) {
  if (!caps) return MMSYSERR_INVALPARAM;
  // A size above the structure's is clamped to sizeof(Caps); a size of 0 copies nothing and still
  // succeeds.
  std::memcpy(caps, &full, std::min<std::size_t>(size, sizeof(Caps)));
  return MMSYSERR_NOERROR;
}

template <class Caps>
MMRESULT InputCaps(const std::string& name, Caps* caps, UINT size) {
  Caps full{};
  full.wMid = kManufacturer;
  full.wPid = kProduct;
  full.vDriverVersion = kDriverVersion;
  FillName(name, full.szPname);
  full.dwSupport = 0;
  return CopyOut(full, caps, size);
}

template <class Caps>
MMRESULT OutputCaps(const std::string& name, Caps* caps, UINT size) {
  Caps full{};
  full.wMid = kManufacturer;
  full.wPid = kProduct;
  full.vDriverVersion = kDriverVersion;
  FillName(name, full.szPname);
  full.wTechnology = MOD_MIDIPORT;
  full.wVoices = 0;
  full.wNotes = 0;
  // Every one of the 16 channel bits is set.
  full.wChannelMask = 0xFFFF;
  full.dwSupport = 0;
  return CopyOut(full, caps, size);
}

}  // namespace

MMRESULT CopyInputCaps(const std::string& name, MIDIINCAPSA* caps, UINT size) {
  return InputCaps(name, caps, size);
}
MMRESULT CopyInputCaps(const std::string& name, MIDIINCAPSW* caps, UINT size) {
  return InputCaps(name, caps, size);
}
MMRESULT CopyOutputCaps(const std::string& name, MIDIOUTCAPSA* caps, UINT size) {
  return OutputCaps(name, caps, size);
}
MMRESULT CopyOutputCaps(const std::string& name, MIDIOUTCAPSW* caps, UINT size) {
  return OutputCaps(name, caps, size);
}

}  // namespace testwinmm
