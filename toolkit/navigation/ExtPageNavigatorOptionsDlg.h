// CExtPageNavigatorOptionsDlg: the navigation pane's options (template
// 30000): a list of the application items with check boxes for their
// visibility, moved up and down to reorder them, Reset to the insertion
// order and default visibility, and OK applying both to the navigator.
#pragma once

#include <afxwin.h>

#include <vector>

#include "ExtButton.h"
#include "ExtCheckListWnd.h"
#include "ExtResDlg.h"
#include "ExtWFF.h"

class CExtPageNavigatorWnd;

class CExtPageNavigatorOptionsDlg : public CExtResDlg
{
public:
    enum
    {
        IDD = 30000,
        IDC_LIST = 30409,
        IDC_MOVE_UP = 30410,
        IDC_MOVE_DOWN = 30411,
        IDC_RESET = 30412,
    };

    // The item list: the toolkit's check list with two-state check boxes,
    // rows that keep their check state when they trade places.
    class CPagesListWnd : public CExtCheckListWnd
    {
    public:
        int AddRow(LPCTSTR text, int check, DWORD_PTR data);
        // Left = x offset, top = y offset, right = extra width, bottom =
        // extra height; zeros for a row that does not exist.
        CRect GetItemTextMargins(int row) override;
        CRect GetCheckBoxMargins(int row) override;
        // Text, check state and row data trade places.
        void SwapRows(int a, int b);
    };

    explicit CExtPageNavigatorOptionsDlg(CExtPageNavigatorWnd* navigator);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void MoveSelected(int delta);
    void ResetRows();
    void UpdateButtons();

    CExtButton m_btnUp, m_btnDown, m_btnReset;
    CExtWFF<CPagesListWnd> m_wndList;
    CExtPageNavigatorWnd* m_pNavigator;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
