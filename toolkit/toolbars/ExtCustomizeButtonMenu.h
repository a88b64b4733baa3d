// The context menu of a button or menu item in customize mode (menu 30221):
// its command ids and the test hook that replaces tracking.
#pragma once

#include <afxwin.h>

class CExtPopupMenuWnd;

enum : UINT
{
    ID_EXT_BTN_RESET = 30222,
    ID_EXT_BTN_DELETE = 30223,
    ID_EXT_BTN_NAME = 30224,
    ID_EXT_BTN_COPY_IMAGE = 30225,
    ID_EXT_BTN_PASTE_IMAGE = 30226,
    ID_EXT_BTN_RESET_IMAGE = 30227,
    ID_EXT_BTN_EDIT_IMAGE = 30228,
    ID_EXT_BTN_STYLE_DEFAULT = 30229,
    ID_EXT_BTN_STYLE_TEXT_ALWAYS = 30230,
    ID_EXT_BTN_STYLE_TEXT_IN_MENUS = 30231,
    ID_EXT_BTN_STYLE_IMAGE_TEXT = 30232,
    ID_EXT_BTN_GROUP = 30233,
    ID_EXT_BTN_CHANGE_IMAGE = 30401,
    ID_EXT_BTN_IMAGE_SET_BITMAP = 30400,
};

// Test hook: called with the built menu instead of tracking it; it returns
// false for a failed track or sets the chosen command (0: none). The menu
// is deleted afterwards. Null restores tracking.
typedef bool (*ExtButtonMenuTrack_F)(CExtPopupMenuWnd* popup, UINT* chosen);
void ExtSetButtonMenuTrackForTest(ExtButtonMenuTrack_F track);
