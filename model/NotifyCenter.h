// Application-wide notifications: receivers register a callback, senders
// call every registered callback but their own. Two independent lists: the
// main one (event codes 1000..1014) and the photo list.
#pragma once

#include <stdint.h>

typedef void (*NotifyCallback_F)(int sender, int code, void* data, void* user);

class CSportTrack;

// Event codes of the main list.
enum
{
    NC_USERS_CHANGED = 1000,
    NC_CUSTOMERS_CHANGED = 1001,
    NC_TRACKS_IMPORTED = 1002,
    NC_TRACKS_CHANGED = 1003,
    NC_TRACK_EDITED_ON_MAP = 1004,
    NC_TRACK_SELECTED = 1005,
    NC_DISPLAY_OPTIONS_CHANGED = 1006,
    NC_OPTIONS_CHANGED_BY_COMMAND = 1007,
    NC_MAP_POSITION = 1008,
    NC_WAYPOINT_SELECTED = 1009,
    NC_LOCATION_PICKED = 1010,
    NC_MARKER_DATA = 1011,
    NC_FRAME_STATE = 1013,
    NC_MAP_ENGINE_CHANGED = 1014,
};

// Sender id of code that is not registered (commands, undo, start-up).
const int NC_NO_SENDER = -1;

// Data records of the main list (owned by the sender, valid during the call).
struct NotifyKindObj_S // 1000, 1001, 1002, 1003, 1004
{
    int nKind;
    void* pObject;
};
struct NotifyMapPos_S // 1008
{
    int nZoom;
    double dLatitude;
    double dLongitude;
};
struct NotifyLatLon_S // 1010
{
    double dLatitude;
    double dLongitude;
};
// 1005 and 1011 carry one pointer each, always inside a record: senders use
// NotifyTrackSelected and NotifyChartMarkers, receivers the readers below.
struct NotifyTrackSel_S // 1005: the selected trip, null for none
{
    CSportTrack* pTrack;
};
struct NotifyChart_S // 1011: the chart window whose marks changed
{
    void* pChart;
};
void NotifyTrackSelected(int sender, CSportTrack* track);
void NotifyChartMarkers(int sender, void* chart);
// The pointer a 1005 or 1011 record holds; null for no record.
CSportTrack* SelectedTrackOf(const void* data);
void* ChartOf(const void* data);
// The sender of a 1013 record: while it is busy, receivers leave the
// record alone.
struct NotifyBusySender_S
{
    bool bBusy = false;
};
struct NotifyFrameState_S // 1013: show a day
{
    const NotifyBusySender_S* pSender; // may be null: not busy
    int64_t nValue;                    // the day, as a FILETIME
    int nArg;
};

class CNotifyCenter
{
public:
    // The main list and the photo list (created on first use, never freed).
    static CNotifyCenter* GetInstance();
    static CNotifyCenter* GetPhotoInstance();

    // Reuses the first unregistered entry (keeping its id) or adds one in
    // front with the next id of the counter shared by both lists.
    int Register(NotifyCallback_F callback, void* user);
    void Unregister(int id);
    // Calls every live callback whose id differs from the sender, most
    // recently added first.
    void Notify(int sender, int code, void* data);

    // The counter shared by both lists (the last id handed out).
    static int GetCounter();

private:
    struct Entry
    {
        int id;
        void* user;
        NotifyCallback_F callback;
        Entry* next;
    };

    CNotifyCenter() : m_pHead(nullptr) {}
    CNotifyCenter(const CNotifyCenter&) = delete;
    CNotifyCenter& operator=(const CNotifyCenter&) = delete;

    Entry* m_pHead;
    static int s_nCounter;
};
