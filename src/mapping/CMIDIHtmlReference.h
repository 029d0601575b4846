#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mapping/CMIDI2FunctionMapper.h"
#include "support/filesystempath.h"

class CMIDIDevice;
struct ControlGroup;

// The printable function reference of a controller, and the HTML tables it is built from (the
// layer information sent to the display program uses the same tables).
//
// A page is its model's template from the per-user HTML folder with marked places filled in. The
// markers are HTML comments that survive every filling, so a page can be filled again and again:
//   <!-- ###NAME --> ... <!-- ###NAME_END -->        the controller's name
//   <!-- ###TABLEn --> ... <!-- ###TABLEnEND -->     table n
//   <!-- ###KEY --> ... <!-- ###KEY_END -->          a value (the update notice's VERSION)
// Text that comes from outside (port names, names and titles of mapping files, the editor's
// command names) is escaped wherever it goes into a page or a layer line as text; the builders'
// own markup is not.
// Threads: the thread that runs the generating action (MIDI input or host UI thread); the page
// files are not shared with any other thread.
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
  // Text as HTML text: & < > and " as entities.
  static std::string EscapeText(std::string_view text);

  // Fills the controller's page from its template, writes it and opens it in the browser. False
  // when the mapper is disabled, the page is empty or cannot be written, or a table did not go in
  // (the page is then still written and opened).
  static bool GenerateReference(CMIDI2FunctionMapper& mapper);
  // The page of a controller that is not a known model: list tables of every layer and both key
  // lists. Writes the page; true when every table went in and the page was written.
  static bool GenerateGenericReference(CMIDI2FunctionMapper& mapper);

  // The whole page file as text; empty when it is missing or unreadable.
  static std::string LoadHTMLReference(const zv::filesystempath& path);
  // Writes the page as the user's other files are written: the old page stays whole on failure.
  static bool SaveHTMLReference(const zv::filesystempath& path, const std::string& html);
  // The device's page in the per-user HTML folder (created when missing); empty when the folder
  // is unknown or the device has no page.
  static zv::filesystempath GetReferencePath(const CMIDIDevice& device);

  // Marker operations: false, with the page unchanged, when the opening or the closing marker is
  // missing. The table goes in as markup between line ends; name and value go in as text.
  static bool InsertTable(std::string& page, const std::string& table, int number);
  static bool ReplaceNameMarker(std::string& page, const std::string& name);
  static bool ReplaceValueMarker(std::string& page, const std::string& key,
                                 const std::string& value);

 private:
  static std::string BindingCell(const CMIDIAction& action, bool withLabels, bool useInfoText);
  static bool ReplaceBetween(std::string& page, const std::string& open, const std::string& close,
                             const std::string& text);
  // Hands the page to the shell, which shows it in the user's browser.
  static void OpenPage(const zv::filesystempath& path);
  static bool WriteAndOpen(const zv::filesystempath& path, const std::string& page, bool open);
};
