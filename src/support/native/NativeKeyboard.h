#pragma once

// Controls of the native keyboard layer, for tests and the host simulator: nothing reaches a real
// keyboard queue; every send is recorded, translated with a fixed US layout.

#include <cstddef>
#include <vector>

#include "support/KeyboardInput.h"

namespace zv::keyboard::native {

// The sends since the last call, each with its events in order; the record is emptied.
std::vector<std::vector<KeyEvent>> TakeSentKeyEvents();

// Makes each later send take at most `count` events, as a system that refuses input does;
// AcceptAllKeyEvents undoes it.
void LimitAcceptedKeyEvents(std::size_t count);
void AcceptAllKeyEvents();

}  // namespace zv::keyboard::native
