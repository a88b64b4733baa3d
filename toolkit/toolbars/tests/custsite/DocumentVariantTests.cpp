// The customization site on an MDI frame whose children show documents: the
// child's document picks its variant before its view or frame does.
#include "MdiSiteFixture.h"

#include <zvwin_view.h>

namespace
{
class CReportDoc : public CDocument
{
    DECLARE_DYNCREATE(CReportDoc)
};
IMPLEMENT_DYNCREATE(CReportDoc, CDocument)

class CPlainDoc : public CDocument
{
    DECLARE_DYNCREATE(CPlainDoc)
};
IMPLEMENT_DYNCREATE(CPlainDoc, CDocument)

class CReportView : public CView
{
    DECLARE_DYNCREATE(CReportView)
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CReportView, CView)
} // namespace

using namespace mdisite;

TEST(MdiSite, TheDocumentVariantBeatsTheViewAndFrameVariants)
{
    MdiSiteFrame f;
    // Appended last, so it wins by its kind and not by its place.
    ASSERT_TRUE(
        f.frame->MenuInfoAdd(f.frame, _T("Doc"), IDR_SITE_MENU, false, false, NULL, NULL, RUNTIME_CLASS(CReportDoc)));
    // The view and the frame of every child below match the "View" and "Child" variants as well.
    ASSERT_TRUE(f.frame->MenuInfoFind(_T("View"))->AddViewClass(RUNTIME_CLASS(CReportView)));
    const struct
    {
        CRuntimeClass* docClass; // NULL: the view has no document
        LPCTSTR variant;
    } cases[] = {
        {RUNTIME_CLASS(CReportDoc), _T("Doc")},
        {RUNTIME_CLASS(CPlainDoc), _T("View")},
        {NULL, _T("View")},
    };
    for (const auto& c : cases)
    {
        CMDIChildWnd* child = (CMDIChildWnd*)RUNTIME_CLASS(CChildA)->CreateObject();
        ASSERT_TRUE(child->Create(NULL, _T("doc"), WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200),
                                  f.frame));
        CDocument* doc = c.docClass != NULL ? (CDocument*)c.docClass->CreateObject() : NULL;
        CView* view = new CReportView;
        if (doc != NULL)
            doc->AddView(view);
        ASSERT_TRUE(view->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), child, AFX_IDW_PANE_FIRST));
        child->MDIActivate();
        PumpPending();
        ASSERT_NE(f.frame->MenuInfoGetActiveForFrame(), nullptr);
        EXPECT_STREQ(f.frame->MenuInfoGetActiveForFrame()->GetName(), c.variant);
        child->DestroyWindow();
        PumpPending();
        delete doc;
    }
}
