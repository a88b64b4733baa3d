/*
 * Records notifications, builds test trips and customers, reads written files back and acts on
 * dialogs while they run. PointEvents and CDialogDriver both work by lifetime: the constructor
 * registers the recorder or starts the timer, and the destructor undoes it. TripDetailTest saves
 * three settings after the base has set up the workspace and puts them back before the base tears
 * it down. The free functions pick text out of the page strings that ReadUtf16 returns.
 */
#include "TripDetailFixture.h"

#include "RegOptions.h"
#include "UnitFormatter.h"

PointEvents::PointEvents()
{
    // The object passes itself as the user pointer, since OnNotify is static and gets its recorder
    // back only that way.
    id = CNotifyCenter::GetInstance()->Register(&PointEvents::OnNotify, this);
}

PointEvents::~PointEvents()
{
    CNotifyCenter::GetInstance()->Unregister(id);
}

void PointEvents::OnNotify(int, int code, void* data, void* user)
{
    PointEvents* self = (PointEvents*)user;
    if (code == NC_WAYPOINT_SELECTED && data != nullptr)
    {
        // The data is the address of a record pointer, so it is dereferenced once more; a null
        // record still counts as an event, with a null waypoint.
        TrackPointInfo* record = *(TrackPointInfo**)data;
        self->events.push_back({code, record != nullptr ? record->waypoint : nullptr, 0, 0});
    }
    else if (code == NC_LOCATION_PICKED && data != nullptr)
    {
        NotifyLatLon_S* where = (NotifyLatLon_S*)data;
        self->events.push_back({code, nullptr, where->dLatitude, where->dLongitude});
    }
}

void TripDetailTest::SetUp()
{
    WorkspaceTest::SetUp();
    m_savedLimit = GetSpeedLimitSetting();
    m_savedLatLong = GetLatLongUnitSetting();
    m_savedDistance = GetDistanceUnitSetting();
    SetDistanceUnitSetting(0);
    // The formatter holds a unit of its own, so it is set and restored beside the stored setting.
    CUnitFormatter::Instance().m_distanceUnit = CUnitFormatter::Kilometres;
}

void TripDetailTest::TearDown()
{
    SetSpeedLimitSetting(m_savedLimit);
    SetLatLongUnitSetting(m_savedLatLong);
    SetDistanceUnitSetting(m_savedDistance);
    CUnitFormatter::Instance().m_distanceUnit = m_savedDistance;
    WorkspaceTest::TearDown();
}

CSportTrack* TripDetailTest::VisitTrip(LPCWSTR name)
{
    std::vector<Pt> pts;
    for (int i = 0; i <= 10; ++i)
        pts.push_back(P(i * 0.1, i * 10.0, 36));
    pts.push_back(P(1.0, 130, 0, 100, 0.195));
    // The stop lasts from second 130 to 1330, 1200 s or 20 minutes. The next point is 0.1 km on at
    // second 1370.
    pts.push_back(P(1.0, 130 + 1200, 0, 100, 0.196));
    for (int i = 1; i <= 10; ++i)
        pts.push_back(P(1.0 + i * 0.1, 1360 + i * 10.0, 36));
    return MakeTrip(name, pts);
}

CCustomer* TripDetailTest::AddCustomer(LPCWSTR name, double km, double eastKm)
{
    CCustomer* c = new CCustomer(name, kivGeoPoint_C(LonOf(eastKm), LatOf(km), -5000.0));
    m_dm->m_Customers.AddTail(c);
    return c;
}

std::string TripDetailTest::ReadBytes(const CString& path)
{
    std::string bytes;
    FILE* f = _wfopen(path, L"rb");
    if (f == nullptr)
        return bytes;
    char buffer[4096];
    size_t n;
    // Zero ends the loop at the end of the file and on a read error, which leaves the bytes read
    // so far.
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    fclose(f);
    return bytes;
}

std::wstring TripDetailTest::ReadUtf16(const CString& path)
{
    std::string bytes = ReadBytes(path);
    if (bytes.size() < 2 || (unsigned char)bytes[0] != 0xFF || (unsigned char)bytes[1] != 0xFE)
        return std::wstring();
    // The halving drops an odd last byte: 7 bytes give (7 - 2) / 2 = 2 characters.
    return std::wstring((const wchar_t*)(bytes.data() + 2), (bytes.size() - 2) / 2);
}

std::wstring BodyOf(const std::wstring& page)
{
    size_t start = page.find(L"<body>");
    size_t end = page.find(L"</body>");
    if (start == std::wstring::npos || end == std::wstring::npos)
        return std::wstring();
    // The 6 is the length of "<body>": for "<body>ab</body>" the tags are at 0 and 8, which leaves
    // 8 - 0 - 6 = 2 characters.
    return page.substr(start + 6, end - start - 6);
}

int CountOf(const std::wstring& text, const std::wstring& needle)
{
    int n = 0;
    // The search resumes behind each match, so overlapping ones count once: "aa" is found once in
    // "aaa".
    for (size_t pos = text.find(needle); pos != std::wstring::npos; pos = text.find(needle, pos + needle.size()))
        ++n;
    return n;
}

namespace
{
// A thread timer's procedure gets no user pointer, so the driver is found here, one at a time.
CDialogDriver* s_driver = nullptr;

struct FindWindow_S
{
    const wchar_t* caption;
    HWND found;
};

BOOL CALLBACK FindCaption(HWND hWnd, LPARAM lParam)
{
    FindWindow_S* find = (FindWindow_S*)lParam;
    wchar_t text[256] = {};
    ::GetWindowTextW(hWnd, text, 256);
    if (::IsWindowVisible(hWnd) && wcscmp(text, find->caption) == 0)
    {
        find->found = hWnd;
        // FALSE ends the enumeration, which keeps the first match.
        return FALSE;
    }
    return TRUE;
}
} // namespace

CDialogDriver::CDialogDriver(const wchar_t* caption, std::function<void(HWND)> action)
    : m_caption(caption), m_action(std::move(action))
{
    s_driver = this;
    m_timer = ::SetTimer(NULL, 0, 30, &CDialogDriver::Proc);
}

CDialogDriver::~CDialogDriver()
{
    ::KillTimer(NULL, m_timer);
    s_driver = nullptr;
}

void CALLBACK CDialogDriver::Proc(HWND, UINT, UINT_PTR id, DWORD)
{
    CDialogDriver* self = s_driver;
    if (self == nullptr || self->m_timer != id || self->m_done)
        return;
    FindWindow_S find = {self->m_caption.c_str(), NULL};
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindCaption, (LPARAM)&find);
    if (find.found == NULL)
        return;
    // Set before the action, because an action that pumps messages lets the timer fire again and
    // would otherwise be entered twice.
    self->m_done = true;
    self->m_action(find.found);
}
