#include <mutex>

#include "setup_ui/native/RecordedPosts.h"

namespace zv::setup {

namespace {

// Posts come from MIDI threads and the user-interface thread alike.
std::mutex gPostsLock;
std::vector<RecordedPost>& Posts() {
  static std::vector<RecordedPost> posts;  // guarded by gPostsLock
  return posts;
}

}  // namespace

void PostSetupRefresh(SetupWindow window, SetupRefresh refresh) {
  std::lock_guard<std::mutex> lock(gPostsLock);
  // Nobody may ever read them (the plug-in itself, natively): the oldest half goes at a limit.
  constexpr std::size_t kLimit = 4096;
  std::vector<RecordedPost>& posts = Posts();
  if (posts.size() >= kLimit) posts.erase(posts.begin(), posts.begin() + kLimit / 2);
  posts.emplace_back(window, refresh);
}

std::vector<RecordedPost> TakeRecordedPosts() {
  std::lock_guard<std::mutex> lock(gPostsLock);
  std::vector<RecordedPost> taken;
  taken.swap(Posts());
  return taken;
}

}  // namespace zv::setup
