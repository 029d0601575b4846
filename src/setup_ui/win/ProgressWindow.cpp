/*
 * Runs the caller's work on a worker thread while a modal progress dialog keeps the calling
 * thread's messages flowing. Run puts a ProgressState on its stack and passes it to the dialog
 * procedure. In WM_INITDIALOG the procedure starts the worker and polls the progress callback on a
 * 100-millisecond timer. The worker sets done and posts kWorkDone, on which the dialog fills the
 * bar and ends. Run then joins the worker, so the state and the caller's callbacks outlive every
 * use of them.
 */
#include "setup_ui/win/ProgressWindow.h"

#include <commctrl.h>

#include <atomic>
#include <exception>
#include <thread>

#include "setup_ui/win/SetupModule.h"
#include "setup_ui/win/SetupResources.h"
#include "support/Log.h"

namespace zv::setup::win {
namespace {

constexpr UINT kWorkDone = WM_APP + 1;
constexpr UINT_PTR kTimer = 1;
constexpr UINT kTimerMilliseconds = 100;
// Bar range: a fraction of 0.25 becomes position 250.
constexpr int kRange = 1000;

struct ProgressState {
  std::string text;
  const std::function<void()>* work = nullptr;
  const std::function<float()>* progress = nullptr;
  std::thread worker;
  std::atomic<bool> done{false};
  int activity = 0;  // position of the moving bar while the size is unknown
};

void UpdateBar(HWND dialog, ProgressState& state) {
  // An empty progress function counts as unknown size and gives -1.
  const float fraction = *state.progress ? (*state.progress)() : -1.0f;
  int position = 0;
  if (fraction >= 0.0f) {
    position = static_cast<int>(fraction * kRange);
  } else {
    // Unknown size: a bar that fills and starts again shows that something is going on.
    state.activity = (state.activity + kRange / 20) % (kRange + 1);
    // Steps of 50 wrap modulo 1001, so after 1000 comes 1050 % 1001 = 49.
    position = state.activity;
  }
  SendDlgItemMessageW(dialog, IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

INT_PTR CALLBACK ProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before WM_INITDIALOG find no stored pointer, so state is null and the
  // guards below skip them.
  auto* state = reinterpret_cast<ProgressState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<ProgressState*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SetControlText(dialog, IDC_PROGRESS_TEXT, state->text);
      SendDlgItemMessageW(dialog, IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, kRange);
      SetTimer(dialog, kTimer, kTimerMilliseconds, nullptr);
      state->worker = std::thread([state, dialog] {
        // An exception leaving a std::thread's function would call std::terminate, so every
        // failure is logged instead.
        try {
          (*state->work)();
        } catch (const std::exception& e) {
          zv::Log("ProgressWindow: the work failed: %s", e.what());
        } catch (...) {
          zv::Log("ProgressWindow: the work failed");
        }
        // done is set before the post, so kWorkDone always finds it true.
        state->done = true;
        PostMessageW(dialog, kWorkDone, 0, 0);
      });
      return TRUE;
    }
    case WM_TIMER:
      if (state && wParam == kTimer) UpdateBar(dialog, *state);
      return TRUE;
    case kWorkDone:
      if (state && state->done) {
        KillTimer(dialog, kTimer);
        SendDlgItemMessageW(dialog, IDC_PROGRESS_BAR, PBM_SETPOS, kRange, 0);
        EndDialog(dialog, IDOK);
      }
      return TRUE;
    case WM_COMMAND:
      // Escape and the like cannot stop an upload half way: the window waits for the work.
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void ProgressWindow::Run(HWND owner, const std::string& text, const std::function<void()>& work,
                         const std::function<float()>& progress) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  ProgressState state;
  state.text = text;
  state.work = &work;
  state.progress = &progress;
  const INT_PTR result = DialogBoxParamW(SetupModule(), MAKEINTRESOURCEW(IDD_PROGRESS), owner,
                                         ProgressProc, reinterpret_cast<LPARAM>(&state));
  // The worker points into state and must be joined before state goes out of scope.
  if (state.worker.joinable()) {
    state.worker.join();
  } else if (result == -1) {
    // No window could be made: the work still has to happen, without a bar.
    zv::Log("ProgressWindow: no progress window (error %lu), working without it",
            static_cast<unsigned long>(GetLastError()));
    // No dialog means no worker was started, so the work runs on this thread instead.
    try {
      work();
    } catch (const std::exception& e) {
      zv::Log("ProgressWindow: the work failed: %s", e.what());
    } catch (...) {
      zv::Log("ProgressWindow: the work failed");
    }
  }
}

}  // namespace zv::setup::win
