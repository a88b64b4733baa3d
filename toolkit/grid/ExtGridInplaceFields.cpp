// The date-time and duration in-place editors: field windows made bare
// editors, whose every change is checked by the cell before it shows.
#include "ExtGridInplaceControls.h"
#include "ExtGridWnd.h"

namespace
{
// Builds the date-time and duration editors, puts each proposed value to the cell for approval and
// hands the last accepted value back when editing closes. Both share CreateFieldWindow; each
// Create then sets the visible parts and the start value. The "last" member of each class holds
// the start value or the newest accepted one, and that is what gets committed, not whatever the
// control shows. FRAME_CREATING, raised before the window exists, lets values set during setup
// pass without asking the cell.
const DWORD kFieldWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;

// A null or invalid value travels as VT_NULL.
VARIANT DateVariant(const COleDateTime& value)
{
    VARIANT v;
    ::VariantInit(&v);
    // VT_NULL goes in first, so null and invalid values both keep it. Neither result type owns
    // memory, so the receiver has nothing to release.
    v.vt = VT_NULL;
    if (value.GetStatus() == COleDateTime::valid)
    {
        v.vt = VT_DATE;
        // The raw OLE date is passed: days since 30 December 1899 with the time as the fraction,
        // so noon on 1 January 1900 is 2.5.
        v.date = value.m_dt;
    }
    return v;
}

// Passes a duration as a count of days in a VT_R8, so 36 hours becomes 1.5; a span that is not
// valid becomes VT_NULL.
VARIANT SpanVariant(const COleDateTimeSpan& value)
{
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_NULL;
    if (value.GetStatus() == COleDateTimeSpan::valid)
    {
        v.vt = VT_R8;
        v.dblVal = value.GetTotalDays();
    }
    return v;
}

// DT_LEFT is zero and cannot be tested as a bit, so left is what remains when neither other flag
// is set. Right wins if both are present.
int AlignmentOf(UINT textFlags)
{
    if ((textFlags & DT_RIGHT) != 0)
        return CExtDurationWnd::ALIGN_RIGHT;
    if ((textFlags & DT_CENTER) != 0)
        return CExtDurationWnd::ALIGN_CENTER;
    return CExtDurationWnd::ALIGN_LEFT;
}

bool IsUndefinedCell(const CExtGridCell& cell)
{
    return (cell.GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) != 0 || cell.IsEmpty();
}

// The common start and the field window of a date-time or duration editor;
// false when the editor is gone.
template <class E> bool CreateFieldWindow(E& editor)
{
    // No window exists yet at this point, so nothing else would free the editor. It must come from
    // new, and after false the caller must not touch it.
    if (editor.m_wndGrid.GetSafeHwnd() == NULL || !editor.MakeFont())
    {
        delete &editor;
        return false;
    }
    const CExtGridInplaceState::Setup setup = editor.AskSetup(editor);
    // Raised before the window is created, so that changes made while it is being filled are not
    // taken for the user's.
    editor.m_nFrameFlags |= CExtGridInplaceState::FRAME_CREATING;
    const COLORREF text = editor.CellTextColor(setup.text), back = editor.CellBkColor(setup.back);
    if (!editor.CExtDurationWnd::Create(&editor.m_wndGrid, editor.m_rcInplaceControl, 1, kFieldWindowStyle))
        return false; // the failed window deleted the editor
    editor.SendMessage(WM_SETFONT, (WPARAM)editor.m_font.GetSafeHandle(), TRUE);
    // A colour of -1 means none was given, and the control keeps its own.
    if (text != (COLORREF)-1)
        editor.SetTextColor(text);
    if (back != (COLORREF)-1)
        editor.SetBkColor(back);
    const UINT textFlags = editor.m_cell.GetDrawTextFlags(editor.m_wndGrid, editor.m_nColNo, editor.m_nRowNo,
                                                          editor.m_nColType, editor.m_nRowType, 0, 0, false);
    editor.SetAlignment(AlignmentOf(textFlags));
    editor.SetReadOnly(setup.readOnly);
    return true;
}
} // namespace

// ---------------------------------------------------------------------------
// Date-time

IMPLEMENT_DYNAMIC(CExtGridInplaceDateTime, CExtDateTimeWnd)

CExtGridInplaceDateTime::CExtGridInplaceDateTime(CExtGridWnd& grid, CExtGridCell& cell, LONG nVisibleColNo,
                                                 LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType,
                                                 INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                                                 const RECT& rcInplaceControl, LONG nLastEditedColNo,
                                                 LONG nLastEditedRowNo)
    : CExtGIED<CExtGIE<CExtDateTimeWnd>>(grid, cell, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                                         rcCellExtra, rcCell, rcInplaceControl, nLastEditedColNo, nLastEditedRowNo)
{
    // A default COleDateTime is a valid date, so the null status is set explicitly; until Create
    // assigns a value, these convert to VT_NULL.
    m_dtLast.SetStatus(COleDateTime::null);
    m_dtInitial.SetStatus(COleDateTime::null);
}

bool CExtGridInplaceDateTime::Create(const COleDateTime& value, int nDisplayMode, int nTimeFormatMode,
                                     DWORD nVisibleParts)
{
    if (!CreateFieldWindow(*this))
        return false;
    SetDisplayMode(nDisplayMode);
    SetTimeFormatMode(nTimeFormatMode);
    // Bit kind - 1 of nVisibleParts decides each part. Kinds up to DAY belong to the date and the
    // rest to the time; parts outside the display mode are left as they are, whatever their bit
    // says.
    for (int kind = YEAR; kind <= DESIGNATOR; ++kind)
    {
        const bool date = kind <= DAY;
        const bool shown = date ? nDisplayMode != MODE_TIME : nDisplayMode != MODE_DATE;
        if (shown)
            ShowItem(kind, (nVisibleParts & (1u << (kind - 1))) != 0, false);
    }
    // An undefined cell starts at the current time. Closing with no change therefore hands that
    // time to the cell.
    m_dtLast = m_dtInitial = IsUndefinedCell(m_cell) ? COleDateTime::GetCurrentTime() : value;
    SetDateTime(m_dtInitial, false, true);
    UpdateLayout(true, true);
    ShowAndFocus(*this);
    return true;
}

// The initial value is ignored: the cell judges the step from the previous value to the proposed
// one. The variants are not read back, so the cell's answer is a plain yes or no.
bool CExtGridInplaceDateTime::VerifyValue(const COleDateTime&, const COleDateTime& previous,
                                          const COleDateTime& proposed, bool bFinal)
{
    VARIANT oldValue = DateVariant(previous), newValue = DateVariant(proposed);
    return m_cell.NotifyInplace1(m_hWnd, m_wndGrid, oldValue, newValue, bFinal);
}

// Takes the value from the control itself; a refusal leaves m_dtLast at the last accepted value.
bool CExtGridInplaceDateTime::CheckValue(bool bFinal)
{
    const COleDateTime proposed = GetDateTime();
    if (!VerifyValue(m_dtInitial, m_dtLast, proposed, bFinal))
        return false;
    m_dtLast = proposed;
    return true;
}

// The control asks before it changes: a refused value never shows.
bool CExtGridInplaceDateTime::OnValueChanging(const COleDateTime&, const COleDateTime& newValue)
{
    if (IsEnding() || (m_nFrameFlags & FRAME_CREATING) != 0)
        return true;
    if (!VerifyValue(m_dtInitial, m_dtLast, newValue, false))
        return false;
    // Recorded before the control changes, since returning true lets the change go ahead. If 10:00
    // is held and 11:00 is refused, this line is not reached and 10:00 stays.
    m_dtLast = newValue;
    return true;
}

void CExtGridInplaceDateTime::CommitAndClose(bool bSave)
{
    // The handle and value are copied first, because the cell's commit may destroy the window and
    // this object with it. No member is touched after that call.
    HWND hWnd = m_hWnd;
    VARIANT value = DateVariant(m_dtLast);
    m_cell.CommitInplaceDateTime(hWnd, m_wndGrid, m_nVisibleColNo, m_nVisibleRowNo, m_nColNo, m_nRowNo, m_nColType,
                                 m_nRowType, value, bSave);
    if (::IsWindow(hWnd))
        ::DestroyWindow(hWnd);
}

void CExtGridInplaceDateTime::EndEdit(bool bSave)
{
    EndOnce(*this, bSave);
}

// ---------------------------------------------------------------------------
// Duration

IMPLEMENT_DYNAMIC(CExtGridInplaceDuration, CExtDurationWnd)

CExtGridInplaceDuration::CExtGridInplaceDuration(CExtGridWnd& grid, CExtGridCell& cell, LONG nVisibleColNo,
                                                 LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType,
                                                 INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                                                 const RECT& rcInplaceControl, LONG nLastEditedColNo,
                                                 LONG nLastEditedRowNo)
    : CExtGIED<CExtGIE<CExtDurationWnd>>(grid, cell, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                                         rcCellExtra, rcCell, rcInplaceControl, nLastEditedColNo, nLastEditedRowNo)
{
    m_spanLast.SetStatus(COleDateTimeSpan::null);
    m_spanInitial.SetStatus(COleDateTimeSpan::null);
}

// nVisibleParts counts from DAY here: bit 0 is DAY, so a mask of 5 shows DAY and the kind two
// places after it.
bool CExtGridInplaceDuration::Create(const COleDateTimeSpan& value, DWORD nVisibleParts, bool bStepCarry)
{
    if (!CreateFieldWindow(*this))
        return false;
    for (int kind = DAY; kind <= SECOND; ++kind)
        ShowItem(kind, (nVisibleParts & (1u << (kind - DAY))) != 0, false);
    SetStepCarry(bStepCarry);
    // An undefined cell starts from a valid zero span, not a null one, so the cell receives 0.0
    // and not VT_NULL.
    m_spanLast = m_spanInitial = IsUndefinedCell(m_cell) ? COleDateTimeSpan(0.0) : value;
    SetDuration(m_spanInitial);
    UpdateLayout(true, true);
    ShowAndFocus(*this);
    return true;
}

bool CExtGridInplaceDuration::VerifyValue(const COleDateTimeSpan&, const COleDateTimeSpan& previous,
                                          const COleDateTimeSpan& proposed, bool bFinal)
{
    VARIANT oldValue = SpanVariant(previous), newValue = SpanVariant(proposed);
    return m_cell.NotifyInplace2(m_hWnd, m_wndGrid, oldValue, newValue, bFinal);
}

// Asks about the duration the control holds now, whereas OnValueChanging asks about one it has yet
// to take.
bool CExtGridInplaceDuration::CheckValue(bool bFinal)
{
    const COleDateTimeSpan proposed = GetDuration();
    if (!VerifyValue(m_spanInitial, m_spanLast, proposed, bFinal))
        return false;
    m_spanLast = proposed;
    return true;
}

bool CExtGridInplaceDuration::OnValueChanging(const COleDateTimeSpan&, const COleDateTimeSpan& newValue)
{
    // During setup there is no user change to judge, and once editing is ending the value must not
    // be argued over again.
    if (IsEnding() || (m_nFrameFlags & FRAME_CREATING) != 0)
        return true;
    if (!VerifyValue(m_spanInitial, m_spanLast, newValue, false))
        return false;
    m_spanLast = newValue;
    return true;
}

void CExtGridInplaceDuration::CommitAndClose(bool bSave)
{
    // As for the date-time editor, only these locals may be used once the commit has run.
    HWND hWnd = m_hWnd;
    VARIANT value = SpanVariant(m_spanLast);
    m_cell.CommitInplaceDuration(hWnd, m_wndGrid, m_nVisibleColNo, m_nVisibleRowNo, m_nColNo, m_nRowNo, m_nColType,
                                 m_nRowType, value, bSave);
    if (::IsWindow(hWnd))
        ::DestroyWindow(hWnd);
}

void CExtGridInplaceDuration::EndEdit(bool bSave)
{
    EndOnce(*this, bSave);
}
