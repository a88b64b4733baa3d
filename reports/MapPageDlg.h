// The map page: a page dialog with a tree of fixed sample entries. The main
// frame holds one as a member without ever giving it a window.
#pragma once

#include <afxcmn.h>

#include "ActivityMapDlg.h"
#include "ExtResizableDialog.h"
#include "ExtWFF.h"
#include "MemoryDC.h"
#include "TabPageWnds.h"
#include "controls/ExtDatePickerWnd.h"

// A date picker that paints its background white.
class CMyDatePickerWnd : public CExtDatePickerWnd
{
public:
    void PaintClientArea(CDC& dc, const CRect& client) override;
};

class CMapPageDlg : public CExtResizableDialog
{
public:
    CMapPageDlg();
    ~CMapPageDlg() override;

    // History > Biking (three periods) and Others, expanded.
    void FillSampleTree();

    CTreeCtrl& GetTree() { return m_tree; }
    CImageList& GetImages() { return m_images; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    CMyDatePickerWnd m_datePicker;
    CExtWFF<CTreeCtrl> m_tree;
    CExtImageList m_images;
    CTabPageWnds m_pages;
    CActivityMapDlg m_map;
};
