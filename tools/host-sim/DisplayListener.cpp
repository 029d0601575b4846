/*
 * Splits the bytes from the display connection into complete lines under one lock, holding an
 * unfinished tail until its line feed arrives or the connection ends.
 */
#include "DisplayListener.h"

namespace hostsim {

std::vector<std::string> DisplayListener::TakeLines() {
  std::lock_guard<std::mutex> lock(mLock);
  std::vector<std::string> lines;
  lines.swap(mLines);
  return lines;
}

void DisplayListener::Received(std::string_view bytes) {
  std::lock_guard<std::mutex> lock(mLock);
  mPending.append(bytes);
  std::size_t start = 0;
  for (std::size_t end; (end = mPending.find('\n', start)) != std::string::npos; start = end + 1) {
    mLines.push_back(mPending.substr(start, end - start));
  }
  // Keeps only the bytes after the last line feed, so the next call continues that line.
  mPending.erase(0, start);
}

void DisplayListener::ConnectionEnded() {
  std::lock_guard<std::mutex> lock(mLock);
  mPending.clear();
}

}  // namespace hostsim
