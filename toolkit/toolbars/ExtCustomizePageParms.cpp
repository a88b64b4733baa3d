// The customize form's Options page: one check box per process-wide option
// of the popup menus and tool bars, the menu animation and the usage reset.
#include "ExtCmdManager.h"
#include "ExtCustomizeDlgToolbarName.h"
#include "ExtCustomizeForm.h"
#include "ExtCustomizePages.h"
#include "ExtToolControlBar.h"
#include "PopupMenuWnd.h"

// Ties the check boxes to process-wide flags through one table, kBoxes, so filling, storing and
// text loading all walk or search the same rows. OnInitDialog sends the page its own sync message;
// OnSyncContent copies the flags into the controls, and WindowProc routes clicks back to
// OnCheckBox, which writes the flag at once. There is no apply step. The m_bInitialized member is
// down while the controls are refilled, so that clicks are not stored from a half-filled page.
// UpdateOptionControls then dims what the site's flags or another option rule out.
typedef CExtCustomizePageParms Page;

namespace
{
const UINT kStrOptions = 30199;
const UINT kStrResetUsage = 30259;
// The combo's index is stored unchanged as the animation type, so types 0 to 10 must stay in the
// order they are added.
const int kAnimationTypes = 11;

struct OptionBox
{
    UINT id;
    bool* option;
    bool inverse; // checked when the option is off
};

// A flag and its box are related by "not equal to inverse", in both directions. For the full-menus
// row, hiding on gives true != true, so unchecked; checking the box gives true != true again, so
// hiding goes off.
const OptionBox kBoxes[] = {
    {Page::IDC_FULL_MENUS, &CExtPopupMenuWnd::g_bHideRarelyUsedItems, true},
    {Page::IDC_EXPAND_DELAY, &CExtPopupMenuWnd::g_bExpandAfterDelay, false},
    {Page::IDC_HIGHLIGHT_RARE, &CExtPopupMenuWnd::g_bHighlightRarelyUsedItems, false},
    {Page::IDC_ANIMATE_EXPAND, &CExtPopupMenuWnd::g_bAnimateExpanding, false},
    {Page::IDC_SHADOWS, &CExtPopupMenuWnd::g_bMenuShadows, false},
    {Page::IDC_LARGE_MENU_ICONS, &CExtPopupMenuWnd::g_bLargeIcons, false},
    {Page::IDC_LARGE_BAR_ICONS, &CExtToolControlBar::g_bLargeIcons, false},
    {Page::IDC_MENU_TIPS, &CExtPopupMenuWnd::g_bShowMenuScreenTips, false},
    {Page::IDC_BAR_TIPS, &CExtToolControlBar::g_bShowScreenTips, false},
    {Page::IDC_TIP_KEYS, &CExtToolControlBar::g_bShowShortcutKeysInTips, false},
};

// A NULL result also tells WindowProc that a click belongs to some other control.
const OptionBox* FindBox(UINT id)
{
    for (const OptionBox& box : kBoxes)
        if (box.id == id)
            return &box;
    return NULL;
}

CString GetControlText(CWnd* page, UINT id)
{
    CString text;
    page->GetDlgItemText(id, text);
    return text;
}

// Disabling only touches enabled controls.
void Disable(CWnd* page, UINT id)
{
    CWnd* control = page->GetDlgItem(id);
    if (control != NULL && control->IsWindowEnabled())
        control->EnableWindow(FALSE);
}

void Enable(CWnd* page, UINT id, bool on)
{
    if (CWnd* control = page->GetDlgItem(id))
        control->EnableWindow(on);
}
} // namespace

IMPLEMENT_DYNAMIC(CExtCustomizePageParms, CExtResPP)

CExtCustomizePageParms::CExtCustomizePageParms() : CExtResPP(IDD), m_bInitialized(false)
{
    ExtCustomizeSetPageTitle(*this, kStrOptions, _T("Options"));
}

BOOL CExtCustomizePageParms::OnInitDialog()
{
    const BOOL result = CExtResPP::OnInitDialog();
    // Must precede the sync message below, because OnSyncContent fills the list through this
    // member.
    m_comboAnimation.SubclassDlgItem(IDC_ANIMATION, this);
    // The texts through the resource manager; the template's as fallback.
    for (const OptionBox& box : kBoxes)
        SetDlgItemText(box.id, ExtCustomizeText(box.id, GetControlText(this, box.id)));
    SetDlgItemText(IDC_RESET_USAGE, ExtCustomizeText(IDC_RESET_USAGE, GetControlText(this, IDC_RESET_USAGE)));
    // Sending it to the page itself makes the first fill run the same code as later refreshes.
    SendMessage(CExtCustomizeSite::g_nMsgSyncContent, 0, 0);
    UpdateOptionControls();
    return result;
}

LRESULT CExtCustomizePageParms::OnSyncContent(WPARAM wParam, LPARAM lParam)
{
    // While this is false, OnCheckBox and OnResetUsageData return without acting.
    m_bInitialized = false;
    for (const OptionBox& box : kBoxes)
        CheckDlgButton(box.id, (*box.option != box.inverse) ? BST_CHECKED : BST_UNCHECKED);
    m_comboAnimation.ResetContent();
    for (int i = 0; i < kAnimationTypes; i++)
        m_comboAnimation.AddString(CExtPopupMenuWnd::GetAnimationName(i));
    // Setting the selection from code raises no selection notification, so the stored type is not
    // written back.
    m_comboAnimation.SetCurSel(CExtPopupMenuWnd::g_nMenuAnimationType);
    m_bInitialized = true;
    ExtCustomizeForwardToChildren(this, CExtCustomizeSite::g_nMsgSyncContent, wParam, lParam);
    return 1;
}

// Without a site the flags count as 0, so neither group is locked and just the dependencies
// between options apply.
void CExtCustomizePageParms::UpdateOptionControls()
{
    CExtCustomizeSite* site = CExtCustomizeSite::FindCustomizeSite(m_hWnd);
    const DWORD flags = site != NULL ? site->GetCustomizeFlags() : 0;
    if (flags & 0x40)
    {
        for (UINT id :
             {IDC_FULL_MENUS, IDC_EXPAND_DELAY, IDC_ANIMATE_EXPAND, IDC_HIGHLIGHT_RARE, IDC_SHADOWS, IDC_RESET_USAGE})
            Disable(this, id);
    }
    else
    {
        // With rarely used items not hidden there is nothing to expand, so the delay and the
        // expand animation are dimmed.
        Enable(this, IDC_EXPAND_DELAY, CExtPopupMenuWnd::g_bHideRarelyUsedItems);
        Enable(this, IDC_ANIMATE_EXPAND, CExtPopupMenuWnd::g_bHideRarelyUsedItems);
    }
    // The locked group includes the shortcut-keys box, so its dependency on bar tips is applied in
    // the other branch alone.
    if (flags & 0x80)
    {
        for (UINT id :
             {IDC_LARGE_MENU_ICONS, IDC_LARGE_BAR_ICONS, IDC_MENU_TIPS, IDC_BAR_TIPS, IDC_TIP_KEYS, IDC_ANIMATION})
            Disable(this, id);
    }
    else
        Enable(this, IDC_TIP_KEYS, CExtToolControlBar::g_bShowScreenTips);
}

void CExtCustomizePageParms::OnCheckBox(UINT id)
{
    const OptionBox* box = FindBox(id);
    if (!m_bInitialized || box == NULL)
        return;
    *box->option = (IsDlgButtonChecked(id) == BST_CHECKED) != box->inverse;
    // These are the two boxes whose state UpdateOptionControls reads to enable others.
    if (id == IDC_FULL_MENUS || id == IDC_BAR_TIPS)
        UpdateOptionControls();
    CExtCustomizeSite* site = CExtCustomizeSite::FindCustomizeSite(m_hWnd);
    if (site == NULL || (id != IDC_LARGE_MENU_ICONS && id != IDC_LARGE_BAR_ICONS))
        return;
    site->SetCustomizePopupState(-2);
    // A new button size changes the room the bars need, so the frame is laid out again; menu icons
    // do not affect it.
    if (id == IDC_LARGE_BAR_ICONS)
        site->RecalcFrame();
}

void CExtCustomizePageParms::OnMenuAnimationChanged()
{
    // No selection yields -1, which leaves the current type in place.
    const int index = m_comboAnimation.GetCurSel();
    if (index >= 0)
        CExtPopupMenuWnd::g_nMenuAnimationType = index;
}

void CExtCustomizePageParms::OnResetUsageData()
{
    if (!m_bInitialized)
        return;
    // Taken before the question is shown, so the reset acts on the profile this window had when
    // the button was pressed.
    const CString profile = g_CmdManagerHolder->GetProfileNameForWnd(m_hWnd);
    if (ExtCustomizeMessageBox(this, kStrResetUsage,
                               _T("This will delete the record of the commands you've used in this application and ")
                               _T("restore the default set of visible commands to the menus and toolbars. It will ")
                               _T("not undo any explicit customizations. Are you sure you want to do this?"),
                               MB_YESNO) == IDYES)
        g_CmdManagerHolder->ResetUsageCounters(profile);
}

LRESULT CExtCustomizePageParms::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A registered message id is 0 if registration failed, and 0 is also WM_NULL, which must not
    // trigger a refill.
    if (message == CExtCustomizeSite::g_nMsgSyncContent && message != 0)
        return OnSyncContent(wParam, lParam);
    if (message == WM_COMMAND)
    {
        const UINT id = LOWORD(wParam), code = HIWORD(wParam);
        // This code arrives when a choice is accepted, so merely browsing the open list changes
        // nothing.
        if (id == IDC_ANIMATION && code == CBN_SELENDOK)
            return OnMenuAnimationChanged(), 0;
        if (id == IDC_RESET_USAGE && code == BN_CLICKED)
            return OnResetUsageData(), 0;
        if (code == BN_CLICKED && FindBox(id) != NULL)
            return OnCheckBox(id), 0;
    }
    return CExtResPP::WindowProc(message, wParam, lParam);
}
