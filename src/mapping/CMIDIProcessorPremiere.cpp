/*
 * Routes each incoming MIDI message to the bound action of its device's mapper, creating that
 * mapper the first time a device is seen, and broadcasts host changes to every mapper. Every
 * message handler first builds a Dispatch guard, which counts it in mDispatching and decides from
 * the suspended flag whether it may go on. Suspend sets that flag and then waits on mDispatchEnded
 * until the count drops to zero. The mapper list is copy-on-write: GetMapper publishes a grown
 * copy under mMappersLock, while readers walk the snapshot Mappers() returned without holding any
 * lock.
 */
#include "mapping/CMIDIProcessorPremiere.h"

#include <iterator>

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "midi/CMIDIDevice.h"

namespace {

// How many message handlers (of any processor) the calling thread is inside.
thread_local int tDispatchDepth = 0;

}  // namespace

class CMIDIProcessorPremiere::Dispatch {
 public:
  explicit Dispatch(CMIDIProcessorPremiere& processor) : mProcessor(processor) {
    // Counted before the flag is read, while Suspend sets the flag before it reads the count
    // (both sequentially consistent): this handler sees the flag, or Suspend sees the handler.
    mProcessor.mDispatching.fetch_add(1);
    // The per-thread depth lets Suspend tell that it was called from inside a handler on this same
    // thread, where waiting for mDispatching to reach zero would wait for its own handler.
    ++tDispatchDepth;
    mAdmitted = !mProcessor.suspended.load();
  }
  ~Dispatch() {
    --tDispatchDepth;
    // Only the handler that brings the count to zero notifies, and only when a Suspend is waiting;
    // taking mDispatchLock first means the notify cannot land between a waiter's predicate check
    // and its wait.
    if (mProcessor.mDispatching.fetch_sub(1) == 1 && mProcessor.mSuspenders.load() != 0) {
      std::lock_guard<std::mutex> lock(mProcessor.mDispatchLock);
      mProcessor.mDispatchEnded.notify_all();
    }
  }
  Dispatch(const Dispatch&) = delete;
  Dispatch& operator=(const Dispatch&) = delete;

  bool Admitted() const { return mAdmitted; }

 private:
  CMIDIProcessorPremiere& mProcessor;
  bool mAdmitted = false;
};

// The list starts empty rather than null, so Mappers() always returns a list that can be walked.
CMIDIProcessorPremiere::CMIDIProcessorPremiere(HostFacade* hostObject)
    : host(hostObject), mMappers(std::make_shared<const MapperList>()) {}

CMIDIProcessorPremiere::~CMIDIProcessorPremiere() = default;

std::shared_ptr<const CMIDIProcessorPremiere::MapperList> CMIDIProcessorPremiere::Mappers() const {
  std::lock_guard<std::mutex> lock(mMappersLock);
  return mMappers;
}

// Linear search of one snapshot by device pointer; null when no mapper has this device.
CMIDI2FunctionMapper* CMIDIProcessorPremiere::FindMapper(CMIDIDevice* device) const {
  const auto mappers = Mappers();
  for (const auto& mapper : *mappers) {
    if (mapper->GetDevice() == device) return mapper.get();
  }
  return nullptr;
}

// The first look takes only mMappersLock, which is the common case for a known device; on a miss
// it looks again under mCreateLock, because another thread may have created the mapper between the
// two looks.
CMIDI2FunctionMapper* CMIDIProcessorPremiere::GetMapper(CMIDIDevice* device) {
  CMIDI2FunctionMapper* found = FindMapper(device);
  if (!found) {
    std::lock_guard<std::mutex> create(mCreateLock);
    found = FindMapper(device);
    if (!found) {
      // The mapper is built before mMappersLock is taken, so its construction may call Mappers()
      // without locking the same mutex twice.
      auto mapper = std::make_shared<CMIDI2FunctionMapper>(host, device);
      if (infoClient) {
        mapper->showInfo = true;
        mapper->infoSent = false;
      }
      std::lock_guard<std::mutex> lock(mMappersLock);
      // Copies the current list and publishes the copy, so snapshots already handed out keep the
      // old list and the mappers it holds.
      auto grown = std::make_shared<MapperList>(*mMappers);
      grown->push_back(mapper);
      mMappers = std::move(grown);
      found = mapper.get();
    }
  }
  // Set on every call, found or created, so it names the mapper of the last device that sent a
  // message or was reported.
  currentMapper = found;
  return found;
}

void CMIDIProcessorPremiere::OnControlChange(CMIDIDevice* device, std::uint8_t channel,
                                             std::uint8_t controller, std::uint8_t value) {
  const Dispatch dispatch(*this);
  // A handler that is not admitted returns without touching the mapper, but its Dispatch still
  // counts it until it returns.
  if (!dispatch.Admitted()) return;
  CMIDI2FunctionMapper* mapper = GetMapper(device);
  if (!mapper->IsEnabled()) return;
  if (CMIDIAction* action = mapper->FindControlAction(channel, controller)) {
    action->OnAbsolute7(controller, value);
  }
}

void CMIDIProcessorPremiere::OnControlDelta(CMIDIDevice* device, std::uint8_t channel,
                                            std::uint8_t controller, std::uint8_t step) {
  const Dispatch dispatch(*this);
  if (!dispatch.Admitted()) return;
  CMIDI2FunctionMapper* mapper = GetMapper(device);
  // A zero step moves nothing, so it never reaches the action.
  if (!mapper->IsEnabled() || step == 0) return;
  if (CMIDIAction* action = mapper->FindControlAction(channel, controller)) {
    action->OnRelative(controller, step);
  }
}

void CMIDIProcessorPremiere::OnControlButton(CMIDIDevice* device, std::uint8_t channel,
                                             std::uint8_t controller, std::uint8_t value) {
  const Dispatch dispatch(*this);
  if (!dispatch.Admitted()) return;
  CMIDI2FunctionMapper* mapper = GetMapper(device);
  if (!mapper->IsEnabled()) return;
  if (CMIDIAction* action = mapper->FindControlAction(channel, controller)) {
    action->OnButtonCC(controller, value);
  }
}

namespace {

// The fader whose touch sensor a note is, or -1. The touch notes of a controller are in the
// order of its motor faders, which send pitch bends on channels 0, 1, ...
int TouchedFader(const CMIDIDevice& device, std::uint8_t note) {
  // Example: with touch notes 104, 105 and 106 in that order in mTouchControls, note 105 gives
  // fader 1.
  if (!device.mTouchControlsAreNotes) return -1;
  const auto found = device.mTouchControls.find(note);
  if (found == device.mTouchControls.end()) return -1;
  return static_cast<int>(std::distance(device.mTouchControls.begin(), found));
}

}  // namespace

void CMIDIProcessorPremiere::OnNoteOn(CMIDIDevice* device, std::uint8_t channel, std::uint8_t note,
                                      std::uint8_t velocity) {
  const Dispatch dispatch(*this);
  if (!dispatch.Admitted()) return;
  CMIDI2FunctionMapper* mapper = GetMapper(device);
  // Touch sensors report to the mapper before the enabled check, so the touch state is kept even
  // on a disabled mapper.
  if (const int fader = TouchedFader(*device, note); fader >= 0) {
    mapper->FaderTouched(static_cast<std::uint8_t>(fader), velocity != 0);
  }
  // A Note On with velocity 0 counts as a release and goes to KeyReleased with velocity 0, even
  // when the mapper is disabled; only presses are gated by IsEnabled.
  if (velocity == 0) {
    mapper->KeyReleased(channel, note, 0);
    return;
  }
  if (!mapper->IsEnabled()) return;
  if (CMIDIAction* action = mapper->FindKeyAction(channel, note)) {
    action->OnPress(channel, note, velocity);
  }
}

void CMIDIProcessorPremiere::OnNoteOff(CMIDIDevice* device, std::uint8_t channel, std::uint8_t note,
                                       std::uint8_t velocity) {
  const Dispatch dispatch(*this);
  if (!dispatch.Admitted()) return;
  CMIDI2FunctionMapper* mapper = GetMapper(device);
  if (const int fader = TouchedFader(*device, note); fader >= 0) {
    mapper->FaderTouched(static_cast<std::uint8_t>(fader), false);
  }
  // Releases reach the mapper whether or not it is enabled, so a key pressed before disabling is
  // still released.
  mapper->KeyReleased(channel, note, velocity);
}

void CMIDIProcessorPremiere::OnPitchBend(CMIDIDevice* device, std::uint8_t channel,
                                         std::uint16_t value) {
  const Dispatch dispatch(*this);
  if (!dispatch.Admitted()) return;
  CMIDI2FunctionMapper* mapper = GetMapper(device);
  if (!mapper->IsEnabled()) return;
  CMIDIAction* action = mapper->FindPitchBendAction(channel);
  // When FindPitchBendAction finds nothing and a layer other than 0 is current, falls back to
  // layer 0's 'P' binding on this channel, so a fader bound only in layer 0 still answers.
  if (!action && mapper->currentLayer != 0) {
    action = CMIDI2FunctionMapper::FindAction(mapper->layers[0], channel, 0, 'P');
  }
  if (action) action->OnAbsolute14(channel, value);
}

bool CMIDIProcessorPremiere::DevicesReported(const std::vector<CMIDIDevice*>& devices) {
  // Creates the mapper of each reported device up front and always reports success.
  for (CMIDIDevice* device : devices) GetMapper(device);
  return true;
}

void CMIDIProcessorPremiere::UpdateDevice(CMIDIDevice* device) {
  GetMapper(device)->UpdateController();
}

void CMIDIProcessorPremiere::NotifyChannelState(std::uint32_t channel, std::uint32_t state,
                                                bool on) {
  ForEachMapper([&](CMIDI2FunctionMapper& mapper) {
    std::uint32_t relative = 0;
    // Mappers for which RelativeChannel gives no relative channel are skipped; the others get the
    // state keyed by their own relative channel.
    if (!mapper.IsEnabled() || !mapper.RelativeChannel(channel, relative)) return;
    mapper.NotifyMatchingActions(kActionChannelState, ChannelStateKey(relative, state), on);
  });
}

void CMIDIProcessorPremiere::NotifyTransport(std::uint32_t index, bool on) {
  ForEachMapper([&](CMIDI2FunctionMapper& mapper) {
    if (!mapper.IsEnabled()) return;
    mapper.NotifyMatchingActions(kActionTransport, index, on);
  });
}

void CMIDIProcessorPremiere::NotifyTransportPlay(bool on) { NotifyTransport(3, on); }

void CMIDIProcessorPremiere::Suspend() {
  suspended.store(true);
  if (tDispatchDepth > 0) return;
  std::unique_lock<std::mutex> lock(mDispatchLock);
  // mSuspenders is raised under mDispatchLock, so a handler ending now either sees it and notifies
  // after the wait has started, or has already brought mDispatching to zero, which the predicate
  // sees.
  mSuspenders.fetch_add(1);
  // A handler that starts now sees the flag and ends without running a binding.
  mDispatchEnded.wait(lock, [this] { return mDispatching.load() == 0; });
  mSuspenders.fetch_sub(1);
}

// Clears the flag only; it does not wait for anything.
void CMIDIProcessorPremiere::Resume() { suspended.store(false); }

void CMIDIProcessorPremiere::SaveAllMappings() {
  ForEachMapper([](CMIDI2FunctionMapper& mapper) { mapper.SaveMappingFile(); });
}
