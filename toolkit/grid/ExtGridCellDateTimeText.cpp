// Texts of the date-time cell (the locale's patterns by display and clock
// mode, hidden parts removed, a fixed fallback when the system formatter
// fails) and of the duration cell (days label, then hh:mm:ss).
#include "ExtGridCellDateTime.h"

#include "foundation/ResourceManager.h"

namespace
{
// Size in characters of each text buffer here, terminating zero included. A size passed to
// LocaleText must not exceed it, because the buffer there is always this long.
const int kBuffer = 64;
const UINT kDaysLabelId = 30465;

// Reads one locale setting as text. A failed call gives an empty string, so callers see a missing
// setting as an empty pattern or separator.
CString LocaleText(LCTYPE type, int size)
{
    TCHAR buffer[kBuffer] = {};
    const int n = g_ResourceManagerHolder->GetLocaleInfo(type, buffer, size);
    return n > 0 ? CString(buffer) : CString();
}

// A fixed clock mode decides at once; any other value asks the locale, whose LOCALE_ITIME is "0"
// for a 12-hour clock. If that setting can't be read the text is empty, which counts as 24 hours.
bool IsTwelveHour(int clockMode)
{
    if (clockMode == CExtGridCellDateTime::CLOCK_12_HOUR)
        return true;
    if (clockMode == CExtGridCellDateTime::CLOCK_24_HOUR)
        return false;
    return LocaleText(LOCALE_ITIME, kBuffer) == _T("0");
}

// VarBstrFromDate allocates the string and this function owns it. SysFreeString accepts NULL, so
// the failure path needs no branch of its own and returns an empty text.
CString TimeOfDayText(DATE value)
{
    CString text;
    BSTR bstr = NULL;
    if (SUCCEEDED(::VarBstrFromDate(value, LOCALE_USER_DEFAULT, VAR_TIMEVALUEONLY, &bstr)) && bstr != NULL)
        text = bstr;
    ::SysFreeString(bstr);
    return text;
}

CString Number(LPCTSTR format, int value)
{
    CString s;
    s.Format(format, value);
    return s;
}

// The part's text in front of the text so far, joined by the separator.
void Prepend(CString& text, const CString& part, LPCTSTR separator)
{
    if (part.IsEmpty())
        return;
    text = text.IsEmpty() ? part : part + separator + text;
}
} // namespace

// The run starts at the exact case of chLetter but extends over both cases. With "/" as separator,
// removing M from "dd/MM/yyyy" leaves "dd//yyyy", then the nearest slash before the gap goes:
// "dd/yyyy". Removing d finds no slash before it, so the one after goes: "MM/yyyy".
void CExtGridCellDateTime::RemoveFormatItem(CString& strPattern, TCHAR chLetter, LPCTSTR sSeparator)
{
    const int found = strPattern.Find(chLetter);
    if (strPattern.IsEmpty() || found < 0)
        return;
    const TCHAR lower = (TCHAR)_totlower(chLetter), upper = (TCHAR)_totupper(chLetter);
    int end = found;
    while (end < strPattern.GetLength() && (strPattern[end] == lower || strPattern[end] == upper))
        ++end;
    strPattern.Delete(found, end - found);
    const CString separator = sSeparator != NULL ? sSeparator : _T("");
    const int length = separator.GetLength();
    if (length == 0)
        return;
    // Searches backwards from the run, so the nearest separator is the one found. Anything between
    // it and the run is deleted too.
    for (int p = found - length; p >= 0; --p)
        if (strPattern.Mid(p, length) == separator)
        {
            strPattern.Delete(p, found - p);
            return;
        }
    // No separator before the run: the first one after it goes, whole,
    // with anything between it and the run.
    for (int p = found; p + length <= strPattern.GetLength(); ++p)
        if (strPattern.Mid(p, length) == separator)
        {
            strPattern.Delete(found, p + length - found);
            return;
        }
}

// The longer form of each letter is replaced first: if "d" went before "dd", the 5th would come
// out as "55" instead of "05". The inserted digits hold no pattern letters, so later replacements
// leave them alone. For 5 March 2024, "dd/MM/yyyy" gives "05/03/2024" and "yy" gives "24".
CString CExtGridCellDateTime::FormatDateFallback(LPCTSTR sPattern, const SYSTEMTIME& st)
{
    CString text = sPattern != NULL ? sPattern : _T("");
    const CString year = Number(_T("%04d"), st.wYear);
    text.Replace(_T("dd"), Number(_T("%02d"), st.wDay));
    text.Replace(_T("d"), Number(_T("%d"), st.wDay));
    text.Replace(_T("MM"), Number(_T("%02d"), st.wMonth));
    text.Replace(_T("M"), Number(_T("%d"), st.wMonth));
    text.Replace(_T("yyyy"), year);
    text.Replace(_T("yy"), year.Right(2));
    text.Replace(_T("y"), Number(_T("%d"), st.wYear));
    return text;
}

void CExtGridCellDateTime::GetText(CString& strText, bool) const
{
    strText.Empty();
    if (IsHiddenCell())
        return;
    CString timePattern = LocaleText(LOCALE_STIMEFORMAT, kBuffer);
    CString datePattern = LocaleText(LOCALE_SSHORTDATE, kBuffer);
    const CString timeSeparator = LocaleText(LOCALE_STIME, 10), dateSeparator = LocaleText(LOCALE_SDATE, 10);
    const bool twelve = IsTwelveHour(m_nClockMode);
    // The clock mode overrides the hour letter of the locale's pattern, and the number of letters
    // stays: "HH:mm" becomes "hh:mm".
    if (twelve)
        timePattern.Replace(_T('H'), _T('h'));
    else
        timePattern.Replace(_T('h'), _T('H'));
    if (m_nDisplayMode != DISPLAY_TIME)
    {
        // Indexed by part number, so the letters must keep the order PART_YEAR, PART_MONTH,
        // PART_DAY.
        static const TCHAR dateLetters[3] = {_T('y'), _T('M'), _T('d')};
        for (int part = PART_YEAR; part <= PART_DAY; ++part)
            if (!IsPartVisible(part))
                RemoveFormatItem(datePattern, dateLetters[part], dateSeparator);
    }
    if (m_nDisplayMode != DISPLAY_DATE)
    {
        if (!IsPartVisible(PART_HOUR))
        {
            // RemoveFormatItem looks for one exact case and returns when it finds none, so asking
            // for both letters works in either clock mode.
            RemoveFormatItem(timePattern, _T('h'), timeSeparator);
            RemoveFormatItem(timePattern, _T('H'), timeSeparator);
        }
        if (!IsPartVisible(PART_MINUTE))
            RemoveFormatItem(timePattern, _T('m'), timeSeparator);
        if (!IsPartVisible(PART_SECOND))
            RemoveFormatItem(timePattern, _T('s'), timeSeparator);
        // The AM/PM mark has no place on a 24-hour clock. It is set off by a space, not by the
        // time separator: "H:mm:ss tt" becomes "H:mm:ss".
        if (!IsPartVisible(PART_DESIGNATOR) || !twelve)
            RemoveFormatItem(timePattern, _T('t'), _T(" "));
    }
    SYSTEMTIME st = {};
    m_value.GetAsSystemTime(st);
    TCHAR buffer[kBuffer] = {};
    CString timeText, dateText;
    if (g_ResourceManagerHolder->GetTimeFormat(0, &st, timePattern, buffer, kBuffer) > 0)
        timeText = buffer;
    if (timeText.IsEmpty())
        timeText = TimeOfDayText(m_value.m_dt);
    buffer[0] = 0;
    if (g_ResourceManagerHolder->GetDateFormat(0, &st, datePattern, buffer, kBuffer) > 0)
        dateText = buffer;
    if (dateText.IsEmpty())
        dateText = FormatDateFallback(datePattern, st);
    if (m_nDisplayMode == DISPLAY_DATE)
        strText = dateText;
    else if (m_nDisplayMode == DISPLAY_TIME)
        strText = timeText;
    else
        strText = dateText + _T(" ") + timeText;
}

// Each visible part takes its whole units and leaves the remainder to the next; a hidden part
// takes nothing, so its amount flows into the smaller one. A length of 1.5 days is 129600 seconds
// and reads "1 Days 12:00:00" with the built-in label, or "36:00:00" with the days hidden.
void CExtGridCellDuration::GetText(CString& strText, bool) const
{
    strText.Empty();
    if ((GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) != 0 || IsEmpty() || m_value.GetStatus() != COleDateTimeSpan::valid)
        return;
    // 64 bits: the longest valid span holds more seconds than 32 bits do.
    LONGLONG seconds = zvgrid::DurationSeconds(m_value.GetTotalDays());
    CString days, hours, minutes, secs;
    if (IsPartVisible(PART_DAYS))
    {
        CString label;
        if (!g_ResourceManagerHolder->LoadString(label, kDaysLabelId) || label.IsEmpty())
            label = _T(" Days");
        // No space is put between number and label, so the label must bring its own, as the
        // built-in one does.
        days.Format(_T("%d%s"), (int)(seconds / 86400), (LPCTSTR)label);
        seconds %= 86400;
    }
    if (IsPartVisible(PART_HOURS))
    {
        hours.Format(_T("%02d"), (int)(seconds / 3600));
        seconds %= 3600;
    }
    if (IsPartVisible(PART_MINUTES))
    {
        minutes.Format(_T("%02d"), (int)(seconds / 60));
        seconds %= 60;
    }
    if (IsPartVisible(PART_SECONDS))
        secs.Format(_T("%02d"), (int)seconds);
    // Built from the right, so a separator appears only between two visible parts and a hidden one
    // leaves no stray colon.
    strText = secs;
    Prepend(strText, minutes, _T(":"));
    Prepend(strText, hours, _T(":"));
    Prepend(strText, days, _T(" "));
}
