/*
 * Keeps a window's normal rectangle, show command and flags as one profile string, beside stubs
 * that report no child bars and no menu tracking. Saving and loading both check their arguments
 * first, then read the live placement through QueryWindowPlacement.
 */
#include "ExtBarSeams.h"

namespace ExtBarSeam
{
bool PreTranslateChildBars(CWnd*, MSG*)
{
    return false;
}

void UpdateChildBarsCmdUI(CWnd*, bool) {}

bool IsToolBarMenuTracking()
{
    return false;
}

bool QueryWindowPlacement(HWND wnd, WINDOWPLACEMENT& placement)
{
    ZeroMemory(&placement, sizeof(placement));
    // GetWindowPlacement needs the length set beforehand. On failure the caller is left with
    // zeroes plus this length.
    placement.length = sizeof(placement);
    return ::IsWindow(wnd) && ::GetWindowPlacement(wnd, &placement);
}

static bool ValidArgs(HWND wnd, LPCTSTR section, LPCTSTR entry)
{
    return ::IsWindow(wnd) && section != NULL && *section != 0 && entry != NULL && *entry != 0 && AfxGetApp() != NULL;
}

bool SaveWindowPlacementProfile(HWND wnd, LPCTSTR section, LPCTSTR entry)
{
    WINDOWPLACEMENT wp;
    if (!ValidArgs(wnd, section, entry) || !QueryWindowPlacement(wnd, wp))
        return false;
    CString text;
    text.Format(_T("%d,%d,%d,%d,%d,%d"), wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right,
                wp.rcNormalPosition.bottom, (int)wp.showCmd, (int)wp.flags);
    return AfxGetApp()->WriteProfileString(section, entry, text) != FALSE;
}

bool LoadWindowPlacementProfile(HWND wnd, LPCTSTR section, LPCTSTR entry, bool forceHidden)
{
    if (!ValidArgs(wnd, section, entry))
        return false;
    CString text = AfxGetApp()->GetProfileString(section, entry, _T(""));
    WINDOWPLACEMENT wp;
    // The live placement is read before the text is applied, so the fields the text lacks, such as
    // the maximised position, keep the window's own values.
    if (text.IsEmpty() || !QueryWindowPlacement(wnd, wp))
        return false;
    int v[6];
    if (_stscanf_s(text, _T("%d,%d,%d,%d,%d,%d"), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6)
    {
        wp.rcNormalPosition = CRect(v[0], v[1], v[2], v[3]);
        // Only the show command is overridden; the stored rectangle still applies, so a later show
        // finds the window in its place.
        wp.showCmd = forceHidden ? SW_HIDE : (UINT)v[4];
        wp.flags = (UINT)v[5];
        ::SetWindowPlacement(wnd, &wp);
    }
    ::RedrawWindow(wnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    return true;
}
} // namespace ExtBarSeam
