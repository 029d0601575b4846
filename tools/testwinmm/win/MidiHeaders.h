#pragma once

#include "WinmmApi.h"

namespace testwinmm {

// Input buffers may not exceed 64 KB, as on the system.
constexpr DWORD kMaxInputBuffer = 64 * 1024;

// The checks and flag changes of midiIn/midiOutPrepareHeader and UnprepareHeader, once the
// handle is known to be valid. A header needs a buffer of at least one byte (an empty one could
// never be filled or sent) and a size that covers the fields we use.
MMRESULT PrepareHeader(MIDIHDR* header, UINT size, DWORD maxLength);
MMRESULT UnprepareHeader(MIDIHDR* header, UINT size);
bool HeaderSizeValid(UINT size);

}  // namespace testwinmm
