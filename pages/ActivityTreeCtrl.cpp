#include "ActivityTreeCtrl.h"

#include <algorithm>
#include <vector>

#include "ActivityCalendar.h"
#include "NotifyCenter.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "StatLabels.h"
#include "TripPageRes.h"

namespace
{
// Reopens the label editor after the end-of-edit notification has returned:
// the tree control does not take a new edit from inside that notification.
const UINT kMsgReopenEditor = WM_APP + 0x156;

struct DatedTrip
{
    int year, month, day;
    CSportTrack* track;
};

bool EarlierDay(const DatedTrip& a, const DatedTrip& b)
{
    if (a.year != b.year)
        return a.year < b.year;
    if (a.month != b.month)
        return a.month < b.month;
    return a.day < b.day;
}

// The user's purposes in trip-list order, each with its trips ordered by
// local day, then start time: what per-day queries in start order give.
void GroupByPurpose(CSportUser* user, std::vector<int>& purposes, std::vector<std::vector<DatedTrip>>& groups)
{
    utListNode_S* pos = user->GetTracks().GetHeadPosition();
    while (CSportTrack* t = utList_C<CSportTrack>::GetNext(pos))
        if (std::find(purposes.begin(), purposes.end(), (int)t->GetSportType()) == purposes.end())
            purposes.push_back((int)t->GetSportType());
    groups.assign(purposes.size(), {});
    struTrackFilter all = {};
    utList_C<CSportTrack> sorted;
    user->FilterTracks(all, sorted, true);
    pos = sorted.GetHeadPosition();
    while (CSportTrack* t = utList_C<CSportTrack>::GetNext(pos))
    {
        size_t group = std::find(purposes.begin(), purposes.end(), (int)t->GetSportType()) - purposes.begin();
        DatedTrip d = {0, 0, 0, t};
        GetTrackLocalDate(t, d.year, d.month, d.day);
        if (group < groups.size())
            groups[group].push_back(d);
    }
    for (auto& g : groups)
        std::stable_sort(g.begin(), g.end(), EarlierDay);
}
} // namespace

BEGIN_MESSAGE_MAP(CActivityTreeCtrl, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
    ON_NOTIFY_REFLECT(TVN_BEGINLABELEDIT, OnBeginLabelEdit)
    ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, OnEndLabelEdit)
    ON_MESSAGE(kMsgReopenEditor, OnReopenEditor)
END_MESSAGE_MAP()

CActivityTreeCtrl::CActivityTreeCtrl()
    : m_images(IDB_ACTIVITY_TREE, 16), m_dateItems(10), m_trackItems(10),
      m_nListener(CNotifyCenter::GetInstance()->Register(&CActivityTreeCtrl::OnAppNotify, this))
{
}

CActivityTreeCtrl::~CActivityTreeCtrl()
{
    CNotifyCenter::GetInstance()->Unregister(m_nListener);
}

void CActivityTreeCtrl::OnAppNotify(int sender, int code, void* data, void* user)
{
    CActivityTreeCtrl* self = static_cast<CActivityTreeCtrl*>(user);
    if (sender == self->m_nListener)
        return;
    if (code == NC_USERS_CHANGED)
        self->Rebuild(nullptr);
    else if (code == NC_TRACKS_CHANGED && data != nullptr)
    {
        int kind = static_cast<NotifyKindObj_S*>(data)->nKind;
        if (kind == 0)
            self->Rebuild(self->GetSelectedItemData());
        else if (kind == 2)
            self->RemoveSelectedItem();
    }
    else if (code == NC_TRACK_SELECTED && data != nullptr)
        self->SelectTrack(SelectedTrackOf(data));
}

void CActivityTreeCtrl::InstallImages()
{
    if (SendMessage(TVM_GETIMAGELIST, TVSIL_NORMAL, 0) == 0 && m_images.GetSafeHandle() != NULL)
        SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)m_images.GetSafeHandle());
}

// The item's data goes in with the item: under Wine every message to the
// tree passes the toolkit's message hooks at a quarter of a millisecond, and
// a second message per trip doubled the rebuild of a large log book.
HTREEITEM CActivityTreeCtrl::AppendItem(LPCWSTR text, int image, HTREEITEM parent, LPARAM data)
{
    TVINSERTSTRUCT ins = {};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    ins.item.pszText = const_cast<LPWSTR>(text);
    ins.item.iImage = image;
    ins.item.iSelectedImage = image;
    ins.item.lParam = data;
    return InsertItem(&ins);
}

void CActivityTreeCtrl::Rebuild(CSportTrack* select)
{
    m_dateItems.RemoveAll();
    m_trackItems.RemoveAll();
    if (GetSafeHwnd() == NULL)
        return;
    InstallImages();
    DeleteAllItems();
    utList_C<CSportUser> users;
    CSportDataMgr::GetInstance()->FindUser(nullptr, users);
    HTREEITEM lastUser = NULL, lastPurpose = NULL, lastMonth = NULL;
    // The tree control checks an item's parent by a search through all
    // items in the order they were made: user, purpose and month items go
    // in first, so that the search for each trip's month stays short. Each
    // item still lands under its parent in the same place.
    std::vector<std::pair<HTREEITEM, DatedTrip>> trips;
    utListNode_S* pos = users.GetHeadPosition();
    while (pos)
    {
        CSportUser* user = utList_C<CSportUser>::GetNext(pos);
        if (user == nullptr)
            continue;
        lastUser = AppendItem(user->GetName(), kImageUser, TVI_ROOT);
        std::vector<int> purposes;
        std::vector<std::vector<DatedTrip>> groups;
        GroupByPurpose(user, purposes, groups);
        for (size_t p = 0; p < purposes.size(); ++p)
        {
            lastPurpose = AppendItem(GetTripTypeText(purposes[p]), kImageFolder, lastUser);
            // Trips of a purpose outside 0..7 get months but no items, as a
            // purpose filter drops them.
            bool listed = purposes[p] >= 0 && purposes[p] <= 7;
            int year = -1, month = -1;
            for (const DatedTrip& d : groups[p])
            {
                if (d.year != year || d.month != month)
                {
                    year = d.year;
                    month = d.month;
                    CString text;
                    text.Format(L"%d/%d", year, month);
                    lastMonth = AppendItem(text, kImageFolder, lastPurpose);
                }
                if (listed)
                    trips.emplace_back(lastMonth, d);
            }
        }
    }
    HTREEITEM lastTrip = NULL, latest = NULL, requested = NULL;
    DatedTrip latestDate = {0, 0, 0, nullptr}, keyDate = {0, 0, 0, nullptr};
    CString key;
    for (const auto& t : trips)
    {
        const DatedTrip& d = t.second;
        HTREEITEM item = AppendItem(d.track->GetName(), kImageTrip, t.first, (LPARAM)d.track);
        m_trackItems.SetAt(d.track, item);
        lastTrip = item;
        if (EarlierDay(latestDate, d))
        {
            latestDate = d;
            latest = item;
        }
        if (d.track == select)
            requested = item;
        if (keyDate.track == nullptr || EarlierDay(keyDate, d) || EarlierDay(d, keyDate))
        {
            keyDate = d;
            key = MakeDayKey(d.year, d.month, d.day);
        }
        void* known = nullptr;
        if (!m_dateItems.Lookup(key, known))
            m_dateItems.SetAt(key, item);
    }
    for (HTREEITEM item : {lastUser, lastPurpose, lastMonth})
        if (item != NULL)
            Expand(item, TVE_EXPAND);
    if (requested != NULL)
        SelectItem(requested);
    else if (latest != NULL)
    {
        SelectItem(latest);
        Expand(GetParentItem(latest), TVE_EXPAND);
    }
    else if (lastTrip != NULL)
        SelectItem(lastTrip);
    NotifySelection();
}

CSportTrack* CActivityTreeCtrl::GetSelectedItemData() const
{
    if (GetSafeHwnd() == NULL || GetCount() == 0)
        return nullptr;
    HTREEITEM item = GetSelectedItem();
    return item != NULL ? (CSportTrack*)GetItemData(item) : nullptr;
}

void CActivityTreeCtrl::NotifySelection()
{
    if (GetSafeHwnd() == NULL || GetCount() == 0)
        return;
    NotifyTrackSelected(m_nListener, GetSelectedItemData());
}

HTREEITEM CActivityTreeCtrl::FindTrackItem(CSportTrack* track) const
{
    void* item = nullptr;
    return m_trackItems.Lookup(track, item) ? (HTREEITEM)item : NULL;
}

void CActivityTreeCtrl::SelectTrack(CSportTrack* track)
{
    if (track == nullptr || GetSafeHwnd() == NULL)
        return;
    SelectItem(FindTrackItem(track));
}

void CActivityTreeCtrl::RemoveSelectedItem()
{
    if (GetSafeHwnd() == NULL)
        return;
    HTREEITEM item = GetSelectedItem();
    if (item == NULL)
        return;
    HTREEITEM next = GetNextSiblingItem(item);
    if (next == NULL)
        next = GetNextItem(item, TVGN_PREVIOUS);
    HTREEITEM parent = next == NULL ? GetParentItem(item) : NULL;
    CSportTrack* track = (CSportTrack*)GetItemData(item);
    if (track != nullptr)
        m_trackItems.RemoveKey(track);
    // The date map may point at the item: drop those keys with it.
    for (POSITION p = m_dateItems.GetStartPosition(); p != NULL;)
    {
        CString key;
        void* value = nullptr;
        m_dateItems.GetNextAssoc(p, key, value);
        if (value == item)
            m_dateItems.RemoveKey(key);
    }
    DeleteItem(item);
    if (parent != NULL && GetChildItem(parent) == NULL)
    {
        next = GetNextSiblingItem(parent);
        if (next == NULL)
            next = GetNextItem(parent, TVGN_PREVIOUS);
        DeleteItem(parent);
    }
    if (next != NULL)
        SelectItem(next);
    NotifySelection();
}

void CActivityTreeCtrl::SelectDate(const COleDateTime& date)
{
    void* item = nullptr;
    if (GetSafeHwnd() == NULL || !m_dateItems.Lookup(MakeDayKey(date.GetYear(), date.GetMonth(), date.GetDay()), item))
        return;
    Expand(GetParentItem((HTREEITEM)item), TVE_EXPAND);
    SelectItem((HTREEITEM)item);
}

void CActivityTreeCtrl::OnSelChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    NotifySelection();
}

void CActivityTreeCtrl::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTVDISPINFO* info = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    HTREEITEM item = info->item.hItem != NULL ? info->item.hItem : GetSelectedItem();
    *pResult = (item == NULL || GetItemData(item) == 0) ? 1 : 0;
}

void CActivityTreeCtrl::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    NMTVDISPINFO* info = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    HTREEITEM item = GetSelectedItem();
    // A cancelled edit (Escape) carries no text.
    if (item == NULL || info->item.pszText == nullptr)
        return;
    CString newText = info->item.pszText;
    if (newText.IsEmpty())
    {
        PostMessage(kMsgReopenEditor, 0, (LPARAM)item);
        return;
    }
    if (newText == GetItemText(item))
        return;
    CSportTrack* track = (CSportTrack*)GetItemData(item);
    if (track == nullptr)
        return;
    track->SetName(newText);
    NotifyKindObj_S change = {0, track->GetTrackLine()};
    CNotifyCenter::GetInstance()->Notify(m_nListener, NC_TRACKS_CHANGED, &change);
    *pResult = 1;
}

LRESULT CActivityTreeCtrl::OnReopenEditor(WPARAM, LPARAM lParam)
{
    HTREEITEM item = (HTREEITEM)lParam;
    // The item may have gone with a rebuild in between.
    if (item != NULL && item == GetSelectedItem())
        SendMessage(TVM_EDITLABEL, 0, (LPARAM)item);
    return 0;
}
