#pragma once

// How the pipe channel tells its owner what happened.
// Threads: DidConnect runs on the channel's connect thread.
class ZVIPC_Receiver {
 public:
  virtual ~ZVIPC_Receiver() = default;
  virtual void Reserved1() {}
  // The pipe has just been opened.
  virtual void DidConnect() = 0;
};
