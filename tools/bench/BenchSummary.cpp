/*
 * Keeps each benchmark figure as a row in a vector, looked up by key with a linear search, so rows
 * print in the order their keys were first given. Add and AddMissing both go through Find, which
 * appends a fresh row for an unseen key and otherwise hands back the existing row for its fields
 * to be overwritten. Notes are kept apart from the rows and never repeated. Print writes the table
 * between the two markers and judges each goal only then, so a row with no goal shows "-" and a
 * missing row never meets its goal.
 */
#include "BenchSummary.h"

#include <algorithm>

namespace bench {

namespace {

// The precision comes from the "%.*f" argument, e.g. 3.14159 with 2 decimals gives "3.14".
std::string Number(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The limit as it reads best: whole numbers without decimals.
std::string Limit(double limit) {
  char text[64];
  // "%.10g" drops trailing zeros and keeps up to ten significant digits, so 5.0 prints as "5" and
  // 0.25 as "0.25".
  std::snprintf(text, sizeof text, "%.10g", limit);
  return text;
}

std::string GoalText(const Goal& goal) {
  switch (goal.kind) {
    case Goal::Kind::kAtMost:
      return "<=" + Limit(goal.limit);
    case Goal::Kind::kAtLeast:
      return ">=" + Limit(goal.limit);
    case Goal::Kind::kNone:
      break;
  }
  // Reached for kNone, so the goal column always holds a single token even without a goal.
  return "-";
}

}  // namespace

// Returns a reference into mRows; appending a row may reallocate the vector, so the reference
// holds only until the next Find.
BenchSummary::Row& BenchSummary::Find(const std::string& key) {
  const auto at =
      std::find_if(mRows.begin(), mRows.end(), [&](const Row& row) { return row.key == key; });
  if (at != mRows.end()) return *at;
  Row row;
  row.key = key;
  mRows.push_back(row);
  return mRows.back();
}

void BenchSummary::Add(const std::string& key, double value, int decimals, Goal goal,
                       const std::string& description) {
  Row& row = Find(key);
  row.present = true;
  row.value = value;
  row.decimals = decimals;
  row.goal = goal;
  row.description = description;
}

void BenchSummary::AddMissing(const std::string& key, Goal goal, const std::string& description) {
  Row& row = Find(key);
  // value and decimals keep whatever they held; Print and Value ignore them while present is
  // false.
  row.present = false;
  row.goal = goal;
  row.description = description;
}

void BenchSummary::AddNote(const std::string& note) {
  // A note given twice is kept once, so a benchmark run several times does not repeat its notes.
  if (std::find(mNotes.begin(), mNotes.end(), note) == mNotes.end()) mNotes.push_back(note);
}

double BenchSummary::Value(const std::string& key) const {
  for (const Row& row : mRows) {
    // An unknown key and a missing figure both give -1.0.
    if (row.key == key) return row.present ? row.value : -1.0;
  }
  return -1.0;
}

void BenchSummary::Print(std::FILE* out) const {
  std::fprintf(out, "\n%s: each figure and its goal (goals are reported, never enforced) ==\n",
               kBeginMarker);
  std::fprintf(out, "%-28s %14s %12s  %-8s %s\n", "figure", "value", "goal", "result",
               "description");
  for (const Row& row : mRows) {
    const std::string value = row.present ? Number(row.value, row.decimals) : "n/a";
    std::string result = "-";
    if (row.goal.kind != Goal::Kind::kNone) {
      // A figure that is not present counts as not met whatever its goal; limits are inclusive, so
      // 5 meets "<=5".
      const bool met =
          row.present && (row.goal.kind == Goal::Kind::kAtMost ? row.value <= row.goal.limit
                                                               : row.value >= row.goal.limit);
      result = met ? "met" : "not met";
    }
    std::fprintf(out, "%-28s %14s %12s  %-8s %s\n", row.key.c_str(), value.c_str(),
                 GoalText(row.goal).c_str(), result.c_str(), row.description.c_str());
  }
  std::fprintf(out, "%s\n", kEndMarker);
  // Notes follow the end marker, outside the part of the output the script reads as the table.
  for (const std::string& note : mNotes) std::fprintf(out, "note: %s\n", note.c_str());
}

}  // namespace bench
