// CExtEditHotKeyBase: the edit that captures one key combination as an
// ACCEL and shows it as text (each modifier's key name followed by "+",
// then the key's name). Key-downs are captured before the edit sees them;
// the text changes only through UpdateText. FormatKeyName and
// FormatAccelText are static services that need no window.
#pragma once

#include "ExtEditBase.h"

class CExtEditHotKeyBase : public CExtEditBase
{
    DECLARE_DYNCREATE(CExtEditHotKeyBase)
public:
    CExtEditHotKeyBase();

    virtual CString GetEmptyAccelText() const { return CString(); }
    virtual CString GetAccelText() const;
    virtual bool OnAccelChanging(const ACCEL& oldAccel, const ACCEL& newAccel);
    virtual void OnAccelChanged() {}
    virtual void OnAccelComplete() {}
    virtual bool IsResetKey(const ACCEL& accel) const;
    virtual bool IsPlainTypingKey(UINT virtualKey) const;
    virtual bool IsIgnoredKey(UINT virtualKey) const;

    const ACCEL& GetAccel() const { return m_accel; }
    void SetAccel(const ACCEL* accel);
    void EmptyAccel();
    void ResetAccel() { ::ZeroMemory(&m_accel, sizeof(m_accel)); }
    bool IsAccelEmpty() const { return m_accel.key == 0 && m_accel.fVirt == 0; }
    bool IsKeyDefined() const { return m_accel.key != 0; }
    WORD GetKey() const { return m_accel.key; }
    BYTE GetKeyFlags() const { return m_accel.fVirt; }
    void SetModifierMask(BYTE mask) { m_nModifierMask = mask & (FSHIFT | FCONTROL | FALT); }
    BYTE GetModifierMask() const { return m_nModifierMask; }
    bool IsTabKeyAccepted() const { return (m_nHotKeyFlags & 1) != 0; }
    void SetTabKeyAccepted(bool on) { m_nHotKeyFlags = on ? (m_nHotKeyFlags | 1) : (m_nHotKeyFlags & ~1); }
    void UpdateText();

    // The text of an accelerator with the current thread's keyboard layout.
    static CString FormatAccelText(const ACCEL& accel);
    // The layout's name of a virtual key, with the suffix appended; with
    // capitalise the name is lower case with each word's first letter
    // raised. A key without a name (no scan code, or the layout has none)
    // gives "" and no suffix. Needs no window.
    static CString FormatKeyName(HKL layout, UINT virtualKey, LPCTSTR suffix, bool capitalise);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The key-down capture; the modifier states come in as arguments so the
    // rule can be driven without a keyboard.
    void CaptureKey(UINT virtualKey, bool alt, bool ctrl, bool shift);

    BYTE m_nHotKeyFlags;
    BYTE m_nModifierMask;
    ACCEL m_accel;
};
