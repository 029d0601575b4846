#pragma once

#include <string>

#include "WinmmApi.h"

namespace testwinmm {

// Device capabilities as the system fills them: a fixed product name field of MAXPNAMELEN
// characters, longer names cut, and no more than `size` bytes written.
MMRESULT CopyInputCaps(const std::string& name, MIDIINCAPSA* caps, UINT size);
MMRESULT CopyInputCaps(const std::string& name, MIDIINCAPSW* caps, UINT size);
MMRESULT CopyOutputCaps(const std::string& name, MIDIOUTCAPSA* caps, UINT size);
MMRESULT CopyOutputCaps(const std::string& name, MIDIOUTCAPSW* caps, UINT size);

}  // namespace testwinmm
