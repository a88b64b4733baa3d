// CView without a document: a child window that paints through OnDraw.
// Printing is not offered; the print command entries are left to the
// owner's message map.
#pragma once

#include <afxwin.h>

class CView : public CWnd
{
    DECLARE_DYNAMIC(CView)

public:
    CView();
    virtual ~CView();

    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnInitialUpdate() {}

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // A view owned by no one deletes itself with its window.
    void PostNcDestroy() override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
