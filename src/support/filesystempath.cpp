/*
 * Holds the path as UTF-16, converted once from UTF-8 on the way in and back on the way out.
 * operator/ appends to a copy, so the original path is left unchanged.
 */
#include "support/filesystempath.h"

#include "support/KnownFolders.h"
#include "support/TextConversion.h"

namespace zv {

filesystempath::filesystempath(platform::KnownFolder folder) : mPath(ResolveKnownFolder(folder)) {}

filesystempath::filesystempath(std::string_view utf8) : mPath(Utf8ToUtf16(utf8)) {}

// On an empty path this gives a leading '\'. A path already ending in '\' gets a second one.
filesystempath& filesystempath::append(std::string_view utf8Component) {
  mPath.push_back(u'\\');
  mPath += Utf8ToUtf16(utf8Component, kMaxComponentUnits);
  return *this;
}

filesystempath filesystempath::operator/(std::string_view utf8Component) const {
  filesystempath copy(*this);
  copy.append(utf8Component);
  return copy;
}

std::string filesystempath::u8string() const { return Utf16ToUtf8(mPath); }

}  // namespace zv
