/*
 * Backs the Controller Options dialog. The constructor reads the controller's type, handler and
 * output port into the fields the dialog shows and edits. The button methods then work on the
 * mapper, the device and the MIDI manager: Apply writes the fields back, Import and
 * ResetToDefaults replace the mapping, and Export writes it out. Apply and Import save the
 * controller's mapping file before they return. Refreshes go through the poster given at
 * construction.
 */
#include "setup_ui/ControllerOptionsModel.h"

#include <memory>
#include <sstream>

#include "mapping/CMIDI2FunctionMapper.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"
#include "midi/CMIDIManager.h"
#include "midi/DeviceConfiguration.h"
#include "setup_ui/ZVSetupPrompts.h"
#include "support/AtomicFile.h"
#include "support/Log.h"
#include "support/TextConversion.h"
#include "support/UserFiles.h"

namespace zv::setup {
namespace {

// False both for a type letter with no configuration and for one whose configuration is not
// generic.
bool IsGeneric(char type) {
  const DeviceConfiguration* config = FindDeviceConfiguration(type);
  return config && config->generic;
}

// Like IsGeneric: an unknown type letter counts as not switchable.
bool MaySwitchProtocol(char type) {
  const DeviceConfiguration* config = FindDeviceConfiguration(type);
  return config && config->protocolSwitchable;
}

}  // namespace

ControllerOptionsModel::ControllerOptionsModel(CMIDI2FunctionMapper& mapper,
                                               ZVSetupPrompts& prompts, RefreshPoster post)
    : mMapper(mapper), mDevice(*mapper.GetDevice()), mPrompts(prompts), mPost(std::move(post)) {
  mTitle = mDevice.mName;
  // A device already switched shows the mode choice whatever its current type allows.
  mShowsMode = MaySwitchProtocol(mDevice.mType) || mDevice.mTypeSwitched;
  mShowsOutput =
      IsGeneric(mDevice.mType) || (mDevice.mTypeSwitched && IsGeneric(mDevice.mOriginalType));
  if (const std::shared_ptr<CMIDIDeviceHandler> handler = mDevice.Handler()) {
    mShowsPresetDump = handler->HasPresetDump();
  }
  protocolIndex = ProtocolIndexOf(mDevice.mType);
  // Without a manager the output list stays empty, and outputIndex stays -1.
  if (CMIDIManager* manager = CMIDIManager::PeekInstance()) {
    mOutputNames = manager->OutputNames();
    mCurrentOutput = manager->OutputUsedBy(mDevice);
  }
  // Picks the entry equal to the output in use. For example, names {"A","B"} with "B" in use give
  // outputIndex 1. An empty current output, or one not in the list, leaves -1.
  for (std::size_t i = 0; i < mOutputNames.size(); ++i) {
    if (!mCurrentOutput.empty() && mOutputNames[i] == mCurrentOutput) {
      outputIndex = static_cast<int>(i);
    }
  }
  enabled = mMapper.IsEnabled();
  faderMax15dB = mMapper.faderMax15dB;
}

// Every entry is scanned, so a letter listed twice gives the later index. An unknown letter such
// as 'Z' gives 0, the "Default" entry.
int ControllerOptionsModel::ProtocolIndexOf(char type) {
  int index = 0;
  for (std::size_t i = 0; i < kProtocols.size(); ++i) {
    if (kProtocols[i].letter == type) index = static_cast<int>(i);
  }
  return index;
}

void ControllerOptionsModel::Apply() {
  zv::Log("ControllerOptionsModel::Apply() %s: enabled %d, 15dB %d, protocol %d, output %d",
          mDevice.mName.c_str(), enabled ? 1 : 0, faderMax15dB ? 1 : 0, protocolIndex, outputIndex);
  // The mapper's and the device's copies of the flag are set together, before the first save and
  // the state refresh.
  mMapper.enabled = enabled;
  mDevice.mEnabled = enabled;
  mMapper.SaveMappingFile();
  mPost(SetupRefresh::kControllerState);

  // The flag and the output are mapping-file lines too, but the save above came before them:
  // they are saved again below so that a change survives even a host that never disconnects.
  const bool faderChanged = mMapper.faderMax15dB != faderMax15dB;
  // The flag was compared before this assignment; UpdateController runs whether or not it changed.
  mMapper.faderMax15dB = faderMax15dB;
  mMapper.UpdateController();

  // A hidden mode choice, or an index outside kProtocols, leaves the protocol alone.
  if (mShowsMode && protocolIndex >= 0 && protocolIndex < static_cast<int>(kProtocols.size())) {
    mMapper.SwitchDeviceProtocol(kProtocols[protocolIndex].letter);
  }

  bool outputChanged = false;
  if (mShowsOutput && outputIndex >= 0 && outputIndex < static_cast<int>(mOutputNames.size())) {
    CMIDIManager* manager = CMIDIManager::PeekInstance();
    // The port is set only when the chosen name differs from the one the manager reports in use,
    // so OK without a change does not reassign it. Without a manager, any chosen name counts as a
    // change.
    const std::string used = manager ? manager->OutputUsedBy(mDevice) : std::string();
    if (mOutputNames[outputIndex] != used) {
      mMapper.SetOutputPort(mOutputNames[outputIndex]);
      outputChanged = true;
    }
  }
  // The second save happens only when the fader flag or the output changed.
  if (faderChanged || outputChanged) mMapper.SaveMappingFile();
}

bool ControllerOptionsModel::Import() {
  const std::u16string chosen = mPrompts.ChooseFileToOpen();
  // An empty answer means no file was chosen, so nothing is read or changed.
  if (chosen.empty()) return false;
  const filesystempath path(Utf16ToUtf8(chosen));
  zv::Log("ControllerOptionsModel::Import() %s: %s", mDevice.mName.c_str(),
          path.u8string().c_str());

  std::string text;
  if (ReadUserFile(path, text) != UserFileRead::kRead) {
    zv::Log("ControllerOptionsModel::Import() %s: %s could not be read; nothing imported",
            mDevice.mName.c_str(), path.u8string().c_str());
    mPrompts.ShowMessage(kImportFailed, ZVSetupPrompts::Icon::kError);
    return false;
  }

  // A file that a line ends would leave half a mapping (or the defaults, after a refused
  // protocol change) to be saved over the controller's own file: the mapping as it was is put
  // back and saved instead.
  // Reading a mapping sets these only when the file names them, so they are put back by hand.
  const std::string before = mMapper.WriteMapping();
  const bool enabledBefore = mMapper.enabled;
  const bool faderBefore = mMapper.faderMax15dB;
  const std::string outputPortBefore = mMapper.outputPort;
  CMIDIManager* manager = CMIDIManager::PeekInstance();
  // This is the port the manager routes the device to now, used to route it back if a failed read
  // moved it.
  const std::string usedBefore = manager ? manager->OutputUsedBy(mDevice) : std::string();

  std::istringstream imported(text);
  if (!mMapper.ReadMapping(imported)) {
    zv::Log(
        "ControllerOptionsModel::Import() %s: %s was not read to its end; the mapping is "
        "left as it was",
        mDevice.mName.c_str(), path.u8string().c_str());
    mMapper.enabled = enabledBefore;
    mDevice.mEnabled = enabledBefore;
    mMapper.faderMax15dB = faderBefore;
    // This runs only when the partial read changed the port. The device is routed back to the port
    // it used, when it had one, and the field is restored.
    if (mMapper.outputPort != outputPortBefore) {
      if (!usedBefore.empty()) mMapper.SetOutputPort(usedBefore);
      mMapper.outputPort = outputPortBefore;
    }
    // Reading the snapshot text puts the bindings back, and the save then writes that restored
    // mapping to the controller's file.
    std::istringstream previous(before);
    mMapper.ReadMapping(previous);
    mMapper.SaveMappingFile();
    mPrompts.ShowMessage(kImportFailed, ZVSetupPrompts::Icon::kError);
    return false;
  }
  // Skipped lines do not fail the import; they are only logged.
  if (mMapper.skippedLines > 0) {
    zv::Log("ControllerOptionsModel::Import() %s: %u lines skipped", mDevice.mName.c_str(),
            static_cast<unsigned>(mMapper.skippedLines));
  }
  mMapper.SaveMappingFile();
  // The imported file sets the layer and bank the setup list shows.
  mPost(SetupRefresh::kControllerList);
  return true;
}

bool ControllerOptionsModel::Export() {
  const std::u16string chosen =
      mPrompts.ChooseFileToSave(CleanedFileStemOf(mDevice.mName) + ".dat");
  if (chosen.empty()) return false;
  const filesystempath path(Utf16ToUtf8(chosen));
  zv::Log("ControllerOptionsModel::Export() %s: %s", mDevice.mName.c_str(),
          path.u8string().c_str());
  // The mapping text is written atomically; when that fails the user is told and false is
  // returned.
  if (!WriteFileAtomically(path, mMapper.WriteMapping())) {
    mPrompts.ShowMessage(kExportFailed, ZVSetupPrompts::Icon::kError);
    return false;
  }
  return true;
}

bool ControllerOptionsModel::ResetToDefaults() {
  if (!mPrompts.Confirm(kResetText, kResetCaption, ZVSetupPrompts::Icon::kWarning)) return false;
  zv::Log("ControllerOptionsModel::ResetToDefaults() %s", mDevice.mName.c_str());
  mMapper.ResetMapping();
  mPost(SetupRefresh::kControllerList);
  return true;
}

void ControllerOptionsModel::SendPresetDump() {
  zv::Log("ControllerOptionsModel::SendPresetDump() %s", mDevice.mName.c_str());
  // The shared handler is held for the whole upload. A device with no handler sends nothing.
  if (const std::shared_ptr<CMIDIDeviceHandler> handler = mDevice.Handler()) {
    handler->SendPresetDump();
  }
}

// Only shows the message; the dialog decides when the upload has ended.
void ControllerOptionsModel::PresetDumpFinished() {
  mPrompts.ShowMessage(kPresetDumpDone, ZVSetupPrompts::Icon::kInformation);
}

}  // namespace zv::setup
