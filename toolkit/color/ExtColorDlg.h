// CExtColorDlg ("Select color ..."): the modal colour chooser. A large colour
// control in one of fifteen modes, a comparison control (new above, initial
// below) and three field groups (RGB, CMY, HLS, each 0..255 with a spin
// button) kept in step. After IDOK the caller reads m_clrNew.
// ExtColorDlgChoose is the grid colour cell's way into it.
#pragma once

#include "ExtButton.h"
#include "ExtColorCtrl.h"
#include "ExtComboBox.h"
#include "ExtEdit.h"
#include "ExtLabel.h"
#include "ExtNcFrame.h"
#include "ExtResizableDialog.h"
#include "ExtSpinWnd.h"

class CExtColorDlg : public CExtNCW<CExtResizableDialog>
{
public:
    enum
    {
        IDD = 30001,
        IDC_MODE_LIST = 30014,
        IDC_MAIN_CTRL = 30013,
        IDC_DIFF_CTRL = 30027,
        IDC_RED = 30016,
        IDC_GREEN = 30018,
        IDC_BLUE = 30020,
        IDC_CYAN = 30031,
        IDC_MAGENTA = 30040,
        IDC_YELLOW = 30043,
        IDC_HUE = 30022,
        IDC_SATURATION = 30024,
        IDC_LIGHT = 30026,
        IDS_RANGE = 30002,
    };
    // Field order of the spin and edit members.
    enum
    {
        FIELD_CYAN,
        FIELD_MAGENTA,
        FIELD_YELLOW,
        FIELD_SATURATION,
        FIELD_RED,
        FIELD_LIGHT,
        FIELD_HUE,
        FIELD_GREEN,
        FIELD_BLUE,
        FIELD_COUNT,
    };

    CExtColorDlg(COLORREF clrInit, COLORREF clrNew, CWnd* pParentWnd = NULL);
    ~CExtColorDlg() override;

    INT_PTR DoModal() override;
    void UpdateFields(COLORREF colour, bool rgb, bool cmy, bool hls);
    // The text shown for a value out of range, and the message box showing it
    // (a seam so tests can see it without a modal box).
    static CString RangeMessageText();
    typedef void (*RangeMessageFn)(CWnd* owner, const CString& text);
    static RangeMessageFn SetRangeMessageHandler(RangeMessageFn fn);

    COLORREF m_clrInit;
    COLORREF m_clrNew;
    CString m_strCaption;
    CExtSpinWnd m_spins[FIELD_COUNT];
    CExtEdit m_edits[FIELD_COUNT];
    CExtComboBox m_wndModeList;
    CExtButton m_btnCancel, m_btnOk;
    CExtLabel m_labels[12];
    bool m_bDialogInitComplete;
    bool m_bBusy;
    HICON m_hIcon;
    CExtColorCtrl m_wndColorCtrl;
    CExtColorCtrl m_wndColorDiff;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void SetFieldInt(int field, int value);
    // Reads three fields (by field index) as 0..255; false after the message.
    bool ReadGroup(const int (&fields)[3], int (&values)[3]);
    // Typing in a group: read it, then apply(values) under the busy guard.
    template <class F> void ChangeGroup(const int (&fields)[3], F apply);
    void ApplyCaption();
    void AnchorControls();

    afx_msg void OnContextMenu(CWnd*, CPoint) {}
    afx_msg void OnSelEndOkMode();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnColorChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnChangeRGB();
    afx_msg void OnChangeCMY();
    afx_msg void OnChangeHLS();
    DECLARE_MESSAGE_MAP()
};

// Runs the dialog on the initial colour; true with the chosen colour on OK.
bool ExtColorDlgChoose(COLORREF clrInitial, CWnd* pParent, COLORREF& clrChosen);
