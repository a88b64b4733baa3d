// Dialog data exchange and validation.
#include "zvwin_impl.h"

#include <locale>
#include <sstream>

using namespace zvwin;

// Moves values between dialog controls and variables, in the direction m_bSaveAndValidate gives:
// TRUE reads the controls, FALSE fills them. A DDX_ function looks up its control through the
// exchange object, which also remembers it as the last control. A DDV_ function checks a value and
// relies on that memory, so it has to follow the DDX_ call for the same control. Bad input is
// reported in a message box, then Fail throws and abandons the rest of the exchange; variables
// read before that keep their new values.
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_idLastControl(NULL), m_bEditLastControl(FALSE)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (hWndCtrl == NULL)
        AfxThrowNotSupportedException(); // the dialog has no such control
    // Remembered so that Fail can put the focus here and DDV_MaxChars can set its limit here.
    m_idLastControl = hWndCtrl;
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears the flag; the other order would lose it.
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

// Does not return: it ends the exchange by throwing. The throw happens in both directions, but the
// focus moves only when reading, because only then has the user typed something to correct.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_idLastControl != NULL)
    {
        ::SetFocus(m_idLastControl);
        // The range 0 to -1 selects the whole text, so the next keystroke replaces the rejected
        // entry.
        if (m_bEditLastControl)
            ::SendMessage(m_idLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

// The program's string table may translate these; the English text is the fallback.
static void ReportParseError(UINT nIDPrompt, LPCTSTR lpszDefault, LPCTSTR lpszArg1 = NULL, LPCTSTR lpszArg2 = NULL)
{
    // A string resource may hold the same %1 and %2 marks as the default text. Marks are replaced
    // only for arguments that were passed.
    CString text = LoadResString(nIDPrompt);
    if (text.IsEmpty())
        text = lpszDefault;
    if (lpszArg1 != NULL)
        text.Replace(_T("%1"), lpszArg1);
    if (lpszArg2 != NULL)
        text.Replace(_T("%2"), lpszArg2);
    // The box is modal, so the user has read it before the caller goes on to Fail and the focus
    // moves.
    AfxMessageBox(text, MB_ICONEXCLAMATION, nIDPrompt);
}

static CString GetText(HWND hWnd)
{
    CString s;
    int n = ::GetWindowTextLength(hWnd);
    if (n > 0)
    {
        ::GetWindowText(hWnd, s.GetBuffer(n + 1), n + 1);
        // Takes the length from the terminator, since GetWindowTextLength may report more
        // characters than are then copied.
        s.ReleaseBuffer();
    }
    return s;
}

static void SetTextIfChanged(HWND hWnd, LPCTSTR lpszNew)
{
    // Avoid flicker and needless change notifications.
    if (GetText(hWnd) != lpszNew)
        ::SetWindowText(hWnd, lpszNew);
}

// Whole-string number parsing; '.' is the decimal point whatever the locale.
// The trimmed text, if any, is read by read from a classic-locale stream;
// true when read accepts it and the stream took every character.
template <class Read> static bool ParseWhole(CString s, Read read)
{
    s.Trim();
    // Blank input is an error for numbers, not zero.
    if (s.IsEmpty())
        return false;
    CStringA a(s);
    std::istringstream is(a.GetString());
    is.imbue(std::locale::classic());
    // The order matters: peek on a stream already at its end sets the fail state, so fail is
    // tested first. "12" leaves nothing and passes; "12abc" stops at 'a' and "1,000" at the comma,
    // so both are refused.
    return read(is, a) && !is.fail() && is.peek() == EOF;
}

static bool ParseLongLong(CString s, long long& value, bool bUnsigned)
{
    return ParseWhole(s,
                      [&](std::istringstream& is, const CStringA& a)
                      {
                          if (!bUnsigned)
                          {
                              is >> value;
                              return true;
                          }
                          // Stream extraction into an unsigned type accepts a minus sign and wraps
                          // the value, so "-1" has to be refused here. The text is not empty at
                          // this point, as ParseWhole has checked.
                          if (a[0] == '-')
                              return false;
                          unsigned long long u = 0;
                          is >> u;
                          // Values above the signed maximum turn negative here:
                          // 18446744073709551615 becomes -1. The caller's lower limit of 0 then
                          // rejects them.
                          value = (long long)u;
                          return true;
                      });
}

static bool ParseDouble(CString s, double& value)
{
    return ParseWhole(s,
                      [&](std::istringstream& is, const CStringA&)
                      {
                          is >> value;
                          return true;
                      });
}

// Shared by the integer overloads of DDX_Text. The text is parsed in 64 bits and compared with the
// limits of the target type, so a number too large for it is reported instead of wrapped.
template <typename T>
static void DDX_Integer(CDataExchange* pDX, int nIDC, T& value, bool bUnsigned, long long minV, long long maxV)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        long long v = 0;
        // The parse comes first, so the limits are compared only with a number that was really
        // read. Bad syntax and a value out of range give the same message.
        if (!ParseLongLong(GetText(hWndCtrl), v, bUnsigned) || v < minV || v > maxV)
        {
            ReportParseError(bUnsigned ? AFX_IDP_PARSE_UINT : AFX_IDP_PARSE_INT,
                             bUnsigned ? _T("Please enter a positive whole number.")
                                       : _T("Please enter a whole number."));
            pDX->Fail();
        }
        // Reached only when the value is within the limits, since Fail throws; on an error the
        // variable keeps its old value. For a DWORD, 4294967295 is stored, while 4294967296, which
        // the cast would turn into 0, has been refused.
        value = (T)v;
    }
    else
    {
        CString s;
        // Both branches widen to 64 bits, so one format fits every type the template is used with.
        if (bUnsigned)
            s.Format(_T("%llu"), (unsigned long long)value);
        else
            s.Format(_T("%lld"), (long long)value);
        SetTextIfChanged(hWndCtrl, s);
    }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    DDX_Integer(pDX, nIDC, value, false, INT_MIN, INT_MAX);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    DDX_Integer(pDX, nIDC, value, true, 0, UINT_MAX);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    DDX_Integer(pDX, nIDC, value, false, LONG_MIN, LONG_MAX);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value)
{
    DDX_Integer(pDX, nIDC, value, true, 0, 0xFFFFFFFFLL);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        double d = 0;
        if (!ParseDouble(GetText(hWndCtrl), d))
        {
            ReportParseError(AFX_IDP_PARSE_REAL, _T("Please enter a number."));
            pDX->Fail();
        }
        // Not reached after a failed parse, so the variable then keeps its old value.
        value = d;
    }
    else
    {
        CString s;
        // Fifteen significant digits keep 0.1 as "0.1" instead of showing its binary rounding
        // error. The decimal digits beyond that are not shown, so reading the text back can give a
        // slightly different value.
        s.Format(_T("%.15g"), value);
        SetTextIfChanged(hWndCtrl, s);
    }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    // Goes through the double overload, which does the parsing and reporting. When that throws,
    // the float is left alone.
    double d = value;
    DDX_Text(pDX, nIDC, d);
    if (pDX->m_bSaveAndValidate)
        value = (float)d;
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = GetText(hWndCtrl);
    else
        SetTextIfChanged(hWndCtrl, value);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen)
{
    // Done before the length test, so that a DDV_ call after this one refers to this control even
    // when there is no room for text.
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (nMaxLen <= 0)
        return;
    // nMaxLen counts the terminating zero: with 10, at most 9 characters are read and longer text
    // is cut without a message.
    if (pDX->m_bSaveAndValidate)
        ::GetWindowText(hWndCtrl, value, nMaxLen);
    else
        SetTextIfChanged(hWndCtrl, value);
}

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = (int)::SendMessage(hWndCtrl, BM_GETCHECK, 0, 0);
    else
    {
        if (value < 0 || value > 2)
            value = 0; // unknown states show as unchecked
        ::SendMessage(hWndCtrl, BM_SETCHECK, (WPARAM)value, 0);
    }
}

// The value is the zero-based place of the checked button within its group, or -1 when none is
// checked. Filling with -1, or with a number past the last button, clears the whole group.
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    // nIDC names the first button of the group; the group ends at the next WS_GROUP.
    int iButton = 0;
    // The test comes last because the first button normally carries WS_GROUP itself and would
    // otherwise end the loop at once.
    do
    {
        if (::SendMessage(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
        {
            if (pDX->m_bSaveAndValidate)
            {
                if (::SendMessage(hWndCtrl, BM_GETCHECK, 0, 0) != 0)
                    value = iButton;
            }
            else
            {
                ::SendMessage(hWndCtrl, BM_SETCHECK, iButton == value, 0);
            }
            // Only radio buttons are counted: with a button, a label and another button, the two
            // buttons are 0 and 1.
            iButton++;
        }
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl != NULL && !(::GetWindowLong(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

// Reading with nothing selected gives an empty string. Filling selects the first item that begins
// with the value, ignoring case, so "Ab" can select "About"; when none matches, the selection is
// cleared.
void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        int nIndex = (int)::SendMessage(hWndCtrl, LB_GETCURSEL, 0, 0);
        value.Empty();
        if (nIndex != LB_ERR)
        {
            // The length excludes the terminator, hence the extra character in the buffer.
            int n = (int)::SendMessage(hWndCtrl, LB_GETTEXTLEN, nIndex, 0);
            ::SendMessage(hWndCtrl, LB_GETTEXT, nIndex, (LPARAM)value.GetBuffer(n + 1));
            value.ReleaseBuffer();
        }
    }
    else if (::SendMessage(hWndCtrl, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value) == LB_ERR)
    {
        ::SendMessage(hWndCtrl, LB_SETCURSEL, (WPARAM)-1, 0);
    }
}

// No selection is -1 in both directions: LB_GETCURSEL returns LB_ERR, and setting -1 clears the
// list.
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessage(hWndCtrl, LB_GETCURSEL, 0, 0);
    else
        ::SendMessage(hWndCtrl, LB_SETCURSEL, (WPARAM)index, 0);
}

// Filling takes the first item that begins with the value, and puts the value in as plain text
// only when there is none. Use DDX_CBStringExact where a prefix match would pick the wrong item.
void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        // Drop-down lists have no edit text: take the selected item.
        if ((::GetWindowLong(hWndCtrl, GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST)
        {
            int nIndex = (int)::SendMessage(hWndCtrl, CB_GETCURSEL, 0, 0);
            value.Empty();
            if (nIndex != CB_ERR)
            {
                int n = (int)::SendMessage(hWndCtrl, CB_GETLBTEXTLEN, nIndex, 0);
                ::SendMessage(hWndCtrl, CB_GETLBTEXT, nIndex, (LPARAM)value.GetBuffer(n + 1));
                value.ReleaseBuffer();
            }
        }
        else
        {
            value = GetText(hWndCtrl);
        }
    }
    else if (::SendMessage(hWndCtrl, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCTSTR)value) == CB_ERR)
    {
        SetTextIfChanged(hWndCtrl, value);
    }
}

// Differs from DDX_CBString only when filling, where the whole string has to match, though not its
// case. With the items "Red Hat" and "Red", the value "Red" selects the second.
void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        DDX_CBString(pDX, nIDC, value);
        return;
    }
    int i = (int)::SendMessage(hWndCtrl, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCTSTR)value);
    if (i < 0)
        SetTextIfChanged(hWndCtrl, value);
    else
        ::SendMessage(hWndCtrl, CB_SETCURSEL, i, 0);
}

void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessage(hWndCtrl, CB_GETCURSEL, 0, 0);
    else
        ::SendMessage(hWndCtrl, CB_SETCURSEL, (WPARAM)index, 0);
}

void AFXAPI DDX_Scroll(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ::GetScrollPos(hWndCtrl, SB_CTL);
    else
        ::SetScrollPos(hWndCtrl, SB_CTL, value, TRUE);
}

// Binds the C++ object to the control once. Later exchanges return early, which also leaves the
// last control as it was.
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd != NULL)
        return; // bound already
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWndCtrl))
        AfxThrowNotSupportedException(); // another object owns the control
}

// When reading, a value that is too long fails the exchange. When filling, the edit control is
// told to accept no more typing than that; combo boxes are passed over, since they are not
// prepared as edit controls.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars)
{
    if (pDX->m_bSaveAndValidate)
    {
        if (value.GetLength() > nChars)
        {
            CString n;
            n.Format(_T("%d"), nChars);
            ReportParseError(AFX_IDP_PARSE_STRING_SIZE, _T("Please enter no more than %1 characters."), n);
            pDX->Fail();
        }
    }
    else if (pDX->m_idLastControl != NULL && pDX->m_bEditLastControl)
    {
        ::SendMessage(pDX->m_idLastControl, EM_LIMITTEXT, (WPARAM)nChars, 0);
    }
}

static void FailMinMax(CDataExchange* pDX, const CString& lo, const CString& hi, BOOL bReal)
{
    if (!pDX->m_bSaveAndValidate)
        return; // a value out of range is only checked on the way in
    // The message has to come before Fail, which throws.
    ReportParseError(bReal ? AFX_IDP_PARSE_REAL_RANGE : AFX_IDP_PARSE_INT_RANGE,
                     bReal ? _T("Please enter a number between %1 and %2.")
                           : _T("Please enter a whole number between %1 and %2."),
                     lo, hi);
    pDX->Fail();
}

// Fails the exchange, with the range written in the format, when the value lies outside it.
template <typename T>
static void CheckRange(CDataExchange* pDX, T value, T minVal, T maxVal, LPCTSTR format, BOOL bReal)
{
    // Both limits are allowed values: 1 to 10 accepts 1 and 10.
    if (!(value < minVal || value > maxVal))
        return; // NaN passes, as a value no comparison rejects
    CString lo, hi;
    // The format has to suit T, because the limits go through a variable argument list that does
    // no conversion.
    lo.Format(format, minVal);
    hi.Format(format, maxVal);
    FailMinMax(pDX, lo, hi, bReal);
}

void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, _T("%d"), FALSE);
}

void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, _T("%u"), FALSE);
}

void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, _T("%ld"), FALSE);
}

void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, _T("%g"), TRUE);
}
