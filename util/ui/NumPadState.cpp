/*
 * Keeps the keypad's text and number in step. Digit, Point and Backspace edit the text and read
 * the number back from it, while Open and Step format the text from the number. Confirm limits the
 * number alone.
 */
#include "NumPadState.h"

#include <cwchar>

namespace
{
bool HasFraction(float v)
{
    return v - static_cast<float>(static_cast<long long>(v)) != 0.0f;
}
} // namespace

void CNumPadState::ReadText()
{
    // Reads as far as the text is a number: "12." gives 12 and an emptied text gives 0, so the
    // next digit starts afresh.
    m_fValue = static_cast<float>(wcstod(m_strText.GetString(), nullptr));
}

void CNumPadState::Open()
{
    // The cast cuts towards zero: 2.75 leaves 0.75, but -2.75 leaves -0.75 and opens as "-2".
    float fraction = m_fValue - static_cast<float>(static_cast<long long>(m_fValue));
    m_bDecimalEntry = fraction > 0.0f;
    if (m_bDecimalEntry)
        m_strText.Format(L"%.3f", m_fValue);
    else
        m_strText.Format(L"%d", static_cast<int>(m_fValue));
}

void CNumPadState::Digit(int digit)
{
    CString d;
    d.Format(L"%d", digit);
    // A shown "0" (or an emptied display) is replaced unless a fraction is being typed.
    m_strText = (m_fValue != 0.0f || m_bDecimalEntry) ? m_strText + d : d;
    ReadText();
}

void CNumPadState::Point()
{
    if (m_bDecimalEntry)
        return;
    m_strText += L".";
    ReadText();
    m_bDecimalEntry = true;
}

void CNumPadState::Backspace()
{
    if (!m_strText.IsEmpty())
        m_strText.Truncate(m_strText.GetLength() - 1);
    ReadText();
    if (!HasFraction(m_fValue))
        m_bDecimalEntry = false;
}

void CNumPadState::Clear()
{
    m_fValue = 0.0f;
    m_strText = L"0";
    if (m_bDecimalAllowed)
        m_bDecimalEntry = false;
}

void CNumPadState::Step(int step)
{
    m_fValue += static_cast<float>(step);
    if (m_bDecimalEntry)
        m_strText.Format(L"%.1f", m_fValue);
    else
        m_strText.Format(L"%d", static_cast<int>(m_fValue));
}

void CNumPadState::Confirm()
{
    if (m_fValue < m_fMin)
        m_fValue = m_fMin;
    else if (m_fValue > m_fMax)
        m_fValue = m_fMax;
}
