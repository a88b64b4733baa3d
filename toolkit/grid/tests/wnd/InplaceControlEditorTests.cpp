// The slider, IP-address, date-time and duration in-place editors, driven
// by messages to their windows: every change is offered to the cell, a
// refused one never stays, and the end hands the last accepted value to the
// cell's commit hook once.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ExtGridCellText.h"
#include "ExtGridInplaceControls.h"
#include "ExtGridWnd.h"
#include "GridWndTestUtil.h"
#include "paint/PaintManager.h"

namespace
{
// Make turns each value into one editor on the shared cell. IP_ADDRESS is the value the tests
// treat apart, because its end keys go to a child field and not to the editor window.
enum Kind
{
    SLIDER,
    IP_ADDRESS,
    DATE_TIME,
    DURATION,
    TEXT,
    HOT_KEY,
};

// A cell that accepts the values its test allows and records its commits.
class ValueCell : public CExtGridCellString
{
    DECLARE_SERIAL(ValueCell)
public:
    explicit ValueCell(CExtGridDataProvider* p = NULL) : CExtGridCellString(p) {}
    EXT_GRID_CELL_DECLARE_CLONE()
    // The proposed value as a number: position, address, date or days.
    static std::function<bool(double)> s_accept;
    // Static, so one ValueCell's results are read without going through the cell. They outlive a
    // test: SetUp clears s_accept and s_commits, while s_hookedDestroys is zeroed by the test that
    // reads it.
    static int s_commits, s_hookedDestroys;
    static bool s_saved;
    // An empty function accepts every value, so a table row with nullptr puts no limit on the
    // editor.
    bool Accept(double value) const { return !s_accept || s_accept(value); }
    // A date arrives as VT_DATE and a duration as VT_R8 in days. Any other variant type becomes
    // -1.
    static double Number(const VARIANT& v) { return v.vt == VT_DATE ? v.date : v.vt == VT_R8 ? v.dblVal : -1; }
    bool NotifyInplace1(HWND h, CExtGridWnd& g, const VARIANT& o, const VARIANT& n, bool f) override
    {
        // The base class is asked first, and the && means the test's own rule is consulted only
        // when the base has agreed. The base call must stay, because it is what brings the
        // question to the grid, where HookGrid counts it.
        return CExtGridCellString::NotifyInplace1(h, g, o, n, f) && Accept(Number(n));
    }
    bool NotifyInplace2(HWND h, CExtGridWnd& g, const VARIANT& o, const VARIANT& n, bool f) override
    {
        return CExtGridCellString::NotifyInplace2(h, g, o, n, f) && Accept(Number(n));
    }
    bool NotifyInplace4(HWND h, CExtGridWnd& g, LONG o, LONG n, bool f) override
    {
        return CExtGridCellString::NotifyInplace4(h, g, o, n, f) && Accept(n);
    }
    bool NotifyInplace5(HWND h, CExtGridWnd& g, DWORD o, DWORD n, bool f) override
    {
        // A double holds every 32-bit address exactly, so the rule can cast the number back and
        // compare it with a single address.
        return CExtGridCellString::NotifyInplace5(h, g, o, n, f) && Accept(n);
    }
    bool NotifyInplace0(LRESULT& result, UINT message, WPARAM wParam, LPARAM lParam, HWND editor, CExtGridWnd& grid,
                        LONG vc, LONG vr, LONG c, LONG r, INT ct, INT rt, const RECT& extra, const RECT& cell,
                        const RECT& rect) override
    {
        // The comparison adds 1 or 0. It is counted before the base class handles the message, so
        // the result of the base call has no influence on the count.
        s_hookedDestroys += message == WM_DESTROY;
        return CExtGridCellString::NotifyInplace0(result, message, wParam, lParam, editor, grid, vc, vr, c, r, ct, rt,
                                                  extra, cell, rect);
    }
    // Shared by the four commit hooks, so s_commits is a total over all of them: an editor that
    // committed twice, or through two hooks, would show 2. It also runs when the edit is
    // discarded, and then s_saved is false.
    void Committed(bool save)
    {
        ++s_commits;
        s_saved = save;
    }
    void CommitInplaceNumber(HWND e, CExtGridWnd& g, LONG vc, LONG vr, LONG c, LONG r, INT ct, INT rt, LONG v,
                             bool save) override
    {
        // Recorded before the base class gets the value. The base call cannot be dropped, since
        // the tests afterwards read the committed value back as the cell's text.
        Committed(save);
        CExtGridCellString::CommitInplaceNumber(e, g, vc, vr, c, r, ct, rt, v, save);
    }
    void CommitInplaceIPAddress(HWND e, CExtGridWnd& g, LONG vc, LONG vr, LONG c, LONG r, INT ct, INT rt, DWORD v,
                                bool save) override
    {
        Committed(save);
        CExtGridCellString::CommitInplaceIPAddress(e, g, vc, vr, c, r, ct, rt, v, save);
    }
    void CommitInplaceDateTime(HWND e, CExtGridWnd& g, LONG vc, LONG vr, LONG c, LONG r, INT ct, INT rt,
                               const VARIANT& v, bool save) override
    {
        Committed(save);
        CExtGridCellString::CommitInplaceDateTime(e, g, vc, vr, c, r, ct, rt, v, save);
    }
    void CommitInplaceDuration(HWND e, CExtGridWnd& g, LONG vc, LONG vr, LONG c, LONG r, INT ct, INT rt,
                               const VARIANT& v, bool save) override
    {
        Committed(save);
        CExtGridCellString::CommitInplaceDuration(e, g, vc, vr, c, r, ct, rt, v, save);
    }
};
std::function<bool(double)> ValueCell::s_accept;
int ValueCell::s_commits = 0, ValueCell::s_hookedDestroys = 0;
bool ValueCell::s_saved = false;
IMPLEMENT_SERIAL(ValueCell, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(ValueCell)

// Counts the value checks the cells pass on.
class HookGrid : public CExtGridWnd
{
public:
    // The index is the digit in the hook's name, so entries 0 and 3 stay zero. The hook column of
    // the test table uses the same index.
    int m_notified[6] = {};
    bool OnNotifyInplace1(CExtGridCell&, HWND, const VARIANT&, const VARIANT&, bool) override
    {
        // The incremented count is not zero, so this both counts the call and answers true. The
        // grid therefore never refuses a value, and a refusal can only come from the cell.
        return ++m_notified[1] != 0;
    }
    bool OnNotifyInplace2(CExtGridCell&, HWND, const VARIANT&, const VARIANT&, bool) override
    {
        return ++m_notified[2] != 0;
    }
    bool OnNotifyInplace4(CExtGridCell&, HWND, LONG, LONG, bool) override { return ++m_notified[4] != 0; }
    bool OnNotifyInplace5(CExtGridCell&, HWND, DWORD, DWORD, bool) override { return ++m_notified[5] != 0; }
};

// The first part of the address is in the highest byte: 0x0A, 0x00, 0x00, 0x01 reads as 10.0.0.1.
const DWORD kAddress = 0x0A000001;  // 10.0.0.1
const DWORD kRefused = 0x7F000001;  // 127.0.0.1
const DWORD kAccepted = 0xC0A80001; // 192.168.0.1
// 1.5 days are 36 hours or 129600 seconds. The expected texts follow from it: one hour more is
// 133200 and one hour less is 126000.
const double kSpanDays = 1.5;

class InplaceControls : public testing::Test
{
protected:
    HookGrid grid;
    ValueCell* cell = NULL;
    // New passes this rectangle to the editor's constructor, so a test that wants another place
    // must change it before it calls Make.
    CRect rcCell{100, 40, 180, 60};

    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(CExtScrollItemWnd::RegisterWindowClass());
        ASSERT_TRUE(MakeGridWindow(grid, CExtGridBaseWnd::GRID_SEL_CELLS, 400, 300));
        grid.ModifyGridStyle(0, 0x60);
        grid.InsertColumns(0, 3, false);
        grid.InsertRows(0, 3, false);
        // The middle cell of the 3 by 3 grid, so it has a neighbour on each side. The runtime
        // class given here is what makes it a ValueCell, which the downcast relies on.
        cell = STATIC_DOWNCAST(ValueCell, grid.GetCell(1, 1, 0, 0, RUNTIME_CLASS(ValueCell)));
        cell->SetText(_T("start"));
        ValueCell::s_accept = nullptr;
        ValueCell::s_commits = 0;
        // The focus starts on the grid, the same window that takes it back in the rows that end an
        // editor by focus loss.
        grid.SetFocus();
    }
    void TearDown() override
    {
        ValueCell::s_accept = nullptr;
        // TearDown runs even when an ASSERT in SetUp failed, and then there may be no window to
        // destroy.
        if (grid.GetSafeHwnd() != NULL)
            grid.DestroyWindow();
    }

    // The visible and the data position are the same here, and one rectangle serves for all three.
    // The tests do not delete the object; they keep the window handle and find the object again
    // through it.
    template <class E> E* New(LONG column = 1)
    {
        return new E(grid, *cell, column, 1, column, 1, 0, 0, rcCell, rcCell, rcCell, -1, -1);
    }
    // Gives NULL when Create fails, so each caller can stop with an ASSERT before it sends
    // messages to a window that does not exist.
    HWND Make(Kind kind)
    {
        switch (kind)
        {
        case SLIDER:
        {
            CExtGridInplaceSlider* e = New<CExtGridInplaceSlider>();
            // Starts at 30 with a page of 10 and an upper end of 100, so Page Down proposes 40 and
            // End proposes 100.
            return e->Create(30, 0, 100, 1, 10) ? e->m_hWnd : NULL;
        }
        case IP_ADDRESS:
        {
            CExtGridInplaceEditIPAddress* e = New<CExtGridInplaceEditIPAddress>();
            return e->Create(kAddress) ? e->m_hWnd : NULL;
        }
        case DATE_TIME:
        {
            CExtGridInplaceDateTime* e = New<CExtGridInplaceDateTime>();
            // The year 2024 leaves one accepted step up before the limit of 2025 used in the test
            // table.
            return e->Create(COleDateTime(2024, 5, 10, 12, 0, 0), CExtDateTimeWnd::MODE_DATE,
                             CExtDateTimeWnd::FORMAT_24_HOUR, 0x7F)
                       ? e->m_hWnd
                       : NULL;
        }
        case DURATION:
        {
            CExtGridInplaceDuration* e = New<CExtGridInplaceDuration>();
            // 1.5 days show as 1 day and 12 hours, so the hour field can go one up or one down
            // without carrying into the day.
            return e->Create(COleDateTimeSpan(kSpanDays), 0x0F, false) ? e->m_hWnd : NULL;
        }
        case TEXT:
        {
            CExtGridInplaceEdit* e = New<CExtGridInplaceEdit>();
            return e->Create() ? e->m_hWnd : NULL;
        }
        case HOT_KEY:
        {
            CExtGridInplaceHotKey* e = New<CExtGridInplaceHotKey>();
            return e->Create(0) ? e->m_hWnd : NULL;
        }
        }
        return NULL;
    }
    // SendMessage returns only after the window has handled the key. An editor that ends on the
    // key is therefore already gone on return, and the tests can check IsWindow at once.
    static void Key(HWND h, UINT key) { ::SendMessage(h, WM_KEYDOWN, key, 1); }
    // Selects the field that the following Up and Down keys change. The permanent handle map gives
    // the real editor object; h must belong to an E that shows this field, because neither pointer
    // is checked.
    template <class E> static void Focus(HWND h, int kind)
    {
        E* e = dynamic_cast<E*>(CWnd::FromHandlePermanent(h));
        e->SelectItem(e->FindItem(kind));
    }
    // The fields of an IP address control are child windows that hold the focus, so a key that
    // ends the editor has to be sent to one of them. The answer is NULL when the window is no IP
    // address editor.
    static HWND Field(HWND ip, int index)
    {
        CExtGridInplaceEditIPAddress* e = DYNAMIC_DOWNCAST(CExtGridInplaceEditIPAddress, CWnd::FromHandlePermanent(ip));
        return e != NULL ? e->m_hWndFields[index] : NULL;
    }
};

// Built at run time because the format depends on the user's locale. The noon time matters too: it
// is part of the value that Create received and has to survive a change of the year.
CString DateText(int year)
{
    return COleDateTime(year, 5, 10, 12, 0, 0).Format(0, 0x400);
}

TEST_F(InplaceControls, ARefusedChangeNeverStaysAndTheEndCommitsTheLastAcceptedValue)
{
    struct Case
    {
        const char* name;
        Kind kind;
        std::function<bool(double)> accept;
        std::function<void(HWND)> edit; // refused change first, then an accepted one
        UINT end;                       // 0: the focus goes to the grid
        CString text;                   // the cell's text afterwards
        bool saved;
        // Index into HookGrid::m_notified of the check that this kind of editor must have used.
        int hook;
    } cases[] = {
        {"slider: End is refused, Page Down taken", SLIDER, [](double v) { return v <= 50; },
         [](HWND h)
         {
             // End proposes 100, which is over the limit of 50, so the position must read 30 again
             // before the next key. Page Down then proposes 40.
             Key(h, VK_END);
             EXPECT_EQ(30, ::SendMessage(h, TBM_GETPOS, 0, 0));
             Key(h, VK_NEXT);
         },
         VK_RETURN, _T("40"), true, 4},
        {"slider: Escape discards", SLIDER, nullptr, [](HWND h) { Key(h, VK_NEXT); }, VK_ESCAPE, _T("start"), false, 4},
        {"IP: loopback refused, a field's Enter commits", IP_ADDRESS, [](double v) { return (DWORD)v != kRefused; },
         [](HWND h)
         {
             ::SendMessage(h, IPM_SETADDRESS, 0, kRefused);
             // Zero is not the expected address, so a control that leaves the variable alone fails
             // the check.
             DWORD shown = 0;
             ::SendMessage(h, IPM_GETADDRESS, 0, (LPARAM)&shown);
             EXPECT_EQ(kAddress, shown);
             ::SendMessage(h, IPM_SETADDRESS, 0, kAccepted);
         },
         VK_RETURN, _T("192.168.0.1"), true, 5},
        {"IP: focus leaving a field commits", IP_ADDRESS, nullptr,
         [](HWND h) { ::SendMessage(h, IPM_SETADDRESS, 0, kAccepted); }, 0, _T("192.168.0.1"), true, 5},
        {"date: a year past 2025 is refused", DATE_TIME,
         [](double v) { return COleDateTime((DATE)v).GetYear() <= 2025; },
         [](HWND h)
         {
             // The accepted change comes first here: one Up gives 2025, the second asks for 2026
             // and is refused. The commit must still carry 2025.
             Focus<CExtGridInplaceDateTime>(h, CExtDurationWnd::YEAR);
             Key(h, VK_UP);
             Key(h, VK_UP);
         },
         VK_RETURN, DateText(2025), true, 1},
        {"duration: two days refused, an hour more taken", DURATION, [](double v) { return v < 2.0; },
         [](HWND h)
         {
             // A day more would be 2.5 days, which is not below 2.0. The hour then goes from 12 to
             // 13, and 1 day 13 hours are 37 hours or 133200 seconds. Had the refused day stayed,
             // the text would be a day larger.
             Focus<CExtGridInplaceDuration>(h, CExtDurationWnd::DAY);
             Key(h, VK_UP);
             Focus<CExtGridInplaceDuration>(h, CExtDurationWnd::HOUR);
             Key(h, VK_UP);
         },
         VK_RETURN, _T("133200"), true, 2},
        {"duration: focus loss commits", DURATION, nullptr,
         [](HWND h)
         {
             // The hour goes from 12 to 11, and 35 hours are 126000 seconds.
             Focus<CExtGridInplaceDuration>(h, CExtDurationWnd::HOUR);
             Key(h, VK_DOWN);
         },
         0, _T("126000"), true, 2},
    };
    for (const Case& c : cases)
    {
        // All rows share one cell. Without this the Escape row would find the text of the row
        // before it instead of "start".
        cell->SetText(_T("start"));
        ValueCell::s_accept = c.accept;
        ValueCell::s_commits = 0;
        std::fill(std::begin(grid.m_notified), std::end(grid.m_notified), 0);
        HWND editor = Make(c.kind);
        // This must be an ASSERT: the edit functions below use the window without checking it.
        ASSERT_NE((HWND)NULL, editor) << c.name;
        c.edit(editor);
        if (c.end != 0)
            Key(c.kind == IP_ADDRESS ? Field(editor, 0) : editor, c.end);
        else
            grid.SetFocus();
        EXPECT_FALSE(::IsWindow(editor)) << c.name;
        // Destroying the focused window also moves the focus, so an editor that commits both on
        // the key and on the focus loss would count 2 here.
        EXPECT_EQ(1, ValueCell::s_commits) << c.name;
        EXPECT_EQ(c.saved, ValueCell::s_saved) << c.name;
        CString text;
        cell->GetText(text);
        EXPECT_EQ(c.text, text) << c.name;
        // Only the use of the right check is required. How often an editor asks for one change is
        // left open.
        EXPECT_GT(grid.m_notified[c.hook], 0) << c.name;
        // The active pointer must be cleared when an IP address editor ends, and the other kinds
        // must leave it NULL.
        EXPECT_EQ(NULL, CExtGridInplaceEditIPAddress::g_pActive) << c.name;
    }
}

TEST_F(InplaceControls, AnUndefinedCellStartsAtTheNeutralValue)
{
    cell->ModifyStyleEx(__EGCS_EX_UNDEFINED_ROLE, 0);
    const COleDateTime before = COleDateTime::GetCurrentTime();
    for (Kind kind : {SLIDER, IP_ADDRESS, DATE_TIME, DURATION})
    {
        HWND h = Make(kind);
        ASSERT_NE((HWND)NULL, h);
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        // The four casts tell the kinds apart: a cast to a class the editor does not have gives
        // NULL, and its check is skipped.
        if (auto* s = DYNAMIC_DOWNCAST(CExtGridInplaceSlider, wnd))
        {
            EXPECT_EQ(0, s->m_nInitial);
        }
        if (auto* ip = DYNAMIC_DOWNCAST(CExtGridInplaceEditIPAddress, wnd))
        {
            EXPECT_EQ(0u, ip->GetValue());
        }
        if (auto* d = DYNAMIC_DOWNCAST(CExtGridInplaceDateTime, wnd))
        {
            // The neutral date is the current time. A day has 1440 minutes, so the editor may
            // differ by less than one minute from the time taken before the loop.
            EXPECT_LT(std::fabs((double)d->GetDateTime().m_dt - (double)before.m_dt), 1.0 / 1440);
        }
        if (auto* span = DYNAMIC_DOWNCAST(CExtGridInplaceDuration, wnd))
        {
            EXPECT_EQ(0.0, span->GetDuration().GetTotalDays());
        }
        Key(kind == IP_ADDRESS ? Field(h, 0) : h, VK_ESCAPE);
        EXPECT_FALSE(::IsWindow(h));
    }
}

// A disabled cell's editor shows the value and takes no change.
TEST_F(InplaceControls, ADisabledCellsEditorIsReadOnly)
{
    cell->ModifyStyle(__EGCS_NO_INPUT, 0);
    for (Kind kind : {SLIDER, IP_ADDRESS, DATE_TIME, DURATION})
    {
        HWND h = Make(kind);
        ASSERT_NE((HWND)NULL, h);
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        // Read-only has two forms. The date-time and duration editors are field windows with a
        // flag of their own, while the slider and the IP address control are disabled as windows.
        if (auto* fields = dynamic_cast<CExtDurationWnd*>(wnd))
            EXPECT_TRUE(fields->IsReadOnly()) << kind;
        else
            EXPECT_FALSE(::IsWindowEnabled(h)) << kind;
        // A sent message reaches a disabled window as well, so Escape can still end the editor.
        // That end is reported as one commit too.
        Key(kind == IP_ADDRESS ? Field(h, 0) : h, VK_ESCAPE);
        EXPECT_FALSE(::IsWindow(h)) << kind;
        EXPECT_EQ(1, ValueCell::s_commits) << kind;
        // The same cell serves the next kind, which must again count from zero.
        ValueCell::s_commits = 0;
    }
}

TEST_F(InplaceControls, TheIPEditorFitsAnyAddressAndStaysInsideTheGrid)
{
    const CRect content = grid.GetContentRect();
    // Only 28 by 6 pixels, close to the lower right corner. The editor has to grow to hold an
    // address, and growing right or down would take it out of the grid, so it must move left and
    // up.
    rcCell = CRect(content.right - 30, content.bottom - 8, content.right - 2, content.bottom - 2);
    HWND h = Make(IP_ADDRESS);
    ASSERT_NE((HWND)NULL, h);
    CRect rc;
    ::GetWindowRect(h, &rc);
    // The window rectangle is in screen coordinates and the content rectangle in those of the
    // grid's client area; they can only be compared after this.
    grid.ScreenToClient(&rc);
    CClientDC dc(&grid);
    // The width of the sample depends on the font, so the grid's own is selected for measuring.
    // The old font goes back in before the device context is released.
    CFont* old = dc.SelectObject(CFont::FromHandle(grid.GetGridFont()));
    CRect sample(0, 0, 0, 0);
    // DT_CALCRECT only fills in the rectangle and draws nothing. The sample has three digits in
    // each part and blanks around it, which is the room the editor must offer.
    dc.DrawText(_T("   000 . 000 . 000 . 000   "), &sample, DT_CALCRECT | DT_SINGLELINE);
    dc.SelectObject(old);
    EXPECT_GE(rc.Width(), sample.Width());
    EXPECT_GE(rc.Height(), sample.Height() + 2);
    EXPECT_LE(rc.right, content.right);
    EXPECT_LE(rc.bottom, content.bottom);
    EXPECT_GE(rc.left, content.left);
    Key(Field(h, 0), VK_ESCAPE);
}

// Left and Right leave a field editor only from its first or last field.
TEST_F(InplaceControls, ArrowsLeaveTheFieldEditorsOnlyFromTheEdgeFields)
{
    HWND h = Make(DURATION);
    ASSERT_NE((HWND)NULL, h);
    CExtGridInplaceDuration* e = DYNAMIC_DOWNCAST(CExtGridInplaceDuration, CWnd::FromHandlePermanent(h));
    // The day is the first field and the second the last. With no field selected both arrows may
    // leave, and from the minute, in between, neither may.
    struct Case
    {
        int focused; // 0: none
        bool left, right;
    } cases[] = {
        {0, true, true},
        {CExtDurationWnd::DAY, true, false},
        {CExtDurationWnd::MINUTE, false, false},
        {CExtDurationWnd::SECOND, false, true},
    };
    for (const Case& c : cases)
    {
        e->SelectItem(c.focused != 0 ? e->FindItem(c.focused) : NULL);
        // The question is put directly, without a key press, so one editor lasts for the whole
        // table.
        EXPECT_EQ(c.left, e->IsAtSide(h, VK_LEFT)) << c.focused;
        EXPECT_EQ(c.right, e->IsAtSide(h, VK_RIGHT)) << c.focused;
    }
    // Without the grid's hopping bit the arrow stays with the fields.
    e->SelectItem(e->FindItem(CExtDurationWnd::DAY));
    // IsAtSide has just answered true for this field and key, but that alone must not end the
    // editor.
    Key(h, VK_LEFT);
    EXPECT_TRUE(::IsWindow(h));
    EXPECT_EQ(0x86, ::SendMessage(h, WM_GETDLGCODE, 0, 0));
    Key(h, VK_ESCAPE);
}

// The cell's hook sees the control editors to their end; the text and hot-key
// editors stop asking it once they are ending.
TEST_F(InplaceControls, OnlyTheControlEditorsAskTheCellWhileEnding)
{
    const struct
    {
        Kind kind;
        bool asked;
    } cases[] = {
        {SLIDER, true}, {IP_ADDRESS, true}, {DATE_TIME, true}, {DURATION, true}, {TEXT, false}, {HOT_KEY, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        HWND h = Make(c.kind);
        ASSERT_NE((HWND)NULL, h);
        // Zeroed after the editor was made, so only a WM_DESTROY that reaches the hook during the
        // ending is counted.
        ValueCell::s_hookedDestroys = 0;
        Key(c.kind == IP_ADDRESS ? Field(h, 0) : h, VK_RETURN);
        EXPECT_FALSE(::IsWindow(h));
        EXPECT_EQ(c.asked ? 1 : 0, ValueCell::s_hookedDestroys);
    }
}

// The frame margin is painted in the editor's background with a dark line
// on the outer edge (none for a cell that asks for no frame); an editor
// without margins has no frame to paint.
TEST_F(InplaceControls, TheFrameMarginIsPaintedOnlyWhereThereIsOne)
{
    for (bool framed : {true, false})
    {
        SCOPED_TRACE(framed);
        // The flag is in the second mask on both passes and in the first one only for the unframed
        // pass, so each pass sets its own state whatever the one before left.
        cell->ModifyStyleEx(framed ? 0 : __EGCS_EX_NO_INPLACE_FRAME, __EGCS_EX_NO_INPLACE_FRAME);
        HWND h = Make(TEXT);
        ASSERT_NE((HWND)NULL, h);
        CExtGridInplaceEdit* e = DYNAMIC_DOWNCAST(CExtGridInplaceEdit, CWnd::FromHandlePermanent(h));
        CRect window, client;
        ::GetWindowRect(h, &window);
        ::GetClientRect(h, &client);
        ::MapWindowPoints(h, NULL, (POINT*)&client, 2);
        // The margins are 3 pixels on the left and 2 on the other sides. Both rectangles are in
        // screen coordinates by now.
        EXPECT_EQ(CRect(window.left + 3, window.top + 2, window.right - 2, window.bottom - 2), client);
        // Sent and not left to the queue, so the frame is painted before the pixels are read.
        EXPECT_EQ(0, ::SendMessage(h, WM_NCPAINT, 1, 0));
        // A background of -1 means the editor has no colour of its own, and the theme's window
        // colour is expected.
        const COLORREF back = e->GetBkColor() != (COLORREF)-1 ? e->GetBkColor() : grid.GetThemeColor(COLOR_WINDOW);
        const COLORREF line = framed ? grid.GetThemeColor(COLOR_3DDKSHADOW) : back;
        // A window device context includes the margins and has its origin at the window's corner,
        // so (0, 0) is the outermost pixel and the client area begins at (3, 2).
        HDC dc = ::GetWindowDC(h);
        const int w = window.Width(), hgt = window.Height();
        // Without a frame, line equals back, so the same checks then require background right up
        // to the edge.
        EXPECT_EQ(line, ::GetPixel(dc, 0, 0));
        EXPECT_EQ(line, ::GetPixel(dc, w - 1, hgt - 1));
        EXPECT_EQ(line, ::GetPixel(dc, w / 2, 0));
        // Of the three pixels of the left margin only x = 0 is line; 1 and 2 are background. At
        // the bottom, row hgt - 1 is line and hgt - 2 background.
        EXPECT_EQ(back, ::GetPixel(dc, 1, hgt / 2));
        EXPECT_EQ(back, ::GetPixel(dc, 2, hgt / 2));
        EXPECT_EQ(back, ::GetPixel(dc, w / 2, hgt - 2));
        ::ReleaseDC(h, dc);

        // Changing the field does not resize anything by itself. SWP_FRAMECHANGED makes Windows
        // ask for the client area again, and with empty margins it must fill the window.
        e->m_rcMargins.SetRectEmpty();
        ::SetWindowPos(h, NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        ::GetClientRect(h, &client);
        ::MapWindowPoints(h, NULL, (POINT*)&client, 2);
        EXPECT_EQ(window, client);
        EXPECT_EQ(0, ::SendMessage(h, WM_NCPAINT, 1, 0));
        Key(h, VK_ESCAPE);
        EXPECT_FALSE(::IsWindow(h));
    }
}
} // namespace
