/*
 * Constructs the Assign window's function entries and gives the ASCII-lowered text that the search
 * filter matches against.
 */
#include "setup_ui/ZVPremiereFunction.h"

#include <utility>

// searchKey reads the member, which is already set because members initialise in declaration
// order; the parameter has been moved from.
ZVPremiereFunction::ZVPremiereFunction(std::int32_t kind, std::string displayName,
                                       std::string argument)
    : kind(kind),
      displayName(std::move(displayName)),
      argument(std::move(argument)),
      searchKey(Lowered(this->displayName)) {}

std::string ZVPremiereFunction::Lowered(const std::string& text) {
  std::string lowered = text;
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}
