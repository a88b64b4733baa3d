// The modeless "Customize" sheet the site opens in customize mode, and its
// Toolbars page. Pages refill themselves on the site's sync message.
#pragma once

#include <afxdlgs.h>
#include <afxtempl.h>

#include "ExtCustomizeListBoxes.h"
#include "ExtResPP.h"

// Declares the sheet that hosts the customize pages, and the pages that list toolbars and
// commands. The sheet owns its pages and can free itself once its window is gone, while the pages
// only borrow the bars and command nodes they point to. Both pages are filled by the sync message,
// first sent from their own OnInitDialog and later forwarded by the sheet, and selection changes
// then update the pointers they keep.
class CExtCustomizeSite;
class CExtToolControlBar;

class CExtCustomizeForm : public CExtResPS
{
    DECLARE_DYNAMIC(CExtCustomizeForm)
public:
    explicit CExtCustomizeForm(CWnd* parent = NULL);
    ~CExtCustomizeForm() override;

    virtual void AddCustomizePage(CPropertyPage* page);
    virtual void RefreshToolbarChecks();
    // An override that returns false keeps the sheet open and customize mode running.
    virtual bool OnQueryClose() { return true; }
    // Makes the form with the pages the site's flags ask for; its window.
    static HWND CreateForSite(CExtCustomizeSite* site, CWnd* frame);

    BOOL OnInitDialog() override;

    // Clear this for a sheet that is not allocated with new or that other code deletes.
    bool m_bAutoDelete;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    // Pages owned by the sheet, deleted in its destructor.
    CTypedPtrList<CPtrList, CPropertyPage*> m_listPages;
};

class CExtCustomizePageToolbars : public CExtResPP
{
    DECLARE_DYNAMIC(CExtCustomizePageToolbars)
public:
    enum
    {
        IDD = 30192,
        IDC_LIST = 30201,
        IDC_CREATE = 30202,
        IDC_RENAME = 30203,
        IDC_DELETE = 30204,
        IDC_RESET = 30205,
        IDC_SHOW_MENU = 30206,
        IDC_SHOW_MENU_LABEL = 30214,
    };
    CExtCustomizePageToolbars();

    BOOL OnInitDialog() override;
    CExtCustomizeToolbarsListBox& GetBarList() { return m_wndList; }

    CButton m_btnReset, m_btnRename, m_btnDelete, m_btnCreate;
    CComboBox m_comboShowMenu;
    CExtCustomizeToolbarsListBox m_wndList;
    CString m_strBarName;
    bool m_bUserBar;
    // Bar of the selected row, not owned. Null when no registered bar is selected, so handlers
    // test it again after a modal box.
    CExtToolControlBar* m_pBar;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CExtCustomizeSite* GetSite();
    LRESULT OnSyncContent(WPARAM wParam, LPARAM lParam);
    void OnToolbarSelChange();
    void OnCreateToolbar();
    void OnRenameToolbar();
    void OnDeleteToolbar();
    void OnResetToolbar();
    void OnShowMenuChanged();
};

class CExtCustomizePageCommands : public CExtResPP, public CExtCustomizeSite::ICustomizeCategoryEnumSite
{
    DECLARE_DYNAMIC(CExtCustomizePageCommands)
public:
    enum
    {
        IDD = 30193,
        IDC_CATEGORIES = 30207,
        IDC_COMMANDS = 30208,
        IDC_DESCRIPTION = 30238,
    };
    CExtCustomizePageCommands();

    BOOL OnInitDialog() override;
    bool OnCustomizeCategoryEnum(int index, CExtCustomizeCmdTreeNode* root, bool offered) override;

    CListBox m_wndCategories;
    CExtCustomizeCommandListBox m_wndCommands;
    CStatic m_wndDescription;
    // Root node of the selected category, not owned; cleared at the start of each sync.
    CExtCustomizeCmdTreeNode* m_pCategory;
    // Cached from the first sync that finds a name for the window.
    CString m_strProfileName;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnSyncContent(WPARAM wParam, LPARAM lParam);
    void OnCategorySelChange();
    void OnCommandSelChange();
};

// Refills the command list with the category's children (no selection).
void ExtCustomizeFillCommandList(CExtCustomizeCommandListBox& list, CExtCustomizeCmdTreeNode* category);
// Sends the message to every child window of the window.
void ExtCustomizeForwardToChildren(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
