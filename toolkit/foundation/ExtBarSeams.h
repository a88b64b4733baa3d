// Temporary stand-ins for the control-bar services the dialogs call, until
// the control bar exists: no child can be a toolkit control bar yet, so the
// child-bar routing does nothing, and the tool bars never track a menu. The
// placement functions keep a window's placement in the application profile
// as "%d,%d,%d,%d,%d,%d" (normal rectangle, show command, flags).
#pragma once

#include <afxwin.h>

namespace ExtBarSeam
{
bool PreTranslateChildBars(CWnd* parent, MSG* msg);
void UpdateChildBarsCmdUI(CWnd* parent, bool disableIfNoHandler);
bool IsToolBarMenuTracking();
bool QueryWindowPlacement(HWND wnd, WINDOWPLACEMENT& placement);
bool LoadWindowPlacementProfile(HWND wnd, LPCTSTR section, LPCTSTR entry, bool forceHidden);
bool SaveWindowPlacementProfile(HWND wnd, LPCTSTR section, LPCTSTR entry);
} // namespace ExtBarSeam
