#pragma once

class ZVSetupController;

// Runs the setup window modally, owned by `ownerWindow` (the editor's window, may be null), with
// the platform graphics library started around its modal loop. True when it was closed with
// Done. Implemented by the Windows dialogs; the native build has no windows and answers false.
// Threads: the editor's user-interface thread.
bool OpenSetup(ZVSetupController& controller, void* ownerWindow);
