// The customer visit editor and the visit file.
#include "CustomerVisitEdit.h"

#include "Customer.h"
#include "CustomerRes.h"
#include "JSONReader.h"
#include "JSONValue.h"
#include "SportDataMgr.h"
#include "SportDate.h"
#include "ResString.h"
#include "SportTrack.h"
#include "TrackPoints.h"
#include "TripDetailRes.h"
#include "controls/ExtDatePickerWnd.h"
#include "kivObj.h"

#include <cstdlib>
#include <string>

namespace
{
// Edits one customer's visit on a trip and stores the trip's whole visit list as JSON text in the
// trip's folder. LoadVisitList takes the list from that file or, when it cannot be opened, from
// the visits found on the track. FillControls shows the entry with the target id in the trip's
// local time; OnOK converts the fields back to UTC, changes a copy of the list and writes it.
// Times are FILETIME values, stored as two 32-bit halves.
const ULONGLONG kUnitsPerMinute = 600000000ULL;

ULONGLONG ToU64(const FILETIME& t)
{
    // The cast comes before the shift, since shifting a 32-bit value by 32 is undefined.
    return ((ULONGLONG)t.dwHighDateTime << 32) | t.dwLowDateTime;
}

FILETIME ToFileTime(ULONGLONG v)
{
    FILETIME t = {(DWORD)v, (DWORD)(v >> 32)};
    return t;
}

CString UnsignedText(DWORD v)
{
    CString text;
    // A double holds each 32-bit integer exactly, so 4294967295 is written with all its digits,
    // where a signed format would give -1.
    text.Format(L"%.0f", (double)v);
    return text;
}

// A member's text: strings as they stand, numbers in their text form.
CString MemberText(JSONValue_C* object, const wchar_t* name)
{
    JSONValue_C* member = object->GetMember(name);
    // A missing member gives an empty text, which the number conversions in ReadVisit turn into 0.
    if (member == nullptr || member->GetType() == JSONNone)
        return CString();
    if (member->GetType() == JSONString)
        return CString(member->GetString());
    std::wstring text;
    member->WriteTo(text, L"", false);
    return CString(text.c_str());
}

DWORD MemberHalf(JSONValue_C* object, const wchar_t* name)
{
    // Accepts both the string and the number form of a half. Going through a double keeps values
    // above 2147483647, which _wtoi cannot return.
    return (DWORD)(ULONGLONG)wcstod(MemberText(object, name), nullptr);
}

CCustomerVisitEdit::customer_visit_list_t ReadVisit(JSONValue_C* object)
{
    CCustomerVisitEdit::customer_visit_list_t v;
    v.id = _wtoi(MemberText(object, L"id"));
    v.name = MemberText(object, L"name");
    v.bVisit = _wtoi(MemberText(object, L"bVisit")) != 0;
    v.start.dwLowDateTime = MemberHalf(object, L"startLow");
    v.start.dwHighDateTime = MemberHalf(object, L"startHigh");
    v.end.dwLowDateTime = MemberHalf(object, L"endLow");
    v.end.dwHighDateTime = MemberHalf(object, L"endHigh");
    return v;
}

// Returns a new object. The time halves go in as strings, because a DWORD above 2147483647 would
// turn negative as an int; ReadVisit reads the same member names.
JSONValue_C* VisitObject(const CCustomerVisitEdit::customer_visit_list_t& v)
{
    JSONValue_C* object = new JSONValue_C;
    object->SetObject();
    object->AddMember(L"bVisit", new JSONValue_C(v.bVisit ? 1 : 0));
    object->AddMember(L"endHigh", new JSONValue_C((const wchar_t*)UnsignedText(v.end.dwHighDateTime)));
    object->AddMember(L"endLow", new JSONValue_C((const wchar_t*)UnsignedText(v.end.dwLowDateTime)));
    object->AddMember(L"id", new JSONValue_C(v.id));
    object->AddMember(L"name", new JSONValue_C((const wchar_t*)v.name));
    object->AddMember(L"startHigh", new JSONValue_C((const wchar_t*)UnsignedText(v.start.dwHighDateTime)));
    object->AddMember(L"startLow", new JSONValue_C((const wchar_t*)UnsignedText(v.start.dwLowDateTime)));
    return object;
}

// False for a field without a whole date: a null time would be stored as 1601.
bool FieldToUtc(const CExtDateTimeWnd& field, int offset, FILETIME& utc)
{
    COleDateTime local = field.GetDateTime();
    if (local.GetStatus() != COleDateTime::valid)
        return false;
    // Only the parts are copied; the conversion below applies no time zone, so the value is still
    // local time.
    SYSTEMTIME st = {};
    st.wYear = (WORD)local.GetYear();
    st.wMonth = (WORD)local.GetMonth();
    st.wDay = (WORD)local.GetDay();
    st.wHour = (WORD)local.GetHour();
    st.wMinute = (WORD)local.GetMinute();
    st.wSecond = (WORD)local.GetSecond();
    FILETIME t = {};
    if (!::SystemTimeToFileTime(&st, &t))
        return false;
    // The offset is the number of minutes to add to local time to get UTC. With -60 the sum
    // changes by -60 * 600000000 = -36000000000 units of 100 ns, so 10:00 becomes 09:00. The
    // negative product wraps as an unsigned number, and the 64-bit addition then subtracts it.
    utc = ToFileTime(ToU64(t) + (ULONGLONG)((LONGLONG)offset * (LONGLONG)kUnitsPerMinute));
    return true;
}

void ShowLocal(CExtDateTimeWnd& field, const FILETIME& utc, int bias, bool dst)
{
    int y, mo, d, h, mi, s;
    FileTimeToLocalParts(utc, y, mo, d, h, mi, s, bias, dst);
    field.SetDateTimeParts(y, mo, d, h, mi, s);
}
} // namespace

CCustomerVisitEdit::CCustomerVisitEdit(CSportTrack* track, int targetId, CWnd* parent)
    : CExtNCW<CExtResizableDialog>(IDD_CUSTOMER_VISIT_EDIT, parent), m_pTrack(track), m_nTargetId(targetId)
{
}

BEGIN_MESSAGE_MAP(CCustomerVisitEdit, CExtResizableDialog)
    ON_BN_CLICKED(IDC_VISIT_NEVER, OnNeverVisited)
END_MESSAGE_MAP()

CString CCustomerVisitEdit::VisitFilePath(CSportTrack* track)
{
    CString name = track->GetTrackName();
    // Slashes and colons cannot stand in a file name: "5/6 10:30" becomes "5_6 10_30".
    name.Replace(L'/', L'_');
    name.Replace(L':', L'_');
    CString folder = CSportDataMgr::GetInstance()->m_strWorkspace;
    // Adds the separator only when the workspace path lacks one; the length test keeps the index
    // in range for an empty path.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != L'\\')
        folder += L'\\';
    return folder + track->GetTrackFile() + L"\\" + name + L".txt";
}

// Appends to the list without clearing it. False means that the file could not be opened; a blank
// file or JSON that is no array gives true and adds nothing, so the caller does not fall back to
// the found visits.
bool CCustomerVisitEdit::ReadVisitFile(const CString& path, VisitList& list)
{
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // The whole file: a list longer than one buffer must not come back cut.
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, NULL) && read > 0)
        bytes.append(buffer, read);
    ::CloseHandle(file);
    // The first call only measures, the second fills the buffer. An empty file measures 0 and
    // leaves through the blank test below.
    int n = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), NULL, 0);
    std::wstring text((size_t)n, L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), &text[0], n);
    if (text.find_first_not_of(L" \t\r\n") == std::wstring::npos)
        return true;
    JSONReader_C reader;
    JSONValue_C* value = reader.Parse(text.c_str(), (int)text.size());
    if (value->GetType() == JSONArray)
    {
        utListNode_S* pos = value->GetArray()->GetHeadPosition();
        while (JSONValue_C* item = JSONArray_T::GetNext(pos))
            if (item->GetType() == JSONObject)
                list.push_back(ReadVisit(item));
    }
    // The visits hold their own copies of the texts, so the parsed tree can go.
    delete value;
    return true;
}

CString CCustomerVisitEdit::VisitListJson(const VisitList& list)
{
    JSONValue_C array;
    array.SetArray();
    for (const customer_visit_list_t& v : list)
        array.Append(VisitObject(v));
    std::wstring text;
    array.WriteTo(text, L"", true);
    return CString(text.c_str());
}

bool CCustomerVisitEdit::WriteVisitFile(const CString& path, const VisitList& list)
{
    CString text = VisitListJson(list);
    // The explicit length leaves out the terminating zero, so none ends up in the file. A
    // character with no counterpart in the ANSI code page is stored as "#".
    int n = ::WideCharToMultiByte(CP_ACP, 0, text, text.GetLength(), NULL, 0, "#", NULL);
    std::string bytes((size_t)n, '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, text.GetLength(), &bytes[0], n, "#", NULL);
    // The new text goes to a neighbouring file first, so a failed write leaves the old list
    // intact. The trip's folder must already exist, as creating a file does not create its folder.
    CString temp = path + L".new";
    HANDLE file = ::CreateFileW(temp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // A short write counts as a failure too.
    bool ok = ::WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL) && written == bytes.size();
    ::CloseHandle(file);
    // Moved over the old file: a shorter list leaves no old bytes behind.
    if (!ok || !::MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING))
    {
        ::DeleteFileW(temp);
        return false;
    }
    return true;
}

void CCustomerVisitEdit::AppendFoundVisits(utList_C<CCustomerVisit>& visits, VisitList& list)
{
    utListNode_S* pos = visits.GetHeadPosition();
    while (CCustomerVisit* visit = utList_C<CCustomerVisit>::GetNext(pos))
    {
        customer_visit_list_t v;
        kivPOI_C* poi = visit->customer != nullptr ? visit->customer->GetPOI() : nullptr;
        // A visit without a customer or map point gets id 0, and one without a customer an empty
        // name.
        v.id = poi != nullptr ? (int)poi->GetID() : 0;
        v.name = visit->customer != nullptr ? visit->customer->GetName() : CString();
        v.start = visit->start;
        v.end = visit->end;
        list.push_back(v);
    }
}

int CCustomerVisitEdit::TripOffset(CSportTrack* track)
{
    int bias = 0;
    bool dst = false;
    CString zone;
    track->GetTimeZone(bias, dst, zone);
    // Gives the minutes from local time to UTC, the sign FieldToUtc expects. Daylight saving moves
    // the clock one hour ahead, so a bias of -60 becomes -120, and 300 becomes 240.
    return dst ? bias - 60 : bias;
}

void CCustomerVisitEdit::LoadVisitList()
{
    m_list.clear();
    if (m_pTrack == nullptr)
        return;
    CString path = VisitFilePath(m_pTrack);
    utList_C<CCustomerVisit>& visits = m_pTrack->FindCustomerVisits();
    // Without found visits the list stays empty even if a file exists, and OnOK then leaves that
    // file alone.
    if (visits.GetCount() == 0)
        return;
    if (ReadVisitFile(path, m_list))
        return;
    AppendFoundVisits(visits, m_list);
}

void CCustomerVisitEdit::FillControls()
{
    LoadVisitList();
    if (m_pTrack == nullptr)
        return;
    int bias = 0;
    bool dst = false;
    CString zone;
    m_pTrack->GetTimeZone(bias, dst, zone);
    for (const customer_visit_list_t& v : m_list)
    {
        if (v.id != m_nTargetId)
            continue;
        int h, m, s;
        SplitTimeSpan(v.start, v.end, h, m, s);
        CString stay;
        // Hours and minutes only: 1 and 5 show as "01:05", and the seconds are dropped.
        stay.Format(L"%02d:%02d", h, m);
        m_wndStay.SetWindowText(stay);
        m_wndName.SetWindowText(v.name);
        ShowLocal(m_wndStart, v.start, bias, dst);
        ShowLocal(m_wndEnd, v.end, bias, dst);
        // The check box means the opposite of bVisit, here and in OnOK.
        m_wndNever.SetCheck(v.bVisit ? BST_UNCHECKED : BST_CHECKED);
    }
}

void CCustomerVisitEdit::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VISIT_NAME_LABEL, m_wndNameLabel);
    DDX_Control(pDX, IDC_VISIT_STAY_LABEL, m_wndStayLabel);
    DDX_Control(pDX, IDC_VISIT_START_LABEL, m_wndStartLabel);
    DDX_Control(pDX, IDC_VISIT_END_LABEL, m_wndEndLabel);
    DDX_Control(pDX, IDC_VISIT_NAME, m_wndName);
    DDX_Control(pDX, IDC_VISIT_STAY, m_wndStay);
    DDX_Control(pDX, IDC_VISIT_START, m_wndStart);
    DDX_Control(pDX, IDC_VISIT_END, m_wndEnd);
    DDX_Control(pDX, IDC_VISIT_NEVER, m_wndNever);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CCustomerVisitEdit::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the controls; none of them may be used
    // before it.
    if (!CExtNCW<CExtResizableDialog>::OnInitDialog())
        return FALSE;
    m_btnOK.SetDrawFocusRect(false);
    m_btnCancel.SetDrawFocusRect(false);
    m_wndNever.SetDrawFocusRect(false);
    for (CExtDateTimeWnd* field : {&m_wndStart, &m_wndEnd})
    {
        field->SetDisplayMode(CExtDateTimeWnd::MODE_DATE_TIME);
        field->ModifyDropDownPickerStyle(CExtDatePickerWnd::DPS_NONE_BUTTON, 0);
    }
    FillControls();
    // Setting the check from code sends no click message, so the enabled state is brought in line
    // by hand, after FillControls.
    OnNeverVisited();
    return TRUE;
}

void CCustomerVisitEdit::OnNeverVisited()
{
    // Disabling leaves the times in the fields, and OnOK still reads them.
    BOOL enable = m_wndNever.GetCheck() != BST_CHECKED;
    m_wndStay.EnableWindow(enable);
    m_wndStart.EnableWindow(enable);
    m_wndEnd.EnableWindow(enable);
}

void CCustomerVisitEdit::OnOK()
{
    // An empty list (no visits found, or a file that is no list) must not
    // wipe the visits stored earlier.
    if (m_pTrack != nullptr && !m_list.empty())
    {
        // Without an entry for the target id the fields are not read, and the list is written back
        // with its values unchanged.
        bool hasTarget = false;
        for (const customer_visit_list_t& v : m_list)
            hasTarget = hasTarget || v.id == m_nTargetId;
        int offset = TripOffset(m_pTrack);
        FILETIME start = {}, end = {};
        // Names the first field that cannot be converted, or null when both are good. The chain
        // stops at that field, so the end is read only after the start succeeded.
        CExtDateTimeWnd* empty = !hasTarget                               ? nullptr
                                 : !FieldToUtc(m_wndStart, offset, start) ? &m_wndStart
                                 : !FieldToUtc(m_wndEnd, offset, end)     ? &m_wndEnd
                                                                          : nullptr;
        // A field that shows no time (a stored time out of range) keeps the
        // stored visit as it is until the user picks one.
        if (empty != nullptr)
        {
            AfxMessageBox(LoadResString(IDS_CUST_VISIT_NO_TIME), MB_OK | MB_ICONWARNING);
            // A disabled window cannot take the focus, which is the case while the visit is marked
            // as never made.
            if (empty->IsWindowEnabled())
                empty->SetFocus();
            return;
        }
        // Changing a copy keeps m_list as loaded when the write fails, so another try starts from
        // the same data.
        VisitList list = m_list;
        for (customer_visit_list_t& v : list)
        {
            if (v.id != m_nTargetId)
                continue;
            v.start = start;
            v.end = end;
            v.bVisit = m_wndNever.GetCheck() != BST_CHECKED;
        }
        // An edit that was not stored must not look stored: the dialog
        // stays open, so the user can try again or cancel.
        if (!WriteVisitFile(VisitFilePath(m_pTrack), list))
        {
            AfxMessageBox(LoadResString(IDS_CUST_VISITS_NOT_SAVED), MB_OK | MB_ICONWARNING);
            return;
        }
    }
    // Also reached without a track or with an empty list; the dialog then closes and nothing is
    // written.
    EndDialog(IDOK);
}
