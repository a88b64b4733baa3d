// An MDI frame with a customization site and three menu variants, each with
// a key of its own, and the child and view classes that pick them.
#pragma once

#include <vector>

#include "SiteFixture.h"

namespace mdisite
{
class CChildA : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CChildA)
};

// Views go with their windows, as the framework's do.
class CTestView : public CWnd
{
    DECLARE_DYNCREATE(CTestView)
    void PostNcDestroy() override { delete this; }
};

class CViewB : public CTestView
{
    DECLARE_DYNCREATE(CViewB)
};

class CMdiSiteFrame : public CMDIFrameWnd, public CExtCustomizeSite
{
};

// Each variant has a key of its own: F6 "Default", F7 "Child", F8 "View".
struct MdiSiteFrame
{
    CMdiSiteFrame* frame = nullptr;
    MdiSiteFrame()
    {
        ExtToolkitStartUp();
        frame = new CMdiSiteFrame;
        EXPECT_TRUE(frame->Create(NULL, _T("mdi site"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 620, 420)));
        g_CmdManagerHolder->SetupProfile(_T("MdiSiteTests"), frame->m_hWnd);
        EXPECT_TRUE(g_CmdManagerHolder->GetProfile(_T("MdiSiteTests"))->LoadFromMenuResource(IDR_SITE_MENU));
        EXPECT_TRUE(CExtControlBar::FrameEnableDocking(frame));
        const struct
        {
            LPCTSTR name;
            CRuntimeClass *frameClass, *viewClass;
            WORD key;
        } variants[] = {{_T("Default"), NULL, NULL, VK_F6},
                        {_T("Child"), RUNTIME_CLASS(CChildA), NULL, VK_F7},
                        {_T("View"), NULL, RUNTIME_CLASS(CViewB), VK_F8}};
        for (const auto& v : variants)
        {
            EXPECT_TRUE(frame->MenuInfoAdd(frame, v.name, IDR_SITE_MENU, v.frameClass == NULL && v.viewClass == NULL,
                                           false, v.frameClass, v.viewClass));
            EXPECT_TRUE(frame->MenuInfoLoadAccelTable(v.name, IDR_SITE_MENU));
            frame->MenuInfoFind(v.name)->AssignKey(ID_S_ZOOM,
                                                   CExtCustomizeSite::CCmdKeyInfo(true, false, false, false, v.key));
        }
        EXPECT_TRUE(frame->EnableCustomization(frame, 0x6F));
        PumpPending();
    }
    ~MdiSiteFrame()
    {
        frame->DestroyWindow();
        PumpPending();
        g_CmdManagerHolder->RemoveProfile(_T("MdiSiteTests"), true);
    }
    CMDIChildWnd* NewChild(CRuntimeClass* childClass, CRuntimeClass* viewClass)
    {
        CMDIChildWnd* child = (CMDIChildWnd*)childClass->CreateObject();
        EXPECT_TRUE(
            child->Create(NULL, _T("doc"), WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), frame));
        CWnd* view = (CWnd*)viewClass->CreateObject();
        EXPECT_TRUE(view->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), child, AFX_IDW_PANE_FIRST));
        child->MDIActivate();
        PumpPending();
        return child;
    }
    // The key of the zoom command in the frame's current table, 0 without one.
    WORD FrameZoomKey() const
    {
        HACCEL table = frame->m_hAccelTable;
        const int count = table != NULL ? ::CopyAcceleratorTable(table, NULL, 0) : 0;
        std::vector<ACCEL> keys(count > 0 ? count : 1);
        ::CopyAcceleratorTable(table, keys.data(), count);
        for (int i = 0; i < count; ++i)
            if (keys[i].cmd == ID_S_ZOOM && keys[i].key >= VK_F6 && keys[i].key <= VK_F8)
                return keys[i].key;
        return 0;
    }
};
} // namespace mdisite
