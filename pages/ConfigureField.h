// CConfigureField: the report field dialog. The user picks which of the
// mileage report's fourteen fields are shown and in which order; OK stores
// the list among the registry options, Cancel stores nothing.
#pragma once

#include <afxtempl.h>

#include "ExtButton.h"
#include "ExtLabel.h"
#include "ExtResizableDialog.h"

class CConfigureField : public CExtResizableDialog
{
public:
    enum
    {
        kFieldCount = 14
    };

    // Without a parent the application's main window owns the dialog.
    explicit CConfigureField(CWnd* parent = NULL);

    // The report's column name of a field id (0..13) in the current language.
    static CString FieldName(int id);
    const CList<int, int>& GetFieldList() const { return m_fields; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void LoadTexts();
    void FillLists();
    void OnMoveUp();
    void OnMoveDown();
    void OnHideField();
    void OnShowField();
    // Moves the selected item of one list to the end of the other.
    void MoveBetween(CListBox& from, CListBox& to);
    void MoveWithin(int step);
    DECLARE_MESSAGE_MAP()

    CExtLabel m_lblShow;
    CExtLabel m_lblHide;
    CListBox m_lstShown;
    CListBox m_lstHidden;
    CExtButton m_btnUp;
    CExtButton m_btnDown;
    CExtButton m_btnHide;
    CExtButton m_btnShow;
    CExtButton m_btnOK;
    CExtButton m_btnCancel;
    CString m_names[kFieldCount];
    CList<int, int> m_fields;
};
