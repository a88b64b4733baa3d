// The file button's mouse input: in a frame caption the button shares its
// place with the frame, so the bar decides which points are the button's.
#include "ExtRibbonGallery.h"
#include "ExtRibbonPage.h"

namespace
{
bool IsDropped(CPoint point)
{
    return point.x == CExtRibbonBar::kPointDropped || point.y == CExtRibbonBar::kPointDropped;
}

CPoint Translated(const CExtRibbonButtonFile& button, CPoint point)
{
    CExtRibbonBar* bar = DYNAMIC_DOWNCAST(CExtRibbonBar, button.GetBar());
    return bar != NULL ? bar->TranslateFileButtonPoint(point) : point;
}
} // namespace

CPoint CExtRibbonBar::TranslateFileButtonPoint(CPoint point) const
{
    if (m_pFileButton == NULL || GetSafeHwnd() == NULL || !m_pFileButton->Rect().PtInRect(point) ||
        IsCaptionComposited())
        return point;
    CPoint screen = point;
    ClientToScreen(&screen);
    const LPARAM lParam = MAKELPARAM(screen.x, screen.y);
    HWND top = ::GetParent(m_hWnd);
    while (top != NULL && (::GetWindowLong(top, GWL_STYLE) & WS_CHILD) != 0)
        top = ::GetParent(top);
    // The frame answers for its caption: there the point is not the bar's.
    if (::SendMessage(m_hWnd, WM_NCHITTEST, 0, lParam) == HTCLIENT &&
        (top == NULL || ::SendMessage(top, WM_NCHITTEST, 0, lParam) == HTCLIENT))
        return point;
    return CPoint(kPointDropped, kPointDropped);
}

void CExtRibbonButtonFile::OnHover(CPoint point, bool bHover, bool& bSuspendTips)
{
    point = Translated(*this, point);
    if (!IsDropped(point))
        CExtRibbonButtonGallery::OnHover(point, bHover, bSuspendTips);
}

void CExtRibbonButtonFile::OnClick(CPoint point, bool bDown)
{
    point = Translated(*this, point);
    if (!IsDropped(point))
        CExtRibbonButtonGallery::OnClick(point, bDown);
}

bool CExtRibbonButtonFile::OnDblClick(CPoint point)
{
    point = Translated(*this, point);
    return !IsDropped(point) && CExtRibbonButtonGallery::OnDblClick(point);
}

bool CExtRibbonButtonFile::IsAbleToTrackMenu(bool bCustomizeMode) const
{
    (void)bCustomizeMode;
    const CExtCustomizeCmdTreeNode* node = GetCmdNode();
    return node != NULL && node->GetNodeCount() > 0;
}
