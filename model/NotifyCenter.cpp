#include "NotifyCenter.h"

int CNotifyCenter::s_nCounter = 0;

CNotifyCenter* CNotifyCenter::GetInstance()
{
    // Never destroyed: receivers may unregister from destructors that run
    // during process exit.
    static CNotifyCenter* s_main = new CNotifyCenter();
    return s_main;
}

CNotifyCenter* CNotifyCenter::GetPhotoInstance()
{
    static CNotifyCenter* s_photo = new CNotifyCenter();
    return s_photo;
}

int CNotifyCenter::GetCounter()
{
    return s_nCounter;
}

int CNotifyCenter::Register(NotifyCallback_F callback, void* user)
{
    Entry* entry = m_pHead;
    while (entry && entry->callback)
        entry = entry->next;
    if (!entry)
    {
        entry = new Entry();
        entry->id = ++s_nCounter;
        entry->next = m_pHead;
        m_pHead = entry;
    }
    entry->user = user;
    entry->callback = callback;
    return entry->id;
}

void CNotifyCenter::Unregister(int id)
{
    for (Entry* e = m_pHead; e; e = e->next)
        if (e->id == id)
            e->callback = nullptr;
}

void CNotifyCenter::Notify(int sender, int code, void* data)
{
    // The callback is read when its entry is reached, so an entry that is
    // unregistered by an earlier callback of this walk is skipped; entries
    // registered meanwhile go in front of the head and are not reached.
    for (Entry* e = m_pHead; e; e = e->next)
        if (e->id != sender && e->callback)
            e->callback(sender, code, data, e->user);
}

void NotifyTrackSelected(int sender, CSportTrack* track)
{
    NotifyTrackSel_S record = {track};
    CNotifyCenter::GetInstance()->Notify(sender, NC_TRACK_SELECTED, &record);
}

void NotifyChartMarkers(int sender, void* chart)
{
    NotifyChart_S record = {chart};
    CNotifyCenter::GetInstance()->Notify(sender, NC_MARKER_DATA, &record);
}

CSportTrack* SelectedTrackOf(const void* data)
{
    return data ? static_cast<const NotifyTrackSel_S*>(data)->pTrack : nullptr;
}

void* ChartOf(const void* data)
{
    return data ? static_cast<const NotifyChart_S*>(data)->pChart : nullptr;
}
