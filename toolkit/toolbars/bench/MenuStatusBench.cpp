// Menu-bar and status-bar speed: the cost per message of a frame hooked by
// the menu bar against a plain frame (every frame message passes the hook,
// the keyboard filter and the frame-menu check), and fitting the location
// pane to its text 10,000 times with an unchanged and with changing texts.
#include <afxext.h>

#include <cstdio>

#include "ToolkitLifetime.h"
#include "foundation/ExtCmdManager.h"
#include "paint/bench/MedianTiming.h"
#include "toolbars/ExtMenuControlBar.h"
#include "toolbars/ExtStatusControlBar.h"

namespace
{
// Creates two frames, one bare and one with a docked menu bar, sends both the same messages and
// prints the median cost, first for a mix and then per message kind. Afterwards it puts a status
// bar on the second frame and times the fitting of one pane. MFC and the toolkit have to be
// started before the first frame is made, because making a frame already uses the command manager.
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(_T("ZvMenuStatusBench")) {}
};
// MFC expects one application object to exist before AfxWinInit runs; a global is constructed
// before main.
CBenchApp theApp;

void Report(const char* what, double micros)
{
    std::printf("%-52s %10.3f us\n", what, micros);
}

// The frame lives on the heap because CFrameWnd deletes itself once its window is destroyed;
// callers end it with DestroyWindow and must not delete it. The profile is tied to the window
// handle, so Create comes first.
CFrameWnd* MakeFrame(const TCHAR* profile)
{
    CFrameWnd* frame = new CFrameWnd;
    frame->Create(NULL, _T("bench"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 400));
    g_CmdManagerHolder->SetupProfile(profile, frame->m_hWnd);
    CExtControlBar::FrameEnableDocking(frame);
    frame->ShowWindow(SW_SHOWNA);
    return frame;
}

// Messages a frame sees often: a harmless one, a mouse move and a key up.
double PerMessage(CFrameWnd* frame)
{
    return ZvMedianMicros(
        [&](int i)
        {
            // Calls 0, 1 and 2 send the three kinds in turn, which gives an equal mix. SendMessage
            // returns after the message is handled, so the time covers the whole handling.
            switch (i % 3)
            {
            case 0:
                frame->SendMessage(WM_NULL);
                break;
            case 1:
                frame->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
                break;
            default:
                frame->SendMessage(WM_KEYUP, 'Q', 0xC0000001);
                break;
            }
        },
        30000);
}
} // namespace

int main()
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    ExtToolkitStartUp();

    // Measured while the second frame and its menu bar do not exist yet, as the baseline.
    CFrameWnd* plain = MakeFrame(_T("plain"));
    Report("plain frame: per message", PerMessage(plain));

    CFrameWnd* hooked = MakeFrame(_T("hooked"));
    CMenu menu;
    menu.CreateMenu();
    for (const TCHAR* name : {_T("&File"), _T("&Edit"), _T("&View"), _T("&Help")})
    {
        CMenu popup;
        popup.CreatePopupMenu();
        popup.AppendMenu(MF_STRING, 0x9001, _T("&Item"));
        // Detach gives the popup's handle to the parent menu; otherwise the local CMenu would
        // destroy it at the end of the iteration.
        menu.AppendMenu(MF_POPUP, (UINT_PTR)popup.Detach(), name);
    }
    ::SetMenu(hooked->m_hWnd, menu.Detach());
    CExtMenuControlBar* bar = new CExtMenuControlBar;
    bar->Create(NULL, hooked, 23366, 0x50002800);
    bar->EnableDocking(CBRS_ALIGN_TOP);
    hooked->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    Report("frame with the menu bar's hook: per message", PerMessage(hooked));
    // Splits the mix into its kinds, now with both frames alive, to show which message carries the
    // difference.
    for (CFrameWnd* f : {plain, hooked})
    {
        const char* who = f == plain ? "plain" : "hooked";
        std::printf("%s:\n", who);
        Report("  WM_NULL", ZvMedianMicros([&](int) { f->SendMessage(WM_NULL); }, 30000));
        Report("  WM_MOUSEMOVE",
               ZvMedianMicros([&](int) { f->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10)); }, 30000));
        Report("  WM_KEYUP", ZvMedianMicros([&](int) { f->SendMessage(WM_KEYUP, 'Q', 0xC0000001); }, 30000));
    }

    CExtStatusControlBar* status = new CExtStatusControlBar;
    status->Create(hooked, 0x50008200, AFX_IDW_STATUS_BAR);
    const UINT ids[] = {0, 125};
    status->SetIndicators(ids, 2);
    hooked->RecalcLayout();
    // Set once, ahead of the timing, so the repeated fits below meet a text that does not change.
    status->SetPaneText(1, _T("N 52.51234 E 13.40123"));
    Report("FitPaneWidthToText, unchanged text (10,000 calls)",
           ZvMedianMicros([&](int) { status->FitPaneWidthToText(1); }, 10000));
    // The texts have 21 and 13 characters, so the pane's content changes in length on every call.
    // The figure includes the cost of SetPaneText.
    CString texts[2] = {_T("N 52.51234 E 13.40123"), _T("N 52.5 E 13.4")};
    Report("FitPaneWidthToText, changing texts (10,000 calls)", ZvMedianMicros(
                                                                    [&](int i)
                                                                    {
                                                                        status->SetPaneText(1, texts[i & 1]);
                                                                        status->FitPaneWidthToText(1);
                                                                    },
                                                                    10000));
    hooked->DestroyWindow();
    plain->DestroyWindow();
    return 0;
}
