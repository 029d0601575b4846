#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "mapping/CMIDIAction.h"
#include "mapping/ZVLayerObserver.h"
#include "midi/CMIDIProcessor.h"
#include "setup_ui/ReceivedMessage.h"
#include "setup_ui/ZVFunctionCatalogue.h"

class CMIDI2FunctionMapper;
class CMIDIProcessorPremiere;
class ZVSetupPrompts;
namespace ZelvaneMidi {
class MidiControlSurface;
}

// The model behind the setup and Assign windows, alive exactly as long as the setup window is
// open. As a second processor of the MIDI manager it learns every incoming message (captures);
// as a layer observer it tells the setup window of layer changes; and it carries out what the
// windows' controls ask for, each operation free of any window so that it can be tested.
// Threads: the processor and observer slots run on MIDI input, queue and device-report threads
// (under the manager's processor lock); everything else on the user-interface thread. The two
// learned-message vectors are guarded by mLock, held only while copying or changing them, never
// while posting or calling out; the user-interface side works on copies. The selected controller
// is atomic. The rest belongs to the user-interface thread.
class ZVSetupController : public CMIDIProcessor, public ZVLayerObserver {
 public:
  // The longest search text kept, in bytes of UTF-8.
  static constexpr std::size_t kMaxFilterBytes = 1023;
  static constexpr char kFailedToCreate[] = "Failed to create action,";

  ZVSetupController(CMIDIProcessorPremiere* processor, ZelvaneMidi::MidiControlSurface* surface);
  // Leaves the MIDI manager's processors and the surface's layer observers, if it is there:
  // once it returns no thread calls this object any more.
  ~ZVSetupController() override;
  ZVSetupController(const ZVSetupController&) = delete;
  ZVSetupController& operator=(const ZVSetupController&) = delete;

  // The controller of the open setup window, for the windows' code; null while none is open.
  static ZVSetupController* Current();
  // Publishes a controller as Current() for the length of a scope.
  class CurrentScope {
   public:
    explicit CurrentScope(ZVSetupController& controller);
    ~CurrentScope();
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;
  };

  // --- Processor slots: learning.
  void OnControlChange(CMIDIDevice* device, std::uint8_t channel, std::uint8_t controller,
                       std::uint8_t value) override;
  void OnControlDelta(CMIDIDevice* device, std::uint8_t channel, std::uint8_t controller,
                      std::uint8_t step) override;
  void OnControlButton(CMIDIDevice* device, std::uint8_t channel, std::uint8_t controller,
                       std::uint8_t value) override;
  void OnNoteOn(CMIDIDevice* device, std::uint8_t channel, std::uint8_t note,
                std::uint8_t velocity) override;
  void OnPitchBend(CMIDIDevice* device, std::uint8_t channel, std::uint16_t value) override;
  bool DevicesReported(const std::vector<CMIDIDevice*>& devices) override;
  // Note-offs and device updates teach nothing; the output ports are accepted (the base's
  // answer), since a refusal would leave every device unreported while the window is open.

  // --- Layer observer slot.
  void LayerChanged(CMIDIDevice* device, std::uint8_t layer) override;

  // --- Learned messages (copies).
  std::vector<ReceivedMessage> ReceivedMessages() const;
  std::vector<ReceivedMessage> ResettableControls() const;
  // The list text of a record: device, channel, message kind (with the controller's current
  // mode for a control change), number, and " Button" for the button paths.
  static std::string Label(CMIDIDevice& device, const ReceivedMessage& record);
  // Builds every record's label again (a controller's mode changed), then refreshes.
  void RebuildLabels();

  // --- Assign window: the message list.
  // Takes a fresh copy of the learned messages for the list and gives the rows' texts. Selects
  // the newest row; when its button flag differs from the one listed, lists the other
  // catalogue.
  std::vector<std::string> RefillMessageList();
  // The records the list shows now (the copy of the last refill).
  const std::vector<ReceivedMessage>& ListedMessages() const { return mListed; }
  // A row: the label, " = ", then what the message is bound to on its controller's current
  // layer, or "Free".
  std::string RowText(const ReceivedMessage& record) const;
  // The user selected a row of the message list.
  void SelectMessage(int row);
  // The selected record of the list, or null.
  const ReceivedMessage* SelectedMessage() const;
  // "Clear": forgets the learned messages (the reset targets stay) and refreshes.
  void ClearMessages();

  // --- Assign window: the function list.
  // The search box changed: the text is kept lowered (at most kMaxFilterBytes) and the list
  // filtered again.
  void SetFilterText(const std::string& text);
  // Lists the catalogue of the selected message's kind (the control catalogue built anew),
  // filtered, into shownFunctions; gives the rows' texts.
  std::vector<std::string> ListFunctions();
  // Binds the function of a row of shownFunctions to the selected message, asking the user for
  // what the function needs. True when a binding was made.
  bool AssignFunction(int row, ZVSetupPrompts& prompts);
  // "Stop performing functions while this dialog is active. "
  void SetStopPerformingFunctions(bool on);
  // The Assign window ended: functions run again; with Done the settings are saved.
  void AssignWindowClosed(bool done);

  // --- Setup window: the controller list.
  std::vector<CMIDIDevice*> Controllers() const;
  // The selected controller's row in Controllers() (0 when it is not there).
  int SelectedControllerRow() const;
  // The selected controller, or null when none is connected.
  CMIDIDevice* SelectedDevice() const;
  CMIDI2FunctionMapper* MapperOf(CMIDIDevice* device) const;
  // A selection change in the list: a row with a controller becomes the selected one; any other
  // row gives the selection back. Returns the row to show selected.
  int SelectControllerRow(int row);
  // "Options": true (and the row selected) when the row holds a controller.
  bool ChooseControllerForOptions(int row);
  // "Controller Layer" "+" and "-" and "Fader Bank" "+" and "-" on the selected controller.
  void NextLayer();
  void PreviousLayer();
  void NextFaderBank();
  void PreviousFaderBank();

  // Values handed to and from the Value Range and Step Count dialogs, and their title.
  float rangeMin = 0.0f;
  float rangeMax = 0.0f;
  std::uint32_t stepCount = 0;
  std::string functionTitle;
  CMIDIProcessorPremiere* const processor;                // the live one, not owned
  ZelvaneMidi::MidiControlSurface* const surface;         // not owned
  std::vector<const ZVPremiereFunction*> shownFunctions;  // into mCatalogue
  bool selectedIsButton = false;
  std::string filterText;
  int assignedFunctionIndex = -1;
  int selectedMessage = 0;

 private:
  void Capture(CMIDIDevice* device, char kind, std::uint8_t channel, std::uint8_t number,
               std::uint8_t isButton, std::uint32_t ccMode);
  // The binding the message has on its controller's current layer, or null. The caller holds
  // the input lock: the lookup asks the device for the controller's mode, which input changes.
  static CMIDIAction* BoundAction(CMIDI2FunctionMapper& mapper, const ReceivedMessage& record);
  // The row of the function bound to the selected message in shownFunctions, or -1.
  int BoundFunctionIndex() const;
  CMIDIActionPtr CreateReset(const ReceivedMessage& record, std::uint8_t number,
                             CMIDI2FunctionMapper& mapper, ZVSetupPrompts& prompts);
  CMIDIActionPtr CreateShortcut(const ReceivedMessage& record, std::uint8_t number,
                                CMIDI2FunctionMapper& mapper, ZVSetupPrompts& prompts);
  CMIDIActionPtr CreateLumetri(const ZVPremiereFunction& entry, const ReceivedMessage& record,
                               std::uint8_t number, CMIDI2FunctionMapper& mapper,
                               ZVSetupPrompts& prompts);
  void Bind(CMIDI2FunctionMapper& mapper, const ReceivedMessage& record,
            const CMIDIActionPtr& action);
  // The selected controller's mapper, or null when no controller is connected.
  CMIDI2FunctionMapper* SelectedMapper() const;

  mutable std::mutex mLock;
  std::vector<ReceivedMessage> mReceived;    // guarded by mLock
  std::vector<ReceivedMessage> mResettable;  // guarded by mLock
  // The selected controller: set by captures (MIDI threads) and by the setup list. Kept as the
  // device rather than its row: a capture runs under the manager's processor lock and must not
  // take its device lock to find a row (the manager takes them in the other order).
  std::atomic<CMIDIDevice*> mSelectedDevice{nullptr};
  // User-interface thread: the list's copy and the catalogue shownFunctions points into.
  std::vector<ReceivedMessage> mListed;
  std::shared_ptr<const ZVFunctionCatalogue::Entries> mCatalogue;
};
