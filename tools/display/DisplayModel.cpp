/*
 * Turns the byte stream from the plug-in into what the display shows. Feed gathers bytes in
 * mPending and passes each complete line to TakeLine, keeping an unfinished tail for the next
 * call; ConnectionEnded drops that tail. TakeLine keeps an "F" line's text as the feedback and
 * replaces the whole layer with what ParseLayerTables makes of an "L" line. ParseLayerTables is a
 * small tag scanner that only knows table, row, cell, span and line-break tags, and FormatTables
 * lays its tables out as padded text lines.
 */
#include "DisplayModel.h"

#include <algorithm>

namespace trovia_display {

namespace {

// Whether the tag text (between '<' and '>') opens or closes `name`.
bool IsTag(std::string_view tag, std::string_view name, bool closing) {
  // A closing tag must start with '/', which is removed before the name is compared.
  if (closing) {
    if (tag.empty() || tag[0] != '/') return false;
    tag.remove_prefix(1);
  }
  if (tag.size() < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Only the tag's characters are lowered, so `name` must be given in lower case.
    if (std::tolower(static_cast<unsigned char>(tag[i])) != name[i]) return false;
  }
  // The name must end the tag or be followed by a blank or '/', so "td class=x" matches "td" but
  // "tdx" does not.
  return tag.size() == name.size() || tag[name.size()] == ' ' || tag[name.size()] == '/';
}

void AppendDecoded(std::string& out, std::string_view text) {
  // Only these entities are decoded; any other '&' is copied as it stands, and "&nbsp;" becomes a
  // plain blank.
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'},  {"&lt;", '<'},    {"&gt;", '>'},  {"&quot;", '"'},
      {"&#39;", '\''}, {"&#039;", '\''}, {"&nbsp;", ' '}};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      bool decoded = false;
      for (const auto& [entity, c] : kEntities) {
        if (text.substr(i, entity.size()) == entity) {
          out += c;
          // Moves to the entity's last character; the loop's ++i then steps past it.
          i += entity.size() - 1;
          decoded = true;
          break;
        }
      }
      if (decoded) continue;
    }
    out += text[i];
  }
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  // Strips blanks, tabs and line ends at both ends, e.g. "  ab \n" gives "ab"; text of only such
  // characters gives an empty string.
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

void DisplayModel::Feed(std::string_view bytes) {
  mPending.append(bytes);
  std::size_t start = 0;
  // Lines are viewed inside mPending rather than copied; for "F1\nF2" the first line is taken,
  // start ends at 3, and "F2" stays pending after the erase.
  for (std::size_t end; (end = mPending.find('\n', start)) != std::string::npos; start = end + 1) {
    TakeLine(std::string_view(mPending).substr(start, end - start));
  }
  mPending.erase(0, start);
}

void DisplayModel::ConnectionEnded() { mPending.clear(); }

void DisplayModel::TakeLine(std::string_view line) {
  // Lines ending in CR LF are taken the same as lines ending in LF.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty()) return;
  if (line[0] == 'F') {
    mFeedback = std::string(line.substr(1));
  } else if (line[0] == 'L') {
    mLayer = ParseLayerTables(line.substr(1));
  } else {
    // Lines of another kind return before the count, so Lines counts only "F" and "L" lines.
    return;
  }
  ++mLines;
}

std::vector<LabelTable> ParseLayerTables(std::string_view html) {
  std::vector<LabelTable> tables;
  LabelTable table;
  std::vector<std::string> row;
  std::string cell;
  bool inTable = false, inCell = false, skipping = false;
  std::size_t i = 0;
  while (i < html.size()) {
    if (html[i] != '<') {
      // A text run reaches up to the next '<' or the end and is kept only inside a cell and
      // outside a skipped span.
      const std::size_t next = std::min(html.find('<', i), html.size());
      if (inCell && !skipping) AppendDecoded(cell, html.substr(i, next - i));
      i = next;
      continue;
    }
    const std::size_t close = html.find('>', i);
    // A tag without '>' ends parsing; tables already closed are returned, while one still open is
    // dropped.
    if (close == std::string_view::npos) break;
    const std::string_view tag = html.substr(i + 1, close - i - 1);
    i = close + 1;
    if (IsTag(tag, "table", false)) {
      inTable = true;
      // Opening a table while one is open restarts it, discarding the rows gathered so far.
      table.clear();
    } else if (IsTag(tag, "table", true)) {
      if (!table.empty()) tables.push_back(std::move(table));
      table.clear();
      inTable = false;
    } else if (inTable && IsTag(tag, "tr", false)) {
      row.clear();
    } else if (inTable && IsTag(tag, "tr", true)) {
      // A row is added at its closing tag even when it has no cells.
      table.push_back(std::move(row));
      row.clear();
    } else if (inTable && (IsTag(tag, "td", false) || IsTag(tag, "th", false))) {
      inCell = true;
      cell.clear();
    } else if (inTable && (IsTag(tag, "td", true) || IsTag(tag, "th", true))) {
      // A cell is added only at its closing tag, trimmed; a cell whose row closes first is never
      // added.
      row.push_back(Trimmed(cell));
      inCell = false;
    } else if (IsTag(tag, "span", false)) {
      // The long label of a cell that carries both: the display has room for the short one.
      skipping = tag.find("class=\"l\"") != std::string_view::npos;
    } else if (IsTag(tag, "span", true)) {
      skipping = false;
    } else if (inCell && IsTag(tag, "br", false)) {
      // A line break inside a cell becomes one blank, which trimming removes at the cell's ends.
      cell += ' ';
    }
  }
  return tables;
}

std::vector<std::string> FormatTables(const std::vector<LabelTable>& tables) {
  std::vector<std::string> lines;
  for (const LabelTable& table : tables) {
    std::vector<std::size_t> widths;
    for (const auto& row : table) {
      // Rows may differ in length, so widths grows to the longest row; widths count bytes, not
      // characters.
      if (widths.size() < row.size()) widths.resize(row.size());
      for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    for (const auto& row : table) {
      std::string text;
      for (std::size_t c = 0; c < row.size(); ++c) {
        std::string cellText = row[c];
        cellText.resize(widths[c], ' ');
        // e.g. cells "Ch" and "Volume" in columns 4 and 6 wide give "Ch   | Volume".
        text += (c ? " | " : "") + cellText;
      }
      // Trimming removes the padding after the last cell.
      lines.push_back(Trimmed(text));
    }
    // An empty line separates tables; the last one is removed below, so no tables give no lines at
    // all.
    lines.emplace_back();
  }
  if (!lines.empty()) lines.pop_back();
  return lines;
}

}  // namespace trovia_display
