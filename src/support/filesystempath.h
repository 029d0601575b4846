#pragma once

#include <string>
#include <string_view>

#include "support/Platform.h"

namespace zv {

// A file-system path as the platform spells it: UTF-16, components joined with '\'.
// Built from a known folder and UTF-8 components; text inside the program stays UTF-8.
class filesystempath {
 public:
  // Longest UTF-16 text one component converts to; longer components are cut there.
  static constexpr std::size_t kMaxComponentUnits = 260;

  filesystempath() = default;
  // The folder's path, or an empty path when the lookup fails.
  explicit filesystempath(platform::KnownFolder folder);
  explicit filesystempath(std::string_view utf8);
  virtual ~filesystempath() = default;

  filesystempath(const filesystempath&) = default;
  filesystempath& operator=(const filesystempath&) = default;
  filesystempath(filesystempath&&) = default;
  filesystempath& operator=(filesystempath&&) = default;

  // Appends '\' and the component.
  filesystempath& append(std::string_view utf8Component);
  // A copy with the component appended.
  filesystempath operator/(std::string_view utf8Component) const;

  const std::u16string& native() const { return mPath; }
  std::string u8string() const;
  bool empty() const { return mPath.empty(); }

  bool operator==(const filesystempath& other) const { return mPath == other.mPath; }
  bool operator!=(const filesystempath& other) const { return mPath != other.mPath; }

 private:
  std::u16string mPath;
};

}  // namespace zv
