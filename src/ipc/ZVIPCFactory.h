#pragma once

#include <memory>
#include <string>

#include "ipc/ZVIPC.h"

namespace zv::ipc {

// The display channel of this platform, not connected: the named pipe
// "\\.\pipe\com.zelvane.trovia.IPC" on Windows; natively a Unix-domain socket at
// DisplayEndpointPath(). The owner sets the receiver and calls Connect.
std::unique_ptr<ZVIPC> CreateDisplayChannel();

// Where the display program listens: the pipe name on Windows. Natively the socket named by
// TROVIA_DISPLAY_SOCKET when set (tests, the host simulator), else
// "com.zelvane.trovia/com.zelvane.trovia.IPC" in the per-user local folder, else the same name in
// $XDG_RUNTIME_DIR or /tmp (with the user id appended there).
std::string DisplayEndpointPath();

}  // namespace zv::ipc
