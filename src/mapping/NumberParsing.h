#pragma once

#include <cstdint>
#include <string>

// Number reading for mapping-file records and action arguments, with the conversion rules the
// mapping files have always been read with: leading white space is skipped, digits are read as
// far as they go and the rest of the token is ignored ("12ab" is 12).
namespace NumberParsing {

// Unsigned decimal in 32 bits; a leading '-' wraps. Throws std::invalid_argument
// ("invalid stoul argument") when no digit starts the text and std::out_of_range
// ("stoul argument out of range") when the value needs more than 32 bits.
std::uint32_t Stoul(const std::string& text);

// Throws std::invalid_argument ("invalid stof argument") or std::out_of_range
// ("stof argument out of range").
float Stof(const std::string& text);

}  // namespace NumberParsing
