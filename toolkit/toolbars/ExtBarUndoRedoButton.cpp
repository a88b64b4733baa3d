// The undo/redo bar button: the list it hands to the undo/redo popup.
#include <algorithm>

#include "ExtBarUndoRedoButton.h"

#include "ExtCustomizeCmdTreeNode.h"
#include "ExtCustomizeSite.h"
#include "ExtToolControlBar.h"
#include "PaintManager.h"
#include "PopupMenuItems.h"
#include "PopupUndoRedoMenuWnd.h"

// Builds the undo/redo popup for a bar button and answers its callbacks. CreateListPopup hangs
// plain functions on the popup with the button as their cookie; these forward to the button's
// methods, which ask the bar's customize site first and, for content, drawing and measuring, fall
// back to the stored texts and the paint manager. GetListSize works from the same font and margins
// as drawing and measuring, so a change to one of these has to reach the others. Texts, style and
// size limits must be set before CreateListPopup runs, since it computes the list's size from
// them.
IMPLEMENT_DYNCREATE(CExtBarUndoRedoButton, CExtBarButton)

const TCHAR CExtBarUndoRedoButton::kSampleText[] = _T("AaWwPpQqRrWwZz");

namespace
{
// The static_cast holds because CreateListPopup stores a CExtBarUndoRedoButton pointer in each
// cookie; a pointer to another type, a base class included, must not be put there.
CExtBarUndoRedoButton& Self(void* cookie)
{
    return *static_cast<CExtBarUndoRedoButton*>(cookie);
}

bool InitCb(CExtPopupInplaceListBox& list, void* cookie)
{
    return Self(cookie).OnListBoxInitContent(list);
}

// The handler's answer is passed on, false when no site takes the event. Numbers other than 0, 1
// and 2 count as closing from the menu.
bool EventCb(CExtPopupInplaceListBox& list, void* cookie, int event)
{
    switch (event)
    {
    case 0:
        return Self(cookie).OnListBoxSelChange(list);
    case 1:
        return Self(cookie).OnListBoxSelEndOK(list);
    case 2:
        return Self(cookie).OnListBoxSelEndCancel(list);
    default:
        return Self(cookie).OnListBoxCancelFromMenu(list);
    }
}

bool DrawCb(CExtPopupInplaceListBox& list, void* cookie, LPDRAWITEMSTRUCT dis)
{
    return Self(cookie).OnListBoxItemDraw(list, dis);
}

bool MeasureCb(CExtPopupInplaceListBox& list, void* cookie, LPMEASUREITEMSTRUCT mis)
{
    return Self(cookie).OnListBoxItemMeasure(list, mis);
}

bool CaptionCb(CString& text, CExtPopupUndoRedoMenuWnd& menu, void* cookie)
{
    // The control may have no window yet, so an override of GetCaptionText has to accept a null
    // list. FromHandle may give a temporary wrapper, so the pointer must not be stored.
    const HWND hList = menu.GetControlHwnd();
    return Self(cookie).GetCaptionText(text, hList != NULL ? (CListBox*)CWnd::FromHandle(hList) : NULL);
}
} // namespace

CExtBarUndoRedoButton::CExtBarUndoRedoButton(CExtToolControlBar* bar, UINT cmdId, UINT style, LPARAM cookie)
    : CExtBarButton(bar, cmdId, style), m_lParamCookie(cookie), m_dwListStyle(kDefaultListStyle), m_nListWidth(-1),
      m_nListHeight(250)
{
}

// Null until the bar has a window, so callers treat a missing site as one that declined and use
// their defaults.
CExtCustomizeSite* CExtBarUndoRedoButton::SiteOf() const
{
    return m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL ? m_pBar->GetBarCustomizeSite() : NULL;
}

CFont& CExtBarUndoRedoButton::ListFont()
{
    CExtPaintManager* pm = m_pBar != NULL ? m_pBar->GetPaintManager() : g_PaintManagerHolder.GetPaintManager();
    return pm->m_fontNormal;
}

LPARAM CExtBarUndoRedoButton::LParamCookieGet() const
{
    return GetCmdNode() != NULL ? (LPARAM)GetCmdNode()->GetLParam() : m_lParamCookie;
}

void CExtBarUndoRedoButton::LParamCookieSet(LPARAM cookie)
{
    m_lParamCookie = cookie;
    if (GetCmdNode() != NULL)
        GetCmdNode()->SetLParam((DWORD)cookie);
}

CExtPopupUndoRedoMenuWnd* CExtBarUndoRedoButton::CreateListPopup()
{
    // The constructor's style lacks the no-integral-height bit; the button's replaces it.
    CExtPopupUndoRedoMenuWnd* popup = new CExtPopupUndoRedoMenuWnd(LParamCookieGet(), 0x50200068);
    // The cookies are bare pointers to this button, so it must outlive the popup's use of the
    // callbacks.
    popup->m_pCbInitContent = InitCb;
    popup->m_pInitContentCookie = this;
    popup->m_pCbSelection = EventCb;
    popup->m_pSelectionCookie = this;
    popup->m_pCbDrawItem = DrawCb;
    popup->m_pCbMeasureItem = MeasureCb;
    popup->m_pDrawMeasureCookie = this;
    popup->m_pCbFooterText = CaptionCb;
    popup->m_pFooterTextCookie = this;
    DWORD style = m_dwListStyle;
    CExtCustomizeSite* site = SiteOf();
    // The style is set again after a refusal because the site may have written to it before
    // returning false.
    if (site == NULL || !site->OnPopupListBoxGetStyle(this, GetCmdNode(), style))
        style = m_dwListStyle;
    popup->m_dwListBoxStyles = style;
    popup->m_sizeControl = GetListSize();
    CWnd* target = GetCmdTargetWnd();
    popup->m_hWndCmdReceiver = target != NULL ? target->GetSafeHwnd() : NULL;
    return popup;
}

bool CExtBarUndoRedoButton::OnListBoxInitContent(CListBox& list)
{
    CExtCustomizeSite* site = SiteOf();
    if (site != NULL && site->OnPopupListBoxInitContent(this, GetCmdNode(), &list))
        return true;
    if ((m_dwListStyle & LBS_HASSTRINGS) == 0)
        return true;
    for (INT_PTR i = 0; i < m_arrLbItems.GetSize(); ++i)
        list.AddString(m_arrLbItems[i]);
    // Marks the first action from the start. LB_SETSEL works on multiple-selection lists, which
    // the default style asks for; on an empty list it just fails.
    list.SendMessage(LB_SETSEL, TRUE, 0);
    return true;
}

bool CExtBarUndoRedoButton::OnListBoxSelChange(CListBox& list)
{
    CExtCustomizeSite* site = SiteOf();
    return site != NULL && site->OnPopupListBoxSelChange(this, GetCmdNode(), &list);
}

bool CExtBarUndoRedoButton::OnListBoxSelEndOK(CListBox& list)
{
    CExtCustomizeSite* site = SiteOf();
    return site != NULL && site->OnPopupListBoxSelEndOK(this, GetCmdNode(), &list);
}

bool CExtBarUndoRedoButton::OnListBoxSelEndCancel(CListBox& list)
{
    CExtCustomizeSite* site = SiteOf();
    return site != NULL && site->OnPopupListBoxSelEndCancel(this, GetCmdNode(), &list);
}

bool CExtBarUndoRedoButton::OnListBoxCancelFromMenu(CListBox& list)
{
    CExtCustomizeSite* site = SiteOf();
    return site != NULL && site->OnPopupListBoxClose(this, GetCmdNode(), &list);
}

bool CExtBarUndoRedoButton::OnListBoxItemDraw(CListBox& list, LPDRAWITEMSTRUCT dis)
{
    CExtCustomizeSite* site = SiteOf();
    if (site != NULL && site->OnPopupListBoxItemDraw(this, GetCmdNode(), &list, dis))
        return true;
    // An empty list box can ask for item -1 to show focus, which arrives as a huge unsigned
    // itemID; the cast makes it negative and it is left undrawn.
    if ((list.GetStyle() & LBS_HASSTRINGS) == 0 || (int)dis->itemID < 0 || (int)dis->itemID >= list.GetCount())
        return false;
    CDC dc;
    // The handle belongs to the list box: dc borrows it, and without the Detach at the end the CDC
    // destructor would delete it.
    dc.Attach(dis->hDC);
    CExtPaintManager* pm = m_pBar != NULL ? m_pBar->GetPaintManager() : g_PaintManagerHolder.GetPaintManager();
    CRect rc = dis->rcItem;
    if ((dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0)
    {
        // The last item also clears the space below it down to the client edge. Three items 18
        // high in a 60 high client end at 54, so the third fills 54 to 60 with window colour; the
        // highlight then covers just its own rectangle.
        CRect full = rc;
        if ((int)dis->itemID == list.GetCount() - 1)
        {
            CRect client;
            list.GetClientRect(&client);
            full.bottom = client.bottom;
        }
        const bool selected = (dis->itemState & ODS_SELECTED) != 0;
        dc.FillSolidRect(&full, pm->GetColor(COLOR_WINDOW));
        dc.FillSolidRect(&rc, pm->GetColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    }
    CString text;
    list.GetText((int)dis->itemID, text);
    if (!text.IsEmpty())
    {
        const bool selected = (dis->itemState & ODS_SELECTED) != 0;
        const COLORREF oldColor = dc.SetTextColor(pm->GetColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        const CSize margins = GetItemMargins();
        CRect textRect = rc;
        textRect.DeflateRect(margins.cx, margins.cy);
        CFont* oldFont = dc.SelectObject(&ListFont());
        dc.DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        dc.SelectObject(oldFont);
        dc.SetBkMode(oldMode);
        dc.SetTextColor(oldColor);
    }
    dc.Detach();
    return true;
}

namespace
{
CSize MeasureLine(CFont& font, const CString& text)
{
    CWindowDC dc(NULL);
    CFont* old = dc.SelectObject(&font);
    CRect rc(0, 0, 0, 0);
    dc.DrawText(text, &rc, DT_SINGLELINE | DT_CALCRECT);
    dc.SelectObject(old);
    return rc.Size();
}
} // namespace

bool CExtBarUndoRedoButton::OnListBoxItemMeasure(CListBox& list, LPMEASUREITEMSTRUCT mis)
{
    CExtCustomizeSite* site = SiteOf();
    if (site != NULL && site->OnPopupListBoxItemMeasure(this, GetCmdNode(), &list, mis))
        return true;
    if ((list.GetStyle() & LBS_HASSTRINGS) == 0)
        return false;
    // The fallback size for an index out of range or an empty text, once the site has declined.
    mis->itemWidth = mis->itemHeight = 10;
    if ((int)mis->itemID < 0 || (int)mis->itemID >= list.GetCount())
        return true;
    CString text;
    list.GetText((int)mis->itemID, text);
    if (text.IsEmpty())
        return true;
    const CSize size = MeasureLine(ListFont(), text), margins = GetItemMargins();
    // Margins count on both sides: a text of 60 by 16 with margins 2 and 1 gives 64 by 18. Drawing
    // takes the same margins off again through DeflateRect.
    mis->itemWidth = size.cx + 2 * margins.cx;
    mis->itemHeight = size.cy + 2 * margins.cy;
    return true;
}

CSize CExtBarUndoRedoButton::GetItemMargins()
{
    CExtCustomizeSite* site = SiteOf();
    CSize size(0, 0);
    if (site != NULL)
        site->OnPopupListBoxGetTextMargins(size, this, GetCmdNode());
    // Both numbers must be positive or the whole answer is dropped: 4 and 0 gives 2 and 1, not 4
    // and 1.
    return size.cx > 0 && size.cy > 0 ? size : CSize(2, 1);
}

CSize CExtBarUndoRedoButton::GetListSize()
{
    CExtCustomizeSite* site = SiteOf();
    CSize answer(0, 0);
    if (site != NULL)
        site->OnPopupListBoxCalcSize(answer, this, GetCmdNode());
    if (answer.cx > 0 && answer.cy > 0)
        return answer;
    // Without texts to measure, the limits themselves become the size: the defaults -1 and 250
    // give 150 by 250. A site that fills the list on its own while m_arrLbItems is empty gets this
    // unless it answers OnPopupListBoxCalcSize.
    if ((m_dwListStyle & LBS_HASSTRINGS) == 0 || m_arrLbItems.GetSize() == 0)
        return CSize(m_nListWidth < 1 ? 150 : m_nListWidth, m_nListHeight < 1 ? 100 : m_nListHeight);
    const bool ownerDraw = (m_dwListStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    // Margins are added just for owner-drawn lists, because otherwise the list box lays out its
    // items without OnListBoxItemMeasure.
    const CSize margins = ownerDraw ? GetItemMargins() : CSize(0, 0);
    int width = 0, height = 0;
    for (INT_PTR i = 0; i < m_arrLbItems.GetSize(); ++i)
    {
        const CString& text = m_arrLbItems[i];
        const CSize size = MeasureLine(ListFont(), text.IsEmpty() ? CString(kSampleText) : text);
        width = std::max<int>(width, (int)size.cx + 2 * margins.cx);
        height += size.cy + 2 * margins.cy;
    }
    const bool computed = m_nListWidth == -1;
    const int frame = ::GetSystemMetrics(SM_CXFRAME);
    if (computed)
        width += 2 * frame;
    height += 2;
    CExtPaintManager* pm = m_pBar != NULL ? m_pBar->GetPaintManager() : g_PaintManagerHolder.GetPaintManager();
    // With rows of 18, ten items need 182 and fit under 250; twenty need 362 and are cut to 250,
    // so the list will scroll. A computed width then gets extra room for the scroll bar, as it
    // does when LBS_DISABLENOSCROLL keeps the bar in view.
    const bool cut = height > m_nListHeight;
    if (cut)
        height = m_nListHeight;
    if (computed && (cut || (m_dwListStyle & LBS_DISABLENOSCROLL) != 0))
        width += frame + pm->GetDropDownButtonWidth(this);
    return CSize(m_nListWidth > 0 ? m_nListWidth : width, height);
}

bool CExtBarUndoRedoButton::GetCaptionText(CString& text, CListBox*)
{
    CExtCustomizeSite* site = SiteOf();
    return site != NULL && site->OnUndoRedoFooterText(this, GetCmdNode(), NULL, text);
}

int CExtBarUndoRedoButton::OnTrackPopup(CPoint, bool bSelectAny, bool bForceNoAnimation)
{
    if (!BeginOwnPopup())
        return -1;
    CExtPopupUndoRedoMenuWnd* popup = CreateListPopup();
    if (popup == NULL)
        return -1;
    popup->m_pNode = GetCmdNode();
    // On a ribbon page the list opens as a ribbon menu, not joined to the button.
    TrackOwnPopup(popup, bSelectAny, bForceNoAnimation, IsRibbonPaintingMode() ? 0x100100 : 0x20);
    return -1;
}

bool CExtBarUndoRedoButton::PutToPopupMenu(CExtPopupMenuWnd* popup)
{
    CWnd* target = GetCmdTargetWnd();
    // Read before the insert, this count is the index of the item appended at -1.
    const int pos = popup->GetItemCount();
    if (!popup->InsertItem(GetCmdID(true), -1, (LPCTSTR)NULL, (const CExtCmdIcon*)NULL,
                           target != NULL ? target->GetSafeHwnd() : NULL))
        return false;
    CExtPopupMenuItemData& item = popup->GetItem(pos);
    BindChevronItem(item, popup);
    item.m_nState1 |= CExtPopupMenuItemData::kChildFlag;
    return true;
}
