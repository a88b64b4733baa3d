// The text field button: its value, geometry, layout, painting and the
// mouse, hover and keyboard entry points.
#include <algorithm>

#include "ExtBarTextFieldButton.h"
#include "ExtLocalStatic.h"

#include "ExtCmdManager.h"
#include "ExtControlBar.h"
#include "ExtCustomizeCmdTreeNode.h"
#include "ExtCustomizeSite.h"
#include "ExtMenuControlBar.h"
#include "ExtToolControlBar.h"
#include "PaintManager.h"
#include "PaintRecords.h"
#include "PopupMenuWnd.h"

// Implements a tool-bar button that shows a text field or combo field and opens an in-place editor
// or a drop-down list on demand. The text is held in m_sText and shared with the customize site
// and the command node: GetFieldText and SetFieldText are the way in and out, and both consult the
// site when there is one. IsShownAsField decides between field behaviour and that of a plain
// button in layout, painting and clicks. The static g_pEditingButton and
// CInPlaceEditWnd::g_pLastEditor hold raw pointers tied to the field being edited, so the
// destructor has to clear them.
IMPLEMENT_DYNCREATE(CExtBarTextFieldButton, CExtBarButton)

CExtBarTextFieldButton* CExtBarTextFieldButton::g_pEditingButton = NULL;

namespace
{
const UINT kIdleMessage = 0xE001; // AFX_IDS_IDLEMESSAGE

void DefaultWaitIdle()
{
    ::WaitMessage();
}

const CString& LayoutSample()
{
    // CalculateLayout takes just the height of this text, so its length does not influence the
    // field's width.
    static CExtLocalStatic<CString> s_sample("text-field layout sample");
    return s_sample.Get(_T("AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz0123456789;[]{}\\/=+-_*&^%$#@!~"));
}

void ShowStatus(CExtBarButton& button, UINT id)
{
    if (CWnd* target = button.GetCmdTargetWnd())
        CExtControlBar::ShowCommandStatusText(target, id);
}
} // namespace

void (*CExtBarTextFieldButton::g_pfnWaitIdle)() = DefaultWaitIdle;

CExtBarTextFieldButton::CExtBarTextFieldButton(bool bComboField, int nTextFieldWidth, CExtToolControlBar* bar,
                                               UINT cmdId, UINT style)
    : CExtBarButton(bar, cmdId, style), m_nTextFieldWidth(nTextFieldWidth), m_lParamCookie(0),
      m_dwListBoxStyle(kDefaultListStyle), m_nDropDownWidth(-2), m_nDropDownHeightMax(250), m_bComboField(bComboField),
      m_bComboPopupDropped(false)
{
}

CExtBarTextFieldButton::~CExtBarTextFieldButton()
{
    // Both statics outlive the button. An editor window that is still alive keeps running with a
    // NULL button instead of a dangling pointer.
    if (g_pEditingButton == this)
        g_pEditingButton = NULL;
    ForgetDropDown();
    if (CInPlaceEditWnd* editor = CInPlaceEditWnd::g_pLastEditor)
        if (editor->m_pButton == this)
            editor->m_pButton = NULL;
}

CExtCustomizeSite* CExtBarTextFieldButton::FieldSite() const
{
    // A bar without a window counts as having no site. Field text is then stored in the button
    // alone and accepted without verification.
    return m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL ? m_pBar->GetBarCustomizeSite() : NULL;
}

CExtPaintManager* CExtBarTextFieldButton::FieldPaintManager() const
{
    return m_pBar != NULL ? m_pBar->GetPaintManager() : g_PaintManagerHolder.GetPaintManager();
}

bool CExtBarTextFieldButton::IsShownAsField() const
{
    return !IsVertDocked() || IsCtrlVisibleVertically();
}

bool CExtBarTextFieldButton::IsInBar() const
{
    return m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL && m_pBar->FindButtonIndex(this) >= 0;
}

bool CExtBarTextFieldButton::IsEditing() const
{
    CWnd* ctrl = CtrlGet();
    return ctrl != NULL && ctrl->GetSafeHwnd() != NULL && CInPlaceEditWnd::g_pLastEditor == ctrl;
}

// ---- the value and the geometry ------------------------------------------------------------

int CExtBarTextFieldButton::GetFieldWidth() const
{
    // The node's width wins over the member, which is why SetFieldWidth writes both.
    CExtCustomizeCmdTreeNode* node = GetCmdNode();
    return node != NULL ? node->GetTextFieldWidth() : m_nTextFieldWidth;
}

int CExtBarTextFieldButton::SetFieldWidth(int width)
{
    const int previous = GetFieldWidth();
    // An open editor is cancelled before the width it was placed for changes.
    OnInplaceControlCancel();
    m_nTextFieldWidth = width;
    if (CExtCustomizeCmdTreeNode* node = GetCmdNode())
        node->SetTextFieldWidth(width);
    return previous;
}

LPCTSTR CExtBarTextFieldButton::GetFieldText() const
{
    CExtBarTextFieldButton* self = const_cast<CExtBarTextFieldButton*>(this);
    CExtCustomizeCmdTreeNode* node = GetCmdNode();
    // Reading has side effects: the site is handed m_sText first, and the result is then written
    // to the node. The returned pointer refers to the buffer of m_sText, so a caller that keeps
    // the text across a change needs its own copy.
    if (CExtCustomizeSite* site = FieldSite())
        site->OnTextFieldInplaceTextGet(self, node, self->m_sText);
    if (node != NULL)
        node->SetExtendedText(m_sText);
    return m_sText;
}

bool CExtBarTextFieldButton::SetFieldText(LPCTSTR text, bool bVerify)
{
    // NULL counts as empty text. The copy also keeps the new text intact if the argument points
    // into m_sText.
    const CString newText = text != NULL ? text : _T("");
    if (bVerify && !OnInplaceControlVerify(NULL, m_sText, newText))
        return false;
    CExtCustomizeSite* site = FieldSite();
    CExtCustomizeCmdTreeNode* node = GetCmdNode();
    if (site == NULL)
    {
        m_sText = newText;
        return true;
    }
    if (node != NULL)
        node->SetExtendedText(m_sText);
    // With a site, storing the text is left to this call, which gets both m_sText and the new
    // text; nothing is assigned here.
    site->OnTextFieldInplaceTextSet(this, node, m_sText, newText);
    return true;
}

CRect CExtBarTextFieldButton::GetFieldTextRect(const CRect& rcButton) const
{
    // The margins come as a CRect whose four members are separate distances, not corners. A combo
    // loses the drop-down width as well: a button from 0 to 120 with margins of 3 and a drop-down
    // of 12 has its text from 3 to 105.
    const CRect m = GetFieldMargins();
    CRect rc(rcButton.left + m.left, rcButton.top + m.top, rcButton.right - m.right, rcButton.bottom - m.bottom);
    if (IsComboField())
        rc.right -= FieldPaintManager()->GetDropDownButtonWidth(const_cast<CExtBarTextFieldButton*>(this));
    return rc;
}

CRect CExtBarTextFieldButton::GetDropDownButtonRect(const CRect& rcButton) const
{
    if (!IsComboField())
        return CRect(0, 0, 0, 0);
    const int width = FieldPaintManager()->GetDropDownButtonWidth(const_cast<CExtBarTextFieldButton*>(this));
    return CRect(rcButton.right - width, rcButton.top, rcButton.right, rcButton.bottom);
}

CRect CExtBarTextFieldButton::RectDropDown() const
{
    if (!IsComboField())
        return CRect(0, 0, 0, 0);
    // This starts where the text ends, so it includes the right margin that GetDropDownButtonRect
    // leaves out: 105 to 120 against 108 to 120 with the numbers above.
    return CRect(GetFieldTextRect(m_rc).right, m_rc.top, m_rc.right, m_rc.bottom);
}

bool CExtBarTextFieldButton::OnInplaceControlVerify(CInPlaceEditWnd*, LPCTSTR oldText, LPCTSTR newText)
{
    CExtCustomizeSite* site = FieldSite();
    return site == NULL || site->OnTextFieldVerify(this, GetCmdNode(), oldText, newText);
}

void CExtBarTextFieldButton::OnInplaceControlSetText(CInPlaceEditWnd*, LPCTSTR text)
{
    // Verification is a separate call, OnInplaceControlVerify, so it is switched off here.
    SetFieldText(text, false);
}

bool CExtBarTextFieldButton::OnInplaceControlWndProcHook(LRESULT& result, UINT message, WPARAM wParam, LPARAM lParam,
                                                         CInPlaceEditWnd* editor)
{
    CExtCustomizeSite* site = FieldSite();
    return site != NULL && site->OnTextFieldWndProcHook(result, message, wParam, lParam, editor, this, GetCmdNode());
}

// ---- layout and painting -----------------------------------------------------------------------

CSize CExtBarTextFieldButton::CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz)
{
    if (!IsShownAsField())
        return CExtBarButton::CalculateLayout(dc, sizePreCalc, bHorz);
    CFont* old = dc.SelectObject(&FieldPaintManager()->m_fontNormal);
    CRect text(0, 0, 0, 0);
    dc.DrawText(LayoutSample(), &text, DT_CALCRECT | DT_SINGLELINE);
    dc.SelectObject(old);
    const CRect m = GetFieldMargins();
    // The height is at least 22: text 13 high with margins of 3 needs 19 and gets 22, while text
    // 20 high gets 26. The drop-down button adds no width, since GetFieldTextRect cuts it from the
    // text area.
    m_size = CSize(GetFieldWidth() + m.left + m.right, (std::max)(text.Height() + (int)m.top + (int)m.bottom, 22));
    return m_size;
}

void CExtBarTextFieldButton::PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren,
                                         bool bChildrenNearestOnly)
{
    if (!IsVisible() || !IsShownAsField())
    {
        CExtBarButton::PaintButton(dc, bPaintParentChain, bPaintChildren, bChildrenNearestOnly);
        return;
    }
    if (!IsPaintAble(dc) || m_rc.IsRectEmpty())
        return;
    if (bPaintParentChain)
        PaintParentChain(dc);
    const bool customizing = m_pBar != NULL && m_pBar->IsCustomizeMode();
    const bool editing = IsEditing();
    bool enabled = !IsDisabled() || customizing;
    // A combo field that is being edited is hot but not active; it becomes active when its list is
    // dropped.
    bool active = !customizing && (IsComboPopupDropped() || (editing && !IsComboField()));
    bool hot = !customizing && (IsHover() || editing || IsComboPopupDropped());
    if (!enabled || (CExtPopupMenuWnd::IsMenuTracking() && !IsComboPopupDropped()))
        hot = active = false;
    // This follows the reset above on purpose: the button being tracked in a menu-bar-like bar
    // stays hot while a menu is open.
    if (m_pBar != NULL && m_pBar->IsMenuBarLike() && m_pBar->GetMenuTrackingButton() == m_pBar->FindButtonIndex(this))
        hot = true;
    // While the list is dropped the in-place buffer is shown, and the site is not asked for the
    // text.
    const CString text = IsComboPopupDropped() ? m_sTextInplaceBuffer : CString(GetFieldText());
    CExtPaintManager::TextFieldButtonPaintRec rec(this, text, m_rc, GetFieldTextRect(m_rc), IsComboField(), hot, active,
                                                  enabled);
    rec.textFlags = DT_SINGLELINE | DT_NOPREFIX;
    FieldPaintManager()->PaintToolbarTextField(dc, rec);
    if (bPaintChildren)
        PaintChildren(dc, bChildrenNearestOnly);
}

// ---- mouse, hover and keyboard -------------------------------------------------------------------

void CExtBarTextFieldButton::OnClick(CPoint point, bool bDown)
{
    if (m_pBar == NULL || m_pBar->IsCustomizeMode())
        return;
    if (!IsShownAsField())
    {
        CExtBarButton::OnClick(point, bDown);
        return;
    }
    // The press just ends other tracking and updates the status text; editor and list open on
    // release.
    if (bDown)
    {
        CExtToolControlBar::CancelAllTracking();
        ShowStatus(*this, GetCmdID(true));
        return;
    }
    ShowStatus(*this, kIdleMessage);
    if (!m_bTextFieldIsNotEditable && GetFieldTextRect(m_rc).PtInRect(point))
    {
        OnInplaceControlRun();
        return;
    }
    // A combo that cannot be edited opens its list from anywhere on the button, an editable one
    // from its drop-down button alone.
    if (IsComboField() && (m_bTextFieldIsNotEditable || GetDropDownButtonRect(m_rc).PtInRect(point)))
        OnTrackPopup(point, false, false);
}

bool CExtBarTextFieldButton::OnRClick(CPoint point, bool bDown)
{
    if (bDown || m_pBar == NULL || m_pBar->IsCustomizeMode() || IsDisabled() || !GetFieldTextRect(m_rc).PtInRect(point))
        return false;
    return OnFieldContextMenu(point);
}

void CExtBarTextFieldButton::OnHover(CPoint point, bool bHover, bool& bSuspendTips)
{
    bSuspendTips = false;
    (void)point;
    if (m_pBar == NULL || m_pBar->IsCustomizeMode() || !NotifyItemCovering(bHover, bSuspendTips))
        return;
    if (!bHover)
    {
        ShowStatus(*this, kIdleMessage);
        // The capture is released just when the bar holds it, so a capture taken by another window
        // survives.
        if (CWnd::GetCapture() == m_pBar)
            ::ReleaseCapture();
        return;
    }
    if (!CExtToolControlBar::g_bMenuTracking)
    {
        CExtCmdItem* cmd = GetCmdItem();
        ShowStatus(*this, cmd != NULL && !cmd->m_sTipStatus.IsEmpty() ? GetCmdID(true) : kIdleMessage);
    }
    CWnd* ctrl = CtrlGet();
    // Capture is skipped while the hosted window is visible, because it would take the mouse away
    // from it. The cast selects the SetCapture of CExtMouseCaptureSink, which takes a window
    // handle.
    if (ctrl == NULL || ctrl->GetSafeHwnd() == NULL || !ctrl->IsWindowVisible())
        static_cast<CExtMouseCaptureSink*>(m_pBar)->SetCapture(m_pBar->GetSafeHwnd());
}

bool CExtBarTextFieldButton::OnCustomizeSetCursor(CPoint point)
{
    if (m_pBar == NULL)
        return false;
    if (m_pBar->IsCustomizeMode())
        return CExtBarButton::OnCustomizeSetCursor(point);
    // The I-beam appears just where a click would start editing; false tells the caller that no
    // cursor was set.
    if (IsDisabled() || m_bTextFieldIsNotEditable || !IsShownAsField() || !GetFieldTextRect(m_rc).PtInRect(point))
        return false;
    ::SetCursor(::LoadCursor(NULL, IDC_IBEAM));
    return true;
}

int CExtBarTextFieldButton::OnCustomizeResizeHitTest(CPoint point)
{
    CExtCustomizeSite* site = FieldSite();
    CExtCustomizeCmdTreeNode* node = GetCmdNode();
    if (!m_rc.PtInRect(point) || site == NULL || node == NULL ||
        (node->GetFlags() & CExtCustomizeCmdTreeNode::flagResizable) == 0)
        return 0;
    SIZE mark = {};
    FieldPaintManager()->GetDropMarkerSize(mark);
    // The grip is half the marker's width but at least 2 pixels. A marker 10 wide on a button from
    // 100 to 200 gives -1 for x from 100 to 104, 1 from 195 to 199 and 0 between.
    const int border = (std::max)(2, (int)mark.cx / 2);
    const int side = point.x < m_rc.left + border ? -1 : point.x >= m_rc.right - border ? 1 : 0;
    // The limits are fetched on a hit alone, so m_nResizeMin and m_nResizeMax are refreshed just
    // for a nonzero result.
    if (side != 0)
        site->GetTextFieldWidthLimits(this, node, m_nResizeMin, m_nResizeMax);
    return side;
}

void CExtBarTextFieldButton::KeyTipInvokeAction(bool& bContinue)
{
    bContinue = false;
    CExtToolControlBar* bar = m_pBar;
    if (bar == NULL || bar->GetSafeHwnd() == NULL)
        return;
    // Keyboard access ends and the bar repaints before the editor opens on top of it.
    bar->OnKeyboardAccessEnd();
    bar->UpdateWindow();
    OnInplaceControlRun();
}

// ---- the rectangle and the hosted window ---------------------------------------------------------

void CExtBarTextFieldButton::SetRect(const RECT& rc)
{
    CExtBarButton::SetRect(rc);
    CWnd* ctrl = CtrlGet();
    // The base class has already stored the new rectangle, so an open editor can follow the button
    // to its new place.
    if (IsEditing() && IsShownAsField())
    {
        const CRect field = GetFieldTextRect(m_rc);
        ctrl->SetWindowPos(NULL, field.left, field.top, field.Width(), field.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
}

void CExtBarTextFieldButton::UpdateCtrlWindow()
{
    CWnd* ctrl = CtrlGet();
    if (!CanUpdateCtrlWindow() || ctrl == NULL || ctrl->GetSafeHwnd() == NULL)
        return;
    const bool hide = !IsVisible() || IsHidden() || !IsShownAsField();
    ctrl->SetWindowPos(NULL, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER |
                           (hide ? SWP_HIDEWINDOW : SWP_SHOWWINDOW));
    ctrl->EnableWindow(!IsDisabled());
    // Just a control that reports itself as a button gets a check state: 1 when pressed, otherwise
    // 2 when indeterminate.
    if ((ctrl->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON) != 0)
        ctrl->SendMessage(BM_SETCHECK, IsPressed() ? 1 : IsIndeterminate() ? 2 : 0);
}

bool CExtBarTextFieldButton::IsAbleToTrackMenu(bool bCustomizeMode) const
{
    if (bCustomizeMode || m_pBar == NULL)
        return false;
    return m_pBar->IsDockedHorizontally() || CExtBarButton::IsAbleToTrackMenu(false);
}

bool CExtBarTextFieldButton::PutToPopupMenu(CExtPopupMenuWnd* popup)
{
    OnInplaceControlCancel();
    CWnd* target = GetCmdTargetWnd();
    const HWND receiver = target != NULL ? target->GetSafeHwnd() : NULL;
    // Both inserts below append with -1, so the count taken now is the new item's index: 3
    // existing items give 3.
    const int pos = popup->GetItemCount();
    if (IsComboField())
    {
        CExtPopupMenuWnd* child = OnCreateDropDownMenu(true);
        if (child == NULL)
            return false;
        CExtCmdItem* cmd = GetCmdItem();
        CString text = cmd != NULL ? cmd->m_sMenuText : CString();
        if (text.IsEmpty() && cmd != NULL)
            text = cmd->m_sToolbarText;
        if (!popup->InsertPopup(child, -1, text, CExtCmdIcon()))
        {
            // The popup did not take the child menu, so it has to be deleted here.
            delete child;
            return false;
        }
    }
    else if (!popup->InsertItem(GetCmdID(true), -1, (LPCTSTR)NULL, (const CExtCmdIcon*)NULL, receiver))
        return false;
    BindChevronItem(popup->GetItem(pos), popup);
    return true;
}
