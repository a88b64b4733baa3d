// The drop target of the bars' tab strips: it accepts nothing; a drag of
// the system's drag and drop resting on a tab only selects that tab (which
// shows its panel), and not at all while the frame is customized or a
// command is being dragged.
#pragma once

#include <afxole.h>

#include "toolbars/ExtCustomizeSite.h"

// TStrip: a tab strip with a public OnDragHover(CPoint ptClient).
template <class TStrip> class CExtTabHoverDropTarget : public COleDropTarget
{
public:
    TStrip* m_pTabWnd = NULL;

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pData, DWORD dwKeyState, CPoint point) override
    {
        return OnDragOver(pWnd, pData, dwKeyState, point);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint point) override
    {
        if (m_pTabWnd == NULL || m_pTabWnd->m_hWnd == NULL)
            return DROPEFFECT_NONE;
        CExtCustomizeSite* pSite = CExtCustomizeSite::FindCustomizeSite(m_pTabWnd->m_hWnd);
        if (pSite == NULL || (!pSite->IsCustomizeMode() && pSite->GetDraggedNode() == NULL))
            m_pTabWnd->OnDragHover(point);
        return DROPEFFECT_NONE;
    }
    BOOL OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) override { return FALSE; }
};
