// A workspace with the user "Driver", trips laid out point by point and
// customers beside the track, a host window, the options the pages read,
// and the notifications 1009 and 1010 recorded.
#pragma once

#include "TripTestUtil.h"
#include "WebTestUtil.h"

#include "Customer.h"
#include "NotifyCenter.h"
#include "TrackPoints.h"

#include <functional>
#include <string>
#include <vector>

// Every 1009 (the point's waypoint) and 1010 (latitude, longitude), in order.
struct PointEvents
{
    struct Event
    {
        int code;
        kivWayPoint_C* waypoint;
        double latitude, longitude;
    };
    std::vector<Event> events;
    int id = 0;
    PointEvents();
    ~PointEvents();
    static void OnNotify(int sender, int code, void* data, void* user);
};

class TripDetailTest : public WorkspaceTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Eleven points north at 36 km/h, a 20-minute stop beside the customer
    // at 1 km north, then ten more points.
    CSportTrack* VisitTrip(LPCWSTR name);
    CCustomer* AddCustomer(LPCWSTR name, double km = 1.0, double eastKm = 0.2);

public:
    // The file's bytes; empty when it cannot be read.
    static std::string ReadBytes(const CString& path);
    // A UTF-16LE file with the mark FF FE, without the mark; empty otherwise.
    static std::wstring ReadUtf16(const CString& path);

protected:
    double m_savedLimit = 0;
    int m_savedLatLong = 0;
    int m_savedDistance = 0;
};

// The text between the first "<body>" and "</body>".
std::wstring BodyOf(const std::wstring& page);
// Occurrences of the needle.
int CountOf(const std::wstring& text, const std::wstring& needle);

// Runs the action once on the first visible window of this thread with the
// caption, from a thread timer (so also inside its modal loop).
class CDialogDriver
{
public:
    CDialogDriver(const wchar_t* caption, std::function<void(HWND)> action);
    ~CDialogDriver();
    bool Done() const { return m_done; }

private:
    static void CALLBACK Proc(HWND, UINT, UINT_PTR id, DWORD);
    std::wstring m_caption;
    std::function<void(HWND)> m_action;
    UINT_PTR m_timer = 0;
    bool m_done = false;
};
