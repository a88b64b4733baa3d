// The application object's Help commands: the About box and the user's
// manual, opened with the shell.
#include "AboutDlg.h"
#include "ZentrovaApp.h"

#include <shellapi.h>

#include "icSys/sys.h"

BEGIN_MESSAGE_MAP(DeraradiRod, CWinApp)
    ON_COMMAND(57664, OnAppAbout)
    ON_COMMAND(32785, OnUsersManual)
END_MESSAGE_MAP()

void DeraradiRod::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}

void DeraradiRod::OnUsersManual()
{
    const wchar_t* folder = utGetModuleFolder();
    CString path;
    GetUsersManualPath(path, folder != nullptr ? folder : L"");
    // A missing file or one without a program: the shell's call fails quietly.
    ::ShellExecuteW(NULL, L"Open", path, NULL, NULL, SW_SHOWNORMAL);
}
