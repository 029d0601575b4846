#pragma once

#include <utility>
#include <vector>

#include "setup_ui/SetupWindowPosts.h"

namespace zv::setup {

// The native build has no windows: PostSetupRefresh records each post here instead, for tests.
using RecordedPost = std::pair<SetupWindow, SetupRefresh>;

// The posts recorded since the last call, in order; the record is emptied.
std::vector<RecordedPost> TakeRecordedPosts();

}  // namespace zv::setup
