#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// A goal a figure is compared with. Goals are reported, never enforced.
struct Goal {
  enum class Kind { kNone, kAtMost, kAtLeast };
  Kind kind = Kind::kNone;
  double limit = 0.0;

  static Goal None() { return {}; }
  static Goal AtMost(double limit) { return {Kind::kAtMost, limit}; }
  static Goal AtLeast(double limit) { return {Kind::kAtLeast, limit}; }
};

// The figures of one run, in the order they were found, printed at the end as a plain table:
// key, value, goal, "met"/"not met", description. run-benchmarks.sh reads the table between its
// two marker lines, so the key and the value never hold blanks, nor does the goal.
// Threads: the benchmark's thread only.
class BenchSummary {
 public:
  // A figure with `decimals` places. A figure given again replaces the earlier one (a
  // benchmark run several times keeps its last figures).
  void Add(const std::string& key, double value, int decimals, Goal goal,
           const std::string& description);
  // A figure this build could not measure.
  void AddMissing(const std::string& key, Goal goal, const std::string& description);
  // A line printed under the table: what a reader of the figures must know (a device that was
  // never reported, a counter this build lacks).
  void AddNote(const std::string& note);
  // The value of a figure, or a negative number when it is missing.
  double Value(const std::string& key) const;
  void Print(std::FILE* out) const;

  static constexpr const char* kBeginMarker = "== Summary";
  static constexpr const char* kEndMarker = "== End of summary ==";

 private:
  struct Row {
    std::string key;
    bool present = false;
    double value = 0.0;
    int decimals = 0;
    Goal goal;
    std::string description;
  };
  Row& Find(const std::string& key);
  std::vector<Row> mRows;
  std::vector<std::string> mNotes;
};

}  // namespace bench
