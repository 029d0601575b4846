#include "mapping/CMIDIHtmlReference.h"

#include "midi/CMIDIDevice.h"
#include "midi/ControlGroup.h"
#include "support/Log.h"

std::string CMIDIHtmlReference::MakeTable(const std::vector<std::string>& headers,
                                          const std::vector<Row>& rows) {
  if (rows.empty()) return {};
  std::string html = "<table class=\"table table-bordered ";
  html += rows.front().size() < 3 ? "my-fixed-table" : "my-wide-table";
  html += "\"><thead><tr>";
  for (const auto& header : headers) html += "<th>" + header + "</th>";
  html += "</tr></thead><tbody>";
  for (const auto& row : rows) {
    html += "<tr>";
    for (const auto& cell : row) html += "<td>" + cell + "</td>";
    html += "</tr>";
  }
  html += "</tbody></table>";
  return html;
}

std::string CMIDIHtmlReference::MakeTabs(const std::vector<std::string>& names,
                                         const std::vector<std::string>& contents) {
  std::string html =
      "<div class=\"tabs tabs-bottom tabs-center tabs-simple\"><ul class=\"nav nav-tabs\">";
  for (std::size_t k = 1; k <= names.size(); ++k) {
    if (k == 1) {
      html += "<li class=\"active\"><a href=\"#tab1\" data-toggle=\"tab\">";
    } else {
      html += "<li><a href=\"#tab" + std::to_string(k) + "\" data-toggle=\"tab\">";
    }
    html += names[k - 1] + "</a></li>";
  }
  html += "</ul><div class=\"tab-content\">";
  for (std::size_t k = 1; k <= contents.size(); ++k) {
    if (k == 1) {
      html += "<div id=\"tab1\" class=\"tab-pane active\"><div>";
    } else {
      html += "<div id=\"tab" + std::to_string(k) + "\" class=\"tab-pane\"><div>";
    }
    html += contents[k - 1] + "</div></div>";
  }
  html += "</div></div>";
  return html;
}

std::string CMIDIHtmlReference::Abbreviate(std::string text) {
  if (text.size() < 7) return text;
  static const std::string kVowels = "euioay";
  static const std::string kKept = "0123456789-";
  for (std::size_t i = text.size() - 1; i >= 1 && text.size() >= 7; --i) {
    if (kVowels.find(text[i]) != std::string::npos) text.erase(i, 1);
  }
  for (std::size_t i = text.size() - 1; i >= 1 && text.size() >= 7; --i) {
    if (i < text.size() && kKept.find(text[i]) == std::string::npos) text.erase(i, 1);
  }
  if (text.size() > 6) text.resize(6);
  return text;
}

std::string CMIDIHtmlReference::BindingCell(const CMIDIAction& action, bool withLabels,
                                            bool useInfoText) {
  const std::string name = action.IsNoAction() ? std::string("No Action")
                           : useInfoText       ? action.InfoText()
                                               : action.ReadableName();
  if (!withLabels) return name;
  return "<span class=\"l\">" + name + "</span><span class=\"s\">" + action.ShortLabel() +
         "</span>";
}

std::string CMIDIHtmlReference::MakeGroupTable(CMIDI2FunctionMapper& mapper,
                                               const ControlGroup& group, std::uint8_t layer,
                                               bool withLabels, bool useInfoText) {
  std::vector<std::string> headers;
  if (group.titledRows) {
    headers.push_back("<div class=\"print\">Layer " + std::to_string(layer + 1) + "</div>");
  }
  headers.insert(headers.end(), group.columns.begin(), group.columns.end());
  std::vector<Row> rows;
  for (const ControlRow& controlRow : group.rows) {
    Row row;
    if (group.titledRows) {
      if (withLabels && controlRow.label.size() > 2) {
        row.push_back("<span class=\"l\">" + controlRow.label + "</span><span class=\"s\">" +
                      Abbreviate(controlRow.label) + "</span>");
      } else {
        row.push_back(controlRow.label);
      }
    }
    for (const CMIDIControl& control : controlRow.controls) {
      if (control.kind == CMIDIControl::kEmpty) {
        row.emplace_back();
        continue;
      }
      const CMIDIAction* action = mapper.FindActionForLayer(layer, control);
      row.push_back(action ? BindingCell(*action, withLabels, useInfoText) : std::string());
    }
    rows.push_back(std::move(row));
  }
  return MakeTable(headers, rows);
}

std::string CMIDIHtmlReference::MakeListTable(const BindingList& list, std::uint8_t headerLayer,
                                              bool withLabels) {
  std::vector<std::string> headers = {"<div class=\"print\">Layer " +
                                      std::to_string(headerLayer + 1) + "</div>"};
  for (int i = 1; i <= 8; ++i) headers.push_back(std::to_string(i));
  std::vector<Row> rows;
  for (std::size_t start = 0; start < list.size(); start += 8) {
    Row row = {std::to_string(start / 8 + 1)};
    for (std::size_t i = start; i < start + 8; ++i) {
      if (i >= list.size()) {
        row.emplace_back();
        continue;
      }
      const CMIDIAction& action = *list[i];
      if (withLabels) {
        row.push_back(BindingCell(action, true, false));
      } else {
        const char* tag = action.kind == 'P' ? "PB" : action.kind == 'C' ? "CC" : "K";
        row.push_back(tag + std::to_string(action.number) + " " + action.ReadableName());
      }
    }
    rows.push_back(std::move(row));
  }
  return MakeTable(headers, rows);
}

bool CMIDIHtmlReference::GenerateReference(CMIDI2FunctionMapper& mapper) {
  if (!mapper.IsEnabled()) return false;
  zv::Log("CMIDI2FunctionMapper::GenerateReference %s: page generation is not available yet",
          mapper.GetDevice()->mName.c_str());
  return false;
}
