// What the numeric keypad edits, without its window: the display text, the
// value read from it, and the rules of each key. The value leaves its range
// freely while typing; only OK clamps it.
#pragma once

#include <afxstr.h>

class CNumPadState
{
public:
    float m_fValue = 0.0f;
    float m_fMin = 0.0f;
    float m_fMax = 0.0f;
    bool m_bDecimalEntry = false;
    bool m_bDecimalAllowed = true;
    CString m_strText;

    // The opening text: "%.3f" with decimal entry when the value has a
    // positive fraction, else its integer part.
    void Open();
    void Digit(int digit);
    void Point();
    void Backspace();
    void Clear();
    void Step(int step);
    // Clamps the value into the range (the display stays as it is).
    void Confirm();

private:
    void ReadText();
};
