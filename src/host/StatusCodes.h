#pragma once

#include <cstdint>

// Four-character host status codes, first character in the most significant byte.
constexpr std::int32_t kStatusOk = 0;
constexpr std::int32_t kErrorCaught = 0x66626172;         // "fbar"
constexpr std::int32_t kErrorUnimplemented = 0x21494D50;  // "!IMP"
constexpr std::int32_t kErrorBadParameter = 0x5061726D;   // "Parm"
