/*
 * Implements the setup model. As a MIDI processor, it turns each message from the control, delta,
 * button, key or pitch-bend slots into a labelled record. The learned list keeps one record per
 * control, newest last, and continuous controls also go to a reset-target list. The Assign window
 * copies the learned list into mListed. It picks the surface's button or control catalogue by the
 * selected row's button flag, filters that catalogue into shownFunctions, and binds a chosen
 * function through the action factory and the message's mapper. The Setup window's controller list
 * works on the atomic selected device, whose mapper serves the layer and fader-bank steps.
 */
#include "setup_ui/ZVSetupController.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "actions/CMIDISetLumetriAction.h"
#include "host/MidiControlSurface.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIManager.h"
#include "setup_ui/LastShortcut.h"
#include "setup_ui/SetupWindowPosts.h"
#include "setup_ui/ShortcutKeys.h"
#include "setup_ui/ZVSetupPrompts.h"
#include "support/Log.h"
#include "support/TextConversion.h"

namespace {

using zv::setup::PostSetupRefresh;
using zv::setup::SetupRefresh;
using zv::setup::SetupWindow;

// Set by CurrentScope and cleared by it or by the destructor; read by Current() from any thread.
std::atomic<ZVSetupController*> gCurrent{nullptr};

// Learned messages or bindings changed: every window that lists them refreshes.
void PostMessagesChanged() {
  PostSetupRefresh(SetupWindow::kAssign, SetupRefresh::kReceivedMessages);
  PostSetupRefresh(SetupWindow::kChooseReset, SetupRefresh::kReceivedMessages);
  PostSetupRefresh(SetupWindow::kSetup, SetupRefresh::kReceivedMessages);
}

// The input lock, when a manager exists: what the MIDI threads read of a device's modes and
// of the bindings is changed or read here only while no input is inside them.
std::unique_lock<std::recursive_mutex> LockInput() {
  CMIDIManager* manager = CMIDIManager::PeekInstance();
  // Without a manager, the returned lock owns no mutex, and dropping it does nothing.
  return manager ? manager->LockInput() : std::unique_lock<std::recursive_mutex>();
}

// Stricter than SameControl: the same control seen again on the other path or in another mode
// counts as a different record.
bool SameRecord(const ReceivedMessage& a, const ReceivedMessage& b) {
  return a.SameControl(b) && a.isButton == b.isButton && a.ccMode == b.ccMode;
}

// The action factory, with a number it cannot read counting as no action.
CMIDIActionPtr Create(std::int32_t kind, std::uint8_t number, const std::string& arguments,
                      char messageKind, CMIDI2FunctionMapper& mapper) {
  try {
    return CreateAction(static_cast<std::uint32_t>(kind), number, arguments, messageKind, &mapper);
  } catch (const std::exception& e) {
    zv::Log("ZVSetupController: no %s action from \"%s\": %s",
            ActionKeyword(static_cast<std::uint32_t>(kind)), arguments.c_str(), e.what());
    return nullptr;
  }
}

}  // namespace

// --- Life ---------------------------------------------------------------------------------------

ZVSetupController::ZVSetupController(CMIDIProcessorPremiere* processor,
                                     ZelvaneMidi::MidiControlSurface* surface)
    : processor(processor), surface(surface) {
  // With no controller connected, the selection stays null until a capture or the list sets it.
  const std::vector<CMIDIDevice*> devices = Controllers();
  if (!devices.empty()) mSelectedDevice = devices.front();
}

ZVSetupController::~ZVSetupController() {
  ZVSetupController* self = this;
  // Clears the published pointer only if it still names this object, so another controller
  // published meanwhile stays current.
  gCurrent.compare_exchange_strong(self, nullptr);
  if (CMIDIManager* manager = CMIDIManager::PeekInstance()) manager->RemoveProcessor(this);
  if (surface) surface->RemoveLayerObserver(this);
}

ZVSetupController* ZVSetupController::Current() { return gCurrent.load(); }

ZVSetupController::CurrentScope::CurrentScope(ZVSetupController& controller) {
  // A plain store: a later scope replaces an earlier one, and ending either scope clears Current()
  // whatever it names then.
  gCurrent = &controller;
}

ZVSetupController::CurrentScope::~CurrentScope() { gCurrent = nullptr; }

// --- Learning -----------------------------------------------------------------------------------

void ZVSetupController::OnControlChange(CMIDIDevice* device, std::uint8_t channel,
                                        std::uint8_t controller, std::uint8_t) {
  if (!device) return;
  // Touching a motor fader is not a control to learn.
  if (!device->mTouchControlsAreNotes && device->mTouchControls.count(controller)) return;
  // The controller's present mode goes into the record, so re-learning it in another mode counts
  // as new (see SameRecord).
  Capture(device, 'C', channel, controller, 0, device->GetControlMode(controller));
}

void ZVSetupController::OnControlDelta(CMIDIDevice* device, std::uint8_t channel,
                                       std::uint8_t controller, std::uint8_t) {
  // Delta messages record mode 0 and skip the touch filter; Capture rejects a null device.
  Capture(device, 'C', channel, controller, 0, 0);
}

void ZVSetupController::OnControlButton(CMIDIDevice* device, std::uint8_t channel,
                                        std::uint8_t controller, std::uint8_t) {
  if (!device) return;
  if (!device->mTouchControlsAreNotes && device->mTouchControls.count(controller)) return;
  // Button path: isButton 1 and mode 0, so these records never become reset targets.
  Capture(device, 'C', channel, controller, 1, 0);
}

void ZVSetupController::OnNoteOn(CMIDIDevice* device, std::uint8_t channel, std::uint8_t note,
                                 std::uint8_t) {
  if (!device) return;
  // Touch controls sent as notes are filtered here instead of in the control slots; a note is
  // always a button record.
  if (device->mTouchControlsAreNotes && device->mTouchControls.count(note)) return;
  Capture(device, 'K', channel, note, 1, 0);
}

void ZVSetupController::OnPitchBend(CMIDIDevice* device, std::uint8_t channel, std::uint16_t) {
  // Pitch bend has no number, so 0 is stored, and binding and resetting use the channel as its
  // number.
  Capture(device, 'P', channel, 0, 0, 0);
}

bool ZVSetupController::DevicesReported(const std::vector<CMIDIDevice*>&) {
  // Returning true accepts the devices' ports; the setup window then redraws the controller state.
  PostSetupRefresh(SetupWindow::kSetup, SetupRefresh::kControllerState);
  return true;
}

void ZVSetupController::LayerChanged(CMIDIDevice*, std::uint8_t) {
  PostSetupRefresh(SetupWindow::kSetup, SetupRefresh::kControllerList);
}

void ZVSetupController::Capture(CMIDIDevice* device, char kind, std::uint8_t channel,
                                std::uint8_t number, std::uint8_t isButton, std::uint32_t ccMode) {
  if (!device) return;
  ReceivedMessage record;
  record.kind = kind;
  record.channel = channel;
  record.number = number;
  record.isButton = isButton;
  record.ccMode = ccMode;
  record.device = device;
  // Built before the lock: it asks the device for the controller's mode.
  record.label = Label(*device, record);
  // controllerChanged is true when the selection moves here from another device or from null.
  const bool controllerChanged = mSelectedDevice.exchange(device) != device;
  {
    std::lock_guard<std::mutex> lock(mLock);
    // A repeat of the newest record from the already selected device changes nothing and posts
    // nothing, so a fader sweeping its values refreshes the windows once. A repeat from a newly
    // selected device still falls through to the post, so the selection shows.
    const bool repeated = !mReceived.empty() && SameRecord(mReceived.back(), record);
    if (repeated && !controllerChanged) return;
    if (!repeated) {
      // Matching by SameControl drops any earlier record of this control, whatever its path or
      // mode. Learning CC 7, note 60, then CC 7 again leaves note 60 followed by CC 7.
      const auto same = [&record](const ReceivedMessage& r) { return r.SameControl(record); };
      mReceived.erase(std::remove_if(mReceived.begin(), mReceived.end(), same), mReceived.end());
      mReceived.push_back(record);
      // Only control changes and pitch bends off the button path become reset targets; the record
      // is moved in last, after mReceived took its copy.
      if ((kind == 'C' || kind == 'P') && !isButton) {
        mResettable.erase(std::remove_if(mResettable.begin(), mResettable.end(), same),
                          mResettable.end());
        mResettable.push_back(std::move(record));
      }
    }
  }
  PostMessagesChanged();
}

std::string ZVSetupController::Label(CMIDIDevice& device, const ReceivedMessage& record) {
  // For channel 1, controller 7, on a device named Desk: "Desk Ch:1 [CC-<mode name>]: 7", with "
  // Button" appended on the button path.
  std::string label = device.mName + " Ch:" + std::to_string(record.channel) + " ";
  switch (record.kind) {
    case 'C':
      label += "[CC-";
      // The mode is read from the device now rather than from record.ccMode, which lets
      // RebuildLabels refresh labels after a mode change.
      label += CMIDIDevice::ControlModeName(device.GetControlMode(record.number));
      label += "]:";
      break;
    case 'K':
      label += "[Key]:";
      break;
    // Any kind other than C or K is labelled as pitch bend.
    default:
      label += "[PB]:";
      break;
  }
  label += " " + std::to_string(record.number);
  if (record.isButton) label += " Button";
  return label;
}

void ZVSetupController::RebuildLabels() {
  // Copies, so the device queries below run without holding mLock.
  std::vector<ReceivedMessage> received = ReceivedMessages();
  std::vector<ReceivedMessage> resettable = ResettableControls();
  {
    // The input lock keeps the controllers' modes still while every label is rebuilt.
    const auto input = LockInput();
    for (auto* list : {&received, &resettable}) {
      for (ReceivedMessage& record : *list) record.label = Label(*record.device, record);
    }
  }
  {
    // A record learned meanwhile keeps the label it came with.
    std::lock_guard<std::mutex> lock(mLock);
    const auto relabel = [](std::vector<ReceivedMessage>& list,
                            const std::vector<ReceivedMessage>& labelled) {
      for (ReceivedMessage& record : list) {
        for (const ReceivedMessage& fresh : labelled) {
          // Labels are matched by SameRecord rather than by position, since captures may have
          // removed or reordered records between the copy and this write.
          if (SameRecord(record, fresh)) record.label = fresh.label;
        }
      }
    };
    relabel(mReceived, received);
    relabel(mResettable, resettable);
  }
  PostMessagesChanged();
}

std::vector<ReceivedMessage> ZVSetupController::ReceivedMessages() const {
  std::lock_guard<std::mutex> lock(mLock);
  // A copy, so callers read it without mLock while captures keep changing the original.
  return mReceived;
}

std::vector<ReceivedMessage> ZVSetupController::ResettableControls() const {
  std::lock_guard<std::mutex> lock(mLock);
  return mResettable;
}

// --- Assign window: messages --------------------------------------------------------------------

CMIDIAction* ZVSetupController::BoundAction(CMIDI2FunctionMapper& mapper,
                                            const ReceivedMessage& record) {
  // Pitch bend is looked up by channel alone; any kind other than K or C goes that way.
  switch (record.kind) {
    case 'K':
      return mapper.FindKeyAction(record.channel, record.number);
    case 'C':
      return mapper.FindControlAction(record.channel, record.number);
    default:
      return mapper.FindPitchBendAction(record.channel);
  }
}

std::string ZVSetupController::RowText(const ReceivedMessage& record) const {
  CMIDI2FunctionMapper* mapper = MapperOf(record.device);
  // Also stays "Free" when the device has no mapper.
  std::string bound = "Free";
  if (mapper) {
    const auto input = LockInput();
    // The lookup and the DisplayName read both happen under the input lock, as BoundAction
    // requires.
    if (CMIDIAction* action = BoundAction(*mapper, record)) bound = action->DisplayName();
  }
  return record.label + " = " + bound;
}

std::vector<std::string> ZVSetupController::RefillMessageList() {
  // mListed is the list's fixed snapshot: row numbers and SelectedMessage() refer to it until the
  // next refill, whatever captures arrive.
  mListed = ReceivedMessages();
  std::vector<std::string> rows;
  rows.reserve(mListed.size());
  for (const ReceivedMessage& record : mListed) rows.push_back(RowText(record));
  // The newest row gets selected, but its bound function is not looked up here;
  // assignedFunctionIndex stays -1 until SelectMessage.
  assignedFunctionIndex = -1;
  if (!mListed.empty()) {
    // The newest record is last because Capture appends; with an empty list, selectedMessage is
    // left as it was.
    selectedMessage = static_cast<int>(mListed.size()) - 1;
    const bool isButton = mListed.back().isButton != 0;
    if (isButton != selectedIsButton) {
      selectedIsButton = isButton;
      // Reloads shownFunctions from the other catalogue; the row texts it returns are dropped
      // here.
      ListFunctions();
    }
  }
  return rows;
}

void ZVSetupController::SelectMessage(int row) {
  // Rows outside the current snapshot are ignored, and the previous selection stays.
  if (row < 0 || static_cast<std::size_t>(row) >= mListed.size()) return;
  selectedMessage = row;
  const bool isButton = mListed[static_cast<std::size_t>(row)].isButton != 0;
  // The catalogue has to match first, because BoundFunctionIndex gives a row of shownFunctions.
  if (isButton != selectedIsButton) {
    selectedIsButton = isButton;
    ListFunctions();
  }
  assignedFunctionIndex = BoundFunctionIndex();
}

const ReceivedMessage* ZVSetupController::SelectedMessage() const {
  if (selectedMessage < 0 || static_cast<std::size_t>(selectedMessage) >= mListed.size()) {
    return nullptr;
  }
  // The pointer is into mListed and lasts only until the next RefillMessageList.
  return &mListed[static_cast<std::size_t>(selectedMessage)];
}

int ZVSetupController::BoundFunctionIndex() const {
  const ReceivedMessage* record = SelectedMessage();
  CMIDI2FunctionMapper* mapper = record ? MapperOf(record->device) : nullptr;
  if (!mapper) return -1;
  const auto input = LockInput();
  CMIDIAction* action = BoundAction(*mapper, *record);
  if (!action) return -1;
  const auto kind = static_cast<std::int32_t>(action->GetTypeCode());
  for (std::size_t i = 0; i < shownFunctions.size(); ++i) {
    // An entry matches when its type code equals the action's and the action accepts its argument
    // text. A bound function hidden by the filter is not searched, so the result is -1.
    if (shownFunctions[i]->kind == kind && action->MatchesArguments(shownFunctions[i]->argument)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void ZVSetupController::ClearMessages() {
  {
    std::lock_guard<std::mutex> lock(mLock);
    // Only the learned list is cleared; reset targets stay, and mListed keeps the old rows until
    // the next refill.
    mReceived.clear();
  }
  selectedMessage = 0;
  PostMessagesChanged();
}

// --- Assign window: functions -------------------------------------------------------------------

void ZVSetupController::SetFilterText(const std::string& text) {
  // Truncated at a UTF-8 boundary, then lowered like each entry's searchKey, so matching ignores
  // case for ASCII letters only.
  filterText = ZVPremiereFunction::Lowered(zv::Utf8Prefix(text, kMaxFilterBytes));
  ListFunctions();
}

std::vector<std::string> ZVSetupController::ListFunctions() {
  // Without a surface, the previous catalogue is filtered again; the control catalogue comes back
  // freshly built on every call.
  if (surface) {
    ZVFunctionCatalogue& functions = surface->Functions();
    mCatalogue = selectedIsButton ? functions.ButtonFunctions() : functions.ControlFunctions();
  }
  // The old pointers may point into the list mCatalogue just released, so they are dropped before
  // anything reads them.
  shownFunctions.clear();
  std::vector<std::string> rows;
  if (!mCatalogue) return rows;
  for (const ZVPremiereFunction& entry : *mCatalogue) {
    // Substring match on lowered text: the filter "lum" keeps names containing "Lum" or "LUM"; an
    // empty filter keeps every entry.
    if (filterText.empty() || entry.searchKey.find(filterText) != std::string::npos) {
      shownFunctions.push_back(&entry);
      rows.push_back(entry.displayName);
    }
  }
  return rows;
}

bool ZVSetupController::AssignFunction(int row, ZVSetupPrompts& prompts) {
  // Without a valid row and a selected message, nothing is asked and nothing is bound.
  if (row < 0 || static_cast<std::size_t>(row) >= shownFunctions.size()) return false;
  const ReceivedMessage* selected = SelectedMessage();
  if (!selected) return false;
  // Copies: the dialogs below run modal loops, in which a refresh may refill both lists.
  const ZVPremiereFunction entry = *shownFunctions[static_cast<std::size_t>(row)];
  const ReceivedMessage record = *selected;
  CMIDI2FunctionMapper* mapper = MapperOf(record.device);
  if (!mapper) return false;
  // Pitch bend carries no number, so its channel is handed to the factory as the number.
  const std::uint8_t number = record.kind == 'P' ? record.channel : record.number;

  CMIDIActionPtr action;
  // Reset, shortcut and Lumetri functions need answers from dialogs; every other family is built
  // directly from the entry's argument.
  switch (entry.kind) {
    case kActionReset:
      action = CreateReset(record, number, *mapper, prompts);
      break;
    case kActionShortcut:
      action = CreateShortcut(record, number, *mapper, prompts);
      break;
    case kActionLumetri:
      action = CreateLumetri(entry, record, number, *mapper, prompts);
      break;
    default: {
      action = Create(entry.kind, number, entry.argument, record.kind, *mapper);
      if (!action) {
        prompts.ShowMessage(kFailedToCreate + entry.displayName, ZVSetupPrompts::Icon::kError);
        return false;
      }
      std::string reason;
      // A created action may still refuse this message; its reason is shown as a warning, and
      // nothing is bound.
      if (!action->CheckAssignable(reason)) {
        prompts.ShowMessage(reason, ZVSetupPrompts::Icon::kWarning);
        return false;
      }
      break;
    }
  }
  // Null here means a dialog was cancelled or its answer could not make an action.
  if (!action) return false;
  Bind(*mapper, record, action);
  return true;
}

CMIDIActionPtr ZVSetupController::CreateReset(const ReceivedMessage& record, std::uint8_t number,
                                              CMIDI2FunctionMapper& mapper,
                                              ZVSetupPrompts& prompts) {
  std::vector<std::string> labels;
  // Labels are taken in list order, so the dialog's rows line up with ResettableControls().
  for (const ReceivedMessage& target : ResettableControls()) labels.push_back(target.label);
  const int chosen = prompts.ChooseResetTarget(labels);
  // The row counts in the list as the dialog shows it at OK: it follows the refreshes too.
  const std::vector<ReceivedMessage> targets = ResettableControls();
  // A negative answer (cancel) or a row past the re-read list gives no action.
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= targets.size()) return nullptr;
  const ReceivedMessage& target = targets[static_cast<std::size_t>(chosen)];
  if (target.kind != 'C' && target.kind != 'P') return nullptr;
  const int targetNumber = target.kind == 'P' ? target.channel : target.number;
  // The argument is the target's number and kind: controller 7 gives "7 C", and pitch bend on
  // channel 2 gives "2 P".
  return Create(kActionReset, number, std::to_string(targetNumber) + " " + target.kind, record.kind,
                mapper);
}

CMIDIActionPtr ZVSetupController::CreateShortcut(const ReceivedMessage& record, std::uint8_t number,
                                                 CMIDI2FunctionMapper& mapper,
                                                 ZVSetupPrompts& prompts) {
  if (!prompts.AskKeyboardShortcut()) return nullptr;
  // The dialog's answer is read back through LastUsedShortcut() rather than returned by the
  // prompt.
  const zv::setup::LastShortcut& last = zv::setup::LastUsedShortcut();
  const std::string key = zv::setup::ShortcutKeyCode(last.group, last.key);
  if (key.empty()) {
    zv::Log("ZVSetupController: no key %d in shortcut group %d", last.key, last.group);
    return nullptr;
  }
  std::string flags;
  // One letter per modifier, upper case when held: Ctrl with Alt gives "CsO", which is followed by
  // the key code, a space and the title.
  flags += last.ctrl ? 'C' : 'c';
  flags += last.shift ? 'S' : 's';
  flags += last.alt ? 'O' : 'o';
  // The title ends the binding's line in the mapping file: a line break in it would cut the
  // line in two.
  std::string title = zv::Utf8Prefix(last.title, zv::setup::LastShortcut::kMaxTitleBytes);
  std::replace(title.begin(), title.end(), '\n', ' ');
  std::replace(title.begin(), title.end(), '\r', ' ');
  return Create(kActionShortcut, number, flags + key + " " + title, record.kind, mapper);
}

CMIDIActionPtr ZVSetupController::CreateLumetri(const ZVPremiereFunction& entry,
                                                const ReceivedMessage& record, std::uint8_t number,
                                                CMIDI2FunctionMapper& mapper,
                                                ZVSetupPrompts& prompts) {
  CMIDIActionPtr action = Create(entry.kind, number, entry.argument, record.kind, mapper);
  // The type code is checked because the static_cast below relies on it.
  if (!action || action->GetTypeCode() != kActionLumetri) return nullptr;
  auto& lumetri = static_cast<CMIDISetLumetriAction&>(*action);
  // Makes sure the action has a range before its values seed the dialogs and the step below.
  if (!lumetri.HasRange()) lumetri.EnsureRange();
  bool relative = false;
  {
    const auto input = LockInput();
    CMIDIAction* existing = BoundAction(mapper, record);
    // Re-assigning an equal Lumetri function keeps the range and step already bound, so the
    // dialogs offer them.
    if (existing && existing->GetTypeCode() == kActionLumetri && existing->IsEqual(lumetri)) {
      const auto& previous = static_cast<const CMIDISetLumetriAction&>(*existing);
      lumetri.rangeMin = previous.rangeMin;
      lumetri.rangeMax = previous.rangeMax;
      lumetri.step = previous.step;
    }
    // Only a control change whose controller is in delta mode is relative; the device is asked
    // under the same lock.
    relative = record.kind == 'C' && record.device->IsDeltaControl(record.number);
  }
  functionTitle = entry.displayName;
  // The dialogs run after the input lock is released, since they run modal loops.
  if (relative) {
    if (!prompts.AskStepCount(functionTitle, stepCount) || stepCount == 0) return nullptr;
    // The range is split evenly: -100 to 100 with 50 steps gives 4 per step; zero steps is refused
    // above.
    lumetri.step = (lumetri.rangeMax - lumetri.rangeMin) / static_cast<float>(stepCount);
  } else {
    // The rangeMin and rangeMax members carry the values into the dialog and back out.
    rangeMin = lumetri.rangeMin;
    rangeMax = lumetri.rangeMax;
    if (!prompts.AskValueRange(functionTitle, rangeMin, rangeMax)) return nullptr;
    lumetri.rangeMin = rangeMin;
    lumetri.rangeMax = rangeMax;
  }
  return action;
}

void ZVSetupController::Bind(CMIDI2FunctionMapper& mapper, const ReceivedMessage& record,
                             const CMIDIActionPtr& action) {
  {
    // The MIDI threads look bindings up under the input lock.
    const auto input = LockInput();
    // Pitch-bend bindings go in with control bindings; only keys have their own call.
    if (record.kind == 'K') {
      mapper.AddKeyBinding(action);
    } else {
      mapper.AddControlBinding(action);
    }
  }
  // These follow-up calls run after the input lock is released: they post the refresh, save the
  // mapping file, then update labels, layer info and the controller.
  PostMessagesChanged();
  mapper.SaveMappingFile();
  mapper.UpdateDisplayLabels();
  mapper.SendLayerInfo();
  mapper.UpdateController();
}

void ZVSetupController::SetStopPerformingFunctions(bool on) {
  if (!processor) return;
  if (on) {
    processor->Suspend();
  } else {
    processor->Resume();
  }
}

void ZVSetupController::AssignWindowClosed(bool done) {
  // Functions resume however the window ended; only Done saves the settings.
  if (processor) processor->Resume();
  if (done && surface) surface->SaveSettings();
}

// --- Setup window: controllers ------------------------------------------------------------------

std::vector<CMIDIDevice*> ZVSetupController::Controllers() const {
  CMIDIManager* manager = CMIDIManager::PeekInstance();
  // Empty when no manager exists.
  return manager ? manager->Devices() : std::vector<CMIDIDevice*>();
}

int ZVSetupController::SelectedControllerRow() const {
  const std::vector<CMIDIDevice*> devices = Controllers();
  const auto found = std::find(devices.begin(), devices.end(), mSelectedDevice.load());
  // A selection that is null or no longer connected reports row 0.
  return found == devices.end() ? 0 : static_cast<int>(found - devices.begin());
}

CMIDIDevice* ZVSetupController::SelectedDevice() const {
  const std::vector<CMIDIDevice*> devices = Controllers();
  if (devices.empty()) return nullptr;
  // Through row 0, this falls back to the first controller when the selected one is gone.
  return devices[static_cast<std::size_t>(SelectedControllerRow())];
}

CMIDI2FunctionMapper* ZVSetupController::MapperOf(CMIDIDevice* device) const {
  if (!processor || !device) return nullptr;
  // A mapper made here loads its file, which asks the device for its modes.
  const auto input = LockInput();
  return processor->GetMapper(device);
}

CMIDI2FunctionMapper* ZVSetupController::SelectedMapper() const {
  return MapperOf(SelectedDevice());
}

int ZVSetupController::SelectControllerRow(int row) {
  const std::vector<CMIDIDevice*> devices = Controllers();
  // A row without a controller gives back the current selection's row, so the list can reselect
  // it.
  if (row < 0 || static_cast<std::size_t>(row) >= devices.size()) return SelectedControllerRow();
  mSelectedDevice = devices[static_cast<std::size_t>(row)];
  return row;
}

bool ZVSetupController::ChooseControllerForOptions(int row) {
  const std::vector<CMIDIDevice*> devices = Controllers();
  if (row < 0 || static_cast<std::size_t>(row) >= devices.size()) return false;
  mSelectedDevice = devices[static_cast<std::size_t>(row)];
  return true;
}

void ZVSetupController::NextLayer() {
  CMIDI2FunctionMapper* mapper = SelectedMapper();
  if (!mapper || mapper->layerCount == 0) return;
  // Wraps around: with 3 layers, layer 2 goes to 0.
  const int next = mapper->currentLayer + 1;
  mapper->setLayer(static_cast<std::uint8_t>(next < mapper->layerCount ? next : 0));
}

void ZVSetupController::PreviousLayer() {
  CMIDI2FunctionMapper* mapper = SelectedMapper();
  if (!mapper || mapper->layerCount == 0) return;
  const std::uint8_t current = mapper->currentLayer;
  // Wraps around: with 3 layers, layer 0 goes back to 2.
  mapper->setLayer(static_cast<std::uint8_t>(current > 0 ? current - 1 : mapper->layerCount - 1));
}

void ZVSetupController::NextFaderBank() {
  // No bound is checked here, unlike PreviousFaderBank.
  if (CMIDI2FunctionMapper* mapper = SelectedMapper()) mapper->IncrementFaderBank();
}

void ZVSetupController::PreviousFaderBank() {
  CMIDI2FunctionMapper* mapper = SelectedMapper();
  if (!mapper) return;
  const std::uint8_t bank = mapper->faderBank;
  // Stops at bank 0 rather than wrapping, and moves only when the mapper's HostGateAllows()
  // answers true.
  if (bank > 0 && mapper->HostGateAllows()) {
    mapper->SetFaderBank(static_cast<std::uint8_t>(bank - 1));
  }
}
