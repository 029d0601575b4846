#pragma once

// The built-in mapping of each controller model: the lines of a mapping file, ending with a null
// entry. One file per model holds its array; DefaultMappings picks one by type letter.
namespace DefaultArrays {

extern const char* const kMackieMain[];          // 'N', 'P'
extern const char* const kMackieExtender[];      // 'Q', 'R'
extern const char* const kBCF2000[];             // 'G'
extern const char* const kBCR2000[];             // 'H'
extern const char* const kNanoKontrol2[];        // 'D'
extern const char* const kXTouchMini[];          // 'F'
extern const char* const kMidiFighterTwister[];  // 'I'
extern const char* const kMidiMix[];             // 'B'
extern const char* const kIControlsPro[];        // 'E'
extern const char* const kLaunchpadMini[];       // 'J'
extern const char* const kXTouchCompact[];       // 'K'
extern const char* const kBeatStep[];            // 'L'
extern const char* const kPlatformM[];           // 'M'

}  // namespace DefaultArrays
