/*
 * Builds HTML tables from a mapper's bindings and writes them into a template page between comment
 * markers. GenerateReference takes the known-model path: one table per control group, as tabs per
 * layer, and buttons twice (the mixer layer, then layer 2 for the others). Controllers that are
 * not known models go to GenerateGenericReference instead, which fills list tables by binding
 * position. Both load the template, fill markers with ReplaceBetween, and save through an atomic
 * write. Missing markers are counted but do not stop the save.
 */
#include "mapping/CMIDIHtmlReference.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "midi/CMIDIDevice.h"
#include "midi/ControlGroup.h"
#include "support/AtomicFile.h"
#include "support/Log.h"
#include "support/Platform.h"
#include "support/Settings.h"

std::string CMIDIHtmlReference::MakeTable(const std::vector<std::string>& headers,
                                          const std::vector<Row>& rows) {
  // With no rows, the result is empty text, so InsertTable then clears the place between the
  // markers.
  if (rows.empty()) return {};
  std::string html = "<table class=\"table table-bordered ";
  // The class is chosen from the width of the first row: fewer than 3 cells gives the fixed
  // layout. For example, a label plus one control gives 2 cells, so the table is fixed.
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
  // Tab ids count from 1, and only tab 1 is marked active. Contents are numbered the same way, so
  // names[k-1] pairs with contents[k-1] only when callers push both together.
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
  // Text of 6 characters or fewer comes back unchanged.
  if (text.size() < 7) return text;
  static const std::string kVowels = "euioay";
  static const std::string kKept = "0123456789-";
  // This first pass drops lowercase vowels from the end towards the start. It never touches index
  // 0 and stops once the text is down to 6 characters. For example, "Brightness" becomes
  // "Brghtnss" here.
  for (std::size_t i = text.size() - 1; i >= 1 && text.size() >= 7; --i) {
    if (kVowels.find(text[i]) != std::string::npos) text.erase(i, 1);
  }
  // This second pass removes, again from the end, any character that is not a digit or '-'. It
  // continues "Brghtnss" to "Brghtn" and stops at 6 characters. The i < size check covers an index
  // left past the end by an earlier erase.
  for (std::size_t i = text.size() - 1; i >= 1 && text.size() >= 7; --i) {
    if (i < text.size() && kKept.find(text[i]) == std::string::npos) text.erase(i, 1);
  }
  // Ensures the result never exceeds 6 characters, even when index 0 and kept characters remain.
  if (text.size() > 6) text.resize(6);
  return text;
}

std::string CMIDIHtmlReference::BindingCell(const CMIDIAction& action, bool withLabels,
                                            bool useInfoText) {
  // A no-action binding shows "No Action" whatever the flags are. Otherwise the info text or the
  // readable name is shown.
  const std::string name = EscapeText(action.IsNoAction() ? std::string("No Action")
                                      : useInfoText       ? action.InfoText()
                                                          : action.ReadableName());
  if (!withLabels) return name;
  return "<span class=\"l\">" + name + "</span><span class=\"s\">" +
         EscapeText(action.ShortLabel()) + "</span>";
}

std::string CMIDIHtmlReference::MakeGroupTable(CMIDI2FunctionMapper& mapper,
                                               const ControlGroup& group, std::uint8_t layer,
                                               bool withLabels, bool useInfoText) {
  std::vector<std::string> headers;
  if (group.titledRows) {
    // Titled groups get an extra first column for row labels. Its header appears only when
    // printed.
    headers.push_back("<div class=\"print\">Layer " + std::to_string(layer + 1) + "</div>");
  }
  for (const std::string& column : group.columns) headers.push_back(EscapeText(column));
  std::vector<Row> rows;
  for (const ControlRow& controlRow : group.rows) {
    Row row;
    if (group.titledRows) {
      // A label of 2 characters or fewer is shown once, because there would be nothing to
      // abbreviate.
      if (withLabels && controlRow.label.size() > 2) {
        row.push_back("<span class=\"l\">" + EscapeText(controlRow.label) +
                      "</span><span class=\"s\">" + EscapeText(Abbreviate(controlRow.label)) +
                      "</span>");
      } else {
        row.push_back(EscapeText(controlRow.label));
      }
    }
    for (const CMIDIControl& control : controlRow.controls) {
      // Empty slots keep their column as a blank cell, so the cells stay aligned under the
      // headers.
      if (control.kind == CMIDIControl::kEmpty) {
        row.emplace_back();
        continue;
      }
      // A control with no binding on this layer gives an empty cell, not "No Action".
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
  // List tables always have 8 binding columns after the row-number column.
  for (int i = 1; i <= 8; ++i) headers.push_back(std::to_string(i));
  std::vector<Row> rows;
  // Bindings are laid out 8 to a row and rows are numbered from 1. For example, 10 bindings give
  // row 1 with 8 cells and row 2 with 2 cells plus 6 blank ones.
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
        // Kind 'P' shows as PB and 'C' as CC; any other kind shows as K.
        const char* tag = action.kind == 'P' ? "PB" : action.kind == 'C' ? "CC" : "K";
        row.push_back(tag + std::to_string(action.number) + " " +
                      EscapeText(action.ReadableName()));
      }
    }
    rows.push_back(std::move(row));
  }
  return MakeTable(headers, rows);
}

std::string CMIDIHtmlReference::EscapeText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// --- Marker operations --------------------------------------------------------------------------

bool CMIDIHtmlReference::ReplaceBetween(std::string& page, const std::string& open,
                                        const std::string& close, const std::string& text) {
  // The closing marker is searched only after the opening one, so a close that appears earlier
  // does not count.
  const std::size_t start = page.find(open);
  if (start == std::string::npos) return false;
  const std::size_t end = page.find(close, start + open.size());
  if (end == std::string::npos) return false;
  // Replaces everything from the opening marker up to, but not including, the closing marker, and
  // writes the opening marker back first. Both markers stay in place, so the page can be filled
  // again.
  page.replace(start, end - start, open + text);
  return true;
}

bool CMIDIHtmlReference::InsertTable(std::string& page, const std::string& table, int number) {
  const std::string n = std::to_string(number);
  // The table is put between line ends. For example, table 3 uses "<!-- ###TABLE3 -->" and "<!--
  // ###TABLE3END -->", which has no underscore, unlike the name and value markers.
  return ReplaceBetween(page, "<!-- ###TABLE" + n + " -->", "<!-- ###TABLE" + n + "END -->",
                        "\n" + table + "\n");
}

bool CMIDIHtmlReference::ReplaceNameMarker(std::string& page, const std::string& name) {
  return ReplaceBetween(page, "<!-- ###NAME -->", "<!-- ###NAME_END -->", EscapeText(name));
}

bool CMIDIHtmlReference::ReplaceValueMarker(std::string& page, const std::string& key,
                                            const std::string& value) {
  return ReplaceBetween(page, "<!-- ###" + key + " -->", "<!-- ###" + key + "_END -->",
                        EscapeText(value));
}

// --- Page files ---------------------------------------------------------------------------------

zv::filesystempath CMIDIHtmlReference::GetReferencePath(const CMIDIDevice& device) {
  // With no page name there is no path; loading an empty path then gives an empty page.
  if (device.mReferencePage.empty()) return {};
  const zv::filesystempath folder = zv::GetUserHtmlFolder();
  if (folder.empty()) return {};
  zv::platform::CreateDirectoryTree(folder.native());  // a failure shows when the page is read
  return folder / device.mReferencePage;
}

std::string CMIDIHtmlReference::LoadHTMLReference(const zv::filesystempath& path) {
  // The path is logged before the empty check, so an empty path also shows in the log.
  zv::Log("LoadHTMLReference from file %s", path.u8string().c_str());
  if (path.empty()) return {};
  std::ifstream in(zv::platform::ToFsPath(path.native()));
  if (!in) return {};
  // Reads the whole file as bytes into one string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool CMIDIHtmlReference::SaveHTMLReference(const zv::filesystempath& path,
                                           const std::string& html) {
  return zv::WriteFileAtomically(path, html);
}

bool CMIDIHtmlReference::WriteAndOpen(const zv::filesystempath& path, const std::string& page,
                                      bool open) {
  // When the save fails the page is not opened, and the function returns false.
  if (!SaveHTMLReference(path, page)) {
    // Opening the old page would show functions the controller no longer has.
    zv::Log("CMIDI2FunctionMapper::GenerateReference page %s not written; not opened",
            path.u8string().c_str());
    return false;
  }
  if (open) OpenPage(path);
  return true;
}

void CMIDIHtmlReference::OpenPage(const zv::filesystempath& path) {
  zv::Log("CMIDI2FunctionMapper::GenerateReference opening %s", path.u8string().c_str());
  if (!zv::platform::OpenDocument(path.native())) {
    zv::Log("CMIDI2FunctionMapper::GenerateReference the shell did not open %s: %lu",
            path.u8string().c_str(), zv::platform::LastErrorCode());
  }
}

// --- Generation ---------------------------------------------------------------------------------

bool CMIDIHtmlReference::GenerateReference(CMIDI2FunctionMapper& mapper) {
  // The mapper's enabled state is checked first, so a disabled mapper never touches any file.
  if (!mapper.IsEnabled()) return false;
  const CMIDIDevice& device = *mapper.GetDevice();
  if (!device.mKnownModel) {
    // Opened only when every table went in.
    if (!GenerateGenericReference(mapper)) return false;
    // The generic builder saves without opening, so the page is opened here only after it returns
    // true.
    OpenPage(GetReferencePath(device));
    return true;
  }
  const zv::filesystempath path = GetReferencePath(device);
  std::string page = LoadHTMLReference(path);
  if (page.empty()) {
    zv::Log("CMIDI2FunctionMapper::GenerateReference html empty\n");
    return false;
  }
  if (!device.mName.empty()) ReplaceNameMarker(page, device.mName);

  bool complete = true;
  const std::vector<ControlGroup>& layout = device.mLayout;
  // The layer count is cut down to 8 bits, so the layer loop below runs over at most 255 layers.
  const auto layerCount = static_cast<std::uint8_t>(mapper.layerCount);
  // First pass: every group in order, group i filling table i + 1. Knobs and faders get one tab
  // per layer; buttons show the mixer layer's functions.
  bool firstButtons = true;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const ControlGroup& group = layout[i];
    const int number = static_cast<int>(i + 1);
    // Button groups show layer 0 only in this pass; their other layers come in the second pass.
    if (group.sharedKeys) {
      std::string text = MakeGroupTable(mapper, group, 0, false, false);
      // Only the first group in a run of adjacent button groups gets the mixer heading.
      if (firstButtons) text = "<section><h3>Layer 1 Audio Mixer</h3>" + text + "</section>";
      firstButtons = false;
      if (!InsertTable(page, text, number)) {
        zv::Log("CMIDI2FunctionMapper::GenerateReference error inserting table %d  [B]\n", number);
        complete = false;
      }
      continue;
    }
    // A group that is not buttons ends the run, so the next button group gets its own heading
    // again.
    firstButtons = true;
    std::vector<std::string> names;
    std::vector<std::string> contents;
    for (std::uint8_t layer = 0; layer < layerCount; ++layer) {
      names.push_back(layer == 0 ? std::string("Mixer") : "Layer " + std::to_string(layer + 1));
      contents.push_back(MakeGroupTable(mapper, group, layer, false, false));
    }
    if (!InsertTable(page, MakeTabs(names, contents), number)) {
      zv::Log("CMIDI2FunctionMapper::GenerateReference error inserting table %d  [A]\n", number);
      complete = false;
    }
  }
  // Second pass: the buttons again, with the functions they have on every other layer.
  int number = static_cast<int>(layout.size()) + 1;
  bool first = true;
  for (const ControlGroup& group : layout) {
    if (!group.sharedKeys) continue;
    // Layer 1 (shown as layer 2) stands for every layer after the mixer. For example, with 3
    // groups where groups 1 and 3 are buttons, this pass fills tables 4 and 5.
    std::string text = MakeGroupTable(mapper, group, 1, false, false);
    if (first) {
      // Here the heading goes on the first button group only, because first is never set back to
      // true.
      text = "<section><h3>Layer 2-" + std::to_string(layerCount) + "</h3>" + text + "</section>";
    }
    first = false;
    if (!InsertTable(page, text, number)) {
      zv::Log("CMIDI2FunctionMapper::GenerateReference error inserting table %d  [C]\n", number);
      complete = false;
    }
    ++number;
  }
  // The page is written and opened even when a table failed to go in; complete then makes the
  // result false.
  return WriteAndOpen(path, page, true) && complete;
}

bool CMIDIHtmlReference::GenerateGenericReference(CMIDI2FunctionMapper& mapper) {
  const CMIDIDevice& device = *mapper.GetDevice();
  const zv::filesystempath path = GetReferencePath(device);
  std::string page = LoadHTMLReference(path);
  if (page.empty()) {
    zv::Log("CMIDI2FunctionMapper::GenerateGenericReference html empty\n");
    return false;
  }
  if (!device.mName.empty()) ReplaceNameMarker(page, device.mName);

  bool complete = true;
  // Taking the smaller of the two counts keeps the layers index in range when layerCount is larger
  // than the list.
  const std::size_t layerCount = std::min<std::size_t>(mapper.layerCount, mapper.layers.size());
  // Only the layer lists are checked; the two key lists do not count as control bindings.
  const bool anyBinding = std::any_of(mapper.layers.begin(), mapper.layers.end(),
                                      [](const BindingList& list) { return !list.empty(); });
  // Without control bindings the place is emptied, so that an earlier page's tables go.
  std::string controls;
  if (anyBinding) {
    std::vector<std::string> names;
    std::vector<std::string> contents;
    for (std::size_t layer = 0; layer < layerCount; ++layer) {
      names.push_back(layer == 0 ? std::string("Mixer") : "Layer " + std::to_string(layer + 1));
      contents.push_back(
          MakeListTable(mapper.layers[layer], static_cast<std::uint8_t>(layer), false));
    }
    controls = "<h2>Control Functions</h2>" + MakeTabs(names, contents);
  }
  // Table 1 receives the control tabs, or empty text when no layer has a binding.
  if (!InsertTable(page, controls, 1)) {
    zv::Log("CMIDI2FunctionMapper::GenerateGenericReference error inserting table %d\n", 0);
    complete = false;
  }
  // Header layer 1 labels this table as layer 2; the mixer key list below uses layer 0 and goes
  // into table 2.
  if (!InsertTable(page, "<h2>Buttons Layer 2+</h2>" + MakeListTable(mapper.keyFunctions, 1, false),
                   3)) {
    zv::Log("CMIDI2FunctionMapper::GenerateGenericReference error inserting table %d\n", 2);
    complete = false;
  }
  if (!InsertTable(
          page, "<h2>Buttons Audio Mixer</h2>" + MakeListTable(mapper.mixerKeyFunctions, 0, false),
          2)) {
    zv::Log("CMIDI2FunctionMapper::GenerateGenericReference error inserting table %d\n", 1);
    complete = false;
  }
  // Passes false for opening, so the caller decides whether to open the page.
  return WriteAndOpen(path, page, false) && complete;
}
