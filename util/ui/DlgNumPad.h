// The on-screen numeric keypad: one number entered with the mouse or the
// digit keys within a range (CNumPadState holds the rules). Callers:
// construct, SetValue, EnableDecimalPoint, SetRange, DoModal, GetValue.
#pragma once

#include "ExtButton.h"
#include "ExtLabel.h"
#include "ExtNcFrame.h"
#include "ExtResizableDialog.h"
#include "NumPadState.h"

class CDlgNumPad : public CExtNCW<CExtResizableDialog>
{
    DECLARE_DYNAMIC(CDlgNumPad)
public:
    // The dialog never takes a parent; the class library picks its owner.
    explicit CDlgNumPad(CWnd* parent = NULL);
    ~CDlgNumPad() override;

    void SetValue(float value) { m_state.m_fValue = value; }
    void EnableDecimalPoint(bool allow) { m_state.m_bDecimalAllowed = allow; }
    void SetRange(float minimum, float maximum);
    // After OK: clamped into the range; after Cancel: as last entered.
    float GetValue() const { return m_state.m_fValue; }

    const CNumPadState& State() const { return m_state; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    afx_msg void OnDigit(UINT id);
    afx_msg void OnPoint();
    afx_msg void OnBackspace();
    afx_msg void OnClear();
    afx_msg void OnStep(UINT id);
    afx_msg void OnKeyOk();
    afx_msg void OnKeyCancel();
    DECLARE_MESSAGE_MAP()

private:
    void ShowText();

    CNumPadState m_state;
    CExtLabel m_wndDisplay;
    CExtButton m_btnKeys[20]; // by id - 1500; 1512 (the display) stays unused
};
