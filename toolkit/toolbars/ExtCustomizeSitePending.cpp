// The customization site's operations before the site itself is built: each
// gives the "no site" answer (false, NULL, 0, nothing done). No site object
// can exist yet (the constructor is not defined), so none of these runs;
// they let the bars and menus that call a site compile and link. The
// site's own issue replaces this file with the real bodies.
#include "ExtCustomizeSite.h"

typedef CExtCustomizeSite Site;

bool Site::MenuInfoAdd(CWnd*, LPCTSTR, UINT, bool, bool, CRuntimeClass*, CRuntimeClass*, CRuntimeClass*)
{
    return false;
}

bool Site::MenuInfoAdd(CWnd*, LPCTSTR, bool, CRuntimeClass*, CRuntimeClass*, CRuntimeClass*)
{
    return false;
}

int Site::MenuInfoRemove(int, int)
{
    return 0;
}

int Site::MenuInfoGetCount() const
{
    return 0;
}

Site::MENU_INFO* Site::MenuInfoGetAt(int)
{
    return NULL;
}

int Site::MenuInfoGetIndex(const MENU_INFO*) const
{
    return -1;
}

bool Site::MenuInfoLoadAccelTable(LPCTSTR, UINT)
{
    return false;
}

int Site::BuildCommandTreeFromMenu(UINT, bool)
{
    return 0;
}

Site::CATEGORY_INFO* Site::CategoryFind(LPCTSTR, bool)
{
    return NULL;
}

void Site::CategoryRefreshNames() {}

void Site::DropCustomizeMenus() {}

Site::~CExtCustomizeSite() {}

bool Site::OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam, LPARAM& lParam)
{
    return CExtHookSink::OnHookWndMsg(lResult, hWndHooked, nMessage, wParam, lParam);
}

Site::MENU_INFO* Site::MenuInfoGetDefault()
{
    return NULL;
}

Site::MENU_INFO* Site::MenuInfoFind(LPCTSTR)
{
    return NULL;
}

Site::MENU_INFO* Site::MenuInfoGetActiveForFrame()
{
    return NULL;
}

Site::MENU_INFO* Site::MenuInfoActiveGet()
{
    return NULL;
}

Site::MENU_INFO* Site::MenuInfoActiveSet(MENU_INFO*)
{
    return NULL;
}

void Site::BuildAllCommandsCategory() {}

void Site::BuildNewMenuCategory() {}

int Site::CategoryGetCount() const
{
    return 0;
}

CExtCustomizeCmdTreeNode* Site::CategoryGetAt(int)
{
    return NULL;
}

CExtCustomizeCmdTreeNode* Site::CategoryFindRoot(LPCTSTR)
{
    return NULL;
}

int Site::CategoryEnum(ICustomizeCategoryEnumSite*)
{
    return 0;
}

int Site::CategoryRemoveDuplicates(LPCTSTR)
{
    return 0;
}

int Site::CategoryRemoveDuplicatesAll()
{
    return 0;
}

int Site::CategoryAppendTree(CExtCustomizeCmdTreeNode*, LPCTSTR)
{
    return 0;
}

int Site::CategoryMakeFromMenu(CMenu*, bool)
{
    return 0;
}

int Site::CategoryMake(LPCTSTR, const UINT*, int)
{
    return 0;
}

bool Site::CategoryRemove(LPCTSTR)
{
    return false;
}

void Site::CategoryRemoveAll() {}

CWnd* Site::GetAccelFrame()
{
    return NULL;
}

CWnd* Site::GetFrame()
{
    return NULL;
}

bool Site::EnableCustomization(CWnd*, DWORD)
{
    return false;
}

HWND Site::GetCustomizeFormWnd()
{
    return NULL;
}

CExtCustomizeCmdTreeNode* Site::FindNodeByCmd(UINT)
{
    return NULL;
}

LPVOID Site::SetActiveItem(LPVOID, HWND)
{
    return NULL;
}

LPVOID Site::GetActiveItem(HWND* hWnd)
{
    if (hWnd != NULL)
        *hWnd = NULL;
    return NULL;
}

CExtControlBar* Site::GetResetBar()
{
    return NULL;
}

CExtControlBar* Site::SetResetBar(CExtControlBar*)
{
    return NULL;
}

bool Site::IsBarRegistered(CExtControlBar*)
{
    return false;
}

bool Site::ResetToolbar(CExtControlBar*, bool)
{
    return false;
}

bool Site::ConfirmResetToolbar(CExtControlBar*)
{
    return false;
}

bool Site::IsBarCommand(WORD)
{
    return false;
}

CExtControlBar* Site::GetBarForCommand(WORD)
{
    return NULL;
}

LPVOID Site::GetAuxObject()
{
    return NULL;
}

bool Site::SetAuxObject(LPVOID)
{
    return false;
}

CExtCustomizeCmdTreeNode* Site::GetDraggedNode()
{
    return NULL;
}

CExtCustomizeCmdTreeNode* Site::SetDraggedNode(CExtCustomizeCmdTreeNode*)
{
    return NULL;
}

bool Site::DoDragCommand(ICustomizeDropSource*, DWORD_PTR, CExtCustomizeCmdTreeNode*, const RECT*)
{
    return false;
}

bool Site::DoCustomize(bool)
{
    return false;
}

void Site::EndCustomize() {}

bool Site::SyncFormContent()
{
    return false;
}

CExtPopupMenuWnd* Site::TrackCustomizePopup(CExtCustomizeCmdTreeNode*, const RECT*, int, int, UINT)
{
    return NULL;
}

void Site::SetCustomizePopupState(int) {}

void Site::ParkCustomizePopup() {}

CExtCustomizeCmdTreeNode* Site::GetCustomizePopupNode()
{
    return NULL;
}

CExtPopupMenuWnd* Site::GetCustomizePopup()
{
    return NULL;
}

bool Site::RegisterDropTarget(ICustomizeDropTarget*, CWnd*)
{
    return false;
}

bool Site::UnregisterDropTarget(ICustomizeDropTarget*)
{
    return false;
}

void Site::UnregisterAllDropTargets() {}

bool Site::GetToolbarInfo(CExtControlBar*, CExtCustomizeCmdTreeNode**, CExtCustomizeCmdTreeNode**, CString*, bool*)
{
    return false;
}

void Site::GetToolbarLists(BarList_t*, BarList_t*) {}

void Site::RemoveUserToolbars() {}

bool Site::SerializeState(CArchive&, bool)
{
    return false;
}

int Site::UpdateCmdButtons(UINT, bool)
{
    return 0;
}

int Site::RedrawRegisteredBars()
{
    return 0;
}

void Site::RegisterToolbar(CExtControlBar*) {}

void Site::OnCustomizationEnabled() {}

void Site::CustomizeModeEnter() {}

void Site::CustomizeModeLeave() {}

HWND Site::CreateCustomizeForm()
{
    return NULL;
}

void Site::NotifyCustomizeForm(int) {}

CExtBarButton* Site::CreateButtonFromNode(CExtToolControlBar*, CExtCustomizeCmdTreeNode*, CExtCustomizeCmdTreeNode*,
                                          bool)
{
    return NULL;
}

void Site::InsertNodeButton(CCmdDragInfo&, CExtToolControlBar*, int, bool) {}

CExtCustomizeCmdTreeNode* Site::CreateCmdNode(UINT basicId, UINT effectiveId, CExtCustomizeCmdTreeNode* parent,
                                              DWORD flags, LPCTSTR toolbarText, LPCTSTR menuText, LPCTSTR nodeName,
                                              DWORD lParam, const CExtCmdIcon* icon, int textFieldWidth,
                                              int dropDownWidth, int dropDownHeight)
{
    // Already what the site does; kept here so the file can go as a whole.
    return new CExtCustomizeCmdTreeNode(basicId, effectiveId, parent, flags, toolbarText, menuText, nodeName, lParam,
                                        icon, textFieldWidth, dropDownWidth, dropDownHeight);
}

void Site::ReservedHook(LPVOID) {}

CExtToolControlBar* Site::ToolbarCreate(LPCTSTR, UINT, bool, CExtToolControlBar*)
{
    return NULL;
}

void Site::ToolbarRename(CExtToolControlBar*, LPCTSTR) {}

bool Site::ToolbarDelete(CExtToolControlBar*, bool)
{
    return false;
}

CExtBitmap* Site::GetButtonImageSet()
{
    return NULL;
}

bool Site::ButtonContextMenu(CExtBarButton*, CPoint, CWnd*)
{
    return false;
}

bool Site::IsCmdForAllCommands(CExtCmdItem*)
{
    return false;
}

bool Site::IsCmdForAllCommandsEx(CExtCmdItem*)
{
    return false;
}

bool Site::IsCmdCustomizable(CExtCmdItem*)
{
    return false;
}

void Site::SyncAccelTable(bool) {}

int Site::ChooseKeyToShow(CExtCmdItem*, const CCmdKeySet&)
{
    return -1;
}

void Site::RecalcFrame() {}

bool Site::OnTextFieldVerify(CExtBarButton*, CExtCustomizeCmdTreeNode*, LPCTSTR, LPCTSTR)
{
    return true;
}

void Site::OnTextFieldInplaceTextGet(CExtBarButton*, CExtCustomizeCmdTreeNode*, CString&) {}

void Site::OnTextFieldInplaceTextSet(CExtBarButton*, CExtCustomizeCmdTreeNode*, CString& stored, const CString& newText)
{
    stored = newText;
}

bool Site::OnTextFieldWndProcHook(LRESULT&, UINT, WPARAM, LPARAM, CWnd*, CExtBarButton*, CExtCustomizeCmdTreeNode*)
{
    return false;
}

CExtPopupMenuWnd* Site::OnTextFieldCreateDropDown(CExtBarButton*, CExtCustomizeCmdTreeNode*, CWnd*, bool)
{
    return NULL;
}

void Site::OnTextFieldWidthLimits(CExtBarButton*, CExtCustomizeCmdTreeNode*, int& minWidth, int& maxWidth)
{
    minWidth = 2 * ::GetSystemMetrics(SM_CXHTHUMB);
    maxWidth = 0x7FFF;
}

bool Site::TrackTextFieldResize(int, HWND, CExtCustomizeCmdTreeNode*, CExtBarButton*, int, int, RECT*)
{
    return false;
}

CExtBarButton* Site::GetResizingButton()
{
    return NULL;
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

bool Site::OnPopupListBoxSelEndOK(CExtBarButton*, CExtCustomizeCmdTreeNode*, CListBox*)
{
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

bool Site::MakeColorButtonIcon(CExtBarColorButton*, CExtCustomizeCmdTreeNode*, COLORREF, CExtCmdIcon&)
{
    return false;
}

void Site::OnCmdNodeInserted(CExtCustomizeCmdTreeNode*) {}

bool Site::OnCmdNodeQueryActivation(CExtBarButton* button, CExtCustomizeCmdTreeNode* node, LPVOID item, bool flag)
{
    return flag ? OnCmdNodeActivate(button, node, item, flag) : true;
}

bool Site::OnCmdNodeActivate(CExtBarButton*, CExtCustomizeCmdTreeNode*, LPVOID, bool)
{
    return false;
}

void Site::RegisterWithPaintManager() {}

void Site::UnregisterFromPaintManager() {}

HWND Site::GetBridgeHwnd()
{
    return NULL;
}

CExtPaintManager* Site::GetPaintManager()
{
    return NULL;
}
