/*
 * Edits a time span as a row of fields and labels, and supplies the items, layout, painting and
 * notifications that CExtDateTimeWnd builds on. InitEditor creates the items once; after that a
 * change of value or setting goes through UpdateLayout, which refills the items in PrepareItems,
 * places them in RecalcLayout and repaints through the window. Derived classes change the
 * behaviour by overriding CreateItems, PrepareItems and GetItemText. In m_nFlags, 0x01 means that
 * Create is in charge of the set-up, 0x02 that the editor is initialised and 0x04 that a layout is
 * running; until 0x02 is set, UpdateLayout does nothing.
 */
#include "ExtDurationWnd.h"

#include "ExtCmdManager.h"
#include "ExtControlHelpers.h"
#include "MemoryDC.h"
#include "ResourceManager.h"
#include "paint/PaintManager.h"
#include "paint/PaintRecords.h"

#include <algorithm>
#include <cmath>

namespace
{
const wchar_t kDurationClass[] = L"Calvadi-DurationWnd";

// Asked for anew at each use, so that drawing follows a change of theme; do not keep the pointer.
CExtPaintManager* Pm()
{
    return g_PaintManagerHolder.GetPaintManager();
}
} // namespace

UINT CExtDurationWnd::g_nMsgChangingNotification =
    ::RegisterWindowMessage(L"CExtDurationWnd::g_nMsgChangingNotification");

IMPLEMENT_DYNCREATE(CExtDurationWnd, CWnd)

BEGIN_MESSAGE_MAP(CExtDurationWnd, CWnd)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------
// Field arithmetic

LONGLONG CExtDurationWnd::TotalSeconds(double days)
{
    // Snapped to a microsecond first, so that 0.5 s stored in days rounds up.
    const double seconds = std::round(days * 86400.0 * 1e6) / 1e6;
    // Rounds halves away from zero: 0.5 gives 1, -0.5 gives -1 and 1.4 gives 1.
    return (LONGLONG)(seconds < 0 ? std::ceil(seconds - 0.5) : std::floor(seconds + 0.5));
}

// Only units of fixed length have an entry. The default serves SECOND; year and month have no
// constant length, so CExtDateTimeWnd steps them without this method.
LONGLONG CExtDurationWnd::UnitSeconds(int kind)
{
    switch (kind)
    {
    case DAY:
        return 86400;
    case HOUR:
        return 3600;
    case MINUTE:
        return 60;
    default:
        return 1;
    }
}

// Spreads the total over the visible fields from the largest to the smallest. A hidden field's
// share moves on to the next visible one: 93784 seconds are 1 day 02:03:04, but 26:03:04 when days
// are hidden. What is left after the smallest visible field is not shown.
void CExtDurationWnd::SplitSeconds(LONGLONG total, const bool visible[7], int values[7])
{
    std::fill(values, values + 7, 0);
    LONGLONG rest = total;
    for (int kind = DAY; kind <= SECOND; ++kind)
    {
        if (!visible[kind])
            continue;
        const LONGLONG v = rest / UnitSeconds(kind);
        values[kind] = (int)v;
        // The next field must see only what this one did not take, which is why the loop has to
        // run from DAY down to SECOND.
        rest -= v * UnitSeconds(kind);
    }
}

// Decides whether a number fits its field. The first visible field and the days have no upper
// limit except int, since nothing larger takes their overflow. Elsewhere 75 minutes return the
// fallback, but 75 is kept when minutes come first.
int CExtDurationWnd::LimitFieldNumber(int kind, LONGLONG number, bool firstVisible, int fallback)
{
    // Tested before the casts below, which would otherwise cut off the high bits.
    if (number > INT_MAX)
        return fallback;
    if (firstVisible || kind == DAY)
        return (int)number;
    const int top = kind == HOUR ? 23 : 59;
    return number > top ? fallback : (int)number;
}

// ---------------------------------------------------------------------------
// Construction and window

CExtDurationWnd::CExtDurationWnd()
    : CExtAnimationSingleton(true, 0, 5, 40, NULL), m_hFont(NULL), m_lParamCookie(0), m_hWndNotification(NULL),
      m_bAutoDeleteWindow(false), m_nFlags(0x20 | 0x40), m_nFlags2(0), m_dwEditorStyle(0), m_nTrackingState(TS_IDLE),
      m_nRepeatDirection(0), m_rcDropDown(0, 0, 0, 0), m_rcSpinUp(0, 0, 0, 0), m_rcSpinDown(0, 0, 0, 0),
      m_rcButtonStrip(0, 0, 0, 0), m_pFocusedItem(NULL), m_pTypingItem(NULL), m_spanValue(0.0),
      m_clrBackground(COLORREF(-1)), m_clrText(COLORREF(-1)), m_nStatus(STATUS_VALID), m_nAlignment(ALIGN_LEFT)
{
    // A dialog template creates the window without calling Create, so the window class must exist
    // as soon as the object does.
    RegisterDurationClass();
}

CExtDurationWnd::~CExtDurationWnd()
{
    // The animation is left before the items are deleted, because its frames are painted by
    // PaintEditor, which walks the items.
    StopClientAnimation(this);
    RemoveClient(this);
    DeleteItems();
}

bool CExtDurationWnd::RegisterDurationClass()
{
    static bool registered = false;
    // Only success is remembered; after a failure the next call tries again.
    return registered || (registered = ExtRegisterControlClass(kDurationClass));
}

bool CExtDurationWnd::Create(CWnd* parent, const RECT& rect, UINT id, DWORD windowStyle, CCreateContext* context)
{
    if (!RegisterDurationClass())
        return false;
    // Must be set before the window is created: MFC calls PreSubclassWindow during creation, and
    // this bit makes it leave the set-up to Create.
    m_nFlags |= 0x01;
    if (!CWnd::Create(kDurationClass, L"", windowStyle, rect, parent, id, context))
        return false;
    if (!InitEditor())
        AfxThrowNotSupportedException();
    m_nFlags |= 0x02;
    // The first layout through UpdateLayout is possible only now that 0x02 is set.
    UpdateLayout(true, false);
    return true;
}

void CExtDurationWnd::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // Past this point are windows that did not come from Create, such as a dialog control being
    // subclassed. They get the same set-up here.
    if ((m_nFlags & 0x01) != 0)
        return;
    if (!InitEditor())
        AfxThrowNotSupportedException();
    m_nFlags |= 0x02;
    UpdateLayout(true, false);
}

BOOL CExtDurationWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // The theme paints the frame.
    cs.style &= ~WS_BORDER;
    return CWnd::PreCreateWindow(cs);
}

bool CExtDurationWnd::InitEditor()
{
    // A second call must not add a second set of items.
    if ((m_nFlags & 0x02) != 0)
        return true;
    CreateItems();
    // Called directly, since UpdateLayout still returns early at this stage.
    RecalcLayout();
    ResetToWindow(this);
    return true;
}

// The last call MFC makes for a window. With m_bAutoDeleteWindow set, the object must have been
// allocated with new, and nothing may use it after this.
void CExtDurationWnd::PostNcDestroy()
{
    if (m_bAutoDeleteWindow)
        delete this;
}

// Labels are in m_arrItems as well, so this loop frees them too; a field's m_arrAttached only
// refers to them. The focused and typing pointers refer to items of this array and must not
// outlive it.
void CExtDurationWnd::DeleteItems()
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        delete m_arrItems[i];
    m_arrItems.RemoveAll();
    m_pFocusedItem = m_pTypingItem = NULL;
}

// ---------------------------------------------------------------------------
// Items

CExtDurationWnd::ITEM_INFO* CExtDurationWnd::AddItem(int kind, LPCTSTR prefix, LPCTSTR suffix)
{
    // The order of adding is the order on screen: prefix, field, suffix. A null or empty text
    // makes no label.
    ITEM_INFO* field = new ITEM_INFO(kind);
    if (prefix != NULL && *prefix != 0)
    {
        ITEM_INFO* label = new ITEM_INFO(LABEL, prefix, true);
        m_arrItems.Add(label);
        // This link is how UpdateLabelVisibility finds the field a label belongs to.
        field->m_arrAttached.Add(label);
    }
    m_arrItems.Add(field);
    if (suffix != NULL && *suffix != 0)
    {
        ITEM_INFO* label = new ITEM_INFO(LABEL, suffix, false);
        m_arrItems.Add(label);
        field->m_arrAttached.Add(label);
    }
    return field;
}

// A span has no years, months or designator, so these three add nothing here and return NULL.
// CExtDateTimeWnd overrides them.
CExtDurationWnd::ITEM_INFO* CExtDurationWnd::AddYearItem(LPCTSTR, LPCTSTR)
{
    return NULL;
}

CExtDurationWnd::ITEM_INFO* CExtDurationWnd::AddMonthItem(LPCTSTR, LPCTSTR)
{
    return NULL;
}

CExtDurationWnd::ITEM_INFO* CExtDurationWnd::AddDayItem(LPCTSTR prefix, LPCTSTR suffix)
{
    return AddItem(DAY, prefix, suffix);
}

CExtDurationWnd::ITEM_INFO* CExtDurationWnd::AddHourItem(LPCTSTR prefix, LPCTSTR suffix)
{
    return AddItem(HOUR, prefix, suffix);
}

CExtDurationWnd::ITEM_INFO* CExtDurationWnd::AddMinuteItem(LPCTSTR prefix, LPCTSTR suffix)
{
    return AddItem(MINUTE, prefix, suffix);
}

CExtDurationWnd::ITEM_INFO* CExtDurationWnd::AddSecondItem(LPCTSTR prefix, LPCTSTR suffix)
{
    return AddItem(SECOND, prefix, suffix);
}

CExtDurationWnd::ITEM_INFO* CExtDurationWnd::AddDesignatorItem(LPCTSTR, LPCTSTR)
{
    return NULL;
}

// Separators are suffixes here, giving for example "1 Days 02:03:04". UpdateLabelVisibility hides
// a separator that would end up last.
void CExtDurationWnd::CreateItems()
{
    CString days;
    if (!g_ResourceManagerHolder->LoadString(days, 30465) || days.IsEmpty())
        days = L" Days ";
    const CString sep = GetTimeSeparator();
    AddDayItem(NULL, days);
    AddHourItem(NULL, sep);
    AddMinuteItem(NULL, sep);
    AddSecondItem();
}

// Returns the first item of that kind, or NULL, as for a designator in a plain duration editor.
CExtDurationWnd::ITEM_INFO* CExtDurationWnd::FindItem(int kind) const
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        if (m_arrItems[i]->m_nKind == kind)
            return m_arrItems[i];
    return NULL;
}

void CExtDurationWnd::ShowItem(int kind, bool show, bool redraw)
{
    ITEM_INFO* item = FindItem(kind);
    if (item == NULL || item->IsVisible() == show)
        return;
    item->SetVisible(show);
    // The layout also splits the value again, so hiding the days of 1 day 2 hours makes the hours
    // show 26.
    UpdateLayout(true, redraw);
}

bool CExtDurationWnd::IsFirstVisibleField(const ITEM_INFO* item) const
{
    return item != NULL && item == GetFirstVisibleItem();
}

// Labels do not count as fields. NULL means that all fields are hidden.
CExtDurationWnd::ITEM_INFO* CExtDurationWnd::GetFirstVisibleItem() const
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        if (!m_arrItems[i]->IsLabel() && m_arrItems[i]->IsVisible())
            return m_arrItems[i];
    return NULL;
}

CExtDurationWnd::ITEM_INFO* CExtDurationWnd::GetLastVisibleItem() const
{
    for (INT_PTR i = m_arrItems.GetSize() - 1; i >= 0; --i)
        if (!m_arrItems[i]->IsLabel() && m_arrItems[i]->IsVisible())
            return m_arrItems[i];
    return NULL;
}

// Refills the fields from m_spanValue before each layout. It takes two passes, because
// SplitSeconds must know all visible fields before it can give any of them a number. Both arrays
// are indexed by kind, so SECOND must stay below 7.
void CExtDurationWnd::PrepareItems()
{
    bool visible[7] = {};
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        if (m_arrItems[i]->m_nKind >= DAY && m_arrItems[i]->m_nKind <= SECOND)
            visible[m_arrItems[i]->m_nKind] = m_arrItems[i]->IsVisible();
    int values[7];
    SplitSeconds(TotalSeconds(m_spanValue.GetTotalDays()), visible, values);
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        if (m_arrItems[i]->m_nKind >= DAY && m_arrItems[i]->m_nKind <= SECOND)
            m_arrItems[i]->m_nValue = values[m_arrItems[i]->m_nKind];
}

// A label is shown with its field, except for a separator at the outer edge of the row: with only
// hours and minutes visible the text is 02:03, not 02:03 followed by a colon. Other labels, such
// as the day text, stay in any position.
void CExtDurationWnd::UpdateLabelVisibility(ITEM_INFO* label)
{
    if (!label->IsLabel())
        return;
    ITEM_INFO *owner = NULL, *firstVisible = NULL, *lastVisible = NULL;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
    {
        ITEM_INFO* item = m_arrItems[i];
        if (item->IsLabel())
            continue;
        for (INT_PTR j = 0; j < item->m_arrAttached.GetSize(); ++j)
            if (item->m_arrAttached[j] == label)
                owner = item;
        if (item->IsVisible())
        {
            if (firstVisible == NULL)
                firstVisible = item;
            lastVisible = item;
        }
    }
    // A label that belongs to no field keeps the visibility it has.
    if (owner == NULL)
        return;
    bool show = owner->IsVisible();
    // Separators are recognised by their text alone, so a label that happens to equal one is
    // treated the same way.
    const bool separator = label->m_strText == GetTimeSeparator() || label->m_strText == GetDateSeparator();
    if (show && separator &&
        ((label->IsPrefix() && owner == firstVisible) || (!label->IsPrefix() && owner == lastVisible)))
        show = false;
    label->SetVisible(show);
}

// ---------------------------------------------------------------------------
// Value and notifications

HWND CExtDurationWnd::GetNotifyWindow() const
{
    // A notification window that has been destroyed is passed over, and the parent gets the
    // messages instead.
    if (m_hWndNotification != NULL && ::IsWindow(m_hWndNotification))
        return m_hWndNotification;
    return m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
}

bool CExtDurationWnd::OnValueChanging(const COleDateTimeSpan& oldValue, const COleDateTimeSpan& newValue)
{
    const HWND target = GetNotifyWindow();
    // Without a receiver nobody can object, so values can be set before the window exists.
    if (target == NULL)
        return true;
    CHANGING_NOTIFICATION data = {0, m_lParamCookie, oldValue, newValue};
    // A window that does not know the message normally answers 0, which allows the change; only a
    // negative answer refuses it.
    return (LONG_PTR)::SendMessage(target, g_nMsgChangingNotification, (WPARAM)&data, m_lParamCookie) >= 0;
}

void CExtDurationWnd::OnValueChanged(const COleDateTimeSpan& oldValue, const COleDateTimeSpan& newValue)
{
    const HWND target = GetNotifyWindow();
    if (target == NULL)
        return;
    CHANGING_NOTIFICATION data = {1, m_lParamCookie, oldValue, newValue};
    ::SendMessage(target, g_nMsgChangingNotification, (WPARAM)&data, m_lParamCookie);
}

// Negative spans are ignored without notice. Otherwise the order is ask, store, report, lay out.
// The layout comes last and reads m_spanValue, so it is also right if the handler of the report
// set another value.
void CExtDurationWnd::SetDuration(const COleDateTimeSpan& value)
{
    if (value.GetTotalDays() < 0)
        return;
    const COleDateTimeSpan old = m_spanValue;
    if (!OnValueChanging(old, value))
        return;
    m_spanValue = value;
    OnValueChanged(old, value);
    UpdateLayout(true, true);
}

void CExtDurationWnd::SetDurationSeconds(LONGLONG seconds)
{
    // The divisor is a double on purpose: 43200 seconds are 0.5 days, while integer division would
    // give 0.
    COleDateTimeSpan value(seconds / 86400.0);
    if (std::fabs(value.GetTotalDays()) > 3615897.0)
        value.SetStatus(COleDateTimeSpan::invalid);
    SetDuration(value);
}

// With a status other than STATUS_VALID the layout gives the fields no rectangles, so the editor
// appears empty but keeps its value.
void CExtDurationWnd::SetStatus(int status)
{
    m_nStatus = status;
    UpdateLayout(true, true);
}

// Takes add before remove, the reverse of ModifyDropDownPickerStyle in CExtDateTimeWnd. A bit in
// both ends up set, and the old style is returned so that it can be restored.
DWORD CExtDurationWnd::ModifyEditorStyle(DWORD add, DWORD remove, bool redraw)
{
    const DWORD old = m_dwEditorStyle;
    if (add == 0 && remove == 0)
        return old;
    m_dwEditorStyle = add | (old & ~remove);
    if (redraw && GetSafeHwnd() != NULL)
        UpdateLayout(true, true);
    return old;
}

// COLORREF(-1) goes back to the theme's colour. Colours do not alter any size, so a repaint
// without layout is enough.
void CExtDurationWnd::SetBkColor(COLORREF color)
{
    m_clrBackground = color;
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

void CExtDurationWnd::SetTextColor(COLORREF color)
{
    // A colour set here takes precedence over the disabled and the highlighted text colour; see
    // GetItemTextColor.
    m_clrText = color;
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

void CExtDurationWnd::SetAlignment(int alignment)
{
    m_nAlignment = alignment;
    UpdateLayout(true, true);
}

void CExtDurationWnd::SetReadOnly(bool readOnly)
{
    m_nFlags2 = readOnly ? (m_nFlags2 | 0x01) : (m_nFlags2 & ~0x01);
    UpdateLayout(true, true);
}

// The entry point for refreshing after a change. Before the window exists or the editor is
// initialised it does nothing, so setters may be called at any time.
void CExtDurationWnd::UpdateLayout(bool layout, bool redraw)
{
    if (GetSafeHwnd() == NULL || (m_nFlags & 0x02) == 0)
        return;
    if (layout)
    {
        // The numbers come first, because RecalcLayout measures their text.
        PrepareItems();
        RecalcLayout();
    }
    // RDW_UPDATENOW paints before this call returns, so a run of changes is better made with
    // redraw off until the last one.
    if (redraw && IsWindowVisible())
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
}

// ---------------------------------------------------------------------------
// Locale

CString CExtDurationWnd::ReadLocale(LCTYPE type) const
{
    // Cleared first, so that a lookup that writes nothing yields an empty string.
    wchar_t buffer[80] = {};
    g_ResourceManagerHolder->GetLocaleInfo(type, buffer, 80);
    return CString(buffer);
}

CString CExtDurationWnd::GetTimeSeparator() const
{
    return ReadLocale(LOCALE_STIME);
}

CString CExtDurationWnd::GetDateSeparator() const
{
    return ReadLocale(LOCALE_SDATE);
}

CString CExtDurationWnd::GetTimeLeadingZero() const
{
    return ReadLocale(LOCALE_ITLZERO);
}

CString CExtDurationWnd::GetDayLeadingZero() const
{
    return ReadLocale(LOCALE_IDAYLZERO);
}

CString CExtDurationWnd::GetMonthLeadingZero() const
{
    return ReadLocale(LOCALE_IMONLZERO);
}

CString CExtDurationWnd::GetCenturyFormat() const
{
    return ReadLocale(LOCALE_ICENTURY);
}

CString CExtDurationWnd::GetAmDesignator() const
{
    return ReadLocale(LOCALE_S1159);
}

CString CExtDurationWnd::GetPmDesignator() const
{
    return ReadLocale(LOCALE_S2359);
}

CString CExtDurationWnd::GetDesignatorPosition() const
{
    return ReadLocale(LOCALE_ITIMEMARKPOSN);
}

// ---------------------------------------------------------------------------
// Metrics and layout

int CExtDurationWnd::GetSpinButtonWidth() const
{
    return Pm()->GetDurationWndSpinButtonWidth((CObject*)this);
}

int CExtDurationWnd::GetDropDownButtonWidth() const
{
    return Pm()->GetDurationWndDropButtonWidth((CObject*)this);
}

CRect CExtDurationWnd::GetItemMargins(const ITEM_INFO* item) const
{
    RECT m;
    Pm()->GetDurationWndMargins(m, (CObject*)this);
    // Labels lose only the side margins and so sit close to their field. They keep the vertical
    // ones, which gives them the same line height.
    if (item != NULL && item->IsLabel())
        m.left = m.right = 0;
    return CRect(m);
}

HFONT CExtDurationWnd::GetEditorFont() const
{
    // The editor's own font comes first, then the parent's, then the theme's. The handle is
    // borrowed, so callers select it and put the old font back but do not delete it.
    if (m_hFont != NULL)
        return m_hFont;
    if (m_hWnd != NULL)
    {
        const HWND parent = ::GetParent(m_hWnd);
        HFONT font = parent != NULL ? (HFONT)::SendMessage(parent, WM_GETFONT, 0, 0) : NULL;
        if (font != NULL)
            return font;
    }
    return (HFONT)Pm()->m_fontNormal.GetSafeHandle();
}

// Padding is a minimum width, not a limit: 5 minutes show as 05, and 100 hours as 100.
CString CExtDurationWnd::GetItemText(const ITEM_INFO* item) const
{
    CString text;
    if (item->IsLabel())
        text = item->m_strText;
    else if (item->m_nKind == DAY)
        text.Format(L"%d", item->m_nValue);
    else
        text.Format(L"%02d", item->m_nValue);
    return text;
}

// Places everything from the right edge inwards: drop-down button, spin buttons, then the fields
// from last to first. Afterwards the whole row is shifted for left or centred alignment.
void CExtDurationWnd::RecalcLayout()
{
    // 0x04 stops a layout that is started again from within this one. Each way out after it is set
    // must clear it.
    if ((m_nFlags & 0x04) != 0 || GetSafeHwnd() == NULL)
        return;
    m_nFlags |= 0x04;
    // Rectangles are emptied first, so a button or item that is not placed below can be neither
    // hit nor painted.
    m_rcDropDown.SetRectEmpty();
    m_rcSpinUp.SetRectEmpty();
    m_rcSpinDown.SetRectEmpty();
    m_rcButtonStrip.SetRectEmpty();
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        m_arrItems[i]->m_rcRect.SetRectEmpty();
    // Labels must be settled before the fields are measured, since a hidden label takes no width.
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        UpdateLabelVisibility(m_arrItems[i]);

    CRect area;
    GetClientRect(&area);
    const CSize border = GetBorderSize();
    area.DeflateRect(border);
    int right = area.right;
    const int height = area.Height();
    if (HasDropDownButton())
    {
        m_rcDropDown = CRect(area.right - GetDropDownButtonWidth(), area.top + 1, area.right, area.bottom - 1);
        right = m_rcDropDown.left - 1;
    }
    if (HasSpinButton())
    {
        const int width = GetSpinButtonWidth();
        // With an odd height the halves share a row: at height 21 the upper one ends before row 11
        // and the lower one starts at row 10. With an even height they only touch.
        m_rcSpinUp = CRect(right - 1 - width, area.top + 1, right - 1, area.top + height - height / 2);
        m_rcSpinDown = CRect(right - 1 - width, area.top + height / 2, right - 1, area.bottom - 1);
        right = m_rcSpinUp.left - 1;
    }
    // Covers the buttons and the gaps around them, from the end of the field area to the right
    // edge.
    m_rcButtonStrip = CRect(right, area.top, area.right, area.bottom);
    right -= HasDropDownButton() || HasSpinButton() ? 1 : 2;

    if (m_nStatus == STATUS_VALID)
    {
        CClientDC dc(this);
        HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), GetEditorFont());
        ITEM_INFO* leftmost = NULL;
        for (INT_PTR i = m_arrItems.GetSize() - 1; i >= 0; --i)
        {
            ITEM_INFO* item = m_arrItems[i];
            if (!item->IsVisible())
                continue;
            CRect text(0, 0, 0, 0);
            dc.DrawText(GetItemText(item), &text, DT_CALCRECT | DT_SINGLELINE);
            const CRect margins = GetItemMargins(item);
            const int width = text.Width() + margins.left + margins.right;
            const int h = text.Height() + margins.top + margins.bottom;
            const int top = area.top + (height - h) / 2;
            item->m_rcRect = CRect(right - width, top, right, top + h);
            // The next item to the left ends exactly where this one begins.
            right -= width;
            leftmost = item;
        }
        ::SelectObject(dc.GetSafeHdc(), oldFont);
        if (leftmost != NULL && m_nAlignment != ALIGN_RIGHT)
        {
            // The distance from the first item to the left edge. If the row is wider than the
            // area, this is negative and moves the row to the right, so that left alignment keeps
            // the first field in sight.
            int shift = leftmost->m_rcRect.left - area.left - (border.cx != 0 ? 2 : 0);
            if (m_nAlignment == ALIGN_CENTER)
                shift /= 2;
            // Items that were not placed stay empty and are not moved.
            for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
                if (!m_arrItems[i]->m_rcRect.IsRectEmpty())
                    m_arrItems[i]->m_rcRect.OffsetRect(-shift, 0);
        }
    }
    m_nFlags &= ~0x04;
}

// Measures with the same font, texts and margins as RecalcLayout, so a change to the measuring
// there belongs here too. It needs an existing window for the device context.
CSize CExtDurationWnd::CalcIdealSize()
{
    CClientDC dc(this);
    HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), GetEditorFont());
    CSize size(0, 0);
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
    {
        const ITEM_INFO* item = m_arrItems[i];
        if (!item->IsVisible())
            continue;
        CRect text(0, 0, 0, 0);
        dc.DrawText(GetItemText(item), &text, DT_CALCRECT | DT_SINGLELINE);
        const CRect margins = GetItemMargins(item);
        size.cx += text.Width() + margins.left + margins.right;
        size.cy = std::max(size.cy, (LONG)(text.Height() + margins.top + margins.bottom));
    }
    ::SelectObject(dc.GetSafeHdc(), oldFont);
    if (HasSpinButton())
        size.cx += GetSpinButtonWidth();
    if (HasDropDownButton())
        size.cx += GetDropDownButtonWidth();
    const CSize border = GetBorderSize();
    size.cx += border.cx + 4;
    // Never lower than 20 pixels, even with a small font or no visible items.
    size.cy = std::max(20L, size.cy + border.cy);
    return size;
}

// The order matters: the strip contains the buttons, so it is tested after them and stands for the
// gaps only. On the row shared by the spin halves the upper one wins. The rectangle of an absent
// button is empty and contains no point.
int CExtDurationWnd::HitTest(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return HT_NOWHERE;
    if (m_rcDropDown.PtInRect(point))
        return HT_DROP_BUTTON;
    if (m_rcSpinUp.PtInRect(point))
        return HT_SPIN_UP;
    if (m_rcSpinDown.PtInRect(point))
        return HT_SPIN_DOWN;
    if (m_rcButtonStrip.PtInRect(point))
        return HT_BUTTON_STRIP;
    return HT_FIELDS;
}

// ---------------------------------------------------------------------------
// Painting

bool CExtDurationWnd::IsFocused() const
{
    const HWND focus = ::GetFocus();
    // Focus in a child window counts as focus of the editor.
    return m_hWnd != NULL && focus != NULL && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
}

// COLORREF(-1) means that no fill is needed and the editor's background shows through. Without
// focus, the selected field is marked only if the style asks for it.
COLORREF CExtDurationWnd::GetItemBkColor(const ITEM_INFO* item) const
{
    if (item == NULL || item != m_pFocusedItem)
        return COLORREF(-1);
    if (IsFocused())
        return Pm()->GetColor(COLOR_HIGHLIGHT, (CObject*)this);
    if ((m_dwEditorStyle & STYLE_SHOW_SELECTION_ALWAYS) != 0)
        return Pm()->GetColor(COLOR_BTNFACE, (CObject*)this);
    return COLORREF(-1);
}

COLORREF CExtDurationWnd::GetItemTextColor(const ITEM_INFO* item) const
{
    if (m_clrText != COLORREF(-1))
        return m_clrText;
    CExtPaintManager* pm = Pm();
    if (m_hWnd != NULL && !IsWindowEnabled())
        return pm->GetColor(1017, (CObject*)this);
    if (item != NULL && item == m_pFocusedItem && IsFocused())
        return pm->GetColor(COLOR_HIGHLIGHTTEXT, (CObject*)this);
    return pm->GetColor(COLOR_BTNTEXT, (CObject*)this);
}

void CExtDurationWnd::PaintBackground(CDC& dc, const CRect& client)
{
    COLORREF color = m_clrBackground;
    if (color == COLORREF(-1))
        color = Pm()->GetColor(IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE, this);
    dc.FillSolidRect(&client, color);
}

void CExtDurationWnd::PaintBorder(CDC& dc, const CRect& client)
{
    const CSize border = GetBorderSize();
    if (border.cx == 0 && border.cy == 0)
        return;
    const int saved = dc.SaveDC();
    CRect inner = client;
    inner.DeflateRect(border);
    // Cuts the inside out of the clipping area, so the theme's frame cannot cover the background
    // just painted. RestoreDC brings the old clipping back.
    dc.ExcludeClipRect(&inner);
    CExtPaintManager::ControlFramePaintRec rec(this, client, (m_nFlags & 0x08) != 0, IsWindowEnabled() != FALSE,
                                               IsFocused(), IsReadOnly());
    Pm()->PaintControlFrame(dc, rec);
    dc.RestoreDC(saved);
}

// Paints from the stored rectangles and tracking state and changes neither, so a layout must have
// run before. Everything selected into the device context is put back at the end.
void CExtDurationWnd::PaintEditor(CDC& dc, const CRect& client)
{
    // When the animation has drawn the current frame itself, nothing more may be painted over it.
    if (!dc.RectVisible(&client) || PaintAnimationFrame(dc))
        return;
    HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), GetEditorFont());
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc.GetTextColor();
    PaintBackground(dc, client);
    PaintBorder(dc, client);
    for (INT_PTR i = m_arrItems.GetSize() - 1; i >= 0; --i)
    {
        const ITEM_INFO* item = m_arrItems[i];
        if (!item->IsVisible() || item->m_rcRect.IsRectEmpty())
            continue;
        CRect rc = item->m_rcRect;
        const COLORREF back = GetItemBkColor(item);
        if (back != COLORREF(-1))
            dc.FillSolidRect(&rc, back);
        dc.SetTextColor(GetItemTextColor(item));
        dc.DrawText(GetItemText(item), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    CExtPaintManager* pm = Pm();
    const bool enabled = IsWindowEnabled() != FALSE && !IsReadOnly();
    if (HasSpinButton())
    {
        // Stepping acts on the focused field, so without a visible one the spin buttons are drawn
        // disabled.
        const bool spinEnabled = enabled && m_pFocusedItem != NULL && m_pFocusedItem->IsVisible();
        const int s = m_nTrackingState;
        auto paintHalf = [&](bool up)
        {
            pm->PaintDurationWndSpinButton(dc, up ? m_rcSpinUp : m_rcSpinDown, up, spinEnabled,
                                           s == (up ? TS_UP_PRESSED : TS_DOWN_PRESSED),
                                           s == (up ? TS_UP_HOVER : TS_DOWN_HOVER), this);
        };
        // The active half goes last so that its frame lies on top of the shared row.
        const bool upLast = s == TS_UP_PRESSED || s == TS_UP_HOVER;
        // With the upper half active this draws the lower one first; otherwise the upper one comes
        // first.
        paintHalf(!upLast);
        paintHalf(upLast);
    }
    if (HasDropDownButton())
        pm->PaintDurationWndDropButton(dc, m_rcDropDown, enabled, m_nTrackingState == TS_DROP_PRESSED,
                                       m_nTrackingState == TS_DROP_HOVER, this);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    ::SelectObject(dc.GetSafeHdc(), oldFont);
}

// A new theme may give the buttons other widths: lay out before the
// animation site drops its frames.
void CExtDurationWnd::OnPaintManagerChanged(CExtPaintManager* pm)
{
    UpdateLayout(true, true);
    CExtAnimationSingleton::OnPaintManagerChanged(pm);
}

void CExtDurationWnd::OnPaintAnimationFrame(CDC& dc, const RECT& rect, bool start, int type)
{
    (void)start, (void)type;
    // Animation frames come from the normal paint routine, so a fade ends in exactly the picture
    // that ordinary painting gives.
    PaintEditor(dc, CRect(rect));
}
