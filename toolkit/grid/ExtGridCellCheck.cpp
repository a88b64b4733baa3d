/*
 * Implements a true/false cell with two labels, a check box cell with two or three states, and a
 * radio button cell. The state lives in the cell's style bits, not in a separate field, and
 * SetBoolValue and SetCheck change it and clear the empty flag, so "false" and "no value" stay
 * distinct. The true/false cell is changed by keys, double click, wheel or its list. The check box
 * lets the base class handle clicks and keys, and replaces the state the base asks for in
 * ApplyCheckState.
 */
#include "ExtGridCellCheck.h"

#include <algorithm>

#include "ExtGridInplaceEdit.h"
#include "ExtGridWnd.h"
#include "menus/PopupInplaceListBox.h"

IMPLEMENT_SERIAL(CExtGridCellBool, CExtGridCellEx, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellCheckBox, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellRadioButton, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellBool)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellCheckBox)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellRadioButton)

CString CExtGridCellBool::DefaultTextTrue(_T("True"));
// Both default texts are copied into a true/false cell when it is constructed, but a check box in
// bool-text mode reads them at each call. Changing them therefore reaches such check boxes at once
// and leaves the labels of existing true/false cells alone.
CString CExtGridCellBool::DefaultTextFalse(_T("False"));

namespace
{
// Compares without regard to case and treats NULL as the empty string, so callers may pass an
// unchecked pointer.
bool SameNoCase(LPCTSTR a, LPCTSTR b)
{
    return _tcsicmp(a ? a : _T(""), b ? b : _T("")) == 0;
}

// Clearing releases the variant's earlier content, so it must have been initialised by the caller.
void SetUi4(VARIANT& var, ULONG n)
{
    VariantClear(&var);
    var.vt = VT_UI4;
    var.ulVal = n;
}

} // namespace

// ---------------------------------------------------------------------------
CExtGridCellBool::CExtGridCellBool(CExtGridDataProvider* pDataProvider)
    : CExtGridCellEx(pDataProvider), m_strTrue(DefaultTextTrue), m_strFalse(DefaultTextFalse)
{
    ModifyStyle(__EGCS_BUTTON_DROPDOWN, 0);
}

bool CExtGridCellBool::IsValueUndefined() const
{
    return (GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) != 0 || IsEmpty();
}

bool CExtGridCellBool::GetBoolValue() const
{
    return (GetStyle() & __EGCS_CHECKED) != 0;
}

// Returns the earlier value, which lets FilterInplaceKey see whether anything changed. Setting
// false is still giving a value, so the empty flag is cleared in both cases.
bool CExtGridCellBool::SetBoolValue(bool bValue)
{
    bool bOld = GetBoolValue();
    ModifyStyle(bValue ? __EGCS_CHECKED : 0, bValue ? 0 : __EGCS_CHECKED);
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
    return bOld;
}

CString CExtGridCellBool::GetLabelText(bool bTrue) const
{
    return bTrue ? m_strTrue : m_strFalse;
}

void CExtGridCellBool::SetLabelText(bool bTrue, LPCTSTR sText)
{
    (bTrue ? m_strTrue : m_strFalse) = sText ? sText : _T("");
}

// Adds just the two labels to the base data, true label first. Both branches must keep this order,
// or the labels would change places on loading.
void CExtGridCellBool::Serialize(CArchive& ar)
{
    CExtGridCellEx::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strTrue << m_strFalse;
    else
        ar >> m_strTrue >> m_strFalse;
}

void CExtGridCellBool::SetEmpty(bool bEmpty)
{
    // Clears the checked bit so that GetBoolValue, which does not test the empty flag, reports
    // false for an emptied cell.
    if (bEmpty)
        ModifyStyle(0, __EGCS_CHECKED);
    CExtGridCellEx::SetEmpty(bEmpty);
}

void CExtGridCellBool::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellEx::CopyFrom(other);
    const CExtGridCellBool* pBool = DYNAMIC_DOWNCAST(CExtGridCellBool, const_cast<CExtGridCell*>(&other));
    // Copying a cell onto itself leaves its labels as they are.
    if (pBool == this)
        return;
    // A source of another class has no labels to give, so the literal words replace whatever
    // labels this cell had.
    m_strTrue = pBool ? pBool->m_strTrue : CString(_T("True"));
    m_strFalse = pBool ? pBool->m_strFalse : CString(_T("False"));
}

// False sorts before true. The labels are not compared here, so two cells with different wording
// can have equal values.
int CExtGridCellBool::Compare(const CExtGridCell& other, DWORD dwStyleMask, DWORD dwStyleExMask) const
{
    const CExtGridCellBool* pBool = DYNAMIC_DOWNCAST(CExtGridCellBool, const_cast<CExtGridCell*>(&other));
    if (pBool == NULL)
        return CExtGridCellEx::Compare(other, dwStyleMask, dwStyleExMask);
    bool a = GetBoolValue(), b = pBool->GetBoolValue();
    if (a != b)
        return a ? 1 : -1;
    // The checked bits are known to match at this point, so that bit is taken out of the mask and
    // the base compares the remaining styles.
    return CExtGridCellEx::Compare(other, dwStyleMask & ~__EGCS_CHECKED, dwStyleExMask);
}

void CExtGridCellBool::GetText(CString& strText, bool) const
{
    if (IsValueUndefined())
        strText.Empty();
    else
        strText = GetBoolValue() ? m_strTrue : m_strFalse;
}

// ParseText filters first, so unknown text leaves the value alone. With labels Yes and No, "YES"
// sets true, "no" sets false and "maybe" is ignored. If both labels read the same, the result is
// true.
void CExtGridCellBool::SetText(LPCTSTR str, bool)
{
    if (str == NULL || FAILED(ParseText(str)))
        return;
    SetBoolValue(SameNoCase(str, m_strTrue));
}

// Automation's true is VARIANT_TRUE, which is -1 and not 1. An emptied cell reports false here, so
// the variant does not show that it has no value.
void CExtGridCellBool::GetVariant(VARIANT& varCopy) const
{
    VariantClear(&varCopy);
    varCopy.vt = VT_BOOL;
    varCopy.boolVal = GetBoolValue() ? VARIANT_TRUE : VARIANT_FALSE;
}

bool CExtGridCellBool::CanStepUp() const
{
    return !IsValueUndefined();
}

bool CExtGridCellBool::CanStepDown() const
{
    return !IsValueUndefined();
}

// With two values, a step in either direction is a toggle, so StepDown calls this too. It does not
// test for an undefined value itself; callers ask CanStepUp or CanStepDown for that.
bool CExtGridCellBool::StepUp()
{
    SetBoolValue(!GetBoolValue());
    return true;
}

bool CExtGridCellBool::StepDown()
{
    return StepUp();
}

// NULL is an invalid argument, while unknown text is a plain failure. The empty string passes only
// if one of the labels is empty.
HRESULT CExtGridCellBool::ParseText(LPCTSTR sText) const
{
    if (sText == NULL)
        return E_INVALIDARG;
    return SameNoCase(sText, m_strTrue) || SameNoCase(sText, m_strFalse) ? S_OK : E_FAIL;
}

HWND CExtGridCellBool::CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                                            LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra,
                                            const RECT& rcCell, const RECT& rcInplaceControl, LONG nLastEditedColNo,
                                            LONG nLastEditedRowNo)
{
    // A bare check box with nothing to show has nothing to edit.
    if ((GetStyle() & (__EGCS_BUTTON_DROPDOWN | __EGCS_CHK_CHECK)) == __EGCS_CHK_CHECK && m_strTrue.IsEmpty() &&
        m_strFalse.IsEmpty())
        return NULL;
    return CExtGridCellEx::CreateInplaceControl(wndGrid, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType,
                                                nRowType, rcCellExtra, rcCell, rcInplaceControl, nLastEditedColNo,
                                                nLastEditedRowNo);
}

// In the read-only editor Up and Down set the value, Enter and Escape end
// editing, F4 ends it and opens the list.
bool CExtGridCellBool::FilterInplaceKey(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt,
                                        UINT nFlags, bool bKeyDownEvent)
{
    if ((GetStyle() & __EGCS_NO_INPUT) != 0)
        return false;
    // FromHandlePermanent finds only windows that MFC already tracks and gives NULL for others, so
    // the editor pointer must be tested before use.
    CExtGridInplaceEdit* editor = DYNAMIC_DOWNCAST(CExtGridInplaceEdit, CWnd::FromHandlePermanent(hWndInplaceControl));
    if (bKeyDownEvent && (nChar == VK_RETURN || nChar == VK_ESCAPE) && editor != NULL)
    {
        editor->EndEdit(nChar == VK_RETURN);
        return true;
    }
    if (bKeyDownEvent && nChar == VK_F4 && editor != NULL)
    {
        DropDownFromEditor(hWndInplaceControl, wndGrid, true);
        return true;
    }
    if (bKeyDownEvent && (nChar == VK_UP || nChar == VK_DOWN))
    {
        // Up means true and Down means false, not toggle, so pressing Up twice leaves the value
        // true. The cell itself is changed at once, not when editing ends.
        bool bWanted = nChar == VK_UP;
        // The old value differs from the wanted one only on a real change, and then the editor's
        // text is replaced and selected again.
        if (SetBoolValue(bWanted) != bWanted && hWndInplaceControl != NULL)
        {
            ::SetWindowText(hWndInplaceControl, GetLabelText(bWanted));
            ::SendMessage(hWndInplaceControl, EM_SETSEL, 0, -1);
        }
        return true;
    }
    return CExtGridCellEx::FilterInplaceKey(hWndInplaceControl, wndGrid, nChar, nRepCnt, nFlags, bKeyDownEvent);
}

// A double click or a wheel turn toggles the value; the wheel's direction is ignored. Other
// messages, and cells that refuse input, return false.
bool CExtGridCellBool::FilterInplaceMessage(HWND hWndInplaceControl, CExtGridWnd&, UINT nMessage, WPARAM, LPARAM)
{
    if ((GetStyle() & __EGCS_NO_INPUT) != 0 || (nMessage != WM_LBUTTONDBLCLK && nMessage != WM_MOUSEWHEEL))
        return false;
    const bool value = !GetBoolValue();
    SetBoolValue(value);
    if (hWndInplaceControl != NULL)
        ::SetWindowText(hWndInplaceControl, GetLabelText(value));
    CExtGridInplaceEdit* editor = DYNAMIC_DOWNCAST(CExtGridInplaceEdit, CWnd::FromHandlePermanent(hWndInplaceControl));
    // Only the double click ends editing; after a wheel turn the editor stays open for more. This
    // comes last so that the editor is not used after editing has ended.
    if (nMessage == WM_LBUTTONDBLCLK && editor != NULL)
        editor->EndEdit(true);
    return true;
}

// Measures both labels on a screen device context with the stock GUI font. A stock font must not
// be deleted, so it is only swapped out again afterwards.
CSize CExtGridCellBool::GetDropDownDefaultSize(const CExtGridWnd&, CExtPopupListBoxMenuWnd*) const
{
    CWindowDC dc(NULL);
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
    CRect t(0, 0, 0, 0), f(0, 0, 0, 0);
    dc.DrawText(m_strTrue, &t, DT_CALCRECT | DT_SINGLELINE);
    dc.DrawText(m_strFalse, &f, DT_CALCRECT | DT_SINGLELINE);
    ::SelectObject(dc.GetSafeHdc(), old);
    const CSize margins = GetDropDownItemMargins();
    // The width is the wider label, a margin on each side and 30 pixels more. The height is two
    // rows, each with a margin above and below. Labels 28 and 32 wide and 13 high with margins of
    // 2 by 1 give 66 by 30.
    return CSize(std::max(t.Width(), f.Width()) + 2 * margins.cx + 30, t.Height() + f.Height() + 4 * margins.cy);
}

bool CExtGridCellBool::OnDropDownInitContent(CExtPopupInplaceListBox& list, DropDownTrackInfo& info)
{
    // Each row carries its value as item data, and OnDropDownSelEndOK reads that instead of the
    // row's position.
    list.SetItemData(list.AddString(m_strTrue), 1);
    list.SetItemData(list.AddString(m_strFalse), 0);
    // The index relies on the rows staying in the order in which they were added: true at 0, false
    // at 1.
    list.SetCurSel(GetBoolValue() ? 0 : 1);
    info.m_nSelAtStart = list.GetCurSel();
    return true;
}

bool CExtGridCellBool::OnDropDownSelEndOK(CExtPopupInplaceListBox& list, DropDownTrackInfo& info)
{
    const int sel = info.AcceptSelection(list);
    if (sel < 0)
        return false;
    // The value is stored before CompleteInput receives the cell, so that call works with the new
    // value. A negative selection has already returned without changing anything.
    SetBoolValue(list.GetItemData(sel) != 0);
    info.CompleteInput(*this, list);
    return false;
}

void CExtGridCellBool::NotifyInplace6(CExtGridWnd& wndGrid, CWnd& wndInplace, LONG nVisibleColNo, LONG nVisibleRowNo,
                                      LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, DWORD dwAreaFlags,
                                      bool& bReadOnly, bool& bPassword, COLORREF& clrBack, COLORREF& clrText)
{
    // The value changes by keys and the list, never by typing.
    NotifyInplaceShowOnly(wndGrid, wndInplace, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                          dwAreaFlags, bReadOnly, bPassword, clrBack, clrText);
}

// ---------------------------------------------------------------------------
CExtGridCellCheckBox::CExtGridCellCheckBox(CExtGridDataProvider* pDataProvider)
    : CExtGridCellString(pDataProvider), m_nFlags(0), m_bCycling(false)
{
    // The second argument removes the whole check-kind mask before the new kind is set, so two
    // kinds cannot be combined.
    ModifyStyle(__EGCS_CHK_CHECK, __EGCS_CHK_MASK);
}

INT CExtGridCellCheckBox::GetCheck() const
{
    DWORD style = GetStyle();
    // Must be tested before the checked bit, because SetCheck(2) sets that bit too and the state
    // would otherwise read as 1.
    if ((style & __EGCS_CHK_MASK) == __EGCS_CHK_INDETERMINATE)
        return 2;
    return (style & __EGCS_CHECKED) != 0 ? 1 : 0;
}

// Returns the earlier state. An unknown state, or state 2 in a two-state cell, changes nothing,
// not even the empty flag.
INT CExtGridCellCheckBox::SetCheck(INT nState)
{
    INT nOld = GetCheck();
    switch (nState)
    {
    case 0:
        // State 0 removes the checked bit as well as the old kind; the other two states set that
        // bit, so they remove only the kind.
        ModifyStyle(__EGCS_CHK_CHECK, __EGCS_CHK_MASK | __EGCS_CHECKED);
        break;
    case 1:
        ModifyStyle(__EGCS_CHK_CHECK | __EGCS_CHECKED, __EGCS_CHK_MASK);
        break;
    case 2:
        if (!IsThreeState())
            return nOld;
        ModifyStyle(__EGCS_CHK_INDETERMINATE | __EGCS_CHECKED, __EGCS_CHK_MASK);
        break;
    default:
        return nOld;
    }
    // Setting a state, even the one it has, gives the cell a value.
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
    return nOld;
}

// Changes what is allowed, not the current state: a cell already in state 2 stays there when the
// third state is turned off, and the next click takes it to 0.
void CExtGridCellCheckBox::SetThreeState(bool bSet)
{
    m_nFlags = (BYTE)(bSet ? m_nFlags | FLAG_THREE_STATE : m_nFlags & ~FLAG_THREE_STATE);
}

void CExtGridCellCheckBox::SetBoolText(bool bSet)
{
    m_nFlags = (BYTE)(bSet ? m_nFlags | FLAG_BOOL_TEXT : m_nFlags & ~FLAG_BOOL_TEXT);
}

// Stores the two mode flags in one byte after the base data. The mask is applied on loading too,
// so other bits in the archive are dropped. m_bCycling lasts for a single event and is not stored.
void CExtGridCellCheckBox::Serialize(CArchive& ar)
{
    CExtGridCellString::Serialize(ar);
    if (ar.IsStoring())
        ar << (BYTE)(m_nFlags & (FLAG_THREE_STATE | FLAG_BOOL_TEXT));
    else
    {
        BYTE n = 0;
        ar >> n;
        m_nFlags = (BYTE)(n & (FLAG_THREE_STATE | FLAG_BOOL_TEXT));
    }
}

void CExtGridCellCheckBox::SetEmpty(bool bEmpty)
{
    // SetCheck(0) clears the empty flag, so the base call that applies bEmpty must come after it.
    if (bEmpty)
        SetCheck(0);
    CExtGridCellString::SetEmpty(bEmpty);
}

void CExtGridCellCheckBox::CopyFrom(const CExtGridCell& other)
{
    const CExtGridCellCheckBox* pCheck = DYNAMIC_DOWNCAST(CExtGridCellCheckBox, const_cast<CExtGridCell*>(&other));
    if (pCheck == NULL)
    {
        CExtGridCellString::CopyFrom(other);
        m_nFlags = 0;
        return;
    }
    // The flags are taken first, so the test below uses the source's mode. In bool-text mode the
    // text comes from the state, and the copy bypasses the string class.
    m_nFlags = pCheck->m_nFlags;
    if (IsBoolText())
        CExtGridCellEx::CopyFrom(other);
    else
        CExtGridCellString::CopyFrom(other);
}

// This cell's mode chooses the comparison, not the other cell's. In bool-text mode the string
// class, and with it the stored text, is bypassed.
int CExtGridCellCheckBox::Compare(const CExtGridCell& other, DWORD dwStyleMask, DWORD dwStyleExMask) const
{
    if (IsBoolText())
        return CExtGridCellEx::Compare(other, dwStyleMask, dwStyleExMask);
    return CExtGridCellString::Compare(other, dwStyleMask, dwStyleExMask);
}

void CExtGridCellCheckBox::GetText(CString& strText, bool bAllowUsingProvider) const
{
    if (!IsBoolText())
    {
        CExtGridCellString::GetText(strText, bAllowUsingProvider);
        return;
    }
    strText.Empty();
    if ((GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) != 0 || IsEmpty())
        return;
    INT nState = GetCheck();
    // State 2 has no word of its own and gives empty text, the same as a cell without a value.
    if (nState != 2)
        strText = nState == 1 ? CExtGridCellBool::DefaultTextTrue : CExtGridCellBool::DefaultTextFalse;
}

void CExtGridCellCheckBox::SetText(LPCTSTR str, bool bAllowChangeDataType)
{
    if (!IsBoolText())
    {
        CExtGridCellString::SetText(str, bAllowChangeDataType);
        return;
    }
    // The counterpart of GetText: empty text asks for state 2. In a two-state cell SetCheck
    // refuses it and the cell stays as it was. Text that matches neither default word is also
    // ignored.
    if (str == NULL || *str == 0)
        SetCheck(2);
    else if (SUCCEEDED(ParseText(str)))
        SetCheck(SameNoCase(str, CExtGridCellBool::DefaultTextTrue) ? 1 : 0);
}

// Gives 0, 1 or 2 as a number because a VT_BOOL could not express the third state.
void CExtGridCellCheckBox::GetVariant(VARIANT& varCopy) const
{
    SetUi4(varCopy, (ULONG)GetCheck());
}

// In bool-text mode NULL counts as empty text and is normally refused, although SetText accepts it
// as state 2; SetText therefore tests for it before calling this.
HRESULT CExtGridCellCheckBox::ParseText(LPCTSTR sText) const
{
    if (!IsBoolText())
        return CExtGridCellString::ParseText(sText);
    return SameNoCase(sText, CExtGridCellBool::DefaultTextTrue) || SameNoCase(sText, CExtGridCellBool::DefaultTextFalse)
               ? S_OK
               : E_FAIL;
}

void CExtGridCellCheckBox::NotifyInplace6(CExtGridWnd& wndGrid, CWnd& wndInplace, LONG nVisibleColNo,
                                          LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                          DWORD dwAreaFlags, bool& bReadOnly, bool& bPassword, COLORREF& clrBack,
                                          COLORREF& clrText)
{
    CExtGridCellString::NotifyInplace6(wndGrid, wndInplace, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType,
                                       nRowType, dwAreaFlags, bReadOnly, bPassword, clrBack, clrText);
    // Set after the base call, which receives bReadOnly by reference and could change it.
    if (IsBoolText())
        bReadOnly = true;
}

// The base handlers move the focus, toggle and notify; while they run, the
// toggle they ask for becomes the next state of the three-state cycle.
bool CExtGridCellCheckBox::OnMouseClick(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, UINT nButton,
                                        UINT nEvent, UINT nFlags)
{
    m_bCycling = true;
    bool bDone = false;
    try
    {
        bDone = CExtGridCellString::OnMouseClick(wndGrid, htInfo, nButton, nEvent, nFlags);
    }
    catch (...)
    {
        // The flag must not outlive the event, even when a handler throws. If it stayed set, a
        // later ApplyCheckState call would ignore the state it was given.
        m_bCycling = false;
        throw;
    }
    m_bCycling = false;
    return bDone;
}

bool CExtGridCellCheckBox::OnKeyEvent(CExtGridWnd& wndGrid, bool bKeyDownEvent, UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Only key-up events advance the cycle; during a key-down, ApplyCheckState uses the requested
    // state as it stands.
    m_bCycling = !bKeyDownEvent;
    bool bDone = false;
    try
    {
        bDone = CExtGridCellString::OnKeyEvent(wndGrid, bKeyDownEvent, nChar, nRepCnt, nFlags);
    }
    catch (...)
    {
        m_bCycling = false;
        throw;
    }
    m_bCycling = false;
    return bDone;
}

bool CExtGridCellCheckBox::ApplyCheckState(INT nState, CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                                           INT nRowType, const RECT& rcCell)
{
    if (m_bCycling)
    {
        // Cleared before the base runs, so one event advances the cycle once and a nested call
        // gets exactly the state it asks for.
        m_bCycling = false;
        INT nNow = GetCheck();
        // Three states run 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0. With two states 0
        // becomes 1, and both 1 and a leftover 2 become 0.
        nState = IsThreeState() ? (nNow + 1) % 3 : (nNow == 0 ? 1 : 0);
    }
    return CExtGridCellString::ApplyCheckState(nState, wndGrid, nColNo, nRowNo, nColType, nRowType, rcCell);
}

// ---------------------------------------------------------------------------
CExtGridCellRadioButton::CExtGridCellRadioButton(CExtGridDataProvider* pDataProvider)
    : CExtGridCellString(pDataProvider)
{
    // Replaces whatever check kind the base set up with the radio kind and leaves the checked bit
    // alone.
    ModifyStyle(__EGCS_CHK_RADIO, __EGCS_CHK_MASK);
}

void CExtGridCellRadioButton::GetVariant(VARIANT& varCopy) const
{
    // A nonzero state is reduced to 1, so readers see just 0 or 1.
    SetUi4(varCopy, GetCheck() ? 1 : 0);
}
