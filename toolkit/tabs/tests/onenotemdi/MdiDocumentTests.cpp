// The MDI strips with documents and inside the frame's bar layout: a tab
// shows its document's title with the frame's number when the document has
// several frames, and the strip stays out of the layout's query pass.
#include <zvwin_view.h>

#include "ExtControlBar.h"
#include "MdiFrameFixture.h"

namespace
{
class CDocView : public CView
{
public:
    void OnDraw(CDC*) override {}
};

// Sends the reposition query the bar layout sends and gives its flags back.
DWORD AskReposition(CWnd* wnd, CWnd* parent, DWORD mode)
{
    CExtControlBar::QUERY_REPOSITION_CALC_EFFECT_DATA data;
    data.m_dwFlags = mode;
    data.m_pWndParent = parent;
    wnd->SendMessage(CExtControlBar::g_nMsgQueryRepositionCalcEffect, (WPARAM)&data, 0);
    return data.m_dwFlags;
}
} // namespace

TEST(MdiTabStrip, TabsShowTheDocumentTitleNumberedOnlyWhileItHasSeveralFrames)
{
    tabmdi::MdiFrame<CExtTabMdiWnd> f;
    CDocument doc;
    doc.SetTitle(_T("Report"));
    CMDIChildWnd* children[2] = {f.NewChild(_T("one")), f.NewChild(_T("two"))};
    for (CMDIChildWnd* child : children)
    {
        CView* view = new CDocView;
        doc.AddView(view);
        ASSERT_TRUE(view->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 40), child, AFX_IDW_PANE_FIRST));
    }
    doc.UpdateFrameCounts();
    CMDIChildWnd* plain = f.NewChild(_T("plain"));
    f.Settle();
    EXPECT_STREQ(f.strip->ItemGet(f.Find(children[0]))->GetText(), _T("Report:1"));
    EXPECT_STREQ(f.strip->ItemGet(f.Find(children[1]))->GetText(), _T("Report:2"));
    EXPECT_STREQ(f.strip->ItemGet(f.Find(plain))->GetText(), _T("plain"));

    children[1]->DestroyWindow();
    f.Settle();
    EXPECT_STREQ(f.strip->ItemGet(f.Find(children[0]))->GetText(), _T("Report"));
}

TEST(MdiTabStrip, OnlyTheQueryPassOverAFrameLeavesAnMdiStripOut)
{
    tabmdi::MdiFrame<CExtTabMdiWnd> f;
    CExtTabWnd plainStrip;
    ASSERT_TRUE(plainStrip.Create(f.frame, CRect(0, 0, 100, 20), 0x5A01, WS_CHILD, __ETWS_ORIENT_TOP));
    const DWORD query = CExtControlBar::QUERY_REPOSITION_CALC_EFFECT_DATA::kModeQuery;
    const DWORD excluded = CExtControlBar::QUERY_REPOSITION_CALC_EFFECT_DATA::kExcluded;
    const struct
    {
        CWnd* strip;
        CWnd* parent;
        DWORD mode, expected;
    } cases[] = {
        {f.strip, f.frame, query, query | excluded},
        {f.strip, f.frame, 2, 2},                                            // the layout pass itself
        {f.strip, CWnd::FromHandle(f.frame->m_hWndMDIClient), query, query}, // not a frame
        {&plainStrip, f.frame, query, query},                                // not an MDI strip
    };
    for (const auto& c : cases)
        EXPECT_EQ(AskReposition(c.strip, c.parent, c.mode), c.expected) << c.mode;
    plainStrip.DestroyWindow();
}
