/*
 * Draws a static control through a memory DC and answers text messages from a copy held in the
 * object. Text messages go from WindowProc to OnTextMessage, and DoPaint reads the text back by
 * the same path, so what is drawn matches what callers get. Bit 0 of m_nLabelFlags tells whether
 * that copy is valid; until then the first query fills it from the window. Painting goes
 * background first, then exactly one of image, icon or text. The colour setters and SetImage can
 * be called before the window exists, as they repaint only when there is a handle.
 */
#include "ExtLabel.h"

#include "ExtCmdIcon.h"
#include "ExtControlHelpers.h"
#include "MemoryDC.h"
#include "PaintManager.h"

#include <algorithm>

namespace
{
// The type is a number in the low bits, not a set of flags: SS_ICON is 3, which shares bits with
// SS_CENTER (1) and SS_RIGHT (2). Compare the result for equality or range, never by testing bits.
DWORD StyleType(DWORD style)
{
    return style & SS_TYPEMASK;
}
} // namespace

IMPLEMENT_DYNCREATE(CExtLabel, CStatic)

BEGIN_MESSAGE_MAP(CExtLabel, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CExtLabel::CExtLabel()
    : CExtWndPmBridge(this), m_nFontStyle(0), m_clrText(COLORREF(-1)), m_clrTextDisabled(COLORREF(-1)),
      m_clrBackground(COLORREF(-1)), m_nLabelFlags(0), m_nImageMode(IMAGE_NATURAL)
{
}

CExtLabel::~CExtLabel()
{
    m_bitmap.Empty();
}

void CExtLabel::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // Marks the copy as not valid, so a newly attached window's own text is fetched at the first
    // query and text from an earlier window is not reused.
    m_nLabelFlags &= ~0x01;
}

void CExtLabel::InvalidateNow()
{
    // Paints before returning, so a new text shows even if the caller does not get back to its
    // message loop for a while. The other setters only invalidate.
    if (GetSafeHwnd() != NULL)
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
}

void CExtLabel::SetFontBold(bool bold)
{
    SetFontStyle(bold ? (m_nFontStyle | FONT_BOLD) : (m_nFontStyle & ~FONT_BOLD));
}

void CExtLabel::SetFontStyle(BYTE styleBits)
{
    // Bits outside the four FontStyle values are dropped.
    m_nFontStyle = styleBits & 0x0F;
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

void CExtLabel::SetTextColor(bool enabled, COLORREF color)
{
    (enabled ? m_clrText : m_clrTextDisabled) = color;
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

void CExtLabel::SetBkColor(COLORREF color)
{
    m_clrBackground = color;
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

void CExtLabel::SetImage(const CExtBitmap& image, int mode)
{
    // An empty image brings the icon or text back, because DoPaint tests the bitmap first.
    m_bitmap = image;
    m_nImageMode = mode;
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

// ---------------------------------------------------------------------------
// Text kept in the object

bool CExtLabel::KeepsTextInObject() const
{
    // Leaves left, centre, right, simple and no-word-wrap. SS_ICON is the one type that fails both
    // this test and HasSystemPainting: its text stays with the window, yet the toolkit paints it.
    DWORD type = StyleType(GetStyle());
    return !((type >= SS_ICON && type <= SS_USERITEM) || (type >= SS_OWNERDRAW && type <= SS_ETCHEDFRAME));
}

bool CExtLabel::HasSystemPainting() const
{
    DWORD type = StyleType(GetStyle());
    return (type >= SS_BLACKRECT && type <= SS_USERITEM) || (type >= SS_OWNERDRAW && type <= SS_ETCHEDFRAME);
}

LRESULT CExtLabel::OnTextMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
    {
        m_strText = lParam != 0 ? (LPCTSTR)lParam : _T("");
        m_nLabelFlags |= 0x01;
        // The window keeps its old text: only this object's copy counts.
        InvalidateNow();
        return TRUE;
    }
    // First query since the window was attached: the system answers it, then the full text is
    // copied for later ones. The base procedure is called directly, because sending the messages
    // would come back here with the bit still clear and recurse.
    if (!(m_nLabelFlags & 0x01))
    {
        LRESULT result = CStatic::WindowProc(message, wParam, lParam);
        int length = (int)CStatic::WindowProc(WM_GETTEXTLENGTH, 0, 0);
        CString whole;
        CStatic::WindowProc(WM_GETTEXT, length + 1, (LPARAM)whole.GetBuffer(length + 1));
        whole.ReleaseBuffer(length);
        m_strText = whole;
        m_nLabelFlags |= 0x01;
        return result;
    }
    if (message == WM_GETTEXT && wParam > 0 && lParam != 0)
    {
        // wParam counts the terminator, so a buffer of 5 takes 4 characters and the closing zero.
        int count = std::min((int)wParam - 1, m_strText.GetLength());
        memcpy((LPTSTR)lParam, (LPCTSTR)m_strText, count * sizeof(TCHAR));
        ((LPTSTR)lParam)[count] = 0;
    }
    return m_strText.GetLength();
}

void CExtLabel::PrintWithChildren(HDC hdc, UINT message, LPARAM flags)
{
    CRect client;
    GetClientRect(&client);
    DoPaint(CDC::FromHandle(hdc), client);
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        if (!::IsWindowVisible(child))
            continue;
        CRect at;
        // The child's origin must match what it will draw. For a child at (10, 5) with a 2-pixel
        // border, the origin moves by (10, 5) when the frame is printed too and by (12, 7) for the
        // client area alone.
        if (flags & PRF_NONCLIENT)
            ::GetWindowRect(child, &at);
        else
        {
            ::GetClientRect(child, &at);
            ::MapWindowPoints(child, NULL, (LPPOINT)&at, 2);
        }
        ScreenToClient(&at);
        // The old origin is put back after each child; otherwise the offsets would add up from one
        // child to the next.
        POINT old;
        ::OffsetViewportOrgEx(hdc, at.left, at.top, &old);
        ::SendMessage(child, message, (WPARAM)hdc, flags);
        ::SetViewportOrgEx(hdc, old.x, old.y, NULL);
    }
}

LRESULT CExtLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        if (KeepsTextInObject())
            return OnTextMessage(message, wParam, lParam);
        break;
    case WM_ENABLE:
        return ExtRedrawAfter(this, CStatic::WindowProc(message, wParam, lParam));
    case WM_UPDATEUISTATE:
        return 0;
    case WM_PRINT:
    case WM_PRINTCLIENT:
        PrintWithChildren((HDC)wParam, message, lParam);
        return TRUE;
    default:
        break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Painting

void CExtLabel::OnPaint()
{
    if (HasSystemPainting())
    {
        // Must come before any CPaintDC, whose constructor would validate the region and leave the
        // system nothing to paint.
        Default();
        return;
    }
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (!client.IsRectEmpty())
        DoPaint(&dc, client);
}

// SS_CENTER alone gives DT_CENTER with DT_WORDBREAK; adding SS_CENTERIMAGE gives DT_CENTER,
// DT_SINGLELINE and DT_VCENTER, since centring and ellipsis styles keep the text on one line.
UINT CExtLabel::TextFlagsForStyle(DWORD style, const CString& text)
{
    DWORD type = StyleType(style);
    UINT horizontal = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    if (text.Find(_T('\t')) >= 0)
        horizontal |= DT_EXPANDTABS;
    UINT flags = horizontal | DT_SINGLELINE;
    if (style & SS_CENTERIMAGE)
        flags |= DT_VCENTER;
    if (style & SS_ENDELLIPSIS)
        flags |= DT_END_ELLIPSIS;
    if (style & SS_PATHELLIPSIS)
        flags |= DT_PATH_ELLIPSIS;
    if (type != SS_SIMPLE && !(style & (SS_CENTERIMAGE | SS_ENDELLIPSIS | SS_PATHELLIPSIS)))
        flags = horizontal | DT_WORDBREAK;
    // With both flags gone, line breaks in the text still start new lines, but long lines are not
    // wrapped.
    if (type == SS_LEFTNOWORDWRAP)
        flags &= ~(DT_WORDBREAK | DT_SINGLELINE);
    // Has to follow the word-break case, which assigns flags afresh and would lose this bit.
    if (style & SS_NOPREFIX)
        flags |= DT_NOPREFIX;
    return flags;
}

void CExtLabel::DoPaint(CDC* dc, const CRect& rc)
{
    CExtMemoryDC mem(dc, &rc, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
    CRgn clip;
    clip.CreateRectRgnIndirect(&rc);
    // Keeps an oversized image, icon or text within rc.
    mem.SelectClipRgn(&clip);
    PaintBackground(mem, rc);
    if (!m_bitmap.IsEmpty())
        PaintImage(mem, rc);
    else if (StyleType(GetStyle()) == SS_ICON)
        PaintIcon(mem, rc);
    else
    {
        CString text;
        GetWindowText(text);
        if (!text.IsEmpty())
            OnDrawLabelText(mem, rc, text, TextFlagsForStyle(GetStyle(), text), IsWindowEnabled() != FALSE);
    }
    g_PaintManagerHolder->OnPaintSessionComplete(this);
    mem.SelectClipRgn(NULL);
}

void CExtLabel::PaintImage(CDC& dc, const CRect& rc)
{
    if (m_nImageMode == IMAGE_STRETCHED || m_nImageMode == IMAGE_TILED)
    {
        const RECT none = {0, 0, 0, 0};
        m_bitmap.AlphaBlendSkinParts(dc.GetSafeHdc(), rc, none, m_nImageMode == IMAGE_STRETCHED ? 2 : 5, true);
        return;
    }
    CSize size = m_bitmap.GetSize();
    DWORD type = StyleType(GetStyle());
    int x = type == SS_CENTER ? rc.left + (rc.Width() - size.cx) / 2 : type == SS_RIGHT ? rc.right - size.cx : rc.left;
    // Only the part inside rc is drawn, and src is that part in image coordinates. An image 140
    // wide centred in a label 100 wide gets x = -20, so dst is 0 to 100 and src 20 to 120.
    CRect place(x, rc.top, x + size.cx, rc.top + size.cy), dst;
    if (!dst.IntersectRect(&place, &rc) || !dc.RectVisible(&dst))
        return;
    CRect src(dst);
    src.OffsetRect(-place.left, -place.top);
    bool halftone = g_PaintManagerHolder.m_bOsNT;
    int oldMode = dc.SetStretchBltMode(halftone ? HALFTONE : COLORONCOLOR);
    m_bitmap.AlphaBlendRects(dc.GetSafeHdc(), dst, src, 255);
    dc.SetStretchBltMode(oldMode);
}

void CExtLabel::PaintIcon(CDC& dc, const CRect& rc)
{
    HICON handle = (HICON)SendMessage(STM_GETICON);
    if (handle == NULL)
        return;
    CExtCmdIcon icon;
    icon.AssignFromHICON(handle, true);
    CSize size = icon.GetSize();
    CPoint at = rc.TopLeft();
    // An icon larger than the label gets a negative offset and loses the same amount on both
    // sides: 32 in 20 starts at -6.
    if (GetStyle() & SS_CENTERIMAGE)
        at = CPoint(rc.left + (rc.Width() - size.cx) / 2, rc.top + (rc.Height() - size.cy) / 2);
    icon.Paint(g_PaintManagerHolder.GetPaintManager(), dc.GetSafeHdc(), at.x, at.y, size.cx, size.cy);
}

HFONT CExtLabel::QueryFont()
{
    return ExtControlFont(this);
}

COLORREF CExtLabel::OnQueryTextColor(bool enabled)
{
    // The label's own colour comes first, then the theme's label colour, then a general colour;
    // COLORREF(-1) passes the choice on.
    COLORREF own = enabled ? m_clrText : m_clrTextDisabled;
    if (own != COLORREF(-1))
        return own;
    CWindowDC screen(NULL);
    const COLORREF themed = g_PaintManagerHolder->QueryLabelTextColor(screen, enabled, this);
    if (themed != COLORREF(-1))
        return themed;
    return g_PaintManagerHolder->GetColor(enabled ? COLOR_BTNTEXT : 1017, this);
}

void CExtLabel::OnDrawLabelText(CDC& dc, const RECT& rc, const CString& text, UINT flags, bool enabled)
{
    LOGFONT lf = {};
    ::GetObject(QueryFont(), sizeof(lf), &lf);
    // Bold only raises the weight, so a heavier font keeps its own. The three styles below are set
    // both ways: an italic control font is drawn upright unless FONT_ITALIC is set.
    if ((m_nFontStyle & FONT_BOLD) && lf.lfWeight <= FW_BOLD)
        lf.lfWeight = FW_BOLD;
    lf.lfItalic = (m_nFontStyle & FONT_ITALIC) ? TRUE : FALSE;
    lf.lfUnderline = (m_nFontStyle & FONT_UNDERLINE) ? TRUE : FALSE;
    lf.lfStrikeOut = (m_nFontStyle & FONT_STRIKEOUT) ? TRUE : FALSE;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc.SelectObject(&font);
    int oldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF oldColor = dc.SetTextColor(OnQueryTextColor(enabled));
    CRect area(rc);
    dc.DrawText(text, &area, flags);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    // The local font must leave the DC before its destructor deletes it.
    dc.SelectObject(oldFont);
}

void CExtLabel::PaintBackground(CDC& dc, const CRect& rc)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (pm->IsInheritedBackgroundEnabled(this))
    {
        if (m_clrBackground != COLORREF(-1))
        {
            dc.FillSolidRect(&rc, m_clrBackground);
            return;
        }
        // Child areas are cut out only on the inherited path; the cut stays in the clip for the
        // fallback fill and for the content drawn afterwards.
        CExtPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), m_hWnd);
        if (pm->PaintBarAreaBackground(true, dc, this))
            return;
    }
    else if (m_clrBackground != COLORREF(-1))
    {
        dc.FillSolidRect(&rc, m_clrBackground);
        return;
    }
    dc.FillSolidRect(&rc, pm->GetColor(1000, this));
}
