// The combo box: disabled items skipped by keys and clicks, programmatic
// change notifications, item records and their cells, the drop button's side,
// the disabled edit part; auto-complete and the filter popup.
#include "ExtComboBoxFilterPopup.h"
#include "ExtControlBar.h"
#include "PaintManager.h"
#include "PaintRecords.h"

#include "paint/tests/PaintTestHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Each row gives a key, the current index and the index expected. A current index of -1 means
// nothing is selected, and a result of -1 means the key moves nowhere. Down from 2 passes the
// disabled 3 and lands on 4, while Up from 1 finds only the disabled 0 and gives -1. With nothing
// selected, the Page keys still reach the first and last enabled items, but Up and Down give -1.
TEST(ComboKeys, NavigationKeysLandOnEnabledItemsOnly)
{
    // Items 0 and 3 are disabled, of 5.
    auto enabled = [](int i) { return i != 0 && i != 3; };
    struct Case
    {
        UINT key;
        int current, expected;
    } cases[] = {
        {VK_HOME, 2, 1},  {VK_PRIOR, -1, 1}, {VK_END, 1, 4},     {VK_NEXT, -1, 4}, {VK_DOWN, 2, 4},
        {VK_RIGHT, 1, 2}, {VK_DOWN, 4, -1},  {VK_DOWN, -1, -1},  {VK_UP, 4, 2},    {VK_LEFT, 2, 1},
        {VK_UP, 1, -1},   {VK_UP, -1, -1},   {VK_RETURN, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ExtEnabledItemForKey(c.key, c.current, 5, enabled)) << c.key << " from " << c.current;
}

TEST(ComboFilter, TypedTextMatchesItemsWithoutSchemeAndWwwPrefixes)
{
    struct Case
    {
        const wchar_t* item;
        const wchar_t* typed;
        bool match;
    } cases[] = {
        {L"http://www.example.com/path", L"exa", true},
        {L"http://www.example.com/path", L"EXAMPLE.COM/p", true},
        {L"http://www.example.com/path", L"www.", false},
        {L"ftp://www.files.org", L"fil", true},
        {L"file://c/data", L"c/d", true},
        {L"www.test.org", L"Test", true},
        {L"example.net", L"exa", true},
        {L"Berlin", L"bern", false},
        {L"Berlin", L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, CExtComboBoxBase::FilterMatches(c.item, c.typed)) << c.item << " / " << c.typed;
}

// Keeps the notification codes in arrival order, for control id 30 only, which is the id the
// fixture's Create gives its combo. The other children the tests make use ids 31 and 32, so their
// notifications stay out of the list. Each command still goes on to the base class.
class CNotifyHost : public CWnd
{
public:
    std::vector<UINT> m_codes;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == 30)
            m_codes.push_back(HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

// Records the frame request instead of painting it.
class CFrameRecorder : public CExtPaintManager
{
public:
    // Static, so a test can read the records without a pointer to the installed manager, and so
    // FadingRecorder shares the same list. It outlives a test, which is why SetUp clears it.
    static inline std::vector<CExtPaintManager::ComboFramePaintRec> s_frames;
    // The record is copied, since the list is read after the paint call has returned. Nothing is
    // drawn here, so pixels found in a test under this manager come from the combo's own painting.
    void PaintComboFrame(CDC&, ComboFramePaintRec& rec) override { s_frames.push_back(rec); }
};

// Holds a host window and a combo object that has no window until a test calls Create, because the
// styles differ from test to test.
class Combo : public testing::Test
{
protected:
    void SetUp() override
    {
        CFrameRecorder::s_frames.clear();
        // The recorder goes in before any window exists, so that even the first paint of a combo
        // reaches it.
        g_PaintManagerHolder.InstallPaintManager(new CFrameRecorder);
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP | WS_VISIBLE, 10, 10, 400, 300,
                                    NULL, NULL));
    }
    void TearDown() override
    {
        // Destroying the host takes its child combo along while the recorder is still installed.
        // Only then is the manager replaced.
        m_host.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    // Can be called again on the same object once its window is destroyed; some tests do so to try
    // a second style. The 190 pixel height is that of the combo with its list dropped, not of the
    // closed field.
    void Create(DWORD style, DWORD exStyle = 0)
    {
        ASSERT_TRUE(m_combo.CreateEx(exStyle, _T("COMBOBOX"), NULL, WS_CHILD | WS_VISIBLE | WS_VSCROLL | style,
                                     CRect(10, 10, 210, 200), &m_host, 30));
    }
    // Without CBS_SORT the indices are Berlin 0, Bern 1, Paris 2 and Rome 3. Tests below rely on
    // this order and on the two names that share "Ber".
    void AddCities()
    {
        for (LPCTSTR city : {_T("Berlin"), _T("Bern"), _T("Paris"), _T("Rome")})
            m_combo.AddString(city);
    }
    CNotifyHost m_host;
    CExtComboBox m_combo;
};

// With 1 and 3 disabled, Down goes from 0 to 2. Another Down and an End find nothing enabled
// beyond 2, so the selection stays and no notification is sent. Home then returns to 0.
TEST_F(Combo, DownOnAClosedComboSkipsADisabledItemAndStopsAtTheLastEnabledOne)
{
    Create(CBS_DROPDOWNLIST);
    AddCities();
    m_combo.EnableItem(1, false);
    m_combo.EnableItem(3, false);
    m_combo.SetCurSel(0);
    // Drops whatever the setup sent, so the list compared below holds the key's notifications
    // alone.
    m_host.m_codes.clear();
    m_combo.SendMessage(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(2, m_combo.GetCurSel());
    // A key on a closed list reports the accepted choice first and the changed selection second.
    // The comparison checks both the order and that neither is sent twice.
    EXPECT_EQ((std::vector<UINT>{CBN_SELENDOK, CBN_SELCHANGE}), m_host.m_codes);
    m_host.m_codes.clear();
    m_combo.SendMessage(WM_KEYDOWN, VK_DOWN);
    m_combo.SendMessage(WM_KEYDOWN, VK_END);
    EXPECT_EQ(2, m_combo.GetCurSel());
    EXPECT_TRUE(m_host.m_codes.empty());
    m_combo.SendMessage(WM_KEYDOWN, VK_HOME);
    EXPECT_EQ(0, m_combo.GetCurSel());
}

TEST_F(Combo, ProgrammaticChangesNotifyOnceWithTheOptionAndNeverForTheSameIndex)
{
    Create(CBS_DROPDOWNLIST);
    AddCities();
    m_combo.SetCurSel(1);
    EXPECT_TRUE(m_host.m_codes.empty()); // option off: silent
    // From here on, a selection set by code is announced with the same pair of codes that a key
    // press sends.
    m_combo.m_nOptions |= CExtComboBoxBase::OPT_NOTIFY_PROGRAMMATIC;
    m_combo.SetCurSel(2);
    EXPECT_EQ((std::vector<UINT>{CBN_SELENDOK, CBN_SELCHANGE}), m_host.m_codes);
    m_host.m_codes.clear();
    m_combo.SetCurSel(2);
    // An index past the end is no more announced than the index already selected.
    m_combo.SetCurSel(99);
    EXPECT_TRUE(m_host.m_codes.empty());
    // Emptying the list sends the change code alone, since no choice was accepted. The item
    // records go with the items, so asking for record 0 gives NULL.
    m_combo.ResetContent();
    EXPECT_EQ((std::vector<UINT>{CBN_SELCHANGE}), m_host.m_codes);
    EXPECT_EQ(NULL, m_combo.GetItemRecord(0));
}

TEST_F(Combo, RecordsFollowTheListAndTakeTextOnlyFromStrings)
{
    Create(CBS_DROPDOWNLIST);
    AddCities();
    // The list becomes Berlin, Bonn, Bern, Paris, Rome, and the deletion then leaves Bonn, Bern,
    // Paris, Rome. Records that did not shift along with the items would show the wrong text at 0
    // and 1.
    m_combo.InsertString(1, _T("Bonn"));
    m_combo.DeleteString(0);
    ASSERT_NE(nullptr, m_combo.GetItemRecord(0));
    EXPECT_STREQ(_T("Bonn"), m_combo.GetItemRecord(0)->GetCell(0)->m_sText);
    EXPECT_STREQ(_T("Bern"), m_combo.GetItemRecord(1)->GetCell(0)->m_sText);
    // Four items remain, so 4 is past the end and counts as disabled, while 3 is the last valid
    // index.
    EXPECT_FALSE(m_combo.IsItemEnabled(4));
    EXPECT_TRUE(m_combo.IsItemEnabled(3));

    // Owner-drawn without strings: lParam is item data and is never read as text.
    m_combo.DestroyWindow();
    Create(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED);
    // 0x10 is not a readable address, so treating the argument as text would crash here. The
    // record gets an empty cell, and the value comes back unchanged as item data.
    EXPECT_EQ(0, m_combo.AddString((LPCTSTR)(INT_PTR)0x10));
    ASSERT_NE(nullptr, m_combo.GetItemRecord(0));
    EXPECT_TRUE(m_combo.GetItemRecord(0)->GetCell(0)->m_sText.IsEmpty());
    EXPECT_EQ(0x10u, m_combo.GetItemData(0));
}

// Without CBS_HASSTRINGS the system holds no text to sort by and asks for each comparison through
// WM_COMPAREITEM. The pointers passed to AddString are the item data that gets compared.
TEST_F(Combo, SortedOwnerDrawnItemsWithoutStringsAscend)
{
    Create(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_SORT);
    // The list keeps these pointers rather than copies, so the strings must live as long as the
    // items. They are added out of order so that an unsorted list fails.
    static const TCHAR* const names[] = {_T("pear"), _T("apple"), _T("quince"), _T("fig")};
    for (LPCTSTR name : names)
        m_combo.AddString(name);
    std::vector<std::wstring> order;
    for (int i = 0; i < m_combo.GetCount(); ++i)
        order.push_back((LPCTSTR)m_combo.GetItemData(i));
    EXPECT_EQ((std::vector<std::wstring>{L"apple", L"fig", L"pear", L"quince"}), order);
}

TEST_F(Combo, ColumnsHideAtZeroWidenToTwentyFiveAndTheLastFillsTheRow)
{
    Create(CBS_DROPDOWNLIST);
    struct Width
    {
        // Zero hides a column. Any other width below 25, negative ones included, is used as 25,
        // and larger widths are used as they are.
        int stored, used;
    } widths[] = {{0, 0}, {10, 25}, {-5, 25}, {40, 40}};
    for (int i = 0; i < 4; ++i)
        m_combo.SetColumnWidth(i, widths[i].stored);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(widths[i].used, m_combo.GetColumnWidth(i)) << i;
    EXPECT_EQ(25, m_combo.GetColumnWidth(7)); // never stored

    CExtComboBoxBase::LB_ITEM record;
    const COLORREF backs[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    // InsertCell returns the new cell's index, which is used at once to reach the cell. The texts
    // are empty, so each column shows only its background.
    for (COLORREF back : backs)
        record.m_arrCells[record.InsertCell(_T(""))]->m_clrBack = back;
    PaintDib dib(200, 20);
    // The 2 pixel margin leaves x = 2 to 197 for the cells. Column 0 has width 0, column 1 takes
    // 25 pixels from 2 to 26, and column 2 starts at 27. Being the record's last cell, column 2
    // ignores its own width of 25 and runs to 197. The width stored for column 3 has no effect, as
    // the record has no fourth cell.
    m_combo.DrawItemCells(dib.dc(), CRect(0, 0, 200, 20), CSize(2, 0), 0, &record);
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(1, 10)); // margin
    EXPECT_EQ(RGB(0, 255, 0), dib.Px(2, 10));     // column 1, column 0 hidden
    EXPECT_EQ(RGB(0, 255, 0), dib.Px(26, 10));
    EXPECT_EQ(RGB(0, 0, 255), dib.Px(27, 10)); // column 2 is the last: up to the margin
    EXPECT_EQ(RGB(0, 0, 255), dib.Px(197, 10));
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(198, 10));
    // Checks the whole row, since a hidden column must not leave even one pixel of its background.
    for (int x = 0; x < 200; ++x)
        ASSERT_NE(RGB(255, 0, 0), dib.Px(x, 10)) << x;
}

// An unselected cell uses its own colour, then the combo's, then the theme's button text or grey
// text. On a selected row the cell's own colour is passed over, even if the item is disabled: the
// combo's colour comes first, then highlight text, or grey text when disabled.
TEST_F(Combo, ACellsTextTakesItsOwnColourThenTheCombosThenTheThemes)
{
    Create(CBS_DROPDOWNLIST);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    // COLORREF(-1) stands for "no colour set", for a cell as well as for the combo.
    const COLORREF own = RGB(20, 160, 60), combo = RGB(200, 30, 40), none = COLORREF(-1);
    const COLORREF highlightText = pm->GetColor(COLOR_HIGHLIGHTTEXT, &m_combo);
    const COLORREF btnText = pm->GetColor(COLOR_BTNTEXT, &m_combo);
    const COLORREF grayText = pm->GetColor(COLOR_GRAYTEXT, &m_combo);
    struct Case
    {
        bool selected, enabled;
        COLORREF cell, combo, expected;
    } cases[] = {
        {true, true, own, combo, combo},        {true, true, none, combo, combo},
        {true, true, own, none, highlightText}, {true, true, none, none, highlightText},
        {false, true, own, combo, own},         {false, true, none, combo, combo},
        {false, true, none, none, btnText},     {false, false, own, none, own},
        {false, false, none, none, grayText},   {true, false, own, none, grayText},
        {true, false, own, combo, combo},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.selected << c.enabled << " cell " << std::hex << c.cell << " combo "
                                        << c.combo);
        CExtComboBoxBase::LB_ITEM record;
        record.m_arrCells[record.InsertCell(_T("MMMMMMMM"))]->m_clrText = c.cell;
        record.Enable(c.enabled);
        m_combo.SetTextColor(c.combo);
        // A grey that no case draws text in, so every text pixel stands out.
        const COLORREF paper = RGB(90, 90, 250);
        PaintDib dib(200, 24, paper);
        m_combo.DrawItemCells(dib.dc(), CRect(0, 0, 200, 24), CSize(2, 0), c.selected ? ODS_SELECTED : 0, &record);
        // A disabled item gets no highlight even when selected, so its background stays the paper
        // colour.
        const COLORREF back = c.selected && c.enabled ? pm->GetColor(COLOR_HIGHLIGHT, &m_combo) : paper;
        int expected = 0, other = 0;
        // Inside the focus rectangle's edges: only text and background.
        for (int y = 2; y < 22; ++y)
            for (int x = 3; x < 197; ++x)
            {
                COLORREF px = dib.Px(x, y);
                expected += px == c.expected;
                // Counts pixels in one of the other candidate text colours. Smoothed glyph edges
                // match none of the candidates and are left out, so font smoothing does not upset
                // the check.
                other += px != c.expected && px != back &&
                         (px == own || px == combo || px == highlightText || px == btnText || px == grayText);
            }
        EXPECT_GT(expected, 20);
        EXPECT_EQ(0, other);
    }
    m_combo.SetTextColor(none);
}

TEST_F(Combo, TheDropButtonSitsAtTheScrollBarSide)
{
    for (DWORD exStyle : {DWORD(0), DWORD(WS_EX_LEFTSCROLLBAR)})
    {
        Create(CBS_DROPDOWNLIST, exStyle);
        // The combo's own background colour marks the button area, as the recording theme paints
        // no button.
        m_combo.SetBkColor(RGB(10, 200, 30));
        CRect client;
        m_combo.GetClientRect(&client);
        PaintDib dib(client.Width(), client.Height());
        CFrameRecorder::s_frames.clear();
        // Paints into the bitmap within the call, so the result does not depend on what is visible
        // on the screen.
        m_combo.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
        ASSERT_FALSE(CFrameRecorder::s_frames.empty());
        bool left = exStyle != 0;
        EXPECT_EQ(left, CFrameRecorder::s_frames.back().rightToLeft);
        EXPECT_EQ(CRect(client), CRect(CFrameRecorder::s_frames.back().bounds));
        // The button's width follows a system metric, so the probe points do too. With a 17 pixel
        // thumb the button is 19 wide. In a client 200 wide, the inside probe is then at 191 and
        // the outside one at 177, or at 9 and 23 when the button is on the left.
        int button = ::GetSystemMetrics(SM_CXHTHUMB) + 2;
        int inside = left ? button / 2 : client.right - button / 2;
        int outside = left ? button + 4 : client.right - button - 4;
        EXPECT_EQ(RGB(10, 200, 30), dib.Px(inside, client.Height() / 2)) << left;
        EXPECT_NE(RGB(10, 200, 30), dib.Px(outside, 1)) << left;
        // The same combo object is created again in the next round, which needs the old window
        // gone first.
        m_combo.DestroyWindow();
    }
}

TEST_F(Combo, TheThemedFrameTakesTheCombosOwnBackground)
{
    Create(CBS_DROPDOWNLIST);
    CRect client;
    m_combo.GetClientRect(&client);
    ReadyTheme<CExtPaintManager> base;
    ReadyTheme<CExtPaintManagerXP> xp;
    // These themes are called directly, not through the installed recorder, because here the
    // pixels they draw matter.
    for (CExtPaintManager* pm : {static_cast<CExtPaintManager*>(&base), static_cast<CExtPaintManager*>(&xp)})
    {
        // Each call draws on a fresh bitmap, so pixels from an earlier background cannot be
        // counted again.
        auto countOwn = [&]
        {
            CExtPaintManager::ComboFramePaintRec rec(&m_combo, client, false, false, true, false);
            PaintDib dib(client.Width(), client.Height());
            pm->PaintComboFrame(dib.dc(), rec);
            int n = 0;
            for (int y = 0; y < client.Height(); ++y)
                for (int x = 0; x < client.Width(); ++x)
                    n += dib.Px(x, y) == RGB(10, 200, 30);
            return n;
        };
        m_combo.SetBkColor(COLORREF(-1));
        EXPECT_EQ(0, countOwn());
        m_combo.SetBkColor(RGB(10, 200, 30));
        EXPECT_GT(countOwn(), 0);
    }
}

// Pumps until `done` holds, at most about a second.
bool PumpUntil(const std::function<bool()>& done)
{
    // The condition is tested before each sleep, so one that already holds returns at once without
    // pumping. A condition that is never true turns this into a plain wait with messages running.
    for (int i = 0; i < 100 && !done(); ++i)
    {
        ::Sleep(10);
        PaintTestPump();
    }
    return done();
}

TEST_F(Combo, TheHoverTimerLightsTheFrameWhileThePointerIsOverAndStopsOnceItLeaves)
{
    Create(CBS_DROPDOWNLIST);
    // Focus sits on the host, so the lit frame checked below does not depend on the combo having
    // it.
    m_host.SetFocus();
    CRect rc;
    m_combo.GetWindowRect(&rc);
    ::SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
    // Moving the pointer alone gives no immediate result in a test, so the cursor message is sent
    // by hand. It is handled within the call, and the state can be checked right after.
    m_combo.SendMessage(WM_SETCURSOR, (WPARAM)m_combo.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_NE(0, m_combo.m_nState & CExtComboBox::STATE_HOT);
    ASSERT_FALSE(CFrameRecorder::s_frames.empty());
    EXPECT_TRUE(CFrameRecorder::s_frames.back().hover);
    // Still over after a while: the frame stays lit.
    PumpUntil([] { return false; });
    EXPECT_NE(0, m_combo.m_nState & CExtComboBox::STATE_HOT);
    EXPECT_TRUE(CFrameRecorder::s_frames.back().hover);

    ::SetCursorPos(rc.right + 300, rc.bottom + 300);
    // No message tells the combo that the pointer has left. Its timer has to notice, which is why
    // this check pumps instead of looking at once.
    EXPECT_TRUE(PumpUntil([&] { return (m_combo.m_nState & CExtComboBox::STATE_HOT) == 0; }));
    EXPECT_FALSE(CFrameRecorder::s_frames.back().hover);
}

// A theme that fades every frame change in five steps.
class FadingRecorder : public CFrameRecorder
{
public:
    const CExtAnimationParameters* GetAnimationParameters(int, CObject*, LPARAM, LPARAM) const override
    {
        // Static because the caller gets a pointer, which must stay valid after the return.
        static const CExtAnimationParameters five(5, 40);
        return &five;
    }
};

// A fade needs an earlier picture to start from. The first paint changes nothing and captures
// nothing, the second captures the lit look but has no predecessor, and only the third, back to
// the plain look, starts the timer.
TEST_F(Combo, AFrameChangeFadesFromTheLastCapturedLook)
{
    g_PaintManagerHolder.InstallPaintManager(new FadingRecorder);
    Create(CBS_DROPDOWNLIST);
    m_host.SetFocus();
    CRect rc;
    m_combo.GetWindowRect(&rc);
    const CPoint over = rc.CenterPoint(), away(rc.right + 300, rc.bottom + 300);
    auto paintWithPointerAt = [&](CPoint pt)
    {
        ::SetCursorPos(pt.x, pt.y);
        // Called directly with no device context, so the pointer's position is all that differs
        // between the calls.
        m_combo.PaintComboFrame(false, false, NULL);
    };
    paintWithPointerAt(away);
    EXPECT_TRUE(m_combo.GetFrameBitmap(true).IsEmpty()) << "an unchanged look captures nothing";
    paintWithPointerAt(over);
    EXPECT_FALSE(m_combo.GetFrameBitmap(true).IsEmpty());
    EXPECT_EQ(0u, m_combo.GetClientTimer(&m_combo)) << "the first look has nothing to fade from";
    paintWithPointerAt(away);
    EXPECT_NE(0u, m_combo.GetClientTimer(&m_combo));
    EXPECT_TRUE(PumpUntil([&] { return m_combo.GetClientTimer(&m_combo) == 0; })) << "the fade ends by itself";
}

// Disabling the combo leaves its edit part enabled but read-only, so the user can still select the
// text. Enabling the combo again must take the read-only style away.
TEST_F(Combo, ADisabledDropDownComboKeepsAnEnabledReadOnlyEdit)
{
    Create(CBS_DROPDOWN);
    AddCities();
    m_combo.SetWindowText(_T("Bern"));
    CExtComboEditCtrlHook* edit = m_combo.GetInnerEditCtrl();
    ASSERT_NE(nullptr, edit);
    m_combo.EnableWindow(FALSE);
    EXPECT_TRUE(edit->IsWindowEnabled());
    EXPECT_TRUE(edit->GetStyle() & ES_READONLY);
    edit->SetSel(0, -1);
    int start = 0, end = 0;
    edit->GetSel(start, end);
    // Selecting everything in "Bern" spans 4 characters. A selection of 0 would mean the edit no
    // longer reacts.
    EXPECT_EQ(4, end - start);
    m_combo.EnableWindow(TRUE);
    EXPECT_FALSE(edit->GetStyle() & ES_READONLY);
}

TEST_F(Combo, TheDroppedListIsSubclassedAndRefusesClicksOnDisabledItems)
{
    Create(CBS_DROPDOWNLIST);
    AddCities();
    m_combo.EnableItem(2, false);
    m_combo.SetCurSel(0);
    m_combo.ShowDropDown(TRUE);
    PaintTestPump();
    // The size field has to be filled in before the call, or the system rejects the structure.
    COMBOBOXINFO info = {sizeof(info)};
    ASSERT_TRUE(m_combo.GetComboBoxInfo(&info));
    EXPECT_EQ(info.hwndList, m_combo.m_wndPopupList.GetSafeHwnd());
    CRect item;
    ::SendMessage(info.hwndList, LB_GETITEMRECT, 2, (LPARAM)&item);
    // The item's rectangle is in the list's client coordinates, which the mouse messages use as
    // well, so no conversion is needed.
    LPARAM at = MAKELPARAM(item.left + 5, item.CenterPoint().y);
    ::SendMessage(info.hwndList, WM_MOUSEMOVE, 0, at);
    ::SendMessage(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessage(info.hwndList, WM_LBUTTONUP, 0, at);
    EXPECT_NE(2, (int)::SendMessage(info.hwndList, LB_GETCURSEL, 0, 0));
    // Keys in the dropped list skip it as well.
    ::SendMessage(info.hwndList, LB_SETCURSEL, 1, 0);
    ::SendMessage(info.hwndList, WM_KEYDOWN, VK_DOWN, 0);
    // Down from 1 passes the disabled 2 and lands on 3.
    EXPECT_EQ(3, (int)::SendMessage(info.hwndList, LB_GETCURSEL, 0, 0));
    m_combo.ShowDropDown(FALSE);
}

// ---------------------------------------------------------------------------
// Auto-complete and the filter popup

class AutoComplete : public Combo
{
protected:
    void SetUp() override
    {
        // The base part comes first, because it makes the host that Create needs as a parent.
        Combo::SetUp();
        Create(CBS_DROPDOWN | CBS_AUTOHSCROLL);
        AddCities();
        m_edit = m_combo.GetInnerEditCtrl();
        ASSERT_NE(nullptr, m_edit);
        m_edit->SetFocus();
    }
    // A key as the message loop delivers it: the combo's pre-translation first.
    void Key(UINT vk, TCHAR ch)
    {
        MSG msg = {m_edit->m_hWnd, WM_KEYDOWN, vk, 0};
        // A TRUE return means the combo used up the key, so the edit must see neither the key nor
        // its character, just as in a real message loop.
        if (!m_combo.PreTranslateMessage(&msg))
        {
            m_edit->SendMessage(WM_KEYDOWN, vk, 0);
            // A character of 0 stands for a key that types nothing, so only the key-down is sent.
            if (ch != 0)
                m_edit->SendMessage(WM_CHAR, ch, 0);
        }
        // Lets posted messages run before the caller looks at the text.
        PaintTestPump();
    }
    CString Text()
    {
        CString text;
        m_combo.GetWindowText(text);
        return text;
    }
    // Fetched from the combo, not created here; it is usable only while the combo's window exists.
    CExtComboEditCtrlHook* m_edit = nullptr;
};

// "B" is completed to "Berlin", the first item that fits, ahead of "Bern". The added "erlin" is
// selected, from 1 to 6, so Backspace removes just that part and "B" must then stay uncompleted.
TEST_F(AutoComplete, TypingCompletesAndBackspaceOrPasteDoNot)
{
    Key('B', _T('B'));
    EXPECT_STREQ(_T("Berlin"), Text());
    // The start of the selection is in the low word and its end in the high word.
    DWORD sel = m_combo.GetEditSel();
    EXPECT_EQ(1, LOWORD(sel));
    EXPECT_EQ(6, HIWORD(sel));
    Key(VK_BACK, _T('\b'));
    EXPECT_STREQ(_T("B"), Text());

    m_combo.SetWindowText(_T(""));
    ASSERT_TRUE(::OpenClipboard(m_host.m_hWnd));
    ::EmptyClipboard();
    // Room for "Ro" and its terminator. Once SetClipboardData succeeds the system owns the block,
    // so it is not freed here.
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, 8 * sizeof(WCHAR));
    lstrcpyW((LPWSTR)::GlobalLock(mem), L"Ro");
    ::GlobalUnlock(mem);
    ::SetClipboardData(CF_UNICODETEXT, mem);
    ::CloseClipboard();
    Key('X', 0); // a key earlier wanted completion
    m_edit->SendMessage(WM_PASTE);
    PaintTestPump();
    // "Ro" would complete to "Rome" if the earlier key's wish for completion were still in force
    // at the paste.
    EXPECT_STREQ(_T("Ro"), Text());
}

TEST_F(AutoComplete, CuttingAllTheTextLeavesTheEditEmpty)
{
    Key('B', _T('B'));
    ASSERT_STREQ(_T("Berlin"), Text());
    m_combo.SetEditSel(0, -1);
    // The edit takes character 0x18 as a cut. The text changes because of a key, yet the emptied
    // edit must not be filled again.
    Key('X', 0x18); // Ctrl+X: the key itself wanted completion
    EXPECT_STREQ(_T(""), Text());
}

TEST_F(AutoComplete, TheFilterPopupShowsMatchesKeepsItsSizeAndEnterChoosesTheFirst)
{
    m_combo.ResetContent();
    for (LPCTSTR url : {_T("example.net"), _T("http://www.test.org"), _T("http://www.example.com/a")})
        m_combo.AddString(url);
    m_combo.m_nOptions |= CExtComboBoxBase::OPT_FILTER_POPUP;
    // "EXA" matches items 0 and 2, so popup row 1 stands for combo item 2. The popup hands out the
    // combo's own record, as the pointer comparison shows.
    m_combo.ShowFilterPopup(_T("EXA"));
    CExtComboBoxFilterPopupListBox* popup = m_combo.m_pFilterPopup;
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(popup->IsWindowVisible());
    ASSERT_EQ(2, popup->GetCount());
    CString first;
    popup->GetText(0, first);
    EXPECT_STREQ(_T("example.net"), first);
    EXPECT_EQ(m_combo.GetItemRecord(2), popup->GetComboItem(1));

    popup->SetWindowPos(NULL, 0, 0, 260, 170, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Hiding keeps the popup's window, so the pointer stays usable and the size set above is there
    // when it is shown again.
    m_combo.HideFilterPopup();
    EXPECT_FALSE(popup->IsWindowVisible());
    m_combo.ShowFilterPopup(_T("exa"));
    CRect rc;
    popup->GetWindowRect(&rc);
    EXPECT_EQ(CSize(260, 170), rc.Size());

    m_host.m_codes.clear();
    // No row is selected in the popup, so Enter takes the first, which is combo item 0. The key is
    // used up by the combo and does not reach the edit.
    MSG enter = {m_edit->m_hWnd, WM_KEYDOWN, VK_RETURN, 0};
    EXPECT_TRUE(m_combo.PreTranslateMessage(&enter));
    EXPECT_FALSE(popup->IsWindowVisible());
    EXPECT_EQ(0, m_combo.GetCurSel());
    // The empty list is tested first because calling back() on an empty vector is undefined.
    EXPECT_EQ(CBN_SELENDOK, m_host.m_codes.empty() ? 0u : m_host.m_codes.back());
}

TEST_F(AutoComplete, DraggingTheFilterPopupsEdgesResizesItAndTheSizeIsKept)
{
    m_combo.m_nOptions |= CExtComboBoxBase::OPT_FILTER_POPUP;
    m_combo.ShowFilterPopup(_T("b"));
    CExtComboBoxFilterPopupListBox* popup = m_combo.m_pFilterPopup;
    ASSERT_TRUE(popup != nullptr && popup->IsWindowVisible());
    struct Case
    {
        const char* what;
        CSize grip;        // from the window's bottom-right corner
        // Only whether a part of "grows" is zero matters to the checks. On the right edge the drag
        // also moves 20 pixels down, which must leave the height alone.
        CSize drag, grows; // grows: which sizes change
    } cases[] = {
        {"corner", {-3, -3}, {40, 30}, {40, 30}},
        {"right edge", {-1, -60}, {-25, 20}, {-25, 0}},
        {"bottom edge", {-60, -1}, {20, -15}, {0, -15}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CRect before;
        popup->GetWindowRect(&before);
        // The edge goes to the pointer itself, not by the length of the drag. For the corner,
        // gripped 3 pixels inside and dragged 40 to the right, the new right edge is 37 pixels
        // beyond the old one.
        const CPoint gripOnScreen = before.BottomRight() + c.grip, toOnScreen = gripOnScreen + c.drag;
        CPoint grip = gripOnScreen;
        // The mouse messages need client coordinates, while the window rectangles are compared on
        // the screen, so both forms of the points are kept.
        popup->ScreenToClient(&grip);
        const CPoint to = grip + c.drag;
        popup->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.x, grip.y));
        // Capture keeps the drag going when the pointer leaves the popup, and it must be given up
        // on release.
        EXPECT_EQ(popup->m_hWnd, ::GetCapture());
        popup->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        popup->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        EXPECT_NE(popup->m_hWnd, ::GetCapture());
        // The dragged edges follow the pointer; the others stay.
        CRect after;
        popup->GetWindowRect(&after);
        EXPECT_EQ(before.TopLeft(), after.TopLeft());
        EXPECT_EQ(c.grows.cx != 0 ? toOnScreen.x : before.right, after.right);
        EXPECT_EQ(c.grows.cy != 0 ? toOnScreen.y : before.bottom, after.bottom);
    }
    CRect resized;
    popup->GetWindowRect(&resized);
    m_combo.HideFilterPopup();
    m_combo.ShowFilterPopup(_T("b"));
    CRect shown;
    popup->GetWindowRect(&shown);
    EXPECT_EQ(resized.Size(), shown.Size()) << "the user's size is kept";
}

TEST_F(AutoComplete, HoverBelowTheLastFilterItemSelectsItAndALostCaptureForgetsThePoint)
{
    m_combo.m_nOptions |= CExtComboBoxBase::OPT_FILTER_POPUP;
    m_combo.ShowFilterPopup(_T("b"));
    CExtComboBoxFilterPopupListBox* popup = m_combo.m_pFilterPopup;
    ASSERT_TRUE(popup != nullptr && popup->IsWindowVisible());
    ASSERT_EQ(2, popup->GetCount());
    CRect client, last;
    popup->GetClientRect(&client);
    popup->GetItemRect(1, &last);
    // Needs free space under the last row; otherwise the point 2 pixels below it would not test
    // the empty area.
    ASSERT_LT(last.bottom + 4, client.bottom);
    const CPoint first(10, 2), below(10, last.bottom + 2);
    auto hover = [&](CPoint pt)
    {
        popup->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        return popup->GetCurSel();
    };
    EXPECT_EQ(0, hover(first));
    EXPECT_EQ(1, hover(below)) << "the empty space under the list stands for its last item";
    // A lost capture cancels, resizing or not: the same point hovers anew.
    popup->SetCurSel(0);
    popup->SetCapture();
    ::ReleaseCapture();
    // Releasing the capture sends WM_CAPTURECHANGED, which clears the remembered point. If it were
    // kept, the next move to the same place would count as no movement, and row 0 would stay
    // selected.
    EXPECT_EQ(CPoint(0, 0), popup->m_ptLast);
    EXPECT_EQ(1, hover(below));
}

TEST_F(AutoComplete, TheFilterPopupClosesOnAClickInTheParentOnFocusLossAndWhileABarIsDragged)
{
    m_combo.m_nOptions |= CExtComboBoxBase::OPT_FILTER_POPUP;
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(10, 250, 100, 270), &m_host, 31));
    CExtControlBar bar;
    // The combo's spy hooks the thread's messages only while its popup
    // shows: a hook taxes every message of the thread under Wine.
    ASSERT_TRUE(CExtHookSpy::IsRegistered(&m_combo));
    // The combo is registered but asks for no hook yet, as its popup is not showing.
    EXPECT_EQ(0u, CExtHookSpy::GetRegisteredHookMask());
    for (int round = 0; round < 3; ++round)
    {
        m_combo.ShowFilterPopup(_T("b"));
        ASSERT_TRUE(m_combo.m_pFilterPopup->IsWindowVisible()) << round;
        EXPECT_NE(nullptr, CExtHookSpy::g_hHookCallWndProc) << round;
        if (round == 0)
            m_host.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 250));
        else if (round == 1)
            other.SetFocus();
        else
        {
            // The message is built by hand and passed straight to the spy's handler. Its timer id
            // only has to be some value, and the result tells whether the message is held back.
            MSG timer = {m_combo.m_hWnd, WM_TIMER, 77, 0};
            EXPECT_FALSE(m_combo.OnHookSpyPreProcessMessage(&timer)) << "no drag: the message passes";
            CExtControlBar::g_DragStateApplied->m_pBar = &bar;
            CExtControlBar::g_DragStateApplied->m_bEmpty = false;
            EXPECT_TRUE(m_combo.OnHookSpyPreProcessMessage(&timer));
            // The drag state is shared and now points at the local bar, so it is reset before the
            // bar goes out of scope.
            CExtControlBar::g_DragStateApplied->Reset();
        }
        PaintTestPump();
        EXPECT_FALSE(m_combo.m_pFilterPopup->IsWindowVisible()) << round;
        // The hook must go each time the popup closes, whichever way it was closed.
        EXPECT_EQ(nullptr, CExtHookSpy::g_hHookCallWndProc) << round;
        // The second round moves the focus to the other edit, so it is put back before the popup
        // opens again.
        m_edit->SetFocus();
    }
}

// A combo whose maximum-size hint and item height differ from the base's.
class CHintedCombo : public CExtComboBox
{
public:
    CSize GetFilterPopupMaxSize() const override { return CSize(320, 140); }
    void MeasureItemCells(LPMEASUREITEMSTRUCT mis) override
    {
        // The base call comes first, since it fills in the structure and would otherwise overwrite
        // the height set below.
        CExtComboBox::MeasureItemCells(mis);
        mis->itemHeight = 30 + mis->itemID; // tells which combo item was measured
    }
};

TEST_F(Combo, TheFilterPopupOpensAtTheMaximumSizeHintAndTheComboMeasuresItsItems)
{
    CHintedCombo combo;
    ASSERT_TRUE(combo.CreateEx(0, _T("COMBOBOX"), NULL, WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN,
                               CRect(10, 10, 210, 200), &m_host, 32));
    for (LPCTSTR city : {_T("Paris"), _T("Berlin"), _T("Bern")})
        combo.AddString(city);
    // The popup's rows 0 and 1 are combo items 1 and 2, which gives heights of 31 and 32.
    // Measuring by popup row would give 30 and 31 instead.
    combo.ShowFilterPopup(_T("ber"));
    CExtComboBoxFilterPopupListBox* popup = combo.m_pFilterPopup;
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(popup->IsWindowVisible());
    CRect rc;
    popup->GetWindowRect(&rc);
    EXPECT_EQ(CSize(320, 140), rc.Size()) << "wider and taller than the combo gives";
    ASSERT_EQ(2, popup->GetCount());
    EXPECT_EQ(31, popup->GetItemHeight(0)) << "Berlin is the combo's item 1";
    EXPECT_EQ(32, popup->GetItemHeight(1)) << "Bern is the combo's item 2";
    // This combo is local while its parent lives until TearDown, so its window is destroyed before
    // the object is.
    combo.DestroyWindow();
}
} // namespace
