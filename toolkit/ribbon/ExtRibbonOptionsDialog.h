// The ribbon's options dialog: a page list on the left (a gallery window of
// one group whose items are the pages) and one page at a time on the right.
// The bar names the page classes (QueryOptionsPages); the dialog creates
// them, loads them from the bar, and on OK applies every page (Cancel
// cancels every page). Nothing reaches the bar before OK.
#pragma once

#include "ExtRibbonGallery.h"
#include "ExtRibbonOptionsControls.h"
#include "foundation/ExtNcFrame.h"

class CExtRibbonBar;

class CExtRibbonOptionsTabsWnd : public CExtRibbonGalleryWnd
{
    DECLARE_DYNCREATE(CExtRibbonOptionsTabsWnd)
public:
    CExtRibbonOptionsTabsWnd();

    // False when the page is listed already; select marks its item selected.
    virtual bool AddPage(CExtRibbonOptionsPage* page, const CExtCmdIcon* icon = NULL, bool select = false);
    // The page's position in the list, -1 when absent.
    virtual int FindPage(const CExtRibbonOptionsPage* page) const;
    // Selects the page's item and shows the page; false when not listed.
    virtual bool SelectPage(CExtRibbonOptionsPage* page);
    virtual void RemoveAllPages();

    // The page of an item, or null.
    static CExtRibbonOptionsPage* PageOf(Item* item);

    void OnSelectionChanged(Item* oldItem, Item* newItem) override;

protected:
    Item* FindPageItem(const CExtRibbonOptionsPage* page) const;
};

class CExtRibbonOptionsDialog : public CExtNCW<CExtResizableDialog>
{
    DECLARE_DYNCREATE(CExtRibbonOptionsDialog)
public:
    enum : UINT
    {
        IDD = 30524,
        IDD_QUICK_ACCESS_PAGE = 30525,
        IDC_PAGE_LIST = 30526,
        IDC_PAGE_AREA = 30527,
    };

    // initialPageId is the template id of the page shown first (0: the quick
    // access page, when listed).
    explicit CExtRibbonOptionsDialog(UINT initialPageId = 0, CExtRibbonBar* bar = NULL, CWnd* parent = NULL);

    CExtRibbonBar* GetRibbonBar() const { return m_pRibbonBar; }
    // Shows the page and hides every other options page of the dialog.
    virtual void ShowPage(CExtRibbonOptionsPage* page);

    CExtRibbonOptionsTabsWnd& GetPageList() { return m_wndPageList; }
    const CString& GetProfileName() const { return m_strProfileName; }

    CString m_strProfileName;
    UINT m_nInitialPageId;
    CExtRibbonBar* m_pRibbonBar;
    CArray<CRuntimeClass*, CRuntimeClass*> m_arrPageClasses;
    CExtButton m_wndOK, m_wndCancel;
    CExtLabel m_wndPageArea;
    CExtRibbonOptionsTabsWnd m_wndPageList;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Steps of OnInitDialog.
    void TakeFrameIcons();
    bool CreatePages(const CRect& area);
    CExtRibbonOptionsPage* ChooseInitialPage();
    template <typename F> void ForEachPage(F f);
};
