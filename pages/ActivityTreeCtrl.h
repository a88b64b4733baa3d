// CActivityTreeCtrl: the trip tree of the Trip Details page. Every trip of
// every user, under user, purpose and month items; selecting an item
// announces its trip (or null) to the whole program, and a trip's label can
// be edited in place to rename the trip.
#pragma once

#include <afxcmn.h>
#include <afxcoll.h>

#include "ExtWFF.h"
#include "MemoryDC.h"

class CSportTrack;
class CSportUser;
class CSportDateSpan;

class CActivityTreeCtrl : public CExtWFF<CTreeCtrl>
{
public:
    enum
    {
        kImageUser = 0,
        kImageFolder = 2,
        kImageTrip = 9,
    };

    CActivityTreeCtrl();
    ~CActivityTreeCtrl() override;

    // Refills the tree from the data manager and selects the trip, else the
    // trip with the latest local start date, else the last trip listed.
    void Rebuild(CSportTrack* select);
    // The caret item's trip; null for user, purpose and month items.
    CSportTrack* GetSelectedItemData() const;
    // Sends 1005 with the selected trip (not for an empty tree).
    void NotifySelection();
    void SelectTrack(CSportTrack* track);
    // Deletes the caret item, selects a sibling, prunes an emptied month.
    void RemoveSelectedItem();
    // Selects the first trip listed for the day; a day without one changes
    // nothing.
    void SelectDate(const COleDateTime& date);
    HTREEITEM FindTrackItem(CSportTrack* track) const;

protected:
    virtual void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnReopenEditor(WPARAM wParam, LPARAM lParam);
    static void OnAppNotify(int sender, int code, void* data, void* user);
    DECLARE_MESSAGE_MAP()

    // What a rebuild remembers while it appends the trips.
    struct RebuildState
    {
        CSportTrack* select = nullptr;
        HTREEITEM requested = NULL, latest = NULL, lastTrip = NULL, lastMonth = NULL;
        int latestDay[3] = {0, 0, 0}; // year, month, day; starts at year 0
    };

    HTREEITEM AppendItem(LPCWSTR text, int image, HTREEITEM parent, LPARAM data = 0);
    // Appends the month item and, day by day, the purpose's trips of each day.
    void AppendMonth(CSportUser* user, int purpose, const CSportDateSpan& month, HTREEITEM parent, RebuildState& state);
    void InstallImages();

    CExtImageList m_images;
    CMapStringToPtr m_dateItems;
    CMapPtrToPtr m_trackItems;
    int m_nListener;
};
