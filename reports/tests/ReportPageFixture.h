// The Report page with its work area in a host window under Xvfb, on a
// fresh workspace with one user, and the helpers its tests share.
#pragma once
#include <algorithm>
#include <functional>

#include "ExtDateTimeWnd.h"
#include "NotifyCenter.h"
#include "PaintManager.h"
#include "RateSettingDlg.h"
#include "RegOptions.h"
#include "Reimbursement.h"
#include "ReportCells.h"
#include "ReportPageDlg.h"
#include "ReportsRes.h"
#include "TripExpense.h"
#include "TripTestUtil.h"
#include "test_util.h"

namespace report_test
{

inline SYSTEMTIME g_today = {};
inline void FixedClock(SYSTEMTIME& now)
{
    now = g_today;
}

// Counts the notifications of one code and remembers the last data.
class Listener
{
public:
    explicit Listener(int code) : m_code(code) { m_id = CNotifyCenter::GetInstance()->Register(&Listener::On, this); }
    ~Listener() { CNotifyCenter::GetInstance()->Unregister(m_id); }
    static void On(int, int code, void* data, void* user)
    {
        Listener* self = static_cast<Listener*>(user);
        if (code != self->m_code)
            return;
        ++self->count;
        self->last = data ? *static_cast<void**>(data) : nullptr;
    }
    int count = 0;
    void* last = nullptr;

private:
    int m_code;
    int m_id;
};

struct Ymd
{
    int y, m, d;
    bool operator==(const Ymd& o) const { return y == o.y && m == o.m && d == o.d; }
};
inline std::ostream& operator<<(std::ostream& os, const Ymd& v)
{
    return os << v.y << "-" << v.m << "-" << v.d;
}

// The visible dialog of this thread: the active window lags behind when the
// display is slow to withdraw a previous dialog.
inline HWND ShownDialog()
{
    HWND found = ::GetActiveWindow();
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND wnd, LPARAM param) -> BOOL
        {
            wchar_t cls[16] = {};
            ::GetClassNameW(wnd, cls, 16);
            if (!::IsWindowVisible(wnd) || lstrcmpW(cls, L"#32770") != 0)
                return TRUE;
            *reinterpret_cast<HWND*>(param) = wnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Answers the next dialog this thread shows. It polls instead of firing once:
// on a loaded machine the dialog may appear long after any fixed delay, and a
// post to the wrong window would leave the modal loop waiting for ever.
class CDialogAnswer
{
public:
    explicit CDialogAnswer(std::function<void(HWND)> fn) : m_fn(std::move(fn))
    {
        s_pCurrent = this;
        m_nTimer = ::SetTimer(NULL, 0, 50, &Proc);
    }
    ~CDialogAnswer()
    {
        if (m_nTimer != 0)
            ::KillTimer(NULL, m_nTimer);
        s_pCurrent = NULL;
    }

private:
    static void CALLBACK Proc(HWND, UINT, UINT_PTR id, DWORD)
    {
        CDialogAnswer* self = s_pCurrent;
        if (self == NULL || self->m_nTimer != id)
        {
            ::KillTimer(NULL, id);
            return;
        }
        HWND dlg = ShownDialog();
        wchar_t cls[16] = {};
        if (dlg == NULL || !::IsWindowVisible(dlg) || !::GetClassNameW(dlg, cls, 16) || lstrcmpW(cls, L"#32770") != 0)
            return;
        ::KillTimer(NULL, id);
        self->m_nTimer = 0;
        self->m_fn(dlg);
    }
    std::function<void(HWND)> m_fn;
    UINT_PTR m_nTimer;
    static inline CDialogAnswer* s_pCurrent = NULL;
};

} // namespace report_test

using namespace report_test;

class ReportPageTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // Tests tick the place-name timer themselves: the page's first fill
        // starts it, so the long period must be set before, or a real tick
        // on a loaded machine asks for a name between two of a test's.
        CMilReportListWnd::SetPlaceTimerPeriod(3600 * 1000);
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        m_host = ::CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1100, 700,
                                   NULL, NULL, ::GetModuleHandleW(NULL), NULL);
        // Without its host a child page cannot be made: say which failed, and why.
        ASSERT_TRUE(m_host != NULL) << "host window, error " << ::GetLastError();
        ::SetLastError(0);
        ASSERT_TRUE(m_page.Create(IDD_REPORT_PAGE, CWnd::FromHandle(m_host))) << "page, error " << ::GetLastError();
        ASSERT_TRUE(m_page.CreateWorkArea(CWnd::FromHandle(m_host)));
        m_page.GetContainer().MoveWindow(0, 0, 1000, 600);
        PumpPending();
    }
    void TearDown() override
    {
        SetTodayClock(nullptr);
        CMilReportListWnd::SetPlaceTimerPeriod(CMilReportListWnd::kPlaceTimerMs);
        ::DestroyWindow(m_host);
        PumpPending();
        g_PaintManagerHolder.InstallPaintManager(NULL);
        WorkspaceTest::TearDown();
    }

    CReportWorkAreaDlg& Area() { return m_page.GetWorkArea(); }
    Ymd Field(UINT id)
    {
        CExtDateTimeWnd* f = static_cast<CExtDateTimeWnd*>(Area().GetDlgItem(id));
        return Ymd{f->GetYear(), f->GetMonth(), f->GetDay()};
    }
    void Click(UINT id) { m_page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    int Checked(UINT id) { return (int)m_page.GetDlgItem(id)->SendMessage(BM_GETCHECK); }
    CString Text(CWnd* wnd)
    {
        CString s;
        wnd->GetWindowText(s);
        return s;
    }
    CSportTrack* Trip(LPCWSTR name, double day, double km, int purpose = 0)
    {
        return MakeTrip(name, {P(0, day * 86400, 60), P(km, day * 86400 + 600, 60)}, purpose);
    }
    // The first grid column that shows the field, or -1.
    LONG ColumnOf(int field)
    {
        const std::vector<int>& fields = Area().GetGrid().GetColumnFields();
        auto at = std::find(fields.begin(), fields.end(), field);
        return at == fields.end() ? -1 : LONG(at - fields.begin());
    }
    // The report of March 2024 with every user and purpose.
    void ShowMarch()
    {
        CSportDateSpan span;
        span.m_nStartYear = 2024, span.m_nStartMonth = 3, span.m_nStartDay = 1;
        span.m_nEndYear = 2024, span.m_nEndMonth = 3, span.m_nEndDay = 31;
        Area().FillUserCombo();
        Area().SetDateRange(span);
    }

    HWND m_host = NULL;
    CReportPageDlg m_page;
};
