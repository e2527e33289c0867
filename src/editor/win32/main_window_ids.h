// Control ids of the main window: the toolbars' buttons, the menu items and the
// action panel's controls. Toolbar buttons are children of their frame, panel
// controls of the panel frame, everything else of the window.
#pragma once

namespace orvo::editor {

enum ControlId : int {
  kIdFrame2 = 100,
  kIdActionPanel,  // FraWindowsInfomation
  kIdFrame1,
  kIdGrid,  // MSFGCommand
  kIdStatus,  // StatusBar1

  kCmdNew = 200,
  kCmdOpen,
  kCmdSave,
  kCmdImport,
  kCmdVariable,
  kCmdOptionTool,
  kCmdVN,
  kCmdUK,
  kCmdOSK,
  kCmdHide,
  kCmdChangeProcess,
  kCmdExit,

  kCmdRun = 300,
  kCmdPause,
  kCmdStop,
  kCmdRepeat,
  kCmdRecorder,
  kCmdInsert,
  kCmdInsertBelow,
  kCmdEdit,
  kCmdDelete,
  kCmdUp,
  kCmdDown,
  kChkEveryWindow,  // a toggle: play the script on every matching window

  kMnuNewScript = 400,
  kMnuOpenScript,
  kMnuImportScript,
  kMnuSaveScript,
  kMnuSaveAs,
  kMnuShortCutDesktop,
  kMnuDivider,  // mnuAAAAAAAAA
  kMnuExit,
  kMnuWindowsManager,
  kMnuHotKy,
  kMnuBuild,
  kMnuOptions,
  kMnuHelpOffline,
  kMnuHomePage,
  kMnuTrace,  // the playback trace window

  // The action editor panel (FraWindowsInfomation), children of kIdActionPanel.
  kTxtPX = 500,
  kTxtPY,
  kTxtX,
  kTxtY,
  kCmdLocate,
  kCobMouseEvent,
  kCobKeystore,
  kCmdKeyboard,
  kTxtColor,
  kCmdUpdateColor,
  kChkCtrl,
  kChkShift,
  kChkAlt,
  kTxtDelay,
  kCmdChangeAllDelayTimes,
  kLblMilliseconds,
  kChkHandle,
  kTxtSyntaxHandle,
  kChkHotKey,
  kPictureLocationX,
  kPictureLocationY,
  kPictureMouse,
  kPictureKeyboard,
  kPicColor,
  kPictureCtrlShiftAlt,
  kPictureWaiting,

  kTxtCell = 600,  // the grid's inline editor
};

}  // namespace orvo::editor
