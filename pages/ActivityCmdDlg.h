// CActivityCmdDlg: the command panel under the trip tree: Split, Remove,
// Edit Trip Properties and View with Google Earth as link buttons, acting on
// the trip last announced by 1005.
#pragma once

#include <afxwin.h>

#include <shellapi.h>

#include "ExtResizableDialog.h"
#include "PNHyperLinkButton.h"

class CSportTrack;

class CActivityCmdDlg : public CExtResizableDialog
{
public:
    CActivityCmdDlg();
    ~CActivityCmdDlg() override;

    void LoadButtonTexts();
    // Split, Remove and Edit need a trip; Google Earth is always enabled.
    void UpdateButtons();
    CSportTrack* GetTrack() const { return m_pTrack; }

    // The shell's open call; tests put an observer here.
    static BOOL(WINAPI* s_pfnShellExecute)(SHELLEXECUTEINFOW* info);
    // The path of the last KML file written, empty before the first.
    static CString s_strLastKmlPath;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnRemoveTrack();
    void OnEditTrackProfile();
    void OnSplitTrack();
    void OnViewInGoogleEarth();
    static void OnAppNotify(int sender, int code, void* data, void* user);
    DECLARE_MESSAGE_MAP()

    CPNHyperLinkButton m_btnSplit;
    CPNHyperLinkButton m_btnRemove;
    CPNHyperLinkButton m_btnEdit;
    CPNHyperLinkButton m_btnEarth;
    CSportTrack* m_pTrack;
    int m_nListener;
};
