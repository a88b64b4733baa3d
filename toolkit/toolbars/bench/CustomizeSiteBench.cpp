// The customization site's costs: a message through a frame hooked by the
// site and one more sink (the menu bar's place) against a plain frame;
// SyncAccelTable with 500 commands and 200 keys; BuildAllCommandsCategory
// over 1,000 commands.
#include <afxwin.h>

#include <cstdio>

#include "foundation/ExtCmdManager.h"
#include "foundation/ToolkitLifetime.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"
#include "toolbars/ExtCustomizeSite.h"

namespace
{
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(_T("ZvCustomizeSiteBench")) {}
};
// The CWinApp constructor registers the object with MFC, so it must exist before main calls
// AfxWinInit.
CBenchApp theApp;

// Window and site are one object, so main passes the same pointer in both roles.
class CSiteFrame : public CFrameWnd, public CExtCustomizeSite
{
};

// Passes every message on, as the menu bar's hook does for most.
class CPassSink : public CExtHookSink
{
};

double Seconds()
{
    LARGE_INTEGER f, t;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&t);
    // Ticks over ticks per second; only the difference of two results has a meaning.
    return (double)t.QuadPart / (double)f.QuadPart;
}

double MicrosPerMessage(HWND hWnd, int count)
{
    // SendMessage returns after the window procedure is done, so the span covers the full
    // handling. A total of 0.25 s for 100,000 messages gives 2.5 microseconds.
    const double start = Seconds();
    for (int i = 0; i < count; i++)
        ::SendMessage(hWnd, WM_USER + 7, 0, 0);
    return (Seconds() - start) * 1e6 / count;
}

// Commands named in scrambled order, so the sort has work to do.
void FillProfile(CExtCmdProfile* profile, UINT first, int count)
{
    for (int i = 0; i < count; i++)
    {
        CExtCmdItem* item = profile->AllocCommand(first + i);
        if (item == NULL)
            continue;
        // The first numbers are 0, 7919 and 5831 (15838 - 10007). As 10007 is prime, no number
        // repeats within one call of this size.
        item->m_sMenuText.Format(_T("&Command %04d"), (i * 7919) % 10007);
    }
}
} // namespace

int main()
{
    // A program with its own main has to initialize MFC itself before using its windows.
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    ExtToolkitStartUp();
    CFrameWnd* plain = new CFrameWnd;
    plain->Create(NULL, _T("plain"));
    CSiteFrame* frame = new CSiteFrame;
    frame->Create(NULL, _T("site"));
    g_CmdManagerHolder->SetupProfile(_T("Bench"), frame->m_hWnd);
    CExtCmdProfile* profile = g_CmdManagerHolder->GetProfile(_T("Bench"));
    FillProfile(profile, 20000, 500);
    CPassSink menuBarPlace;
    menuBarPlace.HookWindow(frame->m_hWnd);
    frame->MenuInfoAdd(frame, _T("Default"), true, NULL, NULL, NULL);
    CExtCustomizeSite::MENU_INFO* variant = frame->MenuInfoGetDefault();
    // Keys go to every second command, 20000 to 20398, all within the 500 allocated above. For i =
    // 3 that is command 20006 with key code 0x33 and both varying flags set.
    for (int i = 0; i < 200; i++)
        variant->AssignKey(20000 + i * 2, CExtCustomizeSite::CCmdKeyInfo(true, (i & 1) != 0, (i & 2) != 0, false,
                                                                         (WORD)(0x30 + i % 40)));
    if (!frame->EnableCustomization(frame, 0x6F))
    {
        std::printf("enabling failed (the toolkit's menus 30188/30221 are missing)\n");
        return 1;
    }
    const int messages = 100000;
    // An untimed run whose result is dropped, to keep first-call costs out of the plain figure.
    MicrosPerMessage(plain->m_hWnd, 1000);
    const double plainCost = MicrosPerMessage(plain->m_hWnd, messages);
    const double hookedCost = MicrosPerMessage(frame->m_hWnd, messages);
    std::printf("message, plain frame:            %.3f us\n", plainCost);
    std::printf("message, site and a second sink: %.3f us\n", hookedCost);

    const int syncs = 50;
    double start = Seconds();
    for (int i = 0; i < syncs; i++)
        frame->SyncAccelTable(false);
    std::printf("SyncAccelTable, 500 commands, 200 keys: %.2f ms\n", (Seconds() - start) * 1e3 / syncs);

    // Added only after the SyncAccelTable timing, which is meant for 500 commands. The index
    // restarts at 0, so these commands repeat the first batch's texts under new IDs.
    FillProfile(profile, 20500, 500);
    const int builds = 20;
    start = Seconds();
    for (int i = 0; i < builds; i++)
    {
        // The removal lies inside the timed span, so the figure is for clearing and building
        // together.
        frame->CategoryRemoveAll();
        frame->BuildAllCommandsCategory();
    }
    std::printf("BuildAllCommandsCategory, 1000 commands: %.2f ms (%d entries)\n", (Seconds() - start) * 1e3 / builds,
                frame->CategoryGetAt(0)->GetNodeCount());
    // CFrameWnd deletes itself once its window is destroyed, so neither pointer may be used or
    // deleted afterwards.
    frame->DestroyWindow();
    plain->DestroyWindow();
    return 0;
}
