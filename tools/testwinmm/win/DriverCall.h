#pragma once

#include "WinmmApi.h"

namespace testwinmm {

// One call of an application's callback function, taken under a lock and made after it is
// released: a callback may call back into the API.
struct DriverCall {
  DWORD_PTR function = 0;  // 0: the handle was opened without a callback
  void* handle = nullptr;
  UINT message = 0;
  DWORD_PTR instance = 0;
  DWORD_PTR param1 = 0;
  DWORD_PTR param2 = 0;

  void Run() const {
    if (!function) return;
    reinterpret_cast<LPDRVCALLBACK>(function)(static_cast<HDRVR>(handle), message, instance, param1,
                                              param2);
  }
};

}  // namespace testwinmm
