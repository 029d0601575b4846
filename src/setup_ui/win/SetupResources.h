// Resource ids of the setup windows' dialog templates (SetupDialogs.rc). Plain preprocessor
// definitions: the resource compiler reads this file too.
#pragma once

// Dialogs.
#define IDD_SETUP 100
#define IDD_ASSIGN 101
#define IDD_CONTROLLER_OPTIONS 102
#define IDD_SHORTCUT 103
#define IDD_VALUE_RANGE 104
#define IDD_STEP_COUNT 105
#define IDD_CHOOSE_RESET 106
#define IDD_CC_OPTIONS 107
#define IDD_COPY_FUNCTIONS 108
#define IDD_PROGRESS 109

// Setup window.
#define IDC_CONTROLLER_LIST 1000
#define IDC_LAYER_DOWN 1001
#define IDC_LAYER_UP 1002
#define IDC_BANK_DOWN 1003
#define IDC_BANK_UP 1004
#define IDC_OPTIONS 1005
#define IDC_FUNCTIONS 1006
#define IDC_ASSIGN 1007
#define IDC_VERSION 1008
#define IDC_LAYER_LABEL 1009
#define IDC_BANK_LABEL 1010

// Assign window.
#define IDC_MESSAGE_LIST 1100
#define IDC_SEARCH 1101
#define IDC_FUNCTION_LIST 1102
#define IDC_SUSPEND 1103
#define IDC_CLEAR 1104
#define IDC_CC_OPTIONS 1105
#define IDC_COPY_FUNCTIONS 1106
#define IDC_HELP_PAGE 1107

// Controller Options.
#define IDC_DEVICE_TITLE 1200
#define IDC_MODE_LABEL 1201
#define IDC_MODE 1202
#define IDC_OUTPUT_LABEL 1203
#define IDC_OUTPUT 1204
#define IDC_ENABLED 1205
#define IDC_FADER_15DB 1206
#define IDC_IMPORT 1207
#define IDC_EXPORT 1208
#define IDC_RESET_DEFAULTS 1209
#define IDC_PRESET_DUMP 1210

// Keyboard Shortcut.
#define IDC_SHORTCUT_TITLE 1300
#define IDC_CTRL 1301
#define IDC_SHIFT 1302
#define IDC_ALT 1303
#define IDC_KEY_GROUP 1304
#define IDC_KEY 1305

// Value Range and Step Count.
#define IDC_PARAMETER_TITLE 1400
#define IDC_MINIMUM 1401
#define IDC_MAXIMUM 1402
#define IDC_STEPS 1403

// Choose Control to Reset.
#define IDC_RESET_TARGETS 1500

// MIDI Message Type.
#define IDC_CC_ROW 1600
#define IDC_CC_MODE 1601
#define IDC_CC_ALL 1602

// Copy Functions.
#define IDC_COPY_CONTROLLER 1700
#define IDC_COPY_BUTTONS 1701
#define IDC_COPY_CONTROLS 1702
#define IDC_COPY_LAYER 1703
#define IDC_COPY_OVERWRITE 1704
#define IDC_COPY_SHOWN 1705
#define IDC_COPY 1706

// Progress window.
#define IDC_PROGRESS_TEXT 1800
#define IDC_PROGRESS_BAR 1801
