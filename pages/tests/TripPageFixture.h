// A workspace of two users with trips of several purposes and months (two
// trips of different purposes on one day, one trip late in the evening of a
// daylight-saving zone), the notifications the tests watch, and the Trip
// Details page's windows created as the main frame creates them.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include <vector>

#include "ActivityPageDlg.h"
#include "ModalDriver.h"
#include "NotifyCenter.h"
#include "TripExpense.h"
#include "TripPageRes.h"
#include "TripTestUtil.h"
#include "paint/PaintManager.h"

// Records 1000, 1003 and 1005 in order.
struct TripEvents
{
    struct Event
    {
        int sender, code, kind;
        void* object;
    };
    std::vector<Event> events;
    int id = 0;
    TripEvents() { id = CNotifyCenter::GetInstance()->Register(&OnNotify, this); }
    ~TripEvents() { CNotifyCenter::GetInstance()->Unregister(id); }
    static void OnNotify(int sender, int code, void* data, void* user)
    {
        auto* self = static_cast<TripEvents*>(user);
        if (code == NC_TRACK_SELECTED)
            self->events.push_back({sender, code, 0, data ? *(void**)data : nullptr});
        else if ((code == NC_USERS_CHANGED || code == NC_TRACKS_CHANGED) && data != nullptr)
            self->events.push_back({sender, code, ((NotifyKindObj_S*)data)->nKind, ((NotifyKindObj_S*)data)->pObject});
    }
    int Count(int code) const
    {
        int n = 0;
        for (const Event& e : events)
            n += e.code == code;
        return n;
    }
    void* LastSelected() const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->code == NC_TRACK_SELECTED)
                return it->object;
        return nullptr;
    }
};

class TripWorkspace : public WorkspaceTest
{
protected:
    const double kDay = 86400;
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        const CString purposes[9] = {L"Business", L"Charity", L"Commute", L"Medical", L"Personal",
                                     L"Others",   L"Public",  L"Private", L"All"};
        SetTripTypeTexts(purposes);
        m_first = m_user;
        // Driver: 2024-03-07 Business 08:00 and Personal 10:00, 03-20 and
        // 04-02 Business.
        marBusiness = Trip(L"Mar 7 business", 0, 0);
        marPersonal = Trip(L"Mar 7 personal", 4, 2 * 3600);
        mar20 = Trip(L"Mar 20 business", 0, 13 * kDay);
        apr2 = Trip(L"Apr 2 business", 0, 26 * kDay);
        // Second: 2024-05-06 23:30 UTC in UTC+1 with daylight saving, which
        // is 01:30 on 05-07 local.
        m_second = m_dm->AddNewUser(L"Second");
        m_user = m_second;
        late = Trip(L"Late commute", 2, 60 * kDay + 15.5 * 3600);
        late->SetTimeZone(-60, true, L"W. Europe Standard Time");
        m_user = m_first;
        m_dm->m_pActiveUser = m_first;
        m_first->SetActive(true);
        m_second->SetActive(false);
    }
    void TearDown() override
    {
        if (m_host.GetSafeHwnd() != NULL)
            m_host.DestroyWindow();
        m_page.reset();
        g_PaintManagerHolder.InstallPaintManager(NULL);
        WorkspaceTest::TearDown();
    }
    CSportTrack* Trip(const wchar_t* name, int purpose, double startSec)
    {
        CSportTrack* t = MakeTrip(name, Straight(5, 0.5, 60, 30, startSec), purpose);
        EXPECT_NE(nullptr, t);
        return t;
    }
    // The panes and the work area as the main frame makes them, then the
    // first rebuild the frame's start-up notification causes.
    void MountPage()
    {
        ASSERT_TRUE(
            m_host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), NULL, 0));
        m_page.reset(new CActivityPageDlg);
        CActivityCalendar& calendar = m_page->GetCalendar();
        ASSERT_TRUE(calendar.Create(&m_host, CRect(0, 0, 220, 210), 7703));
        calendar.ModifyPickerStyle(0, 0x36000, false);
        calendar.SetMonthGridDimensions(1, 1, 1, 1, false);
        ASSERT_TRUE(m_page->Create(IDD_ACTIVITY_PAGE, &m_host));
        m_page->MoveWindow(0, 210, 220, 290);
        ASSERT_TRUE(m_page->GetCmdPanel().Create(IDD_ACTIVITY_CMD, &m_host));
        m_page->GetCmdPanel().MoveWindow(0, 500, 220, 96);
        ASSERT_TRUE(m_page->CreateWorkArea(&m_host));
        m_page->GetTree().Rebuild(nullptr);
        PumpUntil([] { return true; });
    }
    CActivityTreeCtrl& Tree() { return m_page->GetTree(); }
    CSportTrack* Selected() { return Tree().GetSelectedItemData(); }

    CSportUser* m_first = nullptr;
    CSportUser* m_second = nullptr;
    CSportTrack *marBusiness = nullptr, *marPersonal = nullptr, *mar20 = nullptr, *apr2 = nullptr, *late = nullptr;
    CWnd m_host;
    std::unique_ptr<CActivityPageDlg> m_page;
};
