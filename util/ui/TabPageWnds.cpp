/*
 * Lets the base class handle the page change, then walks the new page's focus list once the change
 * is done.
 */
#include "TabPageWnds.h"

CTabPageWnds::CTabPageWnds() {}

CTabPageWnds::~CTabPageWnds() {}

bool CTabPageWnds::OnPageSelectionChanged(int oldIndex, int newIndex, bool before)
{
    const bool result = CExtTabPageContainerWnd::OnPageSelectionChanged(oldIndex, newIndex, before);
    if (before)
        return result;
    // A page without a list gets an empty one here, and the focus stays.
    utList_C<CWnd>& list = m_focus[newIndex];
    utListNode_S* pos = list.GetHeadPosition();
    while (pos)
    {
        CWnd* wnd = utList_C<CWnd>::GetNext(pos);
        if (wnd != nullptr && wnd->GetSafeHwnd() != NULL)
            wnd->SetFocus();
    }
    return result;
}
