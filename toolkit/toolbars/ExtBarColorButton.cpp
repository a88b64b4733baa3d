// The colour bar button: its generated icon, the colour popup and the final
// colour notification.
#include "ExtBarColorButton.h"

#include "ExtCmdIcon.h"
#include "ExtCmdManager.h"
#include "ExtCustomizeCmdTreeNode.h"
#include "ExtCustomizeSite.h"
#include "ExtToolControlBar.h"
#include "PaintManager.h"
#include "PopupColorMenuWnd.h"
#include "PopupMenuItems.h"

// Holds a default and a current colour for a bar button and carries them between the button, its
// colour popup and the command target. A change of the current colour goes from ColorSet to
// OnSyncIcon, which builds an icon and stores it with the command in the bar's profile. Opening
// the drop-down fills a new popup from the getters, while pressing the main part offers the
// current colour to the bar, the customize site and the target window in turn. The cookie and the
// item flags exist both in the button and in its command node, and the node's values win on
// reading.
IMPLEMENT_DYNCREATE(CExtBarColorButton, CExtBarButton)

namespace
{
typedef CExtCustomizeCmdTreeNode Node;
const BYTE kItemDefault = 0x01, kItemCustom = 0x02;
} // namespace

CExtBarColorButton::CExtBarColorButton(CExtToolControlBar* bar, UINT cmdId, UINT style, COLORREF clrDefault,
                                       COLORREF clrSelected, LPARAM cookie, bool bDefaultItem, bool bCustomItem,
                                       LPCTSTR defaultText, LPCTSTR customText, int iconStyle)
    : CExtBarButton(bar, cmdId, style), m_clrDefault(clrDefault), m_clrSelected(clrSelected), m_lParamCookie(cookie),
      m_nItemFlags(BYTE((bDefaultItem ? kItemDefault : 0) | (bCustomItem ? kItemCustom : 0))),
      m_sBtnTextColorDefault(defaultText != NULL ? defaultText : _T("")),
      m_sBtnTextColorCustom(customText != NULL ? customText : _T("")), m_nIconStyle(iconStyle)
{
    // Must come after all members are set, since the icon depends on the colour and the style. It
    // does nothing while the bar is missing or has no window; the icon then waits for a later
    // OnSyncIcon.
    OnSyncIcon();
}

CExtCustomizeSite* CExtBarColorButton::SiteOf() const
{
    // NULL is a normal result, for a button off a bar or before the bar's window exists, so
    // callers test for it.
    return m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL ? m_pBar->GetBarCustomizeSite() : NULL;
}

void CExtBarColorButton::OnSyncIcon()
{
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return;
    LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(m_pBar->m_hWnd);
    if (profile == NULL)
        return;
    CExtCmdIcon icon;
    OnGenerateColorIcon(icon);
    // The icon is filed under profile and command id, not kept in the button, so without a profile
    // there is nowhere to put it.
    g_CmdManagerHolder->SetCommandIcon(profile, GetCmdID(true), icon);
}

void CExtBarColorButton::OnGenerateColorIcon(CExtCmdIcon& icon)
{
    icon.Empty();
    CExtCustomizeSite* site = SiteOf();
    // The customize site gets the first chance, but only for a button with a command node. Its
    // icon counts only if the call reports success and the icon is not empty.
    if (GetCmdNode() != NULL && site != NULL && site->MakeColorButtonIcon(this, GetCmdNode(), m_clrSelected, icon) &&
        !icon.IsEmpty())
        return;
    // Emptied once more because the site may have put something into the icon before declining.
    icon.Empty();
    HICON handle = NULL;
    if (m_nIconStyle == kIconFrame)
        handle = CExtPaintManager::CreateFrameColorIcon(m_clrSelected);
    else if (m_nIconStyle == kIconLetter)
    {
        CExtPaintManager* pm = m_pBar != NULL ? m_pBar->GetPaintManager() : g_PaintManagerHolder.GetPaintManager();
        LOGFONT lf = {};
        // The letter is drawn in a variant of the paint manager's normal font, half as large again
        // and in the heaviest weight. A height of -11 becomes -33 / 2 = -16; the sign is kept. The
        // CFont has to live until the icon has been created, as its handle is passed on.
        pm->m_fontNormal.GetLogFont(&lf);
        lstrcpyn(lf.lfFaceName, _T("Times New Roman"), LF_FACESIZE);
        lf.lfHeight = lf.lfHeight * 3 / 2;
        lf.lfWeight = 900;
        CFont font;
        font.CreateFontIndirect(&lf);
        handle = CExtPaintManager::CreateTextColorIcon(m_clrSelected, (HFONT)font.GetSafeHandle());
    }
    else
        handle = CExtPaintManager::CreateColorIcon(m_clrSelected);
    if (handle != NULL)
        icon.AssignFromHICON(handle, false);
}

COLORREF CExtBarColorButton::ColorGet(bool bSelected) const
{
    return bSelected ? m_clrSelected : m_clrDefault;
}

void CExtBarColorButton::ColorSet(COLORREF clr, bool bSelected)
{
    COLORREF& stored = bSelected ? m_clrSelected : m_clrDefault;
    // An unchanged colour returns before the icon is rebuilt. SetIconStyle only stores the style,
    // so setting the same colour again does not show a new style; that takes a call to OnSyncIcon.
    if (stored == clr)
        return;
    stored = clr;
    // Only the current colour is on the icon.
    if (bSelected)
        OnSyncIcon();
}

LPARAM CExtBarColorButton::LParamCookieGet() const
{
    return GetCmdNode() != NULL ? (LPARAM)GetCmdNode()->GetLParam() : m_lParamCookie;
}

void CExtBarColorButton::LParamCookieSet(LPARAM cookie)
{
    // Stored in the button too, so the value is still there when no node is attached.
    m_lParamCookie = cookie;
    if (GetCmdNode() != NULL)
        GetCmdNode()->SetLParam((DWORD)cookie);
}

bool CExtBarColorButton::ItemFlag(DWORD nodeFlag, BYTE bit) const
{
    // A node's flags replace the button's own bits completely; the two are not combined.
    if (GetCmdNode() != NULL)
        return (GetCmdNode()->GetFlags() & nodeFlag) != 0;
    return (m_nItemFlags & bit) != 0;
}

void CExtBarColorButton::SetItemFlag(DWORD nodeFlag, BYTE bit, bool on)
{
    // Both copies are updated so that they agree if the node goes away. Switching off bit 2 in a
    // value of 3 leaves 1. ModifyFlags gets the flag either as the one to add or as the one to
    // remove, with 0 for the other.
    m_nItemFlags = on ? BYTE(m_nItemFlags | bit) : BYTE(m_nItemFlags & ~bit);
    if (GetCmdNode() != NULL)
        GetCmdNode()->ModifyFlags(on ? nodeFlag : 0, on ? 0 : nodeFlag);
}

bool CExtBarColorButton::IsDefaultColorBtnVisible() const
{
    return ItemFlag(Node::flagColorDefaultItem, kItemDefault);
}

void CExtBarColorButton::SetDefaultColorBtnVisible(bool on)
{
    SetItemFlag(Node::flagColorDefaultItem, kItemDefault, on);
}

bool CExtBarColorButton::IsCustomColorBtnVisible() const
{
    return ItemFlag(Node::flagColorCustomItem, kItemCustom);
}

void CExtBarColorButton::SetCustomColorBtnVisible(bool on)
{
    SetItemFlag(Node::flagColorCustomItem, kItemCustom, on);
}

CString CExtBarColorButton::GetDefaultColorBtnText() const
{
    CString text = m_sBtnTextColorDefault;
    CExtCustomizeSite* site = SiteOf();
    // The site receives the button's own text by reference and may replace it. The true marks the
    // default item; GetCustomColorBtnText passes false.
    if (site != NULL)
        site->OnColorItemGetBtnText(const_cast<CExtBarColorButton*>(this), GetCmdNode(), true, text);
    return text;
}

void CExtBarColorButton::SetDefaultColorBtnText(LPCTSTR text)
{
    m_sBtnTextColorDefault = text != NULL ? text : _T("");
}

CString CExtBarColorButton::GetCustomColorBtnText() const
{
    CString text = m_sBtnTextColorCustom;
    CExtCustomizeSite* site = SiteOf();
    if (site != NULL)
        site->OnColorItemGetBtnText(const_cast<CExtBarColorButton*>(this), GetCmdNode(), false, text);
    return text;
}

void CExtBarColorButton::SetCustomColorBtnText(LPCTSTR text)
{
    m_sBtnTextColorCustom = text != NULL ? text : _T("");
}

// The popup is allocated here and belongs to the caller, who must hand it on or delete it. Its
// values are copies taken now, so later changes to the button do not reach an open popup.
CExtPopupColorMenuWnd* CExtBarColorButton::CreateColorPopup()
{
    CExtPopupColorMenuWnd* popup = new CExtPopupColorMenuWnd;
    CWnd* target = GetCmdTargetWnd();
    popup->m_hWndNotifyColorChanged = target != NULL ? target->GetSafeHwnd() : NULL;
    popup->m_lParamCookie = LParamCookieGet();
    popup->m_bEnableBtnColorDefault = IsDefaultColorBtnVisible();
    popup->m_bEnableBtnColorCustom = IsCustomColorBtnVisible();
    popup->m_clrDefault = ColorGet(false);
    popup->m_clrInitial = ColorGet(true);
    // An empty text keeps the popup's own resource text.
    const CString defaultText = GetDefaultColorBtnText(), customText = GetCustomColorBtnText();
    if (!defaultText.IsEmpty())
        popup->m_sBtnTextColorDefault = defaultText;
    if (!customText.IsEmpty())
        popup->m_sBtnTextColorCustom = customText;
    popup->m_pNode = GetCmdNode();
    return popup;
}

int CExtBarColorButton::OnTrackPopup(CPoint, bool bSelectAny, bool bForceNoAnimation)
{
    // Asked before the popup is created, so a refusal leaves nothing to delete.
    if (!BeginOwnPopup())
        return -1;
    TrackOwnPopup(CreateColorPopup(), bSelectAny, bForceNoAnimation);
    return -1;
}

// The first receiver to accept ends the delivery, so the target window hears nothing once the bar
// or the site has handled the colour. False means that nobody could be reached.
bool CExtBarColorButton::OnDeliverCmd()
{
    if (m_pBar != NULL && m_pBar->OnDeliverButtonCmd(this))
        return true;
    CExtCustomizeSite* site = SiteOf();
    if (GetCmdNode() != NULL && site != NULL &&
        site->OnColorItemValue(this, GetCmdNode(), true, ColorGet(true), LParamCookieGet()))
        return true;
    CWnd* target = GetCmdTargetWnd();
    if (target == NULL || target->GetSafeHwnd() == NULL)
        return false;
    // SendMessage returns only after the receiver has handled the colour, so the receiver may
    // already have called ColorSet on this button by then.
    target->SendMessage(CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally, (WPARAM)ColorGet(true),
                        LParamCookieGet());
    return true;
}

CSize CExtBarColorButton::CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz)
{
    if (!IsRibbonPaintingMode())
        return CExtBarButton::CalculateLayout(dc, sizePreCalc, bHorz);
    // In a ribbon, sizePreCalc and bHorz play no part.
    m_size = MeasureRibbonButton(dc, -1);
    return m_size;
}

bool CExtBarColorButton::PutToPopupMenu(CExtPopupMenuWnd* popup)
{
    CWnd* target = GetCmdTargetWnd();
    const HWND hTarget = target != NULL ? target->GetSafeHwnd() : NULL;
    // Taken before the insertion: position -1 appends, so the old count is the index of the new
    // item.
    const int pos = popup->GetItemCount();
    // A docked bar gets a plain command item tied to this button, while a floating bar or no bar
    // gets the colour popup as a sub-menu.
    if (m_pBar != NULL && m_pBar->IsDocked())
    {
        if (!popup->InsertItem(GetCmdID(true), -1, (LPCTSTR)NULL, (const CExtCmdIcon*)NULL, hTarget))
            return false;
        BindChevronItem(popup->GetItem(pos), popup);
        return true;
    }
    CExtCmdItem* item = GetCmdItem();
    CString text = item != NULL ? item->m_sMenuText : CString();
    CExtPopupColorMenuWnd* sub = CreateColorPopup();
    if (!popup->InsertPopup(sub, -1, text, GetIconOrEmpty()))
    {
        // A failed insertion has not taken over the popup, so it is deleted here.
        delete sub;
        return false;
    }
    popup->EnableItem(pos, !IsDisabled());
    if ((popup->m_dwTrackFlags & 0x10000) != 0)
        popup->GetItem(pos).m_nState1 |= CExtPopupMenuItemData::kChildFlag;
    return true;
}
