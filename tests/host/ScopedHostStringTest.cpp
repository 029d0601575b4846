// The scoped host string: each string the editor made goes back exactly once, through the suite
// it came from, whoever ends up holding it; a string a refused call never made never does.

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "host/ScopedHostString.h"

namespace {

using ZelvaneMidi::ScopedHostString;

// A string suite that hands out numbered strings and records which ones come back.
std::vector<std::uint64_t> gDisposed;
std::uint64_t gMade = 0;
bool gThrowOnDispose = false;

TroviaStatus Dispose(HostString* string) {
  if (gThrowOnDispose) throw std::runtime_error("host failure");
  gDisposed.push_back(string->opaque[0]);
  return 0;
}
TroviaStatus Make(const char*, HostString* out) {
  out->opaque[0] = ++gMade;
  return 0;
}
TroviaStatus Refuse(HostString*) { return 1; }

const StringSuite kStrings = {Dispose, Make, nullptr};

class ScopedHostStringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gDisposed.clear();
    gMade = 0;
    gThrowOnDispose = false;
  }
  static TroviaStatus Fill(HostString* out) { return Make("", out); }
};

TEST_F(ScopedHostStringTest, OnlyAStringTheHostMadeGoesBackAndOnlyOnce) {
  {
    ScopedHostString refused(&kStrings);
    EXPECT_NE(refused.Receive(Refuse), 0);
    EXPECT_FALSE(refused.Held());
    ScopedHostString made(&kStrings);
    EXPECT_EQ(made.Receive(Fill), 0);
    EXPECT_TRUE(made.Held());
    EXPECT_TRUE(gDisposed.empty());
  }
  EXPECT_EQ(gDisposed, std::vector<std::uint64_t>{1});

  // Filled again, the slot gives back what it held first; Reset gives back at once.
  ScopedHostString reused(&kStrings);
  reused.Receive(Fill);
  reused.Receive(Fill);
  EXPECT_EQ(gDisposed, (std::vector<std::uint64_t>{1, 2}));
  reused.Reset();
  reused.Reset();
  EXPECT_EQ(gDisposed, (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST_F(ScopedHostStringTest, MovingHandsTheOneStringOver) {
  {
    ScopedHostString first(&kStrings);
    first.Receive(Fill);  // string 1
    ScopedHostString second(std::move(first));
    EXPECT_FALSE(first.Held());  // NOLINT(bugprone-use-after-move): the point of the test
    ScopedHostString third(&kStrings);
    third.Receive(Fill);        // string 2
    third = std::move(second);  // gives back string 2, takes string 1
    EXPECT_EQ(gDisposed, std::vector<std::uint64_t>{2});
    third = std::move(third);  // NOLINT: moving onto itself keeps it
    EXPECT_TRUE(third.Held());
  }
  EXPECT_EQ(gDisposed, (std::vector<std::uint64_t>{2, 1}));
}

// No exception may leave a destructor: a host failing to take a string back is logged.
TEST_F(ScopedHostStringTest, AHostThatThrowsOnDisposeEndsNothing) {
  {
    ScopedHostString made(&kStrings);
    made.Receive(Fill);
    gThrowOnDispose = true;
  }
  gThrowOnDispose = false;
  EXPECT_TRUE(gDisposed.empty());
  // Called directly, the failure reaches the caller (and the plug-in's border catches it).
  ScopedHostString direct(&kStrings);
  direct.Receive(Fill);
  gThrowOnDispose = true;
  EXPECT_THROW(direct.Reset(), std::runtime_error);
  gThrowOnDispose = false;
  EXPECT_FALSE(direct.Held());  // forgotten first: never given back twice
}

}  // namespace
