/*
 * Header checks shared by inputs and outputs. Prepare only validates the header and sets
 * MHDR_PREPARED; Unprepare refuses while the header is MHDR_INQUEUE. Neither keeps any state of
 * its own.
 */
#include "MidiHeaders.h"

#include <cstddef>

namespace testwinmm {

// The caller's size must reach at least dwOffset, so that every field this code reads or writes
// lies inside the caller's struct.
bool HeaderSizeValid(UINT size) { return size >= offsetof(MIDIHDR, dwOffset); }

MMRESULT PrepareHeader(MIDIHDR* header, UINT size, DWORD maxLength) {
  if (!header || !HeaderSizeValid(size) || !header->lpData || header->dwBufferLength == 0 ||
      header->dwBufferLength > maxLength) {
    // maxLength lets each side set its own limit; inputs pass kMaxInputBuffer.
    return MMSYSERR_INVALPARAM;
  }
  // Preparing a prepared header has no effect.
  header->dwFlags |= MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT UnprepareHeader(MIDIHDR* header, UINT size) {
  if (!header || !HeaderSizeValid(size)) return MMSYSERR_INVALPARAM;
  // A queued header keeps its prepared flag until it comes back DONE.
  if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  header->dwFlags &= ~static_cast<DWORD>(MHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

}  // namespace testwinmm
