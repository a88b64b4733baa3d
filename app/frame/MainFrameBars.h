// The main frame's menu bar, status bar base and customization calls, in one
// place. Until the toolkit's themed menu bar, status bar and customization
// site are on this branch, the menu bar is the frame's own platform menu
// (loaded in the resource manager's language), the status bar is the
// platform's, and customization does nothing. Nothing else in the frame
// names these classes.
#pragma once

#include <afxext.h>

// Swap: CExtMenuControlBar (Create(NULL, frame, id, style),
// TranslateMainFrameMessage, UpdateMenuBar, EnableDocking, DockControlBar).
class CMainMenuBar
{
public:
    bool Create(CFrameWnd* frame, UINT id, DWORD style);
    // Keyboard access to the menu; the platform menu needs none.
    bool TranslateMainFrameMessage(MSG*) { return false; }
    // Menu 128 in the current language becomes the frame's menu.
    bool UpdateMenuBar();
    // The bar's own docking; the platform menu is not a bar.
    void EnableDocking(DWORD) {}
    void Dock() {}

private:
    CFrameWnd* m_pFrame = nullptr;
};

// Swap: CExtStatusControlBar.
typedef CStatusBar CMainStatusBarBase;

// Swap: the frame's CExtCustomizeSite (MenuInfoAdd "Default" for menu 128
// with accelerator table 128, EnableCustomization 0x6F; CategoryRemoveAll,
// BuildCommandTreeFromMenu, BuildAllCommandsCategory; on a language change
// MenuInfoRemove, MenuInfoAdd again, ResetAccelTable, SyncAccelTable(false)).
// The stand-in keeps accelerator table 128 for the frame.
bool SetupFrameCustomization(CFrameWnd* frame);
void RebuildFrameCommandTrees(CFrameWnd* frame);
void ResetFrameCustomization(CFrameWnd* frame);
