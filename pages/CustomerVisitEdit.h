// CCustomerVisitEdit: the editor of one customer visit of a trip (template
// 587), and the trip's visit file: one line of JSON in the system ANSI code
// page ('#' for characters it lacks) in the trip's store folder, holding the
// corrected visits of the trip.
#pragma once

#include "ExtButton.h"
#include "ExtLabel.h"
#include "ExtNcFrame.h"
#include "ExtResizableDialog.h"
#include "controls/ExtDateTimeWnd.h"

#include "utList.h"

#include <vector>

class CSportTrack;
class CCustomerVisit;

class CCustomerVisitEdit : public CExtNCW<CExtResizableDialog>
{
public:
    struct customer_visit_list_t
    {
        int id = 0;
        bool bVisit = true;
        CString name;
        FILETIME start = {};
        FILETIME end = {};
    };
    typedef std::vector<customer_visit_list_t> VisitList;

    CCustomerVisitEdit(CSportTrack* track, int targetId, CWnd* parent);

    void LoadVisitList();
    void FillControls();
    const VisitList& GetVisitList() const { return m_list; }

    // The workspace folder, the track file's folder, then the track name
    // with "/" and ":" made "_", and ".txt".
    static CString VisitFilePath(CSportTrack* track);
    // The whole file; false when it cannot be opened. Anything but a JSON
    // array gives an empty list.
    static bool ReadVisitFile(const CString& path, VisitList& list);
    // The list's one-line JSON text.
    static CString VisitListJson(const VisitList& list);
    // Replaces the file's content with exactly the list's text (written
    // beside it, then moved over it); false when that fails.
    static bool WriteVisitFile(const CString& path, const VisitList& list);
    // Every visit found along the track, as visited.
    static void AppendFoundVisits(utList_C<CCustomerVisit>& visits, VisitList& list);
    // The trip's offset in minutes: its bias, less 60 with daylight saving.
    static int TripOffset(CSportTrack* track);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnNeverVisited();
    DECLARE_MESSAGE_MAP()

    CExtLabel m_wndNameLabel, m_wndStayLabel, m_wndStartLabel, m_wndEndLabel;
    CExtLabel m_wndName, m_wndStay;
    CExtDateTimeWnd m_wndStart, m_wndEnd;
    CExtCheckBox m_wndNever;
    CExtButton m_btnOK, m_btnCancel;
    CSportTrack* m_pTrack;
    int m_nTargetId;
    VisitList m_list;
};
