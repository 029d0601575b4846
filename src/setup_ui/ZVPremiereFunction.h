#pragma once

#include <cstdint>
#include <string>

// One function the Assign window offers: what it shows, and what the action factory needs to
// create the binding (the family's type code and its argument text, as a mapping line holds it).
class ZVPremiereFunction {
 public:
  ZVPremiereFunction(std::int32_t kind, std::string displayName, std::string argument);
  virtual ~ZVPremiereFunction() = default;
  ZVPremiereFunction(const ZVPremiereFunction&) = default;
  ZVPremiereFunction& operator=(const ZVPremiereFunction&) = default;
  ZVPremiereFunction(ZVPremiereFunction&&) = default;
  ZVPremiereFunction& operator=(ZVPremiereFunction&&) = default;

  // The search filter's form of a text: ASCII letters lowered, every other byte kept, so that
  // UTF-8 text stays whole.
  static std::string Lowered(const std::string& text);

  std::int32_t kind;        // the action family's type code
  std::string displayName;  // shown in the function list
  std::string argument;     // handed to the action factory
  std::string searchKey;    // displayName lowered
};
