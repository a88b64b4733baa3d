// Fixtures of the tool-bar tests: a frame that docks a tool bar loaded from
// the test resource at the top, records the commands it receives and
// answers the update of two commands; and a 32-bit memory bitmap to paint
// a bar into.
#pragma once

#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../../../bars/tests/FrameTeardown.h"
#include "../../../../platform/win/tests/test_util.h"
#include "ExtCmdManager.h"
#include "ExtToolControlBar.h"
#include "PopupMenuWnd.h"
#include "ToolkitLifetime.h"
#include "toolbar_ids.h"

// The frame: commands it received, and update handlers driven by flags.
class CTestBarFrame : public CFrameWnd
{
public:
    std::vector<UINT> m_commands;
    bool m_bSaveEnabled = true;
    int m_nCopyCheck = 0;
    // Run by the command handler (a handler that destroys the bar, say).
    std::function<void()> m_onCommand;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const UINT id = LOWORD(wParam);
        if (id >= ID_TB_OPEN && id <= ID_TB_ITEM2)
        {
            m_commands.push_back(id);
            if (m_onCommand)
                m_onCommand();
            return TRUE;
        }
        return CFrameWnd::OnCommand(wParam, lParam);
    }

    // Bar-menu notifications received; the pre-notification of event
    // m_nHandlePre is answered by the frame.
    struct MenuEvent
    {
        WORD nType;
        bool bPost;
        bool operator==(const MenuEvent& o) const { return nType == o.nType && bPost == o.bPost; }
    };
    std::vector<MenuEvent> m_menuEvents;
    WORD m_nHandlePre = 0;
    // Item-covering notifications of bar buttons (kind each), answered with
    // m_nCoveringFlags.
    std::vector<int> m_covering;
    BYTE m_nCoveringFlags = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CExtPopupMenuWnd::g_nMsgItemCoveringNotification && message != 0)
        {
            auto* p = (CExtPopupMenuWnd::ITEM_COVERING_DATA*)wParam;
            if (p->m_pPopup == NULL && p->m_pBarButton != NULL && p->m_nIndex == -1)
                m_covering.push_back(p->m_nKind);
            p->m_nFlags = m_nCoveringFlags;
            return 0;
        }
        if (message == CExtControlBar::g_nMsgConstructPopupMenu && message != 0)
        {
            auto* p = (CExtControlBar::POPUP_MENU_EVENT_DATA*)wParam;
            m_menuEvents.push_back({p->m_nHelperNotificationType, p->m_bPostNotification});
            return !p->m_bPostNotification && p->m_nHelperNotificationType == m_nHandlePre ? 1 : 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }

protected:
    afx_msg void OnAnyCommand(UINT) {}
    afx_msg void OnUpdateSave(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bSaveEnabled); }
    afx_msg void OnUpdateCopy(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nCopyCheck); }
    DECLARE_MESSAGE_MAP()
};

struct ToolBarFrame
{
    CTestBarFrame* pFrame = nullptr;
    CWnd* pPane = nullptr;
    CExtToolControlBar* pBar = nullptr;
    // Makes the bar when set (a derived bar); a plain tool bar otherwise.
    std::function<CExtToolControlBar*()> makeBar;

    // A frame of the given client width with the test bar docked at the top.
    void Create(int cx = 600, bool bLoad = true)
    {
        ExtToolkitStartUp();
        pFrame = new CTestBarFrame;
        ASSERT_TRUE(pFrame->Create(NULL, _T("toolbar"), WS_OVERLAPPEDWINDOW, CRect(20, 20, 20 + cx + 16, 300)));
        pPane = new CWnd;
        ASSERT_TRUE(pPane->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), pFrame, AFX_IDW_PANE_FIRST));
        g_CmdManagerHolder->SetupProfile(_T("ToolBarTests"), pFrame->m_hWnd);
        ASSERT_TRUE(CExtControlBar::FrameEnableDocking(pFrame));
        pBar = makeBar ? makeBar() : new CExtToolControlBar;
        pBar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(pBar->Create(NULL, pFrame, AFX_IDW_TOOLBAR, 0x50002814));
        if (bLoad)
        {
            ASSERT_TRUE(pBar->LoadToolBar(IDR_TEST_BAR));
        }
        pBar->EnableDocking(CBRS_ALIGN_TOP);
        pFrame->DockControlBar(pBar, AFX_IDW_DOCKBAR_TOP);
        pFrame->ShowWindow(SW_SHOWNA);
        SetClientWidth(cx);
    }
    void SetClientWidth(int cx)
    {
        CRect rcWnd, rcClient;
        pFrame->GetWindowRect(&rcWnd);
        pFrame->GetClientRect(&rcClient);
        pFrame->SetWindowPos(NULL, 0, 0, cx + rcWnd.Width() - rcClient.Width(), rcWnd.Height(),
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        pFrame->RecalcLayout();
        PumpPending();
    }
    // The frame as the user's active window: only there do bars follow the pointer.
    void Activate()
    {
        ::SetForegroundWindow(pFrame->m_hWnd);
        ::SetActiveWindow(pFrame->m_hWnd);
        PumpPending();
    }
    CExtBarButton* Button(UINT id) const { return pBar->GetButtonPtr(pBar->CommandToIndex(id)); }
    CPoint Centre(UINT id) const { return Button(id)->Rect().CenterPoint(); }
    void Destroy()
    {
        DestroyFrameAndPane(pFrame, pPane);
        pBar = nullptr;
        PumpPending();
        g_CmdManagerHolder->RemoveProfile(_T("ToolBarTests"), true);
    }
};

// A 32-bit top-down bitmap selected into a memory DC.
class BarBitmap
{
public:
    BarBitmap(int cx, int cy) : m_cx(cx)
    {
        m_dc.CreateCompatibleDC(NULL);
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = cx;
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        m_bmp.Attach(::CreateDIBSection(m_dc, &bmi, DIB_RGB_COLORS, (void**)&m_pBits, NULL, 0));
        m_pOld = m_dc.SelectObject(&m_bmp);
        m_dc.FillSolidRect(0, 0, cx, cy, RGB(255, 0, 255));
    }
    ~BarBitmap() { m_dc.SelectObject(m_pOld); }
    COLORREF Px(int x, int y) const
    {
        ::GdiFlush();
        const DWORD v = m_pBits[y * m_cx + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // The pixels of a rectangle, row by row.
    std::vector<COLORREF> Pixels(const CRect& rc) const
    {
        std::vector<COLORREF> v;
        for (int y = rc.top; y < rc.bottom; y++)
            for (int x = rc.left; x < rc.right; x++)
                v.push_back(Px(x, y));
        return v;
    }
    CDC m_dc;

private:
    int m_cx;
    CBitmap m_bmp;
    CBitmap* m_pOld = nullptr;
    DWORD* m_pBits = nullptr;
};
