/*
 * Paints a group box in place of the system button; screen painting and print requests both end in
 * DoPaint. It first takes siblings out of the target's clip, then draws background, frame and
 * caption through a memory DC, in that order. The caption is measured before the frame is drawn,
 * because its height sets the frame's top line and its rectangle is the gap in that line. A colour
 * member holding COLORREF(-1) means "not set" and leaves the choice to the paint manager.
 */
#include "ExtGroupBox.h"

#include "ExtControlHelpers.h"
#include "MemoryDC.h"
#include "PaintManager.h"

IMPLEMENT_DYNAMIC(CExtGroupBox, CButton)

BEGIN_MESSAGE_MAP(CExtGroupBox, CButton)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CExtGroupBox::CExtGroupBox()
    : CExtWndPmBridge(this), m_nAlign(ALIGN_FROM_STYLE), m_nFrameStyle(FRAME_THEMED), m_nCaptionBarHeight(18),
      m_clrBackground(COLORREF(-1)), m_clrText(COLORREF(-1)), m_clrTextDisabled(COLORREF(-1)), m_clrFrame(COLORREF(-1)),
      m_clrFrameDisabled(COLORREF(-1))
{
}

void CExtGroupBox::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // WS_CLIPSIBLINGS covers only siblings higher in the z-order, so ExcludeSiblingsOnTop is still
    // needed for controls that lie lower but inside the box.
    ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
}

LRESULT CExtGroupBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_ENABLE:
    case WM_SETTEXT:
        // The base call is an argument, so the new text or enabled state is in place before the
        // redraw starts.
        return ExtRedrawAfter(this, CButton::WindowProc(message, wParam, lParam));
    case WM_UPDATEUISTATE:
        return 0;
    case WM_PRINT:
    case WM_PRINTCLIENT:
        return ExtPrintClient(this, wParam, [this](CDC& dc, const CRect& client) { DoPaint(dc, client); });
    default:
        return CButton::WindowProc(message, wParam, lParam);
    }
}

void CExtGroupBox::OnPaint()
{
    // Built before the empty check: its constructor validates the update region, without which
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (!client.IsRectEmpty())
        DoPaint(dc, client);
}

HFONT CExtGroupBox::QueryFont()
{
    return ExtControlFont(this);
}

int CExtGroupBox::GetEffectiveAlign() const
{
    if (m_nAlign != ALIGN_FROM_STYLE)
        return m_nAlign;
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so it has to be compared as a whole value; with
    // neither bit set the result is left.
    DWORD h = GetStyle() & BS_CENTER;
    return h == BS_CENTER ? ALIGN_CENTER : h == BS_RIGHT ? ALIGN_RIGHT : ALIGN_LEFT;
}

// Keeps 9 pixels free at each side. In a box from 0 to 200 the caption may span 9 to 191; a
// centred text 50 wide moves left by (182 - 50) / 2 = 66 and gets 75 to 125.
CRect CExtGroupBox::CaptionRect(const CRect& rc, int align, int textWidth, int textHeight)
{
    CRect caption(rc.left + 9, rc.top, rc.right - 9, rc.top + textHeight);
    if (textWidth >= caption.Width())
        return caption; // cut with an ellipsis, insets kept
    if (align == ALIGN_RIGHT)
        caption.left = caption.right - textWidth;
    else if (align == ALIGN_CENTER)
    {
        caption.left += (caption.Width() - textWidth) / 2;
        caption.right = caption.left + textWidth;
    }
    else
        caption.right = caption.left + textWidth;
    return caption;
}

void CExtGroupBox::ExcludeSiblingsOnTop(CDC& dc, const CRect& rc)
{
    HWND parent = ::GetParent(m_hWnd);
    if (parent == NULL)
        return;
    // GW_CHILD starts at the top of the z-order, so windows met before this one lie above it.
    bool above = true;
    for (HWND sibling = ::GetWindow(parent, GW_CHILD); sibling != NULL; sibling = ::GetWindow(sibling, GW_HWNDNEXT))
    {
        if (sibling == m_hWnd)
        {
            above = false;
            continue;
        }
        TCHAR cls[32] = {};
        ::GetClassName(sibling, cls, 32);
        if (!::IsWindowVisible(sibling) || _tcscmp(cls, _T("Calvadi-SizeGripper")) == 0)
            continue;
        // Compared in client coordinates, like rc. A lower sibling that sticks out of rc by even
        // one pixel fails overlap == at and is not excluded.
        CRect at, overlap;
        ::GetWindowRect(sibling, &at);
        ScreenToClient(&at);
        // A template lists its group box before the controls inside it: one
        // of them painted before the group box must not be painted over.
        if (overlap.IntersectRect(&at, &rc) && (above || overlap == at))
            dc.ExcludeClipRect(&overlap);
    }
}

void CExtGroupBox::PaintBackground(CDC& dc, const CRect& rc)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    // A colour set by the owner wins over the inherited background. The solid fill below also
    // serves when the paint manager reports that it painted nothing.
    if (pm->IsInheritedBackgroundEnabled(this) && m_clrBackground == COLORREF(-1))
    {
        CExtPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), m_hWnd);
        if (pm->PaintBarAreaBackground(true, dc, this))
            return;
    }
    dc.FillSolidRect(&rc, m_clrBackground != COLORREF(-1) ? m_clrBackground : pm->GetColor(1000, this));
}

void CExtGroupBox::DoPaint(CDC& target, const CRect& rc)
{
    ExcludeSiblingsOnTop(target, rc);
    CExtMemoryDC dc(&target, &rc, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
    PaintBackground(dc, rc);
    dc.SetBkMode(TRANSPARENT);
    CString text;
    GetWindowText(text);
    UINT flags = DT_END_ELLIPSIS | DT_VCENTER | (text.Find(_T('\t')) >= 0 ? DT_EXPANDTABS : 0);
    const bool enabled = IsWindowEnabled() != FALSE;
    CRect frame(rc);
    if (text.IsEmpty() || m_nFrameStyle == FRAME_CAPTION_BAR)
    {
        // No caption height is known here, so the top line drops by a fixed 6 pixels.
        // FRAME_CAPTION_BAR ignores this, since PaintFrame hands it the whole client area.
        frame.top += 6;
        PaintFrame(dc, frame, enabled);
        g_PaintManagerHolder->OnPaintSessionComplete(this);
        return;
    }
    CFont* oldFont = dc.SelectObject(CFont::FromHandle(QueryFont()));
    // With DT_SINGLELINE the measured width may grow past the space offered; CaptionRect relies on
    // that to detect a caption that is too long.
    CRect measure(rc.left + 9, rc.top, rc.right - 9, rc.bottom);
    dc.DrawText(text, &measure, DT_CALCRECT | DT_SINGLELINE | (flags & DT_EXPANDTABS));
    dc.SelectObject(oldFont);
    CRect caption = CaptionRect(rc, GetEffectiveAlign(), measure.Width(), measure.Height());
    // Puts the top line through the middle of the caption: a text 16 high lowers it by 8.
    frame.top += measure.Height() / 2;
    CRect cut(caption);
    cut.InflateRect(2, 0);
    dc.ExcludeClipRect(&cut);
    PaintFrame(dc, frame, enabled);
    // The gap must be lifted again, or the caption lying inside it would be clipped away too.
    dc.SelectClipRgn(NULL);
    PaintCaption(dc, caption, text, flags, enabled);
    g_PaintManagerHolder->OnPaintSessionComplete(this);
}

void CExtGroupBox::PaintCaption(CDC& dc, const CRect& rc, const CString& text, UINT flags, bool enabled)
{
    // Alignment is not passed on, because CaptionRect has already worked it into rc.
    g_PaintManagerHolder->PaintGroupBoxCaption(dc, text, GetTextColor(enabled), QueryFont(), flags, enabled, rc, this);
}

void CExtGroupBox::PaintFrame(CDC& dc, const CRect& rc, bool enabled)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    COLORREF color = GetFrameColor(enabled);
    if (m_nFrameStyle == FRAME_THEMED)
    {
        pm->PaintGroupBoxFrame(dc, rc, color, this);
        return;
    }
    // Only the styles drawn here need a real colour; the themed painter above receives
    // COLORREF(-1) unchanged.
    if (color == COLORREF(-1))
        color = pm->GetColor(1032, this);
    CRect r(rc);
    switch (m_nFrameStyle)
    {
    case FRAME_ETCHED:
    {
        COLORREF light = pm->GetColor(COLOR_WINDOW, this);
        dc.Draw3dRect(&r, color, light);
        // The same two colours swapped one pixel further in make the line look like a groove.
        r.DeflateRect(1, 1);
        dc.Draw3dRect(&r, light, color);
        break;
    }
    case FRAME_ROUNDED:
    {
        CPen pen(PS_SOLID, 1, color);
        CPen* oldPen = dc.SelectObject(&pen);
        // The null brush keeps RoundRect from filling over the background already painted.
        CBrush* oldBrush = (CBrush*)dc.SelectStockObject(NULL_BRUSH);
        dc.RoundRect(&r, CPoint(10, 10));
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
        break;
    }
    case FRAME_CAPTION_BAR:
    {
        CRect client;
        GetClientRect(&client);
        PaintCaptionBar(dc, client, color, enabled);
        break;
    }
    default:
        // Serves FRAME_FLAT and any value outside the enum.
        dc.Draw3dRect(&r, color, color);
        break;
    }
}

void CExtGroupBox::PaintCaptionBar(CDC& dc, const CRect& client, COLORREF frame, bool enabled)
{
    dc.Draw3dRect(&client, frame, frame);
    CRect bar(client.left, client.top, client.right, client.top + m_nCaptionBarHeight);
    dc.FillSolidRect(&bar, frame);
    CString text;
    GetWindowText(text);
    if (text.IsEmpty())
        return;
    LOGFONT lf = {};
    ::GetObject(QueryFont(), sizeof(lf), &lf);
    lf.lfWeight = FW_BOLD;
    CFont bold;
    bold.CreateFontIndirect(&lf);
    CFont* oldFont = dc.SelectObject(&bold);
    int align = GetEffectiveAlign();
    UINT flags = (align == ALIGN_RIGHT    ? DT_RIGHT
                  : align == ALIGN_CENTER ? DT_CENTER
                                          : DT_LEFT) |
                 DT_VCENTER | DT_END_ELLIPSIS | DT_SINGLELINE | (text.Find(_T('\t')) >= 0 ? DT_EXPANDTABS : 0);
    CSize size = dc.GetTextExtent(text);
    // Centres by the height of the bold font, so it must be selected before measuring: in a bar of
    // 18, text 14 high starts 2 pixels down.
    int top = bar.top + (m_nCaptionBarHeight - size.cy) / 2;
    CRect area(bar.left + 5, top, bar.right - 4, top + size.cy);
    COLORREF color = GetTextColor(enabled);
    int oldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF oldColor =
        dc.SetTextColor(color != COLORREF(-1) ? color : g_PaintManagerHolder->GetColor(COLOR_WINDOW, this));
    dc.DrawText(text, &area, flags);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
}
