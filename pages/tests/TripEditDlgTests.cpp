// The map editor dialog over a working copy of the trip's track folder: what
// OK and Cancel leave on disk and announce, the deletion of a trip the view
// dropped, and trip switches while it is open.
#include "TripPageFixture.h"

#include "ActivityTrackEditDlg.h"
#include "FileOp.h"
#include "DocTestUtil.h"
#include "MainAreaMapWnd.h"
#include "ProjectMgr.h"
#include "TripExpense.h"

namespace
{
// Counts the project saves while installed.
struct SaveCounter : IProjectSaveObserver
{
    SaveCounter() { CProjectMgr::g_PrjMgr()->m_pSaveObserver = this; }
    ~SaveCounter() override { CProjectMgr::g_PrjMgr()->m_pSaveObserver = nullptr; }
    bool MaySave() override
    {
        ++saves;
        return true;
    }
    void Saved(int) override {}
    int saves = 0;
};

class TripEditDlg : public TripWorkspace
{
protected:
    CString Folder(CSportTrack* trip) { return CombinePath(Workspace(), trip->GetTrackFile(), false); }
    static bool Exists(const CString& path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }
};
} // namespace

TEST_F(TripEditDlg, OkKeepsTheEditCancelRestoresAndADroppedTripIsDeleted)
{
    enum
    {
        kKeep,
        kCancel,
        kDropped
    };
    struct Case
    {
        int action;
        bool markerKept;
        int kind;
    };
    const Case cases[] = {{kKeep, true, 0}, {kCancel, false, 0}, {kDropped, false, 2}};
    for (const Case& c : cases)
    {
        CSportTrack* trip = c.action == kDropped ? mar20 : marBusiness;
        CTripExpense* expense = c.action == kDropped ? trip->AddExpense(2024, 3, 20, L"Toll", L"", 2) : nullptr;
        SaveCounter saves;
        const CString folder = Folder(trip);
        const CString marker = folder + L"\\edited.txt";
        ::DeleteFileW(marker);
        const int tripsBefore = m_first->GetTrackCount();
        TripEvents events;
        CActivityTrackEditDlg dlg(trip, nullptr);
        bool switched = false;
        CModalDriver driver(
            [&]
            {
                if (dlg.GetSafeHwnd() == NULL || !::IsWindowVisible(dlg.GetSafeHwnd()))
                    return false;
                EXPECT_TRUE(Exists(folder + L"_Copy"));
                WriteFileText(marker, "edit");
                // A trip selected elsewhere does not take the dialog over.
                CSportTrack* other = late;
                CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACK_SELECTED, &other);
                switched = dlg.GetTrack() != trip;
                if (c.action == kDropped)
                    dlg.GetMapView()->SetCurrentTrack(nullptr);
                dlg.PostMessage(WM_COMMAND, c.action == kCancel ? IDCANCEL : IDOK);
                return true;
            });
        INT_PTR result = dlg.DoModal();
        EXPECT_EQ(c.action == kCancel ? IDCANCEL : IDOK, result);
        EXPECT_FALSE(switched);
        // The dropped trip's working copy is not ended: it stays beside the
        // deleted trip's folder.
        EXPECT_EQ(c.action == kDropped, Exists(folder + L"_Copy")) << c.action;
        if (c.action != kDropped)
        {
            EXPECT_EQ(c.markerKept, Exists(marker)) << c.action;
        }
        else
        {
            EXPECT_EQ(EXPENSE_NO_TRIP, expense->GetTrackID());
            EXPECT_EQ(0, trip->GetExpenses().GetCount());
        }
        // The deletion waits for the program's next save.
        EXPECT_EQ(0, saves.saves) << c.action;
        EXPECT_EQ(c.action == kDropped ? tripsBefore - 1 : tripsBefore, m_first->GetTrackCount()) << c.action;
        ASSERT_EQ(1, events.Count(NC_TRACKS_CHANGED)) << c.action;
        for (const auto& e : events.events)
            if (e.code == NC_TRACKS_CHANGED)
            {
                EXPECT_EQ(c.kind, e.kind) << c.action;
            }
    }
}
