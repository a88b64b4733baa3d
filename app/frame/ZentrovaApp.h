// DeraradiRod: the program's application object. InitInstance runs the
// start-up steps in their order with a trace line before most of them (the
// engine's sub-process check first, then command logs, engine, COM, GDI+,
// common controls, OLE, project manager and workspace, toolkit language and
// theme, unit options, main frame, command tables, the first user);
// ExitInstance saves the unit options and the data and undoes every step
// that ran. RestartApplication starts a second copy once per process.
#pragma once

#include <afxwin.h>

#include "AppLifetime.h"
#include "ProfileAppSeam.h"
#include "RouteIconList.h"
#include "UnitOptions.h"

class CMainFrame;

// The profile page reaches CheckActiveUser through its seam.
class DeraradiRod : public CWinApp, public IProfileAppSeam
{
public:
    DeraradiRod();
    ~DeraradiRod() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void LoadUnitOptions();
    void SaveUnitOptions();
    // Makes the first user active, or asks for one.
    void CheckActiveUser() override;
    // Fills the route icon list from the program's icons and the shared
    // icon folder, and gives it to the map's place handler. Start-up calls
    // it once, after the main frame.
    void BuildRouteIcons(HINSTANCE resources = NULL);
    CRouteIconList& GetRouteIcons() { return m_routeIcons; }

    // The four unit options; GetUnitOptions() answers this record.
    UnitOptions_S m_units;
    // The "play" switch: the script replayed once the message loop runs.
    CString m_strPlay;
    // The icons of places and routes on the map; outlives the main frame.
    CRouteIconList m_routeIcons;

    // AppHelp.cpp: the About box and the user's manual.
    afx_msg void OnAppAbout();
    afx_msg void OnUsersManual();
    DECLARE_MESSAGE_MAP()

private:
    // The "log", "dump" and "play" switches; opens the command log files.
    void ProcessRegressCmdArgs();
    int ExitEarly(int code);
    bool InitPrjMgr();
    int OfferOtherWorkspace();

    AppStartArgs_S m_args;
    AppSteps_S m_steps;
    bool m_bUnitsLoaded;
    bool m_bSubProcess; // an engine sub-process: nothing to undo
    int m_nExitCode;
    bool m_bFailFrame; // test switch "-zvTestFailFrame"
    ULONG_PTR m_gdiplusToken;
};

// The documents folder (CSIDL 5) with a trailing backslash; "C:\" when the
// shell gives none.
CString GetMyDocumentsFolder();
// The stored workspace folder; the default ("Zentrova_Workspace" in the
// documents folder) is stored when none was.
CString GetWorkspaceFolder();
// The toolkit's command profile, theme, popup-menu options and language.
void SetupUiAdvancedOptions();
// Starts a new copy of the program unless one was started from this
// process already (then waits for nothing more and returns 0).
int RestartApplication();
// Test switch: "-zvTestFailFrame" makes the frame's window fail to be made.
