// The two lists of the customize form: the owner-drawn command list (entries
// drawn like menu items, dragged out as commands onto bars and menus) and the
// check list of tool bars whose checks show and hide the bars.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include "ExtCheckListWnd.h"
#include "ExtCustomizeSite.h"
#include "ExtResDlg.h"

class CExtCustomizeCmdTreeNode;

class CExtCustomizeCommandListBox : public CListBox,
                                    public CExtCustomizeSite::ICustomizeDropSource,
                                    public CExtWndPmBridge
{
public:
    enum
    {
        OPT_DRAG = 0x1,         // entries may be dragged out
        OPT_SEL_HIGHLIGHT = 0x2 // the selected entry is highlighted (else the focused one)
    };
    // Pixels the mouse travels from the press before a drag starts.
    static const int kDragThreshold = 3;

    CExtCustomizeCommandListBox();
    ~CExtCustomizeCommandListBox() override;

    // Inserts a node (null: a separator) at the position (negative or past
    // the end appends); the index, or -1 for a node the profile lacks.
    virtual int InsertCmdNode(CExtCustomizeCmdTreeNode* node, int position);
    int AddCmdNode(CExtCustomizeCmdTreeNode* node) { return InsertCmdNode(node, -1); }
    void RemoveAllCmdNodes();
    // The node of an entry; null for a separator or an index outside the list.
    CExtCustomizeCmdTreeNode* GetCmdNode(int index) const;

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    // Commands are only ever copied out of the list.
    bool CanMoveCommand() override { return false; }

    DWORD m_dwOptions;
    CString m_strProfileName;
    int m_nIconWidth, m_nIconHeight;
    int m_nTextIndent;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CExtCmdProfile* GetListProfile();
    CExtCustomizeSite* GetListSite();
    CFont* GetMenuFont();
    static CString SeparatorText();
    void EndTracking();
    // Hands the selected entry's node to the site's command drag.
    virtual void StartCommandDrag();

    CTypedPtrArray<CPtrArray, CExtCustomizeCmdTreeNode*> m_arrNodes;
    bool m_bTracking;
    CPoint m_ptPress;
};

class CExtCustomizeToolbarsListBox : public CExtCheckListWnd
{
public:
    // Resynchronises every entry's check with its bar.
    static const UINT kMsgSyncChecks = WM_USER + 100;

    virtual int AddBar(CWnd* bar, LPCTSTR name);
    virtual void SyncBarCheck(int index);
    virtual void ApplyBarCheck(int index);
    virtual int FindBar(CWnd* bar);
    void ApplyAllBarChecks();
    CWnd* GetBar(int index);

    CRect GetCheckBoxMargins(int index) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The bar's visibility as the command manager or the bar itself tells it.
    bool IsBarShown(CWnd* bar);
};
