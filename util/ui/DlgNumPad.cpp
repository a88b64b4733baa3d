/*
 * Turns button clicks and digit keys into calls on m_state, which holds the number and its text,
 * and shows the text again after each of them. OnInitDialog calls Open, so the value and range
 * must be set before the dialog runs. OK runs Confirm before closing, so GetValue then sees the
 * confirmed number; Cancel closes without it.
 */
#include "DlgNumPad.h"

#include "SmallDlgsRes.h"

IMPLEMENT_DYNAMIC(CDlgNumPad, CExtResizableDialog)

BEGIN_MESSAGE_MAP(CDlgNumPad, CExtNCW<CExtResizableDialog>)
    ON_COMMAND_RANGE(IDC_NUMPAD_0, IDC_NUMPAD_9, OnDigit)
    ON_BN_CLICKED(IDC_NUMPAD_POINT, OnPoint)
    ON_BN_CLICKED(IDC_NUMPAD_BACK, OnBackspace)
    ON_BN_CLICKED(IDC_NUMPAD_CLEAR, OnClear)
    ON_COMMAND_RANGE(IDC_NUMPAD_PLUS10, IDC_NUMPAD_MINUS1, OnStep)
    ON_BN_CLICKED(IDC_NUMPAD_OK, OnKeyOk)
    ON_BN_CLICKED(IDC_NUMPAD_CANCEL, OnKeyCancel)
END_MESSAGE_MAP()

CDlgNumPad::CDlgNumPad(CWnd*) : CExtNCW<CExtResizableDialog>(IDD_NUMPAD, NULL) {}

CDlgNumPad::~CDlgNumPad() = default;

void CDlgNumPad::SetRange(float minimum, float maximum)
{
    m_state.m_fMin = minimum;
    m_state.m_fMax = maximum;
}

void CDlgNumPad::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NUMPAD_DISPLAY, m_wndDisplay);
    // The ids are consecutive, so each button's place in m_btnKeys is its id less IDC_NUMPAD_0.
    // The display's id lies in the same run but is bound to the label above.
    for (UINT id = IDC_NUMPAD_0; id <= IDC_NUMPAD_POINT; ++id)
        if (id != IDC_NUMPAD_DISPLAY)
            DDX_Control(pDX, id, m_btnKeys[id - IDC_NUMPAD_0]);
}

BOOL CDlgNumPad::OnInitDialog()
{
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    m_state.Open();
    ShowText();
    GetDlgItem(IDC_NUMPAD_POINT)->EnableWindow(m_state.m_bDecimalAllowed);
    m_btnKeys[IDC_NUMPAD_OK - IDC_NUMPAD_0].LoadIcons(0, IDI_NUMPAD_OK, 0, 0, 24, 24);
    m_btnKeys[IDC_NUMPAD_CANCEL - IDC_NUMPAD_0].LoadIcons(0, IDI_NUMPAD_CANCEL, 0, 0, 24, 24);
    m_btnKeys[IDC_NUMPAD_BACK - IDC_NUMPAD_0].LoadIcons(0, IDI_NUMPAD_BACK, 0, 0, 24, 24);
    return TRUE;
}

BOOL CDlgNumPad::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN)
    {
        WPARAM key = pMsg->wParam;
        // Digits typed on the main row or the number pad go the same way as a click, whichever
        // control has the focus: '7' - '0' = 7 gives the id of key 7.
        if (key >= '0' && key <= '9')
            OnDigit(IDC_NUMPAD_0 + static_cast<UINT>(key - '0'));
        else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
            OnDigit(IDC_NUMPAD_0 + static_cast<UINT>(key - VK_NUMPAD0));
    }
    // Not consumed: Escape still cancels through the dialog's own handling.
    return CExtNCW<CExtResizableDialog>::PreTranslateMessage(pMsg);
}

void CDlgNumPad::ShowText()
{
    if (m_wndDisplay.GetSafeHwnd())
        m_wndDisplay.SetWindowText(m_state.m_strText);
}

void CDlgNumPad::OnDigit(UINT id)
{
    m_state.Digit(static_cast<int>(id - IDC_NUMPAD_0));
    ShowText();
}

void CDlgNumPad::OnPoint()
{
    m_state.Point();
    ShowText();
}

void CDlgNumPad::OnBackspace()
{
    m_state.Backspace();
    ShowText();
}

void CDlgNumPad::OnClear()
{
    m_state.Clear();
    ShowText();
}

void CDlgNumPad::OnStep(UINT id)
{
    // The order must follow the button ids from IDC_NUMPAD_PLUS10 on: the third, 1517, has index 2
    // and steps by -10.
    static const int kSteps[] = {10, 1, -10, -1}; // 1515 to 1518
    m_state.Step(kSteps[id - IDC_NUMPAD_PLUS10]);
    ShowText();
}

void CDlgNumPad::OnKeyOk()
{
    m_state.Confirm();
    EndDialog(IDOK);
}

void CDlgNumPad::OnKeyCancel()
{
    EndDialog(IDCANCEL);
}
