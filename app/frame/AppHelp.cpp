// The application object's Help commands: the About box and the user's
// manual, opened with the shell.
#include "AboutDlg.h"
#include "ZentrovaApp.h"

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
    OpenUsersManual(folder != nullptr ? folder : L"");
}
