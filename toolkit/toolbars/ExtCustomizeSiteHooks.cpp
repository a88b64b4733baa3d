// CExtCustomizeSite: the default answers of the extension hooks through
// which field, list, date, colour and undo/redo buttons ask the site, and of
// the services that later pieces fill in: saving the customization state.
#include "ExtCustomizeSite.h"

#include "ExtCustomizeCmdTreeNode.h"
#include "PopupMenuSite.h"
#include "PopupMenuWnd.h"

// Gives default answers that commit the site to nothing: hooks that return false leave their
// reference arguments unwritten, so a caller must not read a result from those after a false. One
// path does real work: when a list choice is confirmed for a field item of a menu,
// OnPopupListBoxSelEndOK passes the text through OnTextFieldInplaceTextSet, which stores it and
// asks the top menu to close, and then writes it to the node. Activation queries lead on to
// OnCmdNodeActivate when their flag is set. No member of the site is read or written directly.
typedef CExtCustomizeSite Site;

bool Site::OnTextFieldVerify(CExtBarButton*, CExtCustomizeCmdTreeNode*, LPCTSTR, LPCTSTR)
{
    return true;
}

void Site::OnTextFieldInplaceTextGet(CExtBarButton*, CExtCustomizeCmdTreeNode*, CString&) {}

// Writes only the string it is handed; keeping the result is the caller's part.
void Site::OnTextFieldInplaceTextSet(CExtBarButton*, CExtCustomizeCmdTreeNode*, CString& stored, const CString& newText)
{
    stored = newText;
    // The value is chosen: the menu the field was edited in closes.
    CExtPopupMenuWnd* top = CExtPopupMenuSite::GetValidTopMenu();
    // The close is posted, not sent, so the caller can finish storing the text before the menu
    // handles WM_CANCELMODE.
    if (top != NULL && top->GetSafeHwnd() != NULL)
        top->PostMessage(WM_CANCELMODE);
}

bool Site::OnTextFieldWndProcHook(LRESULT&, UINT, WPARAM, LPARAM, CWnd*, CExtBarButton*, CExtCustomizeCmdTreeNode*)
{
    return false;
}

CExtPopupMenuWnd* Site::OnTextFieldCreateDropDown(CExtBarButton*, CExtCustomizeCmdTreeNode*, CWnd*, bool)
{
    return NULL;
}

void Site::GetTextFieldWidthLimits(CExtBarButton*, CExtCustomizeCmdTreeNode*, int& minWidth, int& maxWidth)
{
    // With a scroll thumb 17 pixels wide the smallest field is 34 pixels; the upper limit is
    // 32767.
    minWidth = 2 * ::GetSystemMetrics(SM_CXHTHUMB);
    maxWidth = 0x7FFF;
}

bool Site::OnPopupListBoxInitContent(CExtBarButton*, CExtCustomizeCmdTreeNode*, CListBox*)
{
    return false;
}

bool Site::OnPopupListBoxGetStyle(CExtBarButton*, CExtCustomizeCmdTreeNode*, DWORD&)
{
    return false;
}

CSize& Site::OnPopupListBoxCalcSize(CSize& size, CExtBarButton*, CExtCustomizeCmdTreeNode*)
{
    size.cx = size.cy = 0;
    return size;
}

CSize& Site::OnPopupListBoxGetTextMargins(CSize& size, CExtBarButton*, CExtCustomizeCmdTreeNode*)
{
    size.cx = 2;
    size.cy = 1;
    return size;
}

bool Site::OnPopupListBoxItemDraw(CExtBarButton*, CExtCustomizeCmdTreeNode*, CListBox*, LPDRAWITEMSTRUCT)
{
    return false;
}

bool Site::OnPopupListBoxItemMeasure(CExtBarButton*, CExtCustomizeCmdTreeNode*, CListBox*, LPMEASUREITEMSTRUCT)
{
    return false;
}

bool Site::OnPopupListBoxSelChange(CExtBarButton*, CExtCustomizeCmdTreeNode*, CListBox*)
{
    return false;
}

// Returns false on every path, also after a choice has been stored, so the answer does not tell
// whether anything changed.
bool Site::OnPopupListBoxSelEndOK(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, CListBox* listBox)
{
    // A button stores its own choice; a field item of a menu has only its node.
    if (button != NULL || node == NULL || listBox == NULL || listBox->GetSafeHwnd() == NULL ||
        (listBox->GetStyle() & LBS_HASSTRINGS) == 0 || listBox->GetCount() <= 0)
        return false;
    // LBS_HASSTRINGS was required above because a list without it holds item data instead of text.
    // GetCurSel gives a negative value when nothing is selected.
    const int sel = listBox->GetCurSel();
    if (sel < 0)
        return false;
    CString chosen;
    listBox->GetText(sel, chosen);
    // Starts from the old text, which the setter replaces through the reference; the node keeps
    // its old value until SetExtendedText.
    CString stored = node->GetExtendedText();
    OnTextFieldInplaceTextSet(NULL, node, stored, chosen);
    node->SetExtendedText(stored);
    return false;
}

bool Site::OnPopupListBoxSelEndCancel(CExtBarButton*, CExtCustomizeCmdTreeNode*, CListBox*)
{
    return false;
}

bool Site::OnPopupListBoxClose(CExtBarButton*, CExtCustomizeCmdTreeNode*, CListBox*)
{
    return false;
}

bool Site::OnPopupDatePickerGetParams(CExtBarButton*, CExtCustomizeCmdTreeNode*, CSize&, DWORD&)
{
    return false;
}

bool Site::OnPopupDatePickerInitContent(CExtBarButton*, CExtCustomizeCmdTreeNode*, CExtDatePickerWnd*)
{
    return false;
}

bool Site::OnPopupDatePickerSelChange(CExtBarButton*, CExtCustomizeCmdTreeNode*, LPVOID)
{
    return false;
}

bool Site::OnUndoRedoFooterText(CExtBarButton*, CExtCustomizeCmdTreeNode*, CExtPopupUndoRedoMenuWnd*, CString&)
{
    return false;
}

bool Site::OnColorItemValue(CExtBarColorButton*, CExtCustomizeCmdTreeNode*, bool, COLORREF, LPARAM)
{
    return false;
}

bool Site::OnColorItemCustom(CExtCustomizeCmdTreeNode*)
{
    return false;
}

bool Site::OnColorItemGetBtnText(CExtBarColorButton*, CExtCustomizeCmdTreeNode*, bool, CString&)
{
    return false;
}

bool Site::OnColorItemGetValues(CExtCustomizeCmdTreeNode*, COLORREF&, COLORREF&)
{
    return false;
}

bool Site::QueryCmdState(UINT, bool&)
{
    return false;
}

bool Site::MakeColorButtonIcon(CExtBarColorButton*, CExtCustomizeCmdTreeNode*, COLORREF, CExtCmdIcon&)
{
    return false;
}

void Site::OnCmdNodeInserted(CExtCustomizeCmdTreeNode*) {}

bool Site::OnCmdNodeQueryActivation(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, LPVOID item, bool flag)
{
    // With the flag clear the answer is true; with it set the answer is that of OnCmdNodeActivate,
    // which is false by default.
    return flag ? OnCmdNodeActivate(button, node, item, flag) : true;
}

bool Site::OnCmdNodeActivate(CExtBarButton*, CExtCustomizeCmdTreeNode*, LPVOID, bool)
{
    return false;
}
