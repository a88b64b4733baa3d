// Command items: state bits, texts, tips from string resources, usage
// counting, update through a command target and delivery to a window.
#include "ExtCmdManager.h"

#include "ExtCmdIcon.h"
#include "ResourceManager.h"

// Shared by all items: UpdateFromTarget hands it to DoUpdate, which then disables a command that
// has no handler in the target.
bool CExtCmdItem::g_bDisableCmdIfNoHandler = true;

// A new item belongs to no profile and has no icon (-1). Without a profile both the usage
// percentage and the threshold read 0, so the item never counts as rarely used.
CExtCmdItem::CExtCmdItem(UINT cmdId)
    : m_pProfile(NULL), m_nCmdID(cmdId), m_nIconIdx(-1), m_dwStateFlags(0), m_dwExStateFlags(0), m_nLParamA(0),
      m_nLParamB(100), m_nLParamC(-2), m_nLParamD(250), m_nUsageTickCount(0)
{
}

CExtCmdItem::CExtCmdItem(const CExtCmdItem& other) : CExtCmdItem(other.m_nCmdID)
{
    CopyFrom(other);
}

CExtCmdItem& CExtCmdItem::operator=(const CExtCmdItem& other)
{
    CopyFrom(other);
    return *this;
}

CExtCmdItem::~CExtCmdItem() {}

bool CExtCmdItem::IsFixedBasic(UINT id)
{
    return (id >= 0xE110 && id <= 0xE11F) || (id >= 0xE210 && id <= 0xE21F) || IsSystemCommand(id) ||
           IsWindowListCommand(id);
}

// Only the pointer to the profile is copied. The copy is not entered in the profile's m_cmds, and
// the profile's total does not change.
void CExtCmdItem::CopyFrom(const CExtCmdItem& other)
{
    if (&other == this)
        return;
    m_pProfile = other.m_pProfile;
    m_nCmdID = other.m_nCmdID;
    m_nIconIdx = other.m_nIconIdx;
    m_dwStateFlags = other.m_dwStateFlags;
    m_dwExStateFlags = other.m_dwExStateFlags;
    m_sMenuText = other.m_sMenuText;
    m_sToolbarText = other.m_sToolbarText;
    m_sTipTool = other.m_sTipTool;
    m_sTipStatus = other.m_sTipStatus;
    m_sAccelText = other.m_sAccelText;
    m_nLParamA = other.m_nLParamA;
    m_nLParamB = other.m_nLParamB;
    m_nLParamC = other.m_nLParamC;
    m_nLParamD = other.m_nLParamD;
    m_nUsageTickCount = other.m_nUsageTickCount;
}

// Lets the other item win wherever it has a value: an icon index of 0 or more, or a text that is
// not empty. Id, state flags, usage and profile stay as they are.
void CExtCmdItem::OverrideFrom(const CExtCmdItem& other)
{
    if (other.m_nIconIdx >= 0)
        m_nIconIdx = other.m_nIconIdx;
    CString CExtCmdItem::*texts[] = {&CExtCmdItem::m_sMenuText, &CExtCmdItem::m_sToolbarText, &CExtCmdItem::m_sTipTool,
                                     &CExtCmdItem::m_sTipStatus, &CExtCmdItem::m_sAccelText};
    for (auto text : texts)
        if (!(other.*text).IsEmpty())
            this->*text = other.*text;
}

void CExtCmdItem::FillEmptyFrom(const CExtCmdItem& other)
{
    if (m_nIconIdx < 0)
        m_nIconIdx = other.m_nIconIdx;
    // The tool-bar text is not among them: it is never filled this way.
    CString CExtCmdItem::*texts[] = {&CExtCmdItem::m_sMenuText, &CExtCmdItem::m_sTipTool, &CExtCmdItem::m_sTipStatus,
                                     &CExtCmdItem::m_sAccelText};
    for (auto text : texts)
        if ((this->*text).IsEmpty())
            this->*text = other.*text;
}

// Scales the total and the counts of the profile's items down together, so their percentages stay
// about the same. At 0xFFFFFFFE the total becomes 0x7FFFFFFF; a count of 5 becomes 2, as the
// division rounds down.
void CExtCmdItem::HalveUsageOnOverflow()
{
    if (m_pProfile == NULL || m_pProfile->m_nTotalTickCount < 0xFFFFFFFEu)
        return;
    m_pProfile->m_nTotalTickCount /= 2;
    POSITION pos = m_pProfile->m_cmds.GetStartPosition();
    while (pos != NULL)
    {
        UINT id = 0;
        CExtCmdItem* item = NULL;
        m_pProfile->m_cmds.GetNextAssoc(pos, id, item);
        item->m_nUsageTickCount /= 2;
    }
}

void CExtCmdItem::ClearTips()
{
    m_sTipTool.Empty();
    m_sTipStatus.Empty();
}

// Old tips are cleared first, so every failure leaves both empty.
bool CExtCmdItem::LoadTipTextsFromResource()
{
    ClearTips();
    if (!IsCommand(m_nCmdID))
        return false;
    CString text;
    if (!g_ResourceManagerHolder->LoadString(text, m_nCmdID))
        return false;
    // Once carriage returns are gone and the ends are trimmed, a newline that remains has text on
    // both sides.
    text.Replace(_T('\t'), _T(' '));
    text.Remove(_T('\r'));
    text.Trim();
    if (text.IsEmpty())
        return false;
    // The last newline divides the string: "Save the document\nSave" splits at index 17 into the
    // status tip "Save the document" and the tool tip "Save". Earlier newlines stay in the status
    // tip.
    int newline = text.ReverseFind(_T('\n'));
    if (newline < 0)
    {
        m_sTipStatus = text;
        return true;
    }
    m_sTipTool = text.Mid(newline + 1);
    m_sTipTool.Trim();
    m_sTipStatus = text.Left(newline);
    m_sTipStatus.Trim();
    return true;
}

// The clear bits go even when on is false. Passing a group mask as clear makes its states exclude
// each other, and switching one off empties the whole group.
void CExtCmdItem::SetBits(DWORD clear, DWORD set, bool on)
{
    m_dwStateFlags &= ~clear;
    if (on)
        m_dwStateFlags |= set;
}

void CExtCmdItem::SetBasic(bool on)
{
    SetBits(STATE_BASICCMDPROP, STATE_BASICCMDPROP, on);
}

bool CExtCmdItem::IsBasic() const
{
    return IsFixedBasic(m_nCmdID) || (m_dwStateFlags & STATE_BASICCMDPROP) != 0;
}

// The comparison is strict: with a threshold of 5, an item at 4 percent is rarely used and one at
// 5 is not.
bool CExtCmdItem::IsRarelyUsed() const
{
    return !IsBasic() && GetUsagePercent() < GetProfileRarelyThreshold();
}

void CExtCmdItem::SetUsageExcluded(bool on)
{
    SetBits(STATE_FORCE_RARELY, STATE_FORCE_RARELY, on);
}

bool CExtCmdItem::IsUsageExcluded() const
{
    return !IsFixedBasic(m_nCmdID) && (m_dwStateFlags & STATE_FORCE_RARELY) != 0;
}

void CExtCmdItem::Enable(bool on)
{
    SetBits(STATE_DISABLED, STATE_DISABLED, !on);
}

bool CExtCmdItem::IsEnabled() const
{
    return (m_dwStateFlags & STATE_DISABLED) == 0;
}

void CExtCmdItem::SetChecked(bool on)
{
    SetBits(STATE_MARKS_MASK, STATE_CHECK, on);
}

bool CExtCmdItem::IsChecked() const
{
    return (m_dwStateFlags & STATE_CHECK) != 0;
}

void CExtCmdItem::SetRadio(bool on)
{
    SetBits(STATE_MARKS_MASK, STATE_RADIO, on);
}

bool CExtCmdItem::IsRadio() const
{
    return (m_dwStateFlags & STATE_RADIO) != 0;
}

void CExtCmdItem::SetIndeterminate(bool on)
{
    SetBits(STATE_MARKS_MASK, STATE_INDETERMINATE, on);
}

bool CExtCmdItem::IsIndeterminate() const
{
    return (m_dwStateFlags & STATE_INDETERMINATE) != 0;
}

void CExtCmdItem::SetTextFieldCommand(bool on)
{
    SetBits(STATE_FIELD_MASK, STATE_TEXT_FIELD, on);
}

bool CExtCmdItem::IsTextFieldCommand() const
{
    return (m_dwStateFlags & STATE_TEXT_FIELD) != 0;
}

void CExtCmdItem::SetComboFieldCommand(bool on)
{
    SetBits(STATE_FIELD_MASK, STATE_COMBO_FIELD, on);
}

// The full comparison demands every bit of STATE_COMBO_FIELD, so an item holding only some of them
// does not count.
bool CExtCmdItem::IsComboFieldCommand() const
{
    return (m_dwStateFlags & STATE_COMBO_FIELD) == STATE_COMBO_FIELD;
}

void CExtCmdItem::SetDateFieldCommand(bool on)
{
    SetBits(STATE_FIELD_MASK, STATE_DATE_FIELD, on);
}

bool CExtCmdItem::IsDateFieldCommand() const
{
    return (m_dwStateFlags & STATE_DATE_FIELD) == STATE_DATE_FIELD;
}

// This flag lives in the extended state word, which SetBits does not touch.
void CExtCmdItem::SetTearOffCommand(bool on)
{
    m_dwExStateFlags &= ~EX_STATE_TEAROFF;
    if (on)
        m_dwExStateFlags |= EX_STATE_TEAROFF;
}

bool CExtCmdItem::IsTearOffCommand() const
{
    return (m_dwExStateFlags & EX_STATE_TEAROFF) != 0;
}

void CExtCmdItem::SetStateFlag(DWORD mask, bool on)
{
    SetBits(mask, mask, on);
}

// An empty mask would match every item, so it is refused; with several bits, all must be set.
bool CExtCmdItem::IsStateFlag(DWORD mask) const
{
    return mask != 0 && (m_dwStateFlags & mask) == mask;
}

// System and window list commands are enabled without asking the target, so they succeed even when
// it is NULL. For other commands a NULL target leaves the state unchanged.
bool CExtCmdItem::UpdateFromTarget(CCmdTarget* target, UINT index)
{
    if (IsSystemCommand(m_nCmdID) || IsWindowListCommand(m_nCmdID))
    {
        Enable(true);
        return true;
    }
    if (target == NULL)
        return false;
    // The handler's calls on this object write straight into the item.
    CExtCmdItemUI ui(this);
    ui.m_nIndex = index;
    return ui.DoUpdate(target, g_bDisableCmdIfNoHandler) != FALSE;
}

// The owner comes first, then the parent. With neither, Deliver gets NULL and returns false before
// any usage is counted.
bool CExtCmdItem::DeliverToOwner(HWND hWnd)
{
    if (hWnd == NULL)
        return false;
    HWND target = ::GetWindow(hWnd, GW_OWNER);
    if (target == NULL)
        target = ::GetParent(hWnd);
    return Deliver(target);
}

bool CExtCmdItem::Deliver(CWnd* wnd, bool send)
{
    return Deliver(wnd->GetSafeHwnd(), send);
}

bool CExtCmdItem::Deliver(HWND hWnd, bool send)
{
    if (hWnd == NULL)
        return false;
    // Counted before sending, so a failed delivery counts too. No member is read once the message
    // has gone out.
    CountUsage();
    UINT message = WM_COMMAND;
    WPARAM wParam = (WPARAM)m_nCmdID;
    LPARAM lParam = 0;
    if (IsSystemCommand(m_nCmdID))
    {
        POINT pt = {};
        ::GetCursorPos(&pt);
        message = WM_SYSCOMMAND;
        // WM_SYSCOMMAND carries the cursor's screen position, x in the low word and y in the high
        // word.
        lParam = MAKELPARAM(pt.x, pt.y);
    }
    if (send)
    {
        DWORD_PTR result = 0;
        // Waits until the window has handled the message. The return value tells whether it was
        // delivered; the handler's own result is dropped.
        return ::SendMessageTimeoutW(hWnd, message, wParam, lParam, SMTO_NORMAL, INFINITE, &result) != 0;
    }
    return ::PostMessageW(hWnd, message, wParam, lParam) != FALSE;
}

UINT CExtCmdItem::GetUsageCount() const
{
    return m_nUsageTickCount;
}

// The product is formed in 64 bits because a count of 50,000,000 times 100 no longer fits in 32.
// The result rounds down: 3 of 8 gives 37.
UINT CExtCmdItem::GetUsagePercent() const
{
    UINT total = GetProfileUsageTotal();
    return total == 0 ? 0 : (UINT)((unsigned long long)m_nUsageTickCount * 100u / total);
}

// Basic and excluded commands enter neither the count nor the total, so they do not lower the
// percentages of the others. The overflow check follows each increment, which halves the total
// before it can wrap.
void CExtCmdItem::CountUsage()
{
    if (IsBasic() || IsUsageExcluded())
        return;
    ++m_nUsageTickCount;
    if (m_pProfile != NULL)
        ++m_pProfile->m_nTotalTickCount;
    HalveUsageOnOverflow();
}

void CExtCmdItem::ResetUsage()
{
    if (!IsBasic() && !IsUsageExcluded())
        m_nUsageTickCount = 0;
}

UINT CExtCmdItem::GetProfileUsageTotal() const
{
    return m_pProfile != NULL ? m_pProfile->m_nTotalTickCount : 0;
}

UINT CExtCmdItem::GetProfileRarelyThreshold() const
{
    return m_pProfile != NULL ? m_pProfile->m_nRarelyPercent : 0;
}

// Values above 100 are stored as 100; without a profile the call does nothing.
void CExtCmdItem::SetProfileRarelyThreshold(UINT percent)
{
    if (m_pProfile != NULL)
        m_pProfile->m_nRarelyPercent = percent < 100 ? percent : 100;
}

namespace
{
// The icon belongs to the profile and is looked up on each call. An item without a profile yields
// NULL, and the notifications below then do nothing.
CExtCmdIcon* IconOf(const CExtCmdItem& item)
{
    return item.m_pProfile != NULL ? item.m_pProfile->GetCommandIcon(item.m_nCmdID) : NULL;
}
} // namespace

void CExtCmdItem::OnPaintManagerChanged(CExtPaintManager*)
{
    // The generated images of the old theme go; the new one rebuilds them on demand.
    if (CExtCmdIcon* icon = IconOf(*this))
        icon->ClearStateImages();
}

void CExtCmdItem::OnSysColorChange(CExtPaintManager* pm)
{
    if (CExtCmdIcon* icon = IconOf(*this))
        icon->OnSysColorChange(pm);
}

void CExtCmdItem::OnSettingChange(CExtPaintManager* pm, UINT flags, LPCTSTR section)
{
    if (CExtCmdIcon* icon = IconOf(*this))
        icon->OnSettingChange(pm, flags, section);
}

void CExtCmdItem::OnDisplayChange(CExtPaintManager* pm, INT bitsPerPixel, INT width, INT height)
{
    if (CExtCmdIcon* icon = IconOf(*this))
        icon->OnDisplayChange(pm, bitsPerPixel, width, height);
}

void CExtCmdItem::OnThemeChanged(CExtPaintManager* pm, WPARAM wParam, LPARAM lParam)
{
    if (CExtCmdIcon* icon = IconOf(*this))
        icon->OnThemeChanged(pm, wParam, lParam);
}

CString CExtCmdItem::GetDisplayText() const
{
    if (!m_sMenuText.IsEmpty())
        return m_sMenuText;
    if (!m_sTipTool.IsEmpty())
        return m_sTipTool;
    return m_sToolbarText;
}

CString CExtCmdItem::GetStatusTipText() const
{
    return m_sTipStatus;
}

// An item that has not been used yet does not count as tracked, even if its usage would be
// counted.
bool CExtCmdItem::IsUsageTracked() const
{
    return !IsBasic() && (m_dwStateFlags & (STATE_FORCE_RARELY | STATE_USAGE_RESERVED)) == 0 &&
           !IsSystemCommand(m_nCmdID) && m_nUsageTickCount != 0;
}

// ---------------------------------------------------------------------------
// CExtCmdItemUI

CExtCmdItemUI::CExtCmdItemUI(CExtCmdItem* item, UINT indexMax) : m_pCmd(item)
{
    m_nID = item != NULL ? item->m_nCmdID : 0;
    m_nIndexMax = indexMax;
}

// DoUpdate looks at m_bEnableChanged afterwards; once it is set, the check for a missing handler
// no longer overrides the state chosen here.
void CExtCmdItemUI::Enable(BOOL on)
{
    m_bEnableChanged = TRUE;
    m_pCmd->Enable(on != FALSE);
}

// 0 clears the mark and 1 checks; any other value, such as 2, gives the indeterminate state.
void CExtCmdItemUI::SetCheck(int check)
{
    if (check == 0 || check == 1)
        m_pCmd->SetChecked(check != 0);
    else
        m_pCmd->SetIndeterminate(true);
}

void CExtCmdItemUI::SetRadio(BOOL on)
{
    m_pCmd->SetRadio(on != FALSE);
}

// The text becomes the menu text, which GetDisplayText prefers; NULL empties it, so the tool tip
// or toolbar text shows instead.
void CExtCmdItemUI::SetText(LPCTSTR text)
{
    m_pCmd->m_sMenuText = text != NULL ? text : _T("");
}
