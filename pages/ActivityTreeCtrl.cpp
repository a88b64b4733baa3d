/*
 * Fills a tree control with users, purposes, months and trips, and keeps its selection in step
 * with the rest of the program through the notify center. Rebuild empties both maps, walks the
 * users and hands each month to AppendMonth, which adds the trip items and records them by trip
 * pointer and by day key; SelectTrack and SelectDate depend on those maps. Trip items carry their
 * CSportTrack pointer as item data and folder items carry 0, which is how the selection and rename
 * code tells them apart. Messages sent under the control's own listener id are ignored, so its
 * announcements do not come back to it.
 */
#include "ActivityTreeCtrl.h"

#include <algorithm>
#include <vector>

#include "ActivityCalendar.h"
#include "NotifyCenter.h"
#include "SportDataMgr.h"
#include "SportDate.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "StatLabels.h"
#include "TripPageRes.h"

namespace
{
// Reopens the label editor after the end-of-edit notification has returned:
// the tree control does not take a new edit from inside that notification.
const UINT kMsgReopenEditor = WM_APP + 0x156;

bool EarlierDay(const int a[3], const int b[3])
{
    // The first part that differs decides: {2023, 12, 31} is earlier than {2024, 1, 1} because the
    // years already settle it. Equal days give false, so AppendMonth keeps the first trip it met
    // on the latest day.
    for (int i = 0; i < 3; ++i)
        if (a[i] != b[i])
            return a[i] < b[i];
    return false;
}

// The user's trip purposes in trip-list order, each once.
std::vector<int> PurposesOf(CSportUser* user)
{
    std::vector<int> purposes;
    utListNode_S* pos = user->GetTracks().GetHeadPosition();
    // The loop ends at the first null track, whereas the user loop in Rebuild tests the position
    // and skips null entries.
    while (CSportTrack* t = utList_C<CSportTrack>::GetNext(pos))
        if (std::find(purposes.begin(), purposes.end(), (int)t->GetSportType()) == purposes.end())
            purposes.push_back((int)t->GetSportType());
    return purposes;
}

// The month spans of the dates, ascending, each once.
std::vector<CSportDateSpan> MonthsOf(const std::vector<CSportDate>& dates)
{
    std::vector<CSportDateSpan> months;
    for (const CSportDate& d : dates)
    {
        CSportDateSpan month;
        month.SetMonth(d.nYear, d.nMonth, d.nDay);
        // Only the last span is compared, so the dates must arrive in ascending order; otherwise a
        // month could appear twice. 2024/1/5, 2024/1/20 and 2024/2/1 give two spans.
        if (months.empty() || months.back().m_nStartYear != month.m_nStartYear ||
            months.back().m_nStartMonth != month.m_nStartMonth)
            months.push_back(month);
    }
    return months;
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
    // The notify center was given this object's address as the callback's user pointer, so the
    // registration must end before the object does.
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
        // Kind 0 rebuilds around the trip selected now, whose pointer is read before the items are
        // deleted. Kind 2 relies on the removed trip being the caret item. Other kinds change
        // nothing here.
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
    // An image list already set is left alone, so repeated rebuilds do not set it again. The tree
    // does not take ownership of a normal image list; m_images must live as long as the tree draws
    // with it.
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
    // Both image fields are set, because an item without its own selected image would switch to
    // image 0 when selected.
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    ins.item.pszText = const_cast<LPWSTR>(text);
    ins.item.iImage = image;
    ins.item.iSelectedImage = image;
    ins.item.lParam = data;
    return InsertItem(&ins);
}

void CActivityTreeCtrl::Rebuild(CSportTrack* select)
{
    // The maps hold item handles that die with DeleteAllItems, so they are emptied first, and even
    // when there is no window to refill.
    m_dateItems.RemoveAll();
    m_trackItems.RemoveAll();
    if (GetSafeHwnd() == NULL)
        return;
    InstallImages();
    DeleteAllItems();
    RebuildState state;
    state.select = select;
    utList_C<CSportUser> users;
    CSportDataMgr::GetInstance()->FindUser(nullptr, users);
    HTREEITEM lastUser = NULL, lastPurpose = NULL;
    utListNode_S* pos = users.GetHeadPosition();
    while (pos)
    {
        CSportUser* user = utList_C<CSportUser>::GetNext(pos);
        if (user == nullptr)
            continue;
        lastUser = AppendItem(user->GetName(), kImageUser, TVI_ROOT);
        for (int purpose : PurposesOf(user))
        {
            lastPurpose = AppendItem(GetTripTypeText(purpose), kImageFolder, lastUser);
            std::vector<CSportDate> dates;
            // The bounds run from 0/1/1 to 3000/1/1, wide enough to collect the purpose's dates
            // without a real limit; MonthsOf then cuts them into months.
            user->CollectTrackDates(dates, purpose, true, 0, 1, 1, 3000, 1, 1);
            for (const CSportDateSpan& month : MonthsOf(dates))
                AppendMonth(user, purpose, month, lastPurpose, state);
        }
    }
    // Only the last user, purpose and month appended are opened, and only now, because an item
    // without children cannot expand. If the last user has no trips, the purpose and month belong
    // to an earlier user.
    for (HTREEITEM item : {lastUser, lastPurpose, state.lastMonth})
        if (item != NULL)
            Expand(item, TVE_EXPAND);
    if (state.requested != NULL)
        SelectItem(state.requested);
    else if (state.latest != NULL)
    {
        SelectItem(state.latest);
        Expand(GetParentItem(state.latest), TVE_EXPAND);
    }
    else if (state.lastTrip != NULL)
        SelectItem(state.lastTrip);
    // Called outright because a tree with users but no trips selects nothing above, and listeners
    // still have to be told that the trip is null.
    NotifySelection();
}

void CActivityTreeCtrl::AppendMonth(CSportUser* user, int purpose, const CSportDateSpan& month, HTREEITEM parent,
                                    RebuildState& state)
{
    CString text;
    text.Format(L"%d/%d", month.m_nStartYear, month.m_nStartMonth);
    HTREEITEM monthItem = AppendItem(text, kImageFolder, parent);
    // Set before the purpose check below, so a month that ends up without trips can still be the
    // last one.
    state.lastMonth = monthItem;
    std::vector<CSportDate> days;
    user->CollectTrackDates(days, purpose, true, month.m_nStartYear, month.m_nStartMonth, month.m_nStartDay,
                            month.m_nEndYear, month.m_nEndMonth, month.m_nEndDay);
    // A purpose outside the eight has no filter flag: its days list no trip.
    if (purpose < 0 || purpose > 7)
        return;
    for (const CSportDate& d : days)
    {
        CString key = MakeDayKey(d.nYear, d.nMonth, d.nDay);
        // One query per day and purpose keeps the trips in day order. The range check above is
        // also what keeps the index into bPurpose within 0 to 7.
        struTrackFilter filter = {};
        filter.bByDay = 1;
        filter.nYear = d.nYear;
        filter.nMonth = d.nMonth;
        filter.nDay = d.nDay;
        filter.bByPurpose = 1;
        filter.bPurpose[purpose] = 1;
        utList_C<CSportTrack> trips;
        user->FilterTracks(filter, trips, true);
        utListNode_S* pos = trips.GetHeadPosition();
        while (CSportTrack* trip = utList_C<CSportTrack>::GetNext(pos))
        {
            HTREEITEM item = AppendItem(trip->GetName(), kImageTrip, monthItem, (LPARAM)trip);
            m_trackItems.SetAt(trip, item);
            state.lastTrip = item;
            int start[3] = {0, 0, 0};
            GetTrackLocalDate(trip, start[0], start[1], start[2]);
            // A later day replaces the candidate across users and purposes: 2024/3/12 takes over
            // from 2024/3/9. A start left at 0/0/0 never beats the initial value, so such a trip
            // can be selected only as the requested or the last one.
            if (EarlierDay(state.latestDay, start))
            {
                std::copy(start, start + 3, state.latestDay);
                state.latest = item;
            }
            if (trip == state.select)
                state.requested = item;
            void* known = nullptr;
            // The first trip keeps the key, so a day shared by several purposes or users leads to
            // the one appended earliest.
            if (!m_dateItems.Lookup(key, known))
                m_dateItems.SetAt(key, item);
        }
    }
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
    // Sent under the control's own listener id, which OnAppNotify skips; otherwise each selection
    // would call SelectTrack again.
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
    // A trip missing from the map yields NULL, which clears the caret instead of leaving the old
    // trip selected.
    SelectItem(FindTrackItem(track));
}

void CActivityTreeCtrl::RemoveSelectedItem()
{
    if (GetSafeHwnd() == NULL)
        return;
    HTREEITEM item = GetSelectedItem();
    if (item == NULL)
        return;
    // The neighbours are read before the deletion, since the handle is useless afterwards. The
    // parent is kept only when no sibling exists, which is when the month may become empty.
    HTREEITEM next = GetNextSiblingItem(item);
    if (next == NULL)
        next = GetNextItem(item, TVGN_PREVIOUS);
    HTREEITEM parent = next == NULL ? GetParentItem(item) : NULL;
    // The maps keep their entries until the next rebuild; the tree control
    // refuses an item it no longer holds.
    DeleteItem(item);
    if (parent != NULL && GetChildItem(parent) == NULL)
    {
        // If March loses its only trip and April follows, the caret goes to April's month item, so
        // the trip announced is null. Pruning stops here: an emptied purpose item stays.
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
    // The key must be built by MakeDayKey exactly as in AppendMonth, or no day would be found.
    if (GetSafeHwnd() == NULL || !m_dateItems.Lookup(MakeDayKey(date.GetYear(), date.GetMonth(), date.GetDay()), item))
        return;
    Expand(GetParentItem((HTREEITEM)item), TVE_EXPAND);
    SelectItem((HTREEITEM)item);
}

void CActivityTreeCtrl::OnSelChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // Clicks, keys and the SelectItem calls in this class all arrive here when the caret moves, so
    // they share one announcement.
    NotifySelection();
}

void CActivityTreeCtrl::OnBeginLabelEdit(NMHDR*, LRESULT* pResult)
{
    // The end of the edit renames the caret item's trip, so the caret item
    // decides, whichever label is being edited.
    HTREEITEM item = GetSelectedItem();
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
        // The result is still 0, so the tree drops the empty text and the old label is back when
        // the editor reopens.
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
    // The name is set before the notification so that listeners read the new one. The own sender
    // id keeps this tree from rebuilding in the middle of the edit, and the result 1 below lets it
    // keep the typed label. The change record lives on the stack for this call only.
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
