#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapping/CMIDI2FunctionMapper.h"

struct ControlGroup;

// The printable function reference of a controller, and the HTML tables it is built from (the
// layer information sent to the display program uses the same tables).
class CMIDIHtmlReference {
 public:
  using Row = std::vector<std::string>;

  static std::string MakeTable(const std::vector<std::string>& headers,
                               const std::vector<Row>& rows);
  static std::string MakeTabs(const std::vector<std::string>& names,
                              const std::vector<std::string>& contents);
  // At most 6 characters for row labels.
  static std::string Abbreviate(std::string text);
  static std::string MakeGroupTable(CMIDI2FunctionMapper& mapper, const ControlGroup& group,
                                    std::uint8_t layer, bool withLabels, bool useInfoText);
  static std::string MakeListTable(const BindingList& list, std::uint8_t headerLayer,
                                   bool withLabels);

  // Writes the controller's page from its template and opens it. The page generation is not
  // part of this build yet: it logs that and answers false.
  static bool GenerateReference(CMIDI2FunctionMapper& mapper);

 private:
  static std::string BindingCell(const CMIDIAction& action, bool withLabels, bool useInfoText);
};
