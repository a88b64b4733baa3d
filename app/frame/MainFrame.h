// CMainFrame: the program's one main window. Menu bar, tool bar and status
// bar; a splitter with the navigation pane (four page items: Report, Trip
// Details, Customers, User Profile) on the left and the work area on the
// right, in which the selected page shows its main window. Its command
// handlers for the device, wizard and option commands are not here.
#pragma once

#include <memory>

#include "AppPages.h"
#include "ChildView.h"
#include "EmptyPageDlgs.h"
#include "MapPageDlg.h"
#include "StatisticsPageDlg.h"
#include "MainFrameParts.h"
#include "foundation/ExtNcFrame.h"
#include "foundation/ExtWA.h"
#include "navigation/ExtPageNavigatorWnd.h"

class CPDlgThread;

class CMainFrame : public CExtNCW<CFrameWnd>, public CExtCustomizeSite
{
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // Selects a navigator page (0 Report, 1 Trip Details, 2 Customers, 3 User
    // Profile); returns the page selected before. The current page is left
    // as it is.
    int SelectPage(int page);
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // Re-applies the translated statistic, purpose and page names.
    void ApplyLanguage();
    // After a language change: menus, command trees and names again.
    void ReloadUiLanguage();
    // Replays a command script once the message loop runs.
    void PostPlayScript(const CString& script);

    CExtPageNavigatorWnd& GetNavigator() { return m_wndNavigator; }
    CMyToolControlBar& GetToolBar() { return m_wndToolBar; }
    CMyStatusBar& GetStatusBar() { return m_wndStatusBar; }
    CWnd& GetWorkArea() { return m_wndView; }
    CMySplitterWnd& GetSplitter() { return m_wndSplitter; }
    CExtMenuControlBar& GetMenuBar() { return m_wndMenuBar; }
    CAppPage* GetPage(int page) { return page >= 0 && page < kPageCount ? m_pages[page].get() : nullptr; }

    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    static const UINT kMsgPlayScript = WM_APP + 0x150;
    // Test switch: the window's creation fails where a part of it can fail.
    bool m_bFailCreate = false;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnNavigatorSelection(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPlayScript(WPARAM wParam, LPARAM lParam);
    afx_msg void OnViewReport();
    afx_msg void OnViewTripDetails();
    afx_msg void OnViewCustomers();
    afx_msg void OnViewUserProfile();
    afx_msg void OnUpdateViewPage(CCmdUI* pCmdUI);
    // MainFrameCommands.cpp
    afx_msg void OnImportWizard();
    afx_msg void OnConfigDevice();
    afx_msg void OnClearDeviceLog();
    afx_msg void OnOptions();
    afx_msg void OnExportWizard();
    afx_msg void OnImportNvmFile();
    afx_msg void OnCommandDoesNothing();
    afx_msg LRESULT OnPrepareMenu(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void ShowCoveringWorkArea(int nCmdShow);
    RECT MaximizedRect();
    void ConfigSerialLogger(CPDlgThread& progress);
    bool CreatePageItem(int page);
    HWND EnsurePageWorkArea(int page);
    // Builds what the page's work area still lacks, then shows it.
    void ShowPageWorkArea(int page);
    void LoadMenuCommands();
    static void OnNotification(int sender, int code, void* data, void* user);

    CExtMenuControlBar m_wndMenuBar;
    CMyStatusBar m_wndStatusBar;
    CMyToolControlBar m_wndToolBar;
    CExtWA<CChildView> m_wndView;
    CMySplitterWnd m_wndSplitter;
    CExtPageNavigatorWnd m_wndNavigator;
    std::unique_ptr<CAppPage> m_pages[kPageCount];
    CWorkoutPageDlg m_dlgWorkout;
    CRoutePlanPageDlg m_dlgRoutePlan;
    CComparisonPageDlg m_dlgComparison;
    // Held like the pages above: constructed and destroyed, never given a window.
    CStatisticsPageDlg m_dlgStatistics;
    CMapPageDlg m_dlgMap;
    WINDOWPLACEMENT m_placement;
    // While OnCreate adds the bars: their docking lays nothing out.
    bool m_bHoldLayout = false;
    int m_nNotifyId;
    CString m_strPlayScript;
};

// The user-interface language: the "DisplayLanguage" option when set, else
// the user's default (the option is then stored as 0); puts the toolkit's
// resource manager in language mode with it.
LANGID ApplyUiLanguageSetting();

// The shell's folder browser (file-system folders only, the selected path
// as status text), opening at initialFolder when given; false with an empty
// result on Cancel, false when the chosen item has no path.
bool BrowseForFolder(CString& result, const wchar_t* title, HWND owner, int unused, const wchar_t* initialFolder);
