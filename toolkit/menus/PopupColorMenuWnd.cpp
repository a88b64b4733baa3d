// The colour menu: its table, grid geometry, painting and input.
#include "PopupColorMenuWnd.h"

#include <algorithm>

#include "PopupControlMenuWnd.h"
#include "PopupMenuSite.h"
#include "ResourceManager.h"
#include "SoundPlayer.h"
#include "toolbars/ExtCustomizeSite.h"

IMPLEMENT_DYNCREATE(CExtPopupColorMenuWnd, CExtPopupMenuWnd)

BEGIN_MESSAGE_MAP(CExtPopupColorMenuWnd, CExtPopupMenuWnd)
    ON_WM_PALETTECHANGED()
END_MESSAGE_MAP()

const ExtNamedColor (&CExtPopupColorMenuWnd::g_DefaultColorTable)[40] = g_ExtNamedColors40;
// Ids of the messages NotifyColorChanged posts. They start at zero, which is WM_NULL, so they need
// real values before a receiver can learn of a colour.
UINT CExtPopupColorMenuWnd::g_nMsgNotifyColorChanged = 0;
UINT CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally = 0;
UINT CExtPopupColorMenuWnd::g_nMsgNotifyCustColor = 0;
int CExtPopupColorMenuWnd::g_nColorItemTipType = 4;

namespace
{
CString LoadText(UINT id, LPCTSTR fallback)
{
    CString text;
    // An entry that exists but is empty counts as missing, so a button does not end up without a
    // label.
    if (!g_ResourceManagerHolder->LoadString(text, id) || text.IsEmpty())
        text = fallback;
    return text;
}

} // namespace

CString CExtPopupColorMenuWnd::COLORREF_TABLE_ENTRY::GetName() const
{
    CString text;
    // An id of 0 marks an entry without a string resource. The text is looked up on each call
    // rather than stored, with m_sName as the fallback.
    if (m_nNameResId != 0 && g_ResourceManagerHolder->LoadString(text, m_nNameResId) && !text.IsEmpty())
        return text;
    return m_sName;
}

// Starts with the default table, no current cell and an initial colour of (COLORREF)-1, which
// matches no entry as long as the table holds plain RGB values.
CExtPopupColorMenuWnd::CExtPopupColorMenuWnd()
    : m_hWndNotifyColorChanged(NULL), m_lParamCookie(0), m_pClrValueFinal(NULL), m_clrDefault(0),
      m_clrInitial((COLORREF)-1), m_bEnableBtnColorDefault(true), m_bEnableBtnColorCustom(true),
      m_nColorIdxCurr(kHoverNone), m_nInitialColorIdx(kHoverNone), m_nColumns(8), m_bNotifying(false)
{
    m_sBtnTextColorDefault = LoadText(30011, _T("Default Color"));
    m_sBtnTextColorCustom = LoadText(30010, _T("Custom Color ..."));
    ::SetRectEmpty(&m_rcDefColorText);
    ::SetRectEmpty(&m_rcCustColorText);
    m_sizeColorItemCell.cx = m_sizeColorItemCell.cy = 16;
    m_sizeColorItemSpaces.cx = m_sizeColorItemSpaces.cy = 2;
    LoadDefaultColors();
}

CExtPopupColorMenuWnd::~CExtPopupColorMenuWnd()
{
    RemoveAllColors();
}

// ---------------------------------------------------------------------------
// The table

void CExtPopupColorMenuWnd::RemoveAllColors()
{
    // The table owns its entries, so they are deleted before the pointer array is emptied.
    // Pointers obtained from GetColorEntry are invalid afterwards.
    for (INT_PTR i = 0; i < m_arrColors.GetSize(); ++i)
        delete m_arrColors[i];
    m_arrColors.RemoveAll();
}

// Takes ownership: the entry must come from new, because RemoveAllColors deletes it, and the same
// pointer must not be added twice. NULL is ignored.
void CExtPopupColorMenuWnd::AddColor(COLORREF_TABLE_ENTRY* entry)
{
    if (entry != NULL)
        m_arrColors.Add(entry);
}

void CExtPopupColorMenuWnd::LoadDefaultColors()
{
    // Resets the column count along with the colours; the 40 default colours then form 5 rows of
    // 8.
    m_nColumns = 8;
    RemoveAllColors();
    for (const ExtNamedColor& c : g_DefaultColorTable)
        AddColor(new COLORREF_TABLE_ENTRY(c.nNameId, c.color, c.strName));
}

CExtPopupColorMenuWnd::COLORREF_TABLE_ENTRY* CExtPopupColorMenuWnd::GetColorEntry(int index) const
{
    return index >= 0 && index < GetColorCount() ? m_arrColors[index] : NULL;
}

// An index outside the table gives 0, which is also black, so a caller that must tell the two
// apart has to use GetColorEntry.
COLORREF CExtPopupColorMenuWnd::GetColorAt(int index) const
{
    const COLORREF_TABLE_ENTRY* entry = GetColorEntry(index);
    return entry != NULL ? entry->m_clrValue : 0;
}

CString CExtPopupColorMenuWnd::GetColorName(int index) const
{
    const COLORREF_TABLE_ENTRY* entry = GetColorEntry(index);
    return entry != NULL ? entry->GetName() : CString();
}

// Returns the first match, so with duplicate colours a later cell is never found.
int CExtPopupColorMenuWnd::FindColorIndex(COLORREF clr) const
{
    for (int i = 0; i < GetColorCount(); ++i)
        if (m_arrColors[i]->m_clrValue == clr)
            return i;
    return -1;
}

// ---------------------------------------------------------------------------
// Grid geometry

SIZE CExtPopupColorMenuWnd::GetGridSize() const
{
    // Rounds the row count up: 10 colours in 8 columns give (10 + 7) / 8 = 2 rows. A single row
    // shrinks to its colours, so 5 colours give 5 by 1. An empty table gives 0 rows but keeps the
    // column count.
    const int n = GetColorCount();
    SIZE size = {std::max(1, GetColumnCount()), 0};
    size.cy = (n + size.cx - 1) / size.cx;
    if (size.cy == 1)
        size.cx = n;
    return size;
}

// Cells fill row by row: with 8 columns index 10 lies at x 2, y 1.
POINT CExtPopupColorMenuWnd::GetCellPosition(int index) const
{
    const int columns = std::max(1, (int)GetGridSize().cx);
    const POINT pos = {index % columns, index / columns};
    return pos;
}

// Moves within the grid with wrap-around and returns the index unchanged when there is nowhere to
// go, which the keyboard handler takes as a key it need not handle. An empty table gives -1, and
// an index outside the table leads to cell 0.
int CExtPopupColorMenuWnd::GetNextColorIndex(int index, UINT vkey) const
{
    const int n = GetColorCount();
    if (n == 0)
        return -1;
    if (index < 0 || index >= n)
        return 0;
    // r is the length of an incomplete last row, or 0 when that row is full. 40 colours in 8
    // columns give r 0 and last 4; 10 colours give r 2 and last 1.
    const int k = std::max(1, GetColumnCount()), r = n % k;
    const int row = index / k, col = index % k;
    const int last = r == 0 ? n / k - 1 : n / k;
    const bool single = GetGridSize().cy <= 1;
    const int rowLen = single ? n : k;
    const int lastLen = r == 0 ? rowLen : r;
    switch (vkey)
    {
    case VK_UP:
        if (single)
            return index;
        if (row > 0)
            return index - k;
        // Wraps to the lowest cell of the same column. With 18 colours in 8 columns the last row
        // has 2 cells, so index 1 goes to 17, while index 5 has no cell there and goes to 13, one
        // row higher.
        return (r == 0 || col < r) ? last * k + col : (last - 1) * k + col;
    case VK_DOWN:
        if (single)
            return index;
        if (row == last)
            return col;
        // Below lies a gap in the short last row, so the move wraps to the top: with 18 colours
        // index 13 goes to 5.
        if (row + 1 == last && r > 0 && col >= r)
            return col;
        return index + k;
    case VK_LEFT:
        if (rowLen == 1)
            return index;
        if (col > 0)
            return index - 1;
        // Wraps to the end of the same row, which may be the short one: with 18 colours index 16
        // goes to 2 * 8 + 2 - 1 = 17.
        return row * k + (row == last ? lastLen : rowLen) - 1;
    case VK_RIGHT:
    {
        if (rowLen == 1)
            return index;
        const int len = row == last ? lastLen : rowLen;
        return col + 1 < len ? index + 1 : row * k;
    }
    default:
        return index;
    }
}

int CExtPopupColorMenuWnd::SeparatorHeight() const
{
    CExtPaintManager* pm = GetMenuPaintManager();
    return pm != NULL ? pm->GetMenuSeparatorHeight() : 0;
}

CSize CExtPopupColorMenuWnd::MeasureButton(CDC& dc, const CString& text) const
{
    CString plain = text;
    // DrawText treats the ampersand as a mnemonic mark, so it is removed before measuring. The
    // result depends on the font the caller has selected into dc.
    plain.Remove(_T('&'));
    CRect rc(0, 0, 0, 0);
    dc.DrawText(plain, &rc, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    return rc.Size();
}

// Computes the window size and, as a side effect, lays out both button rectangles afresh. They are
// relative to the content's corner here; CreatePopupWindow shifts them to client coordinates once
// the window exists.
SIZE& CExtPopupColorMenuWnd::GetLevelWindowSize(SIZE& size)
{
    CExtPaintManager* pm = GetMenuPaintManager();
    RECT m;
    GetMenuMargins(m);
    const int s = GetShadowSize();
    const SIZE c = GetColorCellSize(), p = GetColorCellSpacing(), grid = GetGridSize();
    // Spacing lies on both sides of a cell: with cells of 16 and spacing 2 the step is 20, so 8 by
    // 5 cells take 160 by 100 before margins and shadow.
    size.cx = (c.cx + 2 * p.cx) * grid.cx + m.left + m.right + s;
    size.cy = (c.cy + 2 * p.cy) * grid.cy + m.top + m.bottom + s;
    const int t = IsTearOffEnabled() ? GetTearOffBarHeight() : 0;
    const int sep = SeparatorHeight();
    const int minHeight = pm != NULL ? pm->ScaleByDpi(22, 1) : 22;
    CWindowDC dc(NULL);
    CFont* oldFont = pm != NULL ? dc.SelectObject(&pm->m_fontNormal) : NULL;
    ::SetRectEmpty(&m_rcDefColorText);
    ::SetRectEmpty(&m_rcCustColorText);
    int defaultHeight = 0;
    if (m_bEnableBtnColorDefault)
    {
        const CSize text = MeasureButton(dc, m_sBtnTextColorDefault);
        const int h = std::max(minHeight, (int)text.cy), w = (pm != NULL ? pm->ScaleByDpi(6, 0) : 6) + text.cx;
        // The section holds the separator, the button and 3 pixels above and below it. The same
        // sum appears in the custom button's offset and in GetColorCellRect, and they must change
        // together or the cells and buttons drift apart.
        size.cy += sep + 6 + h;
        size.cx = std::max((int)size.cx, w);
        ::SetRect(&m_rcDefColorText, m.left + 3, m.top + 3, std::max(w, (int)size.cx) - m.right - s - 3, m.top + 3 + h);
        ::OffsetRect(&m_rcDefColorText, 0, t);
        defaultHeight = h;
    }
    if (m_bEnableBtnColorCustom)
    {
        const CSize text = MeasureButton(dc, m_sBtnTextColorCustom);
        const int h = std::max(minHeight, (int)text.cy), w = text.cx + 6;
        size.cy += sep + 7 + h;
        size.cx = std::max((int)size.cx, w);
        ::SetRect(&m_rcCustColorText, m.left + 3, m.top + 3, std::max(w, (int)size.cx) - m.right - s - 3,
                  m.top + 3 + h);
        // The custom button sits under the grid, so its offset adds up the default button's
        // section, if there is one, the cell rows and the tear-off bar.
        const int below =
            (m_bEnableBtnColorDefault ? sep + defaultHeight + 6 : 0) + (c.cy + 2 * p.cy) * grid.cy + m.top + p.cy + t;
        ::OffsetRect(&m_rcCustColorText, 0, below);
    }
    // The former font goes back before dc is released, so the paint manager's font is not left
    // selected.
    if (oldFont != NULL)
        dc.SelectObject(oldFont);
    // Added last, so the button rectangles above leave the left area out; CreatePopupWindow and
    // GetColorCellRect bring it in as an offset.
    size.cx += GetLeftAreaWidth();
    return size;
}

// Computed on demand, so it follows the current content rectangle and tear-off state. With cells
// of 16 and spacing 2, index 10 in 8 columns starts 2 + 2 * 20 = 42 right of the left margin and 2
// + 20 = 22 below the top one, before the offsets are added.
RECT CExtPopupColorMenuWnd::GetColorCellRect(int index) const
{
    RECT m;
    GetMenuMargins(m);
    const SIZE c = GetColorCellSize(), p = GetColorCellSpacing();
    const POINT pos = GetCellPosition(index);
    RECT rc;
    rc.left = m.left + p.cx + pos.x * (c.cx + 2 * p.cx);
    rc.top = m.top + p.cy + pos.y * (c.cy + 2 * p.cy);
    rc.right = rc.left + c.cx;
    rc.bottom = rc.top + c.cy;
    RECT content;
    GetContentRect(&content);
    int dy = content.top;
    if (m_bEnableBtnColorDefault)
        dy += SeparatorHeight() + (m_rcDefColorText.bottom - m_rcDefColorText.top) + 6;
    if (IsTearOffEnabled())
        dy += GetTearOffBarHeight();
    ::OffsetRect(&rc, content.left + GetLeftAreaWidth(), dy);
    return rc;
}

// Points in the spacing between cells hit nothing. A button left out of the layout has an empty
// rectangle, in which PtInRect finds no point.
int CExtPopupColorMenuWnd::ColorHitTest(POINT pt) const
{
    for (int i = 0; i < GetColorCount(); ++i)
    {
        const RECT rc = GetColorCellRect(i);
        if (::PtInRect(&rc, pt))
            return i;
    }
    if (::PtInRect(&m_rcDefColorText, pt))
        return kHoverDefaultButton;
    if (::PtInRect(&m_rcCustColorText, pt))
        return kHoverCustomButton;
    return kHoverNone;
}

// Reports no item at any point, so item handling that asks here does not mistake a cell for a menu
// item. Code that needs the tear-off bar calls CExtPopupMenuWnd::HitTest by its full name.
int CExtPopupColorMenuWnd::HitTest(const POINT& ptClient, bool* pbInplaceEdit, bool* pbInplaceDropDown) const
{
    (void)ptClient;
    if (pbInplaceEdit != NULL)
        *pbInplaceEdit = false;
    if (pbInplaceDropDown != NULL)
        *pbInplaceDropDown = false;
    return kHitNone;
}

bool CExtPopupColorMenuWnd::CreatePopupWindow(CWnd* parent)
{
    if (!CExtPopupMenuWnd::CreatePopupWindow(parent))
        return false;
    const int initial = FindColorIndex(m_clrInitial);
    if (initial >= 0)
    {
        // The mark in m_nInitialColorIdx stays when the current cell moves on, and PaintItems
        // lights both.
        m_nColorIdxCurr = m_nInitialColorIdx = initial;
        Invalidate();
    }
    RECT content;
    GetContentRect(&content);
    // The shift adds to the rectangles, so it may run only once per layout; a second pass would
    // move the buttons again.
    const int dx = content.left + GetLeftAreaWidth(), dy = content.top;
    if (m_bEnableBtnColorDefault)
        ::OffsetRect(&m_rcDefColorText, dx, dy);
    if (m_bEnableBtnColorCustom)
        ::OffsetRect(&m_rcCustColorText, dx, dy);
    return true;
}

// ---------------------------------------------------------------------------
// Painting: the menu's frame, shadow and joint are the base menu's.

void CExtPopupColorMenuWnd::PaintButton(CDC& dc, const RECT& rect, const CString& text, bool hover)
{
    // The paint manager is used without a test, so the caller has to make sure there is one, as
    // PaintItems does.
    CExtPaintManager* pm = GetMenuPaintManager();
    CExtPaintManager::PushButtonPaintRec rec(this, true, rect, text, NULL, !hover, hover, hover, false, true, false,
                                             false, false, 0, (HFONT)pm->m_fontNormal.GetSafeHandle(), false, 0, false);
    pm->PaintPushButton(dc, rec);
}

void CExtPopupColorMenuWnd::PaintItems(CDC* pDC)
{
    CExtPaintManager* pm = GetMenuPaintManager();
    if (pDC == NULL || pm == NULL)
        return;
    CDC& dc = *pDC;
    const int sep = SeparatorHeight();
    const SIZE p = GetColorCellSpacing();
    if (m_bEnableBtnColorDefault)
    {
        PaintButton(dc, m_rcDefColorText, m_sBtnTextColorDefault, m_nColorIdxCurr == kHoverDefaultButton);
        // Puts the line in the middle of the separator band, which begins 3 pixels below the
        // button: a bottom of 30 and a separator of 4 give 35.
        const int y = m_rcDefColorText.bottom + 3 + sep / 2;
        const RECT line = {m_rcDefColorText.left, y, m_rcDefColorText.right, y + 1};
        pm->PaintSeparatorLine(dc, line, false, true, this);
    }
    if (m_bEnableBtnColorCustom)
    {
        PaintButton(dc, m_rcCustColorText, m_sBtnTextColorCustom, m_nColorIdxCurr == kHoverCustomButton);
        // Measured upwards from the button: a top of 140, spacing 2 and a separator of 4 give 140
        // - 2 + 2 - 4 = 136.
        const int y = m_rcCustColorText.top - p.cy + sep / 2 - sep;
        const RECT line = {m_rcCustColorText.left, y, m_rcCustColorText.right, y + 1};
        pm->PaintSeparatorLine(dc, line, false, true, this);
    }
    const COLORREF frame = pm->GetColor(21);
    for (int i = 0; i < GetColorCount(); ++i)
    {
        CRect rc = GetColorCellRect(i);
        const bool lit = i == m_nColorIdxCurr || i == m_nInitialColorIdx;
        CExtPaintManager::PushButtonPaintRec rec(this, true, rc, _T(""), NULL, !lit, lit, lit, false, true, false,
                                                 false, false, 0, NULL, false, 0, false);
        pm->PaintPushButton(dc, rec);
        // Shrinking by the spacing leaves a rim of the button visible around the colour, and that
        // rim shows whether the cell is lit.
        rc.DeflateRect(p.cx, p.cy);
        dc.FillSolidRect(&rc, GetColorAt(i));
        dc.Draw3dRect(&rc, frame, frame);
    }
}

void CExtPopupColorMenuWnd::OnPaletteChanged(CWnd* pFocusWnd)
{
    CExtPopupMenuWnd::OnPaletteChanged(pFocusWnd);
    // A change caused by this window itself is skipped, so the menu does not repaint in answer to
    // its own palette message.
    if (pFocusWnd == NULL || pFocusWnd->GetSafeHwnd() != m_hWnd)
        Invalidate();
}

// ---------------------------------------------------------------------------
// Notifications and ending

void CExtPopupColorMenuWnd::NotifyColorChanged(bool bFinal)
{
    // Drops calls that arrive while a handler is still running. A report goes first to the
    // customise site, if the menu has a node, and is posted to the receiver unless the site takes
    // it; being posted, it is handled after this call returns.
    if (m_bNotifying)
        return;
    m_bNotifying = true;
    const HWND self = m_hWnd;
    const HWND target = GetCmdReceiverHWND();
    CExtCustomizeSite* site = m_pNode != NULL ? GetCustomizeSite() : NULL;
    if (m_nColorIdxCurr == kHoverCustomButton)
    {
        // The custom button is reported whatever bFinal says; only the result written through
        // m_pClrValueFinal waits for a final choice.
        if (bFinal && m_pClrValueFinal != NULL)
            *m_pClrValueFinal = kResultCustom;
        if ((site == NULL || !site->OnColorItemCustom(m_pNode)) && ::IsWindow(target))
            ::PostMessage(target, g_nMsgNotifyCustColor, 0, m_lParamCookie);
        // The site's handler may have ended the menu, and then no member may be touched.
        if (!IsAlive(self, this))
            return;
        m_bNotifying = false;
        return;
    }
    COLORREF clr;
    if (m_nColorIdxCurr == kHoverDefaultButton)
        clr = m_clrDefault;
    else if (m_nColorIdxCurr >= 0)
        clr = GetColorAt(m_nColorIdxCurr);
    else
    {
        // Neither a cell nor a button is current, so there is no colour to report and nothing is
        // posted.
        m_bNotifying = false;
        return;
    }
    if (bFinal && m_pClrValueFinal != NULL)
        *m_pClrValueFinal = clr;
    if ((site == NULL || !site->OnColorItemValue(NULL, m_pNode, bFinal, clr, m_lParamCookie)) && ::IsWindow(target))
        ::PostMessage(target, bFinal ? g_nMsgNotifyColorChangedFinally : g_nMsgNotifyColorChanged, (WPARAM)clr,
                      m_lParamCookie);
    m_bNotifying = false;
}

void CExtPopupColorMenuWnd::EndWithValue(UINT nValue)
{
    // As a result-only tree: a colour's low word may fall on one of the
    // program's command ids, so no WM_COMMAND may carry it.
    m_dwTrackFlags |= kTrackResultOnly;
    EndTracking(nValue);
}

void CExtPopupColorMenuWnd::ShowCellTip(int index)
{
    const CString name = GetColorName(index);
    // A colour without a name has no tip, and a menu that lacks the focus shows none, nor does one
    // appear during an animation.
    if (name.IsEmpty() || GetFocusMenu() != this || g_PopupMenuSite.GetAnimatingMenu() != NULL)
        return;
    CRect rc = GetColorCellRect(index);
    ClientToScreen(&rc);
    m_wndToolTip.SetText(name);
    m_wndToolTip.SetTipType(GetItemTipType());
    m_wndToolTip.Show(this, &rc);
}

// ---------------------------------------------------------------------------
// Input

bool CExtPopupColorMenuWnd::TranslateKeyboardEvent(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags, bool& bPassOn)
{
    // Copied at the start, because IsAlive needs the handle later, when the menu may already be
    // gone.
    const HWND self = m_hWnd;
    if (self == NULL || g_PopupMenuSite.GetAnimatingMenu() != NULL)
        return true;
    if (OfferKeyboardEvent(nVirtualKey, nRepeatCount, nKeyFlags, bPassOn))
        return true;
    const bool ctrl = (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool alt = (::GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
    const bool shift = (::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    // Tab moves like Right and Shift+Tab like Left, so it wraps within the row. With Ctrl or Alt
    // held it is left unhandled.
    if (nVirtualKey == VK_TAB)
    {
        if (ctrl || alt)
            return false;
        nVirtualKey = shift ? VK_LEFT : VK_RIGHT;
    }
    switch (nVirtualKey)
    {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    {
        const int next = GetNextColorIndex(m_nColorIdxCurr, nVirtualKey);
        // An arrow that leads nowhere is reported as unhandled, without a notification or a
        // repaint.
        if (next == m_nColorIdxCurr)
            return false;
        m_nColorIdxCurr = next;
        HideTips(true);
        if (!IsAlive(self, this))
            return true;
        NotifyColorChanged(false);
        if (IsAlive(self, this))
            Invalidate();
        return true;
    }
    case VK_RETURN:
        if (m_nColorIdxCurr != kHoverNone && !IsCustomizeMode())
        {
            // PlaySoundKind is static and uses no member, so it can run before the check that the
            // menu still lives. The choice leaves through the notification and m_pClrValueFinal,
            // while the tracking itself ends with 0.
            NotifyColorChanged(true);
            PlaySoundKind(CExtSoundPlayer::kMenuCommand);
        }
        if (IsAlive(self, this))
            EndTracking(0);
        return true;
    case VK_MENU:
        EndTracking(0);
        return true;
    case VK_ESCAPE:
        if (m_pWndParentMenu == NULL || g_PopupMenuSite.GetTopMenu() == this)
        {
            EndTracking(0);
            return true;
        }
        {
            // Kept in a local variable, since the return to the parent may destroy this menu and
            // m_pWndParentMenu could then no longer be read.
            CExtPopupMenuWnd* parent = m_pWndParentMenu;
            parent->TakeFocus();
            CExtPopupControlMenuWnd::ReturnToParent(this);
            if (IsAlive(self, this) && IsLiveMenu(parent))
                parent->TakeFocus();
        }
        return true;
    default:
        return false;
    }
}

bool CExtPopupColorMenuWnd::TranslateMouseClickEvent(UINT nMessage, int x, int y, bool& bPassOn)
{
    const HWND self = m_hWnd;
    if (self == NULL)
        return false;
    if (g_PopupMenuSite.GetAnimatingMenu() != NULL)
        return true;
    if (OfferMouseEvent(g_nMsgTranslateMouseClickEvent, nMessage, x, y, bPassOn))
        return true;
    const bool up = nMessage == WM_LBUTTONUP || nMessage == WM_NCLBUTTONUP;
    POINT pt = {x, y}, ptScreen = {x, y};
    ClientToScreen(&ptScreen);
    if (m_pWndParentMenu == NULL && m_bExcludeAreaValid && ::PtInRect(&m_rcExcludeArea, ptScreen))
    {
        // A release over the owner element is left unhandled, so the click that opened the menu
        // does not close it again; a press there does close it.
        if (up)
            return false;
        CloseMenuTree(false);
        return true;
    }
    // A press on the tear-off bar starts the tear-off as in any menu.
    if (CExtPopupMenuWnd::HitTest(pt) == kHitTearOff)
        return ClickOnNegativeHit(nMessage, kHitTearOff, pt, up, bPassOn);
    // Cells and buttons are chosen on release; a press on them has no effect.
    if (!up)
        return false;
    const int hit = ColorHitTest(pt);
    const bool chosen = hit != kHoverNone && !IsCustomizeMode();
    if (chosen)
    {
        m_nColorIdxCurr = hit;
        NotifyColorChanged(true);
        PlaySoundKind(CExtSoundPlayer::kMenuCommand);
    }
    if (!IsAlive(self, this))
        return true;
    CExtPopupMenuWnd* parent = m_pWndParentMenu;
    // Where the parent menu's window lies under the cursor, the click goes on to it, converted to
    // its client coordinates.
    if (parent != NULL && parent->GetSafeHwnd() != NULL && ::WindowFromPoint(ptScreen) == parent->m_hWnd)
    {
        POINT ptParent = ptScreen;
        parent->ScreenToClient(&ptParent);
        return parent->TranslateMouseClickEvent(nMessage, ptParent.x, ptParent.y, bPassOn);
    }
    // A release that chose nothing, such as one between two cells, is consumed and leaves the menu
    // open.
    if (!chosen)
        return true;
    // Uses the local hit rather than m_nColorIdxCurr, which other code may have changed during the
    // notification.
    EndWithValue(hit == kHoverCustomButton    ? (UINT)kResultCustom
                 : hit == kHoverDefaultButton ? (UINT)kResultDefault
                                              : (UINT)GetColorAt(hit));
    return true;
}

bool CExtPopupColorMenuWnd::TranslateMouseMoveEvent(UINT nMessage, int x, int y, bool& bPassOn)
{
    const HWND self = m_hWnd;
    if (self == NULL)
        return false;
    if (g_PopupMenuSite.GetAnimatingMenu() != NULL)
        return true;
    if (OfferMouseEvent(g_nMsgTranslateMouseMoveEvent, nMessage, x, y, bPassOn))
        return true;
    POINT pt = {x, y}, ptScreen = {x, y};
    ClientToScreen(&ptScreen);
    const HWND under = ::WindowFromPoint(ptScreen);
    // An embedded child control under the cursor is left to get its own mouse moves.
    if (under != NULL && under != self && (::GetWindowLong(under, GWL_STYLE) & WS_CHILD) != 0 && ::IsChild(self, under))
        return false;
    if (!IsPointInWindow(ptScreen.x, ptScreen.y))
    {
        CExtPopupMenuWnd* parent = m_pWndParentMenu;
        if (parent == NULL || parent->GetSafeHwnd() == NULL)
            return false;
        POINT ptParent = ptScreen;
        parent->ScreenToClient(&ptParent);
        bool parentPass = false;
        // This menu closes only when the parent takes the move and does not ask to pass it on. The
        // parent may have closed it by then, hence the check below.
        if (!parent->TranslateMouseMoveEvent(nMessage, ptParent.x, ptParent.y, parentPass) || parentPass)
            return false;
        if (IsAlive(self, this))
            CloseMenuTree(false);
        return true;
    }
    if (CExtPopupMenuWnd::HitTest(pt) == kHitTearOff)
    {
        HoverTearOffBar();
        return true;
    }
    if (IsTearOffEnabled())
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    const int hit = ColorHitTest(pt);
    if (hit != m_nColorIdxCurr)
    {
        m_nColorIdxCurr = hit;
        // NotifyColorChanged posts the custom-colour message even for a call that is not final, so
        // merely hovering over that button must not reach it.
        if (hit != kHoverCustomButton)
            NotifyColorChanged(false);
        if (!IsAlive(self, this))
            return true;
        Invalidate();
        if (hit < 0)
            HideTips(true);
        else if (g_bShowMenuScreenTips && !m_bSuppressTips)
            ShowCellTip(hit);
    }
    return true;
}

bool CExtPopupColorMenuWnd::TranslateMouseWheelEvent(UINT nMessage, MOUSEHOOKSTRUCTEX* data, bool& bPassOn)
{
    // The answer to the offer is not used: the wheel event counts as handled in either case.
    OfferWheelEvent(nMessage, data, bPassOn);
    return true;
}
