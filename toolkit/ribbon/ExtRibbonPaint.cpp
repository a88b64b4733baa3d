// Painting of the ribbon page and bar: background, group area, tab line and
// buttons through one memory DC; the selected tab goes last so that it lies
// over its neighbours. Over a glass caption the bar paints into 32-bit
// memory DCs filled with black, the colour glass shows through.
#include <afxext.h>

#include <algorithm>

#include "ExtRibbonPage.h"

#include "foundation/MemoryDC.h"
#include "paint/ExtBitmap.h"
#include "paint/PaintManager.h"
#include "ExtRibbonButtons.h"
#include "ExtRibbonGallery.h"
#include "ExtRibbonNode.h"

namespace
{
CExtPaintManager* Pm()
{
    return g_PaintManagerHolder.GetPaintManager();
}

// A pixel counts as key when each of its three channels lies from 164 to 174: RGB(170, 170, 170)
// does, RGB(170, 170, 175) does not.
const COLORREF g_glassKey = RGB(164, 164, 164);
const BYTE g_glassKeyRange = 10;

// NULL is accepted and counts as not shown, so callers can pass on a lookup result unchecked.
bool Shown(const CExtBarButton* button)
{
    return button != NULL && button->IsVisible() && !button->IsHidden();
}

// A button on a bar is painted by that bar's paint manager, one without a bar by the global one.
// The button itself must not be NULL.
CExtPaintManager* PmOf(CExtBarButton* button)
{
    CExtToolControlBar* bar = button->GetBar();
    return bar != NULL ? bar->GetPaintManager() : g_PaintManagerHolder.GetPaintManager();
}

// Height of the quick access strip under the groups; 0 when the toolbar sits above, so callers can
// subtract it in either layout.
int QuickAccessBelowHeight(const CExtRibbonPage* page)
{
    if (page->IsQuickAccessAbove())
        return 0;
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    return pm != NULL ? pm->GetQuickAccessStripHeight() : 0;
}

// The buttons painted over the key colour, which then turns transparent, and
// blended onto the DC; false when the bitmap cannot be had.
bool BlendOnGlass(CDC& dc, const CRect& area, const CArray<CExtBarButton*, CExtBarButton*>& buttons)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = area.Width();
    // A negative height makes the bitmap top-down, its first row being the top one.
    info.bmiHeader.biHeight = -area.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* raw = NULL;
    HBITMAP dib = ::CreateDIBSection(dc.GetSafeHdc(), &info, DIB_RGB_COLORS, &raw, NULL, 0);
    if (dib == NULL || raw == NULL)
        return false;
    CDC mdc;
    // NULL here means that either the DC or the selection failed. The bitmap is not selected in
    // either case and can be deleted at once.
    HGDIOBJ old = mdc.CreateCompatibleDC(&dc) ? ::SelectObject(mdc.GetSafeHdc(), dib) : NULL;
    if (old == NULL)
    {
        ::DeleteObject(dib);
        return false;
    }
    mdc.FillSolidRect(0, 0, area.Width(), area.Height(), g_glassKey);
    // Buttons paint at their bar coordinates, so the origin moves until the area's corner falls on
    // pixel 0, 0. With an area starting at x 40, a button at 45 lands in column 5. The fill above
    // uses bitmap coordinates and has to come before the shift.
    mdc.SetViewportOrg(-area.left, -area.top);
    for (INT_PTR i = 0; i < buttons.GetSize(); i++)
        buttons[i]->PaintButton(mdc, false, true, false);
    ::GdiFlush();
    ::SelectObject(mdc.GetSafeHdc(), old);
    // GDI may batch its drawing; the flush above has completed it, so the pixels can now be read
    // directly.
    RGBQUAD* bits = (RGBQUAD*)raw;
    const BYTE low = GetRValue(g_glassKey), high = (BYTE)(low + g_glassKeyRange);
    auto inKey = [&](BYTE v) { return v >= low && v <= high; };
    // Rows of 32-bit pixels need no padding, so the whole bitmap reads as one run of width times
    // height entries.
    for (int i = 0, n = area.Width() * area.Height(); i < n; i++)
    {
        RGBQUAD& p = bits[i];
        const bool key = inKey(p.rgbRed) && inKey(p.rgbGreen) && inKey(p.rgbBlue);
        // GDI drawing does not supply a usable alpha, so it is set by hand: 0 for key, 255 for the
        // rest. With key pixels also set to black, the colours are already in premultiplied form,
        // as nothing lies between the two extremes.
        p.rgbReserved = key ? 0 : 255;
        if (key)
            p.rgbRed = p.rgbGreen = p.rgbBlue = 0;
    }
    CExtBitmap bitmap;
    const bool made = bitmap.FromHBITMAP(dib, NULL, false, true);
    ::DeleteObject(dib);
    if (!made)
        return false;
    bitmap.AlphaBlendRect(dc.GetSafeHdc(), area, 255);
    return true;
}

// The common gate for painting from the page and the bar: a NULL, hidden or clipped-out button is
// skipped. The button paints its children but not its parents.
void PaintIfVisible(CDC& dc, CExtBarButton* button)
{
    if (Shown(button) && dc.RectVisible(button->Rect()))
        button->PaintButton(dc, false, true, false);
}
} // namespace

// ---------------------------------------------------------------------------
// Buttons

void CExtRibbonButton::PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren, bool bChildrenNearestOnly)
{
    if (!BeginPaintButton(dc, bPaintParentChain, bChildrenNearestOnly))
        return;
    // A button that hosts a control draws nothing; the control is a window and paints itself.
    if (CtrlGet() != NULL)
        return;
    if (IsSeparator())
    {
        PmOf(this)->PaintRibbonSeparator(dc, this);
        return;
    }
    // A button with children is a mere container here: it draws no face of its own, and nothing at
    // all when the caller asked for no children.
    if (ChildButtonGetCount() > 0)
    {
        if (bPaintChildren)
            PaintChildren(dc, bChildrenNearestOnly);
        return;
    }
    // BeginPaintButton was given the parent chain and there are no children at this point, so the
    // base class gets false for all three and draws this button alone.
    CExtBarButton::PaintButton(dc, false, false, false);
}

// The flag for painting children is ignored: whether they are painted depends on the group being
// collapsed or not.
void CExtRibbonButtonGroup::PaintButton(CDC& dc, bool bPaintParentChain, bool, bool bChildrenNearestOnly)
{
    if (!BeginPaintButton(dc, bPaintParentChain, bChildrenNearestOnly))
        return;
    CExtPaintManager* pm = PmOf(this);
    const CRect rect = Rect();
    CExtCustomizeCmdTreeNode* node = GetCmdNode();
    CExtCustomizeCmdTreeNode* parent = node != NULL ? node->GetParentNode() : NULL;
    // A group placed in the quick access toolbar is known by its node's parent. The theme may draw
    // it in a special way; when it declines with false, or the group sits elsewhere, the ordinary
    // group face is drawn.
    if (parent == NULL || !parent->IsKindOf(RUNTIME_CLASS(CExtRibbonNodeQuickAccessButtonsCollection)) ||
        !pm->PaintRibbonQuickAccessGroup(dc, rect, this))
        pm->PaintRibbonGroup(dc, rect, this);
    if (!IsGroupCollapsed())
        PaintChildren(dc, bChildrenNearestOnly);
}

void CExtRibbonButtonTabPage::PaintButton(CDC& dc, bool bPaintParentChain, bool, bool bChildrenNearestOnly)
{
    if (!BeginPaintButton(dc, bPaintParentChain, bChildrenNearestOnly))
        return;
    CExtRibbonPage* page = DYNAMIC_DOWNCAST(CExtRibbonPage, GetBar());
    CExtPaintManager* pm = PmOf(this);
    // A minimised ribbon shows no page under its tabs, so none is drawn selected.
    const bool selected = IsSelectedTab() && (page == NULL || page->IsRibbonExpanded());
    // The theme gets the tab's position among the page's tabs, or -1 when the button is not on a
    // ribbon page.
    const int index = page != NULL ? page->FindTabPageButton(this) : -1;
    CFont* font = GetBar() != NULL ? GetBar()->GetBarFont(true) : &pm->m_fontNormal;
    const CString text = GetText();
    pm->PaintRibbonTabItem(dc, index, selected, Rect(), font, text, IsHover() ? 1 : 0, IsPressed() ? 1 : 0, 0, false,
                           COLORREF(-1), COLORREF(-1), COLORREF(-1), COLORREF(-1));
}

void CExtRibbonButtonDialogLauncher::PaintButton(CDC& dc, bool bPaintParentChain, bool, bool bChildrenNearestOnly)
{
    if (BeginPaintButton(dc, bPaintParentChain, bChildrenNearestOnly))
        PmOf(this)->PaintRibbonDialogLauncher(dc, this);
}

void CExtRibbonButtonFile::PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren, bool bChildrenNearestOnly)
{
    // The theme's own drawing does not pass through BeginPaintButton, so the check for
    // paintability is made here. If the theme declines, the button is drawn like any other ribbon
    // button.
    if (!IsPaintAble(dc))
        return;
    if (!PmOf(this)->PaintRibbonFileButton(dc, this, GetBar()))
        CExtRibbonButton::PaintButton(dc, bPaintParentChain, bPaintChildren, bChildrenNearestOnly);
}

// ---------------------------------------------------------------------------
// The page

CFont* CExtRibbonPage::GetBarFont(bool) const
{
    // The flag argument is ignored, so each caller gets the same font: the theme's ribbon font if
    // it has been created, else its default font.
    CExtPaintManager* pm = const_cast<CExtRibbonPage*>(this)->CExtMenuControlBar::GetPaintManager();
    return pm->m_fontRibbon.GetSafeHandle() != NULL ? &pm->m_fontRibbon : &pm->m_fontDefault;
}

// Where the tabs start, measured from the top of the client area. With a band of 30 and a border
// of 8 this is 30, but 30 + 8 + 30 = 68 when the caption is integrated without composition, as the
// bar then also holds the caption that it draws itself.
int CExtRibbonPage::GetTabLineTop() const
{
    int border = 0;
    const int band = GetCaptionBandHeight(&border);
    int top = band;
    if (IsCaptionIntegrated() && !IsCaptionComposited())
        top += border + band;
    return top;
}

void CExtRibbonPage::DoPaint(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    // The areas of child windows leave the clip region first, so that copying the buffer out does
    // not cover hosted controls.
    CExtPaintManager::ExcludeChildAreas(pDC->GetSafeHdc(), m_hWnd);
    CExtPaintManager* pm = Pm();
    const DWORD options = m_bPaintOnGlass ? CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FORCE_DIB
                                          : CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE;
    // Everything below draws into this buffer, which has reached pDC by the time the method
    // returns. CExtRibbonBar::DoPaint relies on that when it goes on painting on pDC.
    CExtMemoryDC dc(pDC, &client, options);
    if (m_bPaintOnGlass)
        dc.FillSolidRect(&client, RGB(0, 0, 0));
    PaintBackground(dc);
    dc.SetTextColor(pm->GetColor(1015, this));
    dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = dc.SelectObject(GetBarFont(true));
    if (IsRibbonExpanded())
        for (int i = 0; i < GetGroupButtonCount(); i++)
            PaintIfVisible(dc, GetGroupButton(i));
    CExtBarButton* selected = NULL;
    for (int i = 0; i < GetTabPageButtonCount(); i++)
    {
        CExtBarButton* tab = GetTabPageButton(i);
        CExtRibbonButtonTabPage* page = DYNAMIC_DOWNCAST(CExtRibbonButtonTabPage, tab);
        // The first selected tab is held back for the end. With no selected tab the pointer stays
        // NULL, which PaintIfVisible accepts.
        if (selected == NULL && page != NULL && page->IsSelectedTab())
            selected = tab;
        else
            PaintIfVisible(dc, tab);
    }
    PaintIfVisible(dc, selected);
    for (int i = 0; i < GetRightButtonCount(); i++)
        PaintIfVisible(dc, GetRightButton(i));
    // With an integrated caption these buttons belong to the caption, and
    // CExtRibbonBar::PaintBackground paints them there.
    if (!IsCaptionIntegrated())
        for (int i = 0; i < GetQuickAccessButtonCount(); i++)
            PaintIfVisible(dc, GetQuickAccessButton(i));
    dc.SelectObject(oldFont);
}

void CExtRibbonPage::PaintBackground(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    int border = 0;
    const int band = GetCaptionBandHeight(&border);
    if (m_bPaintOnGlass)
    {
        // The caption band keeps its black fill so that the glass stays visible; the ordinary
        // background starts underneath it.
        const CRect below(client.left, client.top + band, client.right, client.bottom);
        if (!below.IsRectEmpty())
        {
            CExtMemoryDC under(&dc, &below, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FORCE_DIB);
            CExtMenuControlBar::PaintBackground(under);
        }
    }
    else
        CExtMenuControlBar::PaintBackground(dc);
    CExtPaintManager* pm = Pm();
    const int tabTop = client.top + GetTabLineTop();
    const int belowHeight = QuickAccessBelowHeight(this);
    // The group area takes what the other bands leave. With tabs starting at 30, a tab line of 24,
    // a client bottom at 150 and a strip of 26 below, it runs from 54 to 124 and the strip from
    // 124 to 150.
    const CRect area(client.left, tabTop + GetTabLineHeight(), client.right, client.bottom - belowHeight);
    if (IsRibbonExpanded() && !area.IsRectEmpty() && dc.RectVisible(&area))
        pm->PaintRibbonPageBackground(dc, area, this);
    CRect tabLine(client.left, tabTop, client.right, area.top);
    AdjustTabLineRect(tabLine);
    // Taken from the tab line after AdjustTabLineRect, since that call may have moved its bottom
    // edge.
    const CRect overlap(client.left, tabLine.bottom, client.right, tabLine.bottom + GetTabLineOverlap());
    // The decoration is given the whole client rectangle, so it is due as soon as any part of that
    // is in the clip. The theme gets NULL for the bar when the page is not a CExtRibbonBar.
    if (dc.RectVisible(&client) || dc.RectVisible(&tabLine) || dc.RectVisible(&overlap))
        pm->PaintRibbonTabStripDecoration(dc, client, tabLine, overlap.top, overlap.bottom,
                                          DYNAMIC_DOWNCAST(CExtRibbonBar, this));
    if (belowHeight >= 1)
    {
        const CRect strip(client.left, client.bottom - belowHeight, client.right, client.bottom);
        if (dc.RectVisible(&strip))
            pm->PaintRibbonRebarBackground(dc, strip.left, strip.top, strip.right, strip.bottom,
                                           DYNAMIC_DOWNCAST(CExtRibbonBar, this));
    }
}

// ---------------------------------------------------------------------------
// The bar

void CExtRibbonBar::DoPaint(CDC* pDC)
{
    // While the frame is locked the bar is painted as a plain control bar. PaintBackground makes
    // the same test, and the two have to agree.
    if (m_pNcFrameImpl != NULL && m_pNcFrameImpl->IsNcLocked())
    {
        CExtControlBar::DoPaint(pDC);
        return;
    }
    CExtRibbonPage::DoPaint(pDC);
    // Painted on the target after the page's buffer has been copied out, so the button lies over
    // the tabs and groups.
    if (!IsCaptionIntegrated())
        PaintIfVisible(*pDC, m_pFileButton);
    if (!IsRibbonExpanded() && IsQuickAccessAbove())
        Pm()->PaintRibbonBarBottomLines(*pDC, this);
}

void CExtRibbonBar::PaintBackground(CDC& dc)
{
    if (m_pNcFrameImpl != NULL && m_pNcFrameImpl->IsNcLocked())
    {
        CExtControlBar::PaintBackground(dc);
        return;
    }
    // With this flag set the page background is left out, and just the file button and the
    // integrated caption with its buttons are painted.
    if ((m_dwBarPaintFlags & barPaintingNonClient) == 0)
        CExtRibbonPage::PaintBackground(dc);
    if (!IsCaptionIntegrated())
    {
        PaintIfVisible(dc, m_pFileButton);
        return;
    }
    // The caption goes first because it fills the band in which the file and quick access buttons
    // then lie.
    PaintIntegratedCaption(dc);
    PaintIfVisible(dc, m_pFileButton);
    PaintQuickAccessButtons(dc);
}

// To be called only with an integrated caption, since m_pNcFrameImpl is used unchecked. Without
// composition the frame's own caption is drawn into a buffer; with composition just the theme's
// caption and the title go onto the glass.
void CExtRibbonBar::PaintIntegratedCaption(CDC& dc)
{
    CWnd* frame = m_pNcFrameImpl->GetHostWnd();
    CExtPaintManager* pm = Pm();
    int border = 0;
    const int band = GetCaptionBandHeight(&border);
    const CRect caption = CaptionStripRect();
    CRect frameWindow, frameClient;
    frame->GetWindowRect(&frameWindow);
    frame->GetClientRect(&frameClient);
    frame->ClientToScreen(&frameClient);
    // Width of the frame's left border, both values being in screen coordinates: a window at 100
    // with its client area at 108 gives 8.
    const int dx = frameClient.left - frameWindow.left;
    // The right edge of the quick access buttons in the caption. It is clamped before the cast, as
    // a negative value would turn into a huge unsigned one.
    const UINT state = (UINT)std::max(0, (int)m_rcCaptionQuickAccess.right);
    const bool active = m_pNcFrameImpl->IsHostActive();
    if (!IsCaptionComposited())
    {
        // The caption reaches over the frame's borders on both sides: 0 to 800 with a border of 8
        // becomes -8 to 808.
        CRect wide(caption);
        wide.InflateRect(dx, 0);
        if (wide.IsRectEmpty())
            return;
        CExtMemoryDC mdc(&dc, &wide, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
        // The frame paints from its window corner, which lies one border to the left of the bar's
        // origin. The call returns the previous origin, which is put back before the theme paints
        // in bar coordinates.
        const CPoint origin = mdc.OffsetViewportOrg(-dx, band);
        // The frame's painting calls the bridge back; the guard keeps that
        // from painting this caption again.
        m_dwBarPaintFlags |= barPaintingCaption;
        m_pNcFrameImpl->PaintNcArea(mdc, true);
        m_dwBarPaintFlags &= ~(DWORD)barPaintingCaption;
        mdc.SetViewportOrg(origin);
        pm->PaintRibbonFrameCaption(mdc, state, wide.Width(), active, wide, NULL, this);
        return;
    }
    const CPoint origin = dc.OffsetViewportOrg(-dx, 0);
    // The title belongs to the top-level window, while the host may be a child. GetParent also
    // returns the owner of a popup window, so the WS_CHILD test is what ends the climb at the
    // right one.
    CWnd* top = frame;
    while (top->GetParent() != NULL && (top->GetStyle() & WS_CHILD) != 0)
        top = top->GetParent();
    CString title;
    top->GetWindowText(title);
    CRect text(0, 0, 0, 0);
    if (!title.IsEmpty())
    {
        CRect topClient;
        top->GetClientRect(&topClient);
        text.SetRect(0, 0, topClient.Width(), ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION));
        // A maximised window extends past the screen edge by its frame, so the title moves down by
        // that much to stay visible.
        if (frame->IsZoomed())
            text.OffsetRect(0, ::GetSystemMetrics(SM_CYFRAME));
        if (IsQuickAccessAbove())
            text.left = std::max(text.left, m_rcCaptionQuickAccess.right);
        RECT adjusted = text;
        pm->AdjustRibbonFrameCaptionTextRect(adjusted, this);
        text = adjusted;
        RECT buttons = {};
        // The title must end before the system's caption buttons: with text from 120 to 1000 and
        // buttons starting at 860 it ends at 860. If the call fails or the bounds are empty, the
        // right edge stays as it was.
        if (SUCCEEDED(g_PaintManagerHolder.m_dwmApi.DwmGetWindowAttribute(
                top->GetSafeHwnd(), DWMWA_CAPTION_BUTTON_BOUNDS, &buttons, sizeof(buttons))) &&
            buttons.right > buttons.left)
            text.right = std::min(text.right, buttons.left);
    }
    // Stored on each composited paint; an empty title stores an empty rectangle.
    m_rcCaptionText = text;
    pm->PaintRibbonFrameCaption(dc, state, caption.Width() + 2 * dx, active, text, title, this);
    dc.SetViewportOrg(origin);
}

// The buttons are collected before any is painted, because blending on glass needs them together
// with one rectangle around them all.
void CExtRibbonBar::PaintQuickAccessButtons(CDC& dc)
{
    CRect united(0, 0, 0, 0);
    CArray<CExtBarButton*, CExtBarButton*> shown;
    for (int i = 0; i < GetQuickAccessButtonCount(); i++)
    {
        CExtBarButton* button = GetQuickAccessButton(i);
        if (!Shown(button) || !dc.RectVisible(button->Rect()))
            continue;
        shown.Add(button);
        // The union with an empty rectangle is the other rectangle, so the zeros at the start do
        // not pull the result towards the corner.
        united.UnionRect(united, button->Rect());
    }
    if (shown.GetSize() == 0)
        return;
    if (IsCaptionComposited())
    {
        // The blended area covers at least the caption's height plus 2. With a frame of 4 and a
        // caption of 22, buttons from 0 to 24 give an area from 0 to 28.
        united.bottom = std::max((int)united.bottom, (int)united.top + ::GetSystemMetrics(SM_CYFRAME) +
                                                         ::GetSystemMetrics(SM_CYCAPTION) + 2);
        if (BlendOnGlass(dc, united, shown))
            return;
    }
    // Reached without composition, and also when the blend bitmap could not be made.
    for (INT_PTR i = 0; i < shown.GetSize(); i++)
        shown[i]->PaintButton(dc, false, true, false);
}

// False means that nothing was painted and the caller still has to do so. The flag stays set after
// a glass paint until the next call decides again.
bool CExtRibbonBar::PaintClientOnGlass()
{
    m_bPaintOnGlass = false;
    if (!IsCaptionComposited())
        return false;
    // Constructed after the test above because CPaintDC validates the update region; made earlier,
    // it would leave nothing for the ordinary painting to do.
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CExtMemoryDC dc(&paint, &client, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FORCE_DIB);
    dc.FillSolidRect(&client, RGB(0, 0, 0));
    m_bPaintOnGlass = true;
    DoPaint(&dc);
    return true;
}
