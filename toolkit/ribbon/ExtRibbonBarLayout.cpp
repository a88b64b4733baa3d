// The ribbon's height and the bar's tab line: the file button, the quick
// access toolbar (below the ribbon, or on the tab line when it is above and
// the caption does not take it), then the tab page and right-side buttons.
#include "ExtRibbonPage.h"

#include <algorithm>
#include <vector>

#include "paint/PaintManager.h"
#include "ExtRibbonButtons.h"
#include "ExtRibbonGallery.h"

namespace
{
// Measures the ribbon and places the bar's tab line. CalcLayoutSize adds the heights of the
// ribbon's parts; PlaceTabLine works from left to right, carrying a moving left edge from the file
// button past the quick access buttons to the base page's tab line. The quick access buttons are
// measured once, then placed either on the tab line or, through PlaceQuickAccessBelow, in a strip
// at the bottom of m_rcLayoutClient. Theme values come from the current paint manager, with fixed
// fallbacks when there is none.
CExtPaintManager* Pm()
{
    return g_PaintManagerHolder.GetPaintManager();
}

const int g_fileButtonGap = 5;
const int g_quickAccessInset = 2;

bool Placeable(const CExtBarButton* button)
{
    return button != NULL && button->IsVisible() && !button->IsHidden();
}

// A button at x, vertically centred between top and bottom.
void PlaceCentred(CExtBarButton* button, int x, int top, int bottom, CSize size)
{
    // With top 0, bottom 30 and a height of 22 the button starts at 4; one taller than the space
    // sticks out on both sides.
    button->SetRect(CRect(CPoint(x, top + (bottom - top - size.cy) / 2), size));
}
} // namespace

int CExtRibbonPage::GetQuickAccessStripHeight() const
{
    CExtPaintManager* pm = Pm();
    return pm != NULL ? pm->GetQuickAccessStripHeight() : 24;
}

int CExtRibbonPage::GetQuickAccessStripAlignment() const
{
    CExtPaintManager* pm = Pm();
    return pm != NULL ? pm->GetQuickAccessStripAlignment() : 0;
}

CSize CExtRibbonPage::CalcLayoutSize(int nLength, DWORD)
{
    int width = nLength;
    // A negative length asks for the parent's client width; without a parent the width is 0.
    if (width < 0)
    {
        CRect client(0, 0, 0, 0);
        if (CWnd* parent = GetParent())
            parent->GetClientRect(&client);
        width = client.Width();
    }
    const int height = GetGroupAreaHeight(NULL) + GetGroupCaptionHeight(NULL) + GetTabLineHeight() +
                       GetCaptionBandSpace() + GetQuickAccessBelowHeight();
    return CSize(width, height);
}

int CExtRibbonBar::GetTabLineHeight() const
{
    CExtPaintManager* pm = Pm();
    return pm != NULL ? pm->GetRibbonTabItemHeight(const_cast<CExtRibbonBar*>(this)) : 0;
}

int CExtRibbonBar::GetQuickAccessBelowHeight() const
{
    return IsQuickAccessAbove() ? 0 : GetQuickAccessStripHeight();
}

void CExtRibbonBar::PlaceTabLine(CDC& dc, int left, int top, int right, int bottom)
{
    if (m_pFileButton != NULL)
    {
        // This size is used only when LayoutCaptionQuickAccess returns false; otherwise the theme
        // has set the button's rectangle itself. Both ways Rect().right is current when left is
        // moved past it.
        const CSize size = m_pFileButton->CalculateLayout(dc, CSize(10, 10), true);
        // An integrated caption may take the file button (and quick access).
        if (!LayoutCaptionQuickAccess(dc))
            PlaceCentred(m_pFileButton, left + g_fileButtonGap, top, bottom, size);
        left = m_pFileButton->Rect().right + g_fileButtonGap;
    }
    // When all three hold, the buttons and the caption rectangles belong to
    // LayoutCaptionQuickAccess and must not be reset here. In the other cases they are emptied, so
    // the caption code does not work with places from an earlier layout.
    if (!(IsQuickAccessAbove() && IsCaptionIntegrated() && IsQuickAccessInCaption()))
    {
        m_rcCaptionQuickAccess.SetRectEmpty();
        m_rcCaptionText.SetRectEmpty();
        m_rcQuickAccess.SetRectEmpty();
        std::vector<CExtBarButton*> buttons;
        std::vector<CSize> sizes;
        int total = 0;
        for (int i = 0; i < GetQuickAccessButtonCount(); i++)
        {
            CExtBarButton* button = GetQuickAccessButton(i);
            if (!Placeable(button))
                continue;
            buttons.push_back(button);
            sizes.push_back(button->CalculateLayout(dc, GetDefaultButtonSize(), true));
            total += sizes.back().cx;
        }
        if (IsQuickAccessAbove())
        {
            for (size_t i = 0; i < buttons.size(); i++)
            {
                PlaceCentred(buttons[i], left, top, bottom, sizes[i]);
                left += sizes[i].cx;
            }
            if (!buttons.empty())
                left += g_quickAccessInset;
        }
        else
            PlaceQuickAccessBelow(buttons, sizes, total);
    }
    CExtRibbonPage::PlaceTabLine(dc, left, top, right, bottom);
}

void CExtRibbonBar::PlaceQuickAccessBelow(const std::vector<CExtBarButton*>& buttons, const std::vector<CSize>& sizes,
                                          int total)
{
    const CRect& client = m_rcLayoutClient;
    CRect strip(client.left, client.bottom - GetQuickAccessBelowHeight(), client.right, client.bottom);
    m_rcQuickAccess = strip;
    const int alignment = GetQuickAccessStripAlignment();
    if (alignment != 0)
        strip.DeflateRect(g_quickAccessInset, 0);
    if (alignment == 1)
    {
        int x = strip.right;
        // Runs backwards so that the first button stays leftmost: with a right edge of 298 and
        // widths 20 and 30, the second goes to 268 and the first to 248.
        for (size_t i = buttons.size(); i-- > 0;)
        {
            x -= sizes[i].cx;
            PlaceCentred(buttons[i], x, strip.top, strip.bottom, sizes[i]);
        }
        return;
    }
    int x = strip.left;
    // Alignment 0 centres: a total of 100 in a strip of 400 starts 150 in. Buttons that do not fit
    // start at the left edge, as do those of other alignments, after the inset.
    if (alignment == 0 && total < strip.Width())
        x += std::max(0, (strip.Width() - total) / 2);
    for (size_t i = 0; i < buttons.size(); i++)
    {
        PlaceCentred(buttons[i], x, strip.top, strip.bottom, sizes[i]);
        x += sizes[i].cx;
    }
}
