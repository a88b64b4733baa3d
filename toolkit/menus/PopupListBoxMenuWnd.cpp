// The list box menu: creates its CExtPopupInplaceListBox and closes on F4.
#include "PopupControlMenuWnd.h"
#include "PopupInplaceListBox.h"

// Puts a popup list box inside a menu. The callbacks and cookies are kept on the menu and copied
// into the list box when the child control is created, which is why a reset has to clear both
// copies. Keys pass through the common pre-translation first, then the F4 check, then the common
// translation.
IMPLEMENT_DYNCREATE(CExtPopupListBoxMenuWnd, CExtPopupControlMenuWnd)

CExtPopupListBoxMenuWnd::CExtPopupListBoxMenuWnd(LPARAM lParamCookie, DWORD dwListBoxStyles)
    : m_lParamCookie(lParamCookie), m_dwListBoxStyles(dwListBoxStyles), m_pCbSelection(NULL), m_pSelectionCookie(NULL),
      m_pCbItemClick(NULL), m_pItemClickCookie(NULL), m_pCbInitContent(NULL), m_pInitContentCookie(NULL),
      m_pCbDrawItem(NULL), m_pCbMeasureItem(NULL), m_pDrawMeasureCookie(NULL)
{
}

HWND CExtPopupListBoxMenuWnd::OnCreateChildControl(const RECT& rect)
{
    CExtPopupInplaceListBox* list = new CExtPopupInplaceListBox;
    // Filled in before Create, because Create sends messages to the new window before it returns
    // and their handlers may already use these members.
    list->m_pCbSelection = m_pCbSelection;
    list->m_pSelectionCookie = m_pSelectionCookie;
    list->m_pCbItemClick = m_pCbItemClick;
    list->m_pItemClickCookie = m_pItemClickCookie;
    list->m_pCbInitContent = m_pCbInitContent;
    list->m_pInitContentCookie = m_pInitContentCookie;
    list->m_lParamCookie = m_lParamCookie;
    list->m_pCbDrawItem = m_pCbDrawItem;
    list->m_pCbMeasureItem = m_pCbMeasureItem;
    list->m_pDrawMeasureCookie = m_pDrawMeasureCookie;
    if (!list->Create(m_dwListBoxStyles, rect, this, 1))
    {
        // No window: PostNcDestroy never runs, the object is still ours.
        delete list;
        return NULL;
    }
    if (IsRightToLeft())
        list->ModifyStyleEx(0, WS_EX_LAYOUTRTL, SWP_FRAMECHANGED);
    return list->GetSafeHwnd();
}

bool CExtPopupListBoxMenuWnd::TranslateKeyboardEvent(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags, bool& bPassOn)
{
    const int pre = PreTranslateControlKey(nVirtualKey, nRepeatCount, nKeyFlags, bPassOn);
    // A negative value means the key was not settled there; 0 and above is a final answer, so 0
    // returns false and 1 returns true.
    if (pre >= 0)
        return pre != 0;
    if (nVirtualKey == VK_F4)
    {
        bPassOn = false;
        EndTracking(0);
        return true;
    }
    return TranslateControlKey(nVirtualKey, nRepeatCount, nKeyFlags, bPassOn);
}

void CExtPopupListBoxMenuWnd::ResetPopupCallbacks()
{
    ClearListBoxCallbacks(*this);
    if (GetSafeHwnd() != NULL)
    {
        // The permanent map yields no temporary wrapper objects, and the class check guards the
        // cast below.
        CWnd* child = CWnd::FromHandlePermanent(::GetWindow(m_hWnd, GW_CHILD));
        if (child != NULL && child->IsKindOf(RUNTIME_CLASS(CExtPopupInplaceListBox)))
            static_cast<CExtPopupInplaceListBox*>(child)->DetachCallbacks();
    }
    CExtPopupControlMenuWnd::ResetPopupCallbacks();
}
