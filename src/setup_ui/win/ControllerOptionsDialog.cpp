/*
 * Shows one controller's options from ControllerOptionsModel and hands OK and the tool buttons
 * back to it. OK reads only the choices that are shown, so a hidden mode or output choice keeps
 * the model's value. A successful import ends the dialog with 0, while export and reset leave it
 * open. The preset upload runs through ProgressWindow, which reads progress from the device's
 * handler.
 */
#include "setup_ui/win/ControllerOptionsDialog.h"

#include <memory>

#include "mapping/CMIDI2FunctionMapper.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"
#include "setup_ui/WindowPlacement.h"
#include "setup_ui/win/ProgressWindow.h"
#include "setup_ui/win/SetupModule.h"
#include "setup_ui/win/SetupResources.h"

namespace zv::setup::win {
namespace {

constexpr char kUploadText[] = "Sending preset data to the controller...";

}  // namespace

ControllerOptionsDialog::ControllerOptionsDialog(CMIDI2FunctionMapper& mapper,
                                                 ZVSetupPrompts& prompts)
    : ModalDialog(IDD_CONTROLLER_OPTIONS, kDeviceOptionsDialogName),
      mMapper(mapper),
      mModel(mapper, prompts) {}

// The bold font created in OnInit belongs to this object and is freed with it.
ControllerOptionsDialog::~ControllerOptionsDialog() {
  if (mTitleFont) DeleteObject(mTitleFont);
}

bool ControllerOptionsDialog::OnInit() {
  // The title line in the dialog's own font, bold.
  LOGFONTW font{};
  // The font is copied from the one the dialog uses now, so the title follows the template's face
  // and size; if that fails, the title keeps the normal font.
  if (GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)), sizeof font,
                 &font)) {
    font.lfWeight = FW_BOLD;
    mTitleFont = CreateFontIndirectW(&font);
    if (mTitleFont) Send(IDC_DEVICE_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(mTitleFont));
  }
  SetControlText(Handle(), IDC_DEVICE_TITLE, mModel.Title());

  std::vector<std::string> protocols;
  for (const auto& protocol : ControllerOptionsModel::kProtocols)
    protocols.push_back(protocol.name);
  // Filled even when hidden; OK reads the combo only when it is shown.
  FillCombo(IDC_MODE, protocols, mModel.protocolIndex);
  Show(IDC_MODE, mModel.ShowsModeChoice());
  Show(IDC_MODE_LABEL, mModel.ShowsModeChoice());

  FillCombo(IDC_OUTPUT, mModel.OutputNames(), mModel.outputIndex);
  Show(IDC_OUTPUT, mModel.ShowsOutputChoice());
  Show(IDC_OUTPUT_LABEL, mModel.ShowsOutputChoice());

  Check(IDC_ENABLED, mModel.enabled);
  Check(IDC_FADER_15DB, mModel.faderMax15dB);
  Show(IDC_PRESET_DUMP, mModel.ShowsPresetDump());
  return true;
}

void ControllerOptionsDialog::OnCommand(int id, int code) {
  switch (id) {
    case IDOK:
      mModel.enabled = Checked(IDC_ENABLED);
      mModel.faderMax15dB = Checked(IDC_FADER_15DB);
      if (mModel.ShowsModeChoice()) mModel.protocolIndex = ComboSelection(IDC_MODE);
      if (mModel.ShowsOutputChoice()) mModel.outputIndex = ComboSelection(IDC_OUTPUT);
      mModel.Apply();
      End(1);
      return;
    case IDC_IMPORT:
      // An import ends with 0, so the caller gets the same result as for a cancel.
      if (mModel.Import()) End(0);
      return;
    case IDC_EXPORT:
      mModel.Export();
      return;
    case IDC_RESET_DEFAULTS:
      mModel.ResetToDefaults();
      return;
    case IDC_PRESET_DUMP:
      SendPresetDump();
      return;
    default:
      ModalDialog::OnCommand(id, code);
  }
}

void ControllerOptionsDialog::SendPresetDump() {
  // The handler is captured by shared pointer so it stays alive while progress is polled; with no
  // device, progress reads -1.0.
  std::shared_ptr<CMIDIDeviceHandler> handler;
  if (CMIDIDevice* device = mMapper.GetDevice()) handler = device->Handler();
  ProgressWindow::Run(
      Handle(), kUploadText, [this] { mModel.SendPresetDump(); },
      [handler] { return handler ? handler->UploadProgress() : -1.0f; });
  mModel.PresetDumpFinished();
}

}  // namespace zv::setup::win
