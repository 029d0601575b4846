#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "mapping/ZVLayerObserver.h"
#include "mapping/ZVLayerObserverList.h"

namespace zv::testing {
namespace {

// Writes its name into a shared log and then does whatever the test gives it.
struct ScriptedObserver : ZVLayerObserver {
  ScriptedObserver(std::string name, std::vector<std::string>& log)
      : name(std::move(name)), log(log) {}
  void LayerChanged(CMIDIDevice*, std::uint8_t layer) override {
    log.push_back(name + std::to_string(layer));
    if (then) then();
  }
  std::string name;
  std::vector<std::string>& log;
  std::function<void()> then;
};

TEST(LayerObserverListTest, ChangesMadeDuringAWalk) {
  ZVLayerObserverList list;
  std::vector<std::string> log;
  ScriptedObserver a("a", log), b("b", log), c("c", log), d("d", log);
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  list.Add(&a);  // listed once
  // a takes b out (b is later in the walk, so it is skipped) and adds d (heard from next time);
  // c takes itself out from inside its own call, which must not wait for itself.
  a.then = [&] {
    list.Remove(&b);
    list.Add(&d);
    a.then = nullptr;
  };
  c.then = [&] { list.Remove(&c); };
  list.Notify(nullptr, 1);
  list.Notify(nullptr, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "c1", "a2", "d2"}));
  EXPECT_FALSE(list.Contains(&b));
  EXPECT_FALSE(list.Contains(&c));
  EXPECT_TRUE(list.Contains(&d));
}

// The setup window destroys its observer right after taking it out, while a controller's layer
// change may be calling it on a MIDI thread: the removal must wait for that call.
TEST(LayerObserverListTest, RemovalWaitsForACallOnAnotherThread) {
  ZVLayerObserverList list;
  std::atomic<bool> entered{false};
  std::atomic<bool> removed{false};
  std::atomic<bool> removedDuringCall{false};
  std::vector<std::string> log;
  ScriptedObserver observer("o", log);
  observer.then = [&] {
    entered = true;
    // Wait until the remover has taken the observer out (it is now waiting, or wrongly done),
    // then give a wrongly returning Remove every chance to show itself.
    while (list.Contains(&observer)) std::this_thread::yield();
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    removedDuringCall = removed.load();
  };
  list.Add(&observer);
  std::thread midi([&] { list.Notify(nullptr, 3); });
  while (!entered) std::this_thread::yield();  // the call is running
  list.Remove(&observer);
  removed = true;
  midi.join();
  EXPECT_FALSE(removedDuringCall);
  list.Notify(nullptr, 4);  // no longer called
  EXPECT_EQ(log, std::vector<std::string>{"o3"});
}

}  // namespace
}  // namespace zv::testing
