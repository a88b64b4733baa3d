// Thin multiple-document frames and document templates (see zvwin_mdi.h).
#include "zvwin_impl.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(NULL) {}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    if (pbMaximized != NULL)
        *pbMaximized = FALSE;
    return NULL;
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*)
{
    return FALSE; // no MDI client in this program
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU)
{
    return NULL;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    return this;
}

CMDIChildWnd::CMDIChildWnd() : m_hMenuShared(NULL), m_bPseudoInactive(FALSE) {}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    CFrameWnd* pFrame = GetParentFrame();
    return pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? (CMDIFrameWnd*)pFrame : NULL;
}
