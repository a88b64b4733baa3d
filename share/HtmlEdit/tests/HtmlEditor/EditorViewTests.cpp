// The editor view under Xvfb: creation by class name, readiness and the
// host's event codes, view modes, the document window's hook (input through
// SendInput) and the browser settings put back after destruction.
#include "EditorTestUtil.h"
#include "HtmlEditor.h"

#include <algorithm>

namespace
{

// One code the host window got and the way it came: code is the message's wParam, posted says
// whether it went through the message queue or was sent directly. Tests compare whole lists of
// these, so the order and the way of arrival count as much as the code.
struct Event
{
    WPARAM code;
    bool posted;
    bool operator==(const Event& o) const { return code == o.code && posted == o.posted; }
};

// Found by gtest through the namespace of Event, so a failed comparison reads as short marks:
// {5001, true} prints as 5001P and {5000, false} as 5000S.
void PrintTo(const Event& e, std::ostream* os)
{
    *os << e.code << (e.posted ? "P" : "S");
}

// Filled by NotifyWnd in order of arrival. Tests empty it just before the step they measure,
// because PumpUntil is satisfied by a code that is already in the list.
std::vector<Event> g_events;
// True just while Pump dispatches a notify message taken from the queue. A sent code goes straight
// to the window procedure, even during the dispatch of some other message, and so finds it false.
bool g_dispatchingPosted = false;

// Stands in for the editor's host: it stores the event codes and leaves other messages to CWnd.
class NotifyWnd : public CWnd
{
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != CHtmlEditor::kNotifyMessage)
            return CWnd::WindowProc(message, wParam, lParam);
        g_events.push_back({wParam, g_dispatchingPosted});
        return 0;
    }
};

// Counts what reaches the browser itself.
class ProbeEditor : public CHtmlEditor
{
public:
    // Calls of OnShowContextMenu since the test last reset it.
    int menus = 0;
    std::vector<WPARAM> browserKeys;
    // Replaces the editor's own handler without calling it. S_FALSE tells the browser that the
    // host showed no menu.
    HRESULT OnShowContextMenu(DWORD, LPPOINT, LPUNKNOWN, LPDISPATCH) override
    {
        ++menus;
        return S_FALSE;
    }
    // S_FALSE says the host did not take the key. A shortcut that the editor handles earlier does
    // not get here, which is what the key tests look at.
    HRESULT OnTranslateAccelerator(LPMSG msg, const GUID*, DWORD) override
    {
        browserKeys.push_back(msg->wParam);
        return S_FALSE;
    }
};

// The class library's loop: hooks first, then dispatch. Posted event codes
// are marked as such while they are dispatched.
void Pump(DWORD ms)
{
    // The deadline is compared below through a signed difference, so a tick count that wraps past
    // zero during the wait does no harm. The do loop drains the queue at least once, even for 0
    // ms.
    DWORD until = ::GetTickCount() + ms;
    do
    {
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
        {
            // WM_QUIT is dropped, so it cannot end the test run. A message that a
            // PreTranslateMessage override takes must not be dispatched as well, or one key would
            // act twice.
            if (msg.message == WM_QUIT || CWnd::WalkPreTranslateTree(NULL, &msg))
                continue;
            g_dispatchingPosted = msg.message == CHtmlEditor::kNotifyMessage;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            // Cleared at once, so that codes sent during the next message's dispatch are not
            // marked as posted.
            g_dispatchingPosted = false;
        }
        ::Sleep(5);
    } while (static_cast<int>(until - ::GetTickCount()) > 0);
}

// Looks at the list before it pumps, so a code that has already come returns at once. The time is
// spent in slices of 50 ms, 60 of them for the default 3000.
bool PumpUntil(WPARAM code, DWORD ms = 3000)
{
    for (DWORD waited = 0; waited < ms; waited += 50)
    {
        for (const Event& e : g_events)
            if (e.code == code)
                return true;
        Pump(50);
    }
    return false;
}

// Sends one key edge through the system's input, so it goes to whichever window has the focus;
// call FocusDocument first. The pump afterwards lets the edge be handled before the next one is
// sent.
void Key(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof(INPUT));
    Pump(40);
}

// Modifiers go down in the given order and come up in reverse. {Ctrl, Shift} with T gives Ctrl
// down, Shift down, T down, T up, Shift up, Ctrl up. Releasing them matters, since a key left down
// would spoil the chords that follow.
void TypeChord(const std::vector<WORD>& modifiers, WORD vk)
{
    for (WORD m : modifiers)
        Key(m, false);
    Key(vk, false);
    Key(vk, true);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
        Key(*m, true);
}

// Walks down the browser's nested child windows by class name to the one that holds the document.
// Once a level is not found the result stays NULL; passing NULL on as the parent would search the
// desktop's windows instead.
HWND ServerOf(HWND view)
{
    HWND wnd = view;
    for (const wchar_t* cls : {L"Shell Embedding", L"Shell DocObject View", L"Internet Explorer_Server"})
        wnd = wnd ? ::FindWindowExW(wnd, NULL, cls, NULL) : NULL;
    return wnd;
}

// Screen rectangle of wnd turned into parent's client coordinates. The 2 makes MapWindowPoints
// convert both corners, which gives values comparable with those passed at creation.
CRect ClientRectIn(HWND wnd, HWND parent)
{
    CRect r;
    ::GetWindowRect(wnd, &r);
    ::MapWindowPoints(NULL, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The collection is needed for the call, but just the returned number is used.
int Count(H::cHtmlDocument& doc, const wchar_t* tag)
{
    H::cHtmlCollection c;
    return doc.GetElementsByTagName(tag, c);
}

// Builds a visible host with a placeholder child, where the editor is to go, and a separate window
// for the event codes. The save prompt is left as it is, unlike in DomFixture, so a save here
// opens the real dialog.
class EditorView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_events.clear();
        ShownMessages().clear();
        // A real message box would wait for a click and stop the test. The replacement records the
        // text and answers IDOK; the function it displaces is kept for TearDown.
        m_oldMessageFn = SetHtmlEditMessageFn(
            [](HWND, const CString& text, const CString& caption, UINT flags)
            {
                ShownMessages().push_back({text, caption, flags});
                return IDOK;
            });
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"editor host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  420, 320, NULL, NULL));
        // 300 wide and 200 high, at (20, 30) in the host. The first test expects the editor to
        // take over this rectangle.
        ASSERT_TRUE(
            placeholder.CreateEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(20, 30, 320, 230), &host, 100));
        ASSERT_TRUE(notify.CreateEx(0, AfxRegisterWndClass(0), L"notify", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    }
    void TearDown() override
    {
        // Skipped when a test has destroyed the editor itself and set the pointer to null. The
        // editor goes before the windows it was created with.
        if (editor && editor->m_hWnd)
            editor->DestroyWindow(); // the view deletes itself
        editor = nullptr;
        notify.DestroyWindow();
        host.DestroyWindow();
        // The library choice outlives the editor. Putting it back here keeps a test that stopped
        // halfway from changing the pane of later tests.
        CUniRichEdit::SetVersion2Library(nullptr);
        SetHtmlEditMessageFn(m_oldMessageFn);
    }

    // Creates and waits for the first readiness.
    void Start(CHtmlEditor* e, bool bodyOnly)
    {
        // Stored before the first assertion, so TearDown can destroy the window even if creation
        // or the wait fails.
        editor = e;
        g_events.clear();
        ASSERT_TRUE(editor->CreateEditor(&placeholder, &notify, bodyOnly, false));
        ASSERT_TRUE(PumpUntil(CHtmlEditor::kEventLoaded));
        ASSERT_TRUE(editor->IsReady());
    }
    // Loads a document and waits until its cleanup ran.
    void Load(const wchar_t* html)
    {
        // An earlier load's code would end the wait too soon, hence this clear; the one after the
        // wait gives the test an empty list to start from.
        g_events.clear();
        ASSERT_TRUE(editor->GetDocument().LoadHtml(html));
        ASSERT_TRUE(PumpUntil(CHtmlEditor::kEventLoaded));
        g_events.clear();
    }
    HWND Server() const { return ServerOf(editor->m_hWnd); }
    // SendInput types into the foreground window's focus, so both are set. The pump then delivers
    // the messages that the change of focus caused.
    void FocusDocument()
    {
        ::SetForegroundWindow(host.m_hWnd);
        ::SetFocus(Server());
        Pump(50);
    }

    CWnd host, placeholder;
    NotifyWnd notify;
    // A plain pointer to an object that deletes itself with its window. After DestroyWindow it
    // must be set to null, as TearDown would otherwise read freed memory.
    CHtmlEditor* editor = nullptr;

private:
    HtmlEditMessageFn m_oldMessageFn = nullptr;
};

} // namespace

TEST_F(EditorView, EditorMadeByClassNameTakesThePlaceholdersPlaceAndTellsItsHostWhenReady)
{
    // Creation by name works through the class library's runtime class list, so the class has to
    // be registered there under exactly this name.
    CObject* made = CRuntimeClass::CreateObject("CHtmlEditor");
    ASSERT_NE(made, nullptr);
    for (CRuntimeClass* base : {RUNTIME_CLASS(CHtmlEditView), RUNTIME_CLASS(CHtmlView), RUNTIME_CLASS(CFormView),
                                RUNTIME_CLASS(CScrollView), RUNTIME_CLASS(CView), RUNTIME_CLASS(CWnd)})
        EXPECT_TRUE(made->IsKindOf(base)) << base->m_lpszClassName;
    editor = static_cast<CHtmlEditor*>(made);

    ASSERT_TRUE(editor->CreateEditor(&placeholder, &notify, false, false));
    EXPECT_FALSE(placeholder.IsWindowVisible());
    const CRect placed(20, 30, 320, 230);
    // The source pane exists from creation on: a hidden sibling of the view, on the same
    // rectangle, found in the host by its own id.
    HWND pane = ::GetDlgItem(host.m_hWnd, CHtmlEditor::kSourcePaneId);
    ASSERT_EQ(::GetDlgItem(host.m_hWnd, CHtmlEditor::kViewId), editor->m_hWnd);
    EXPECT_EQ(ClientRectIn(editor->m_hWnd, host.m_hWnd), placed);
    EXPECT_EQ(ClientRectIn(pane, host.m_hWnd), placed);
    EXPECT_FALSE(::IsWindowVisible(pane));
    // Before the first readiness a new position is ignored.
    editor->SetEditorPos(0, 0, 50, 50, 0);
    EXPECT_EQ(ClientRectIn(editor->m_hWnd, host.m_hWnd), placed);
    // No message has been pumped since CreateEditor, so readiness cannot have been reached yet.
    EXPECT_FALSE(editor->IsReady());

    ASSERT_TRUE(PumpUntil(CHtmlEditor::kEventLoaded));
    // The browser's update request, then readiness, the new content, the
    // starting document's cleanup pass and the load.
    const std::vector<Event> expected = {{5001, true}, {5000, false}, {5003, false}, {5003, false}, {5004, true}};
    EXPECT_EQ(g_events, expected);
    EXPECT_TRUE(editor->IsReady());
    EXPECT_EQ(editor->GetMode(), CHtmlEditor::kModeEdit);
    EXPECT_EQ(editor->GetLocationURL(), L"about:blank");
    EXPECT_NE(editor->GetDocument().GetHtml().Find(L"content=\"no\""), -1) << editor->GetDocument().GetHtml();
    EXPECT_NE(CWnd::FromHandlePermanent(Server()), nullptr); // the hook is in place

    // The arguments are left, top, width and height: 10 + 200 and 12 + 100 give the right and
    // bottom edges 210 and 112. The hidden pane is moved along with the view, so a later switch
    // finds it in place.
    editor->SetEditorPos(10, 12, 200, 100, 0);
    EXPECT_EQ(ClientRectIn(editor->m_hWnd, host.m_hWnd), CRect(10, 12, 210, 112));
    EXPECT_EQ(ClientRectIn(pane, host.m_hWnd), CRect(10, 12, 210, 112));
    // In the view's own coordinates, so it starts at 0, 0 and fills the 200 by 100 without a
    // border.
    EXPECT_EQ(editor->GetBrowserRect(), CRect(0, 0, 200, 100));
    EXPECT_EQ(ClientRectIn(::FindWindowExW(editor->m_hWnd, NULL, L"Shell Embedding", NULL), editor->m_hWnd),
              CRect(0, 0, 200, 100));
}

TEST_F(EditorView, SourceViewAndBackKeepsTheDocumentWithAndWithoutBodyOnly)
{
    // Body-only shows what is inside BODY, otherwise the whole document appears. The pane's text
    // has a line break before BR that the model lacks. The first and third cases differ just in
    // the library: the version-1 pane shows the letter U+00E9 as the reference &#x00E9;.
    struct Case
    {
        bool bodyOnly;
        const wchar_t* v2Library; // one that does not load gives the version-1 pane
        const wchar_t* body;      // put straight into the model, as typed in design mode
        const wchar_t* paneText;
    } cases[] = {
        {true, nullptr, L"<DIV>one<BR>\u00E9</DIV>", L"<DIV>one\r\n<BR>\u00E9</DIV>"},
        {false, nullptr, L"<DIV>one<BR>two</DIV>",
         L"<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><DIV>one\r\n<BR>two</DIV></BODY></HTML>"},
        {true, L"no-such-richedit.dll", L"<DIV>one<BR>\u00E9</DIV>", L"<DIV>one\r\n<BR>&#x00E9;</DIV>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.paneText);
        // Has to come before Start, because the pane is created together with the editor.
        CUniRichEdit::SetVersion2Library(c.v2Library);
        Start(new CHtmlEditor, c.bodyOnly);
        Load(L"<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY></BODY></HTML>");
        editor->GetDocument().GetBody(true).SetInnerHtml(c.body);
        // Taken before the switch. The round trip must give this text back, so neither the pane's
        // added line break nor a character reference may remain as a change.
        CString before = editor->GetDocument().GetHtml();

        editor->SetMode(true, true);
        EXPECT_EQ(editor->GetMode(), CHtmlEditor::kModeSource);
        // 4 is what the mode commands report for the mode that is current; the test of edit and
        // browse modes shows 0 for the others.
        EXPECT_EQ(editor->QueryStatus(CHtmlEditor::kModeSource), 4);
        HWND pane = editor->GetSourcePane().m_hWnd;
        EXPECT_TRUE(::IsWindowVisible(pane));
        EXPECT_FALSE(editor->IsWindowVisible());
        wchar_t shown[256] = {};
        ::GetWindowTextW(pane, shown, 256);
        EXPECT_STREQ(shown, c.paneText);
        // Navigation is refused while the source is shown.
        EXPECT_FALSE(editor->NavigateUrl(L"about:other"));

        editor->SetMode(false, true);
        ASSERT_TRUE(PumpUntil(CHtmlEditor::kEventUpdateUi));
        Pump(250); // a load's cleanup pass
        EXPECT_EQ(editor->GetMode(), CHtmlEditor::kModeEdit);
        EXPECT_EQ(editor->GetDocument().GetHtml(), before);
        EXPECT_EQ(editor->GetLocationURL(), L"about:blank");
        EXPECT_FALSE(::IsWindowVisible(pane));
        EXPECT_TRUE(editor->IsWindowVisible());

        // The next round creates another editor on the same placeholder, so this one has to be
        // gone first.
        editor->DestroyWindow();
        editor = nullptr;
        CUniRichEdit::SetVersion2Library(nullptr);
    }
}

TEST_F(EditorView, SourceTextTakenBackWithBodyOnlyLeavesTheHeadAlone)
{
    Start(new CHtmlEditor, true);
    Load(L"<HTML><HEAD><TITLE>kept</TITLE></HEAD><BODY><DIV>old</DIV></BODY></HTML>");
    // The head is compared as text from before and after. The source typed below has no head at
    // all, so a whole-document replacement would lose the title.
    CString head = editor->GetDocument().GetHead().GetOuterHtml();
    editor->SetMode(true, true);
    ::SetWindowTextW(editor->GetSourcePane().m_hWnd, L"<DIV>new</DIV>");
    // Nothing is pumped between this call and the checks: the pane's text is back in the document
    // when SetMode returns.
    editor->SetMode(false, true);
    EXPECT_EQ(editor->GetDocument().GetHead().GetOuterHtml(), head);
    EXPECT_EQ(editor->GetDocument().GetBody(false).GetInnerHtml(), L"<DIV>new</DIV>");
}

TEST_F(EditorView, EditAndBrowseModesSwitchDesignModeAndKeepTheHtml)
{
    Start(new CHtmlEditor, false);
    Load(L"<HTML><HEAD></HEAD><BODY><DIV>text</DIV></BODY></HTML>");
    CString before = editor->GetDocument().GetHtml();
    // The editor starts in edit mode, so the first step is a real change and the second one goes
    // back. The current mode reports 4 and the other 0, while the font size command goes from 0 in
    // browse mode to 3 in edit mode.
    struct Step
    {
        bool design;
        int mode, browseStatus, editStatus, fontSizeStatus;
    } steps[] = {
        {false, CHtmlEditor::kModeBrowse, 4, 0, 0},
        {true, CHtmlEditor::kModeEdit, 0, 4, 3},
    };
    for (const Step& s : steps)
    {
        g_events.clear();
        editor->SetMode(false, s.design);
        EXPECT_EQ(editor->GetMode(), s.mode);
        EXPECT_EQ(editor->QueryStatus(CHtmlEditor::kModeBrowse), s.browseStatus);
        EXPECT_EQ(editor->QueryStatus(CHtmlEditor::kModeEdit), s.editStatus);
        EXPECT_EQ(editor->QueryStatus(CHtmlEditor::kModeSource), 0);
        EXPECT_EQ(editor->QueryStatus(H::cHtmlDocument::kFontSizeCmd), s.fontSizeStatus);
        // Asserted, since front() on an empty list would be undefined.
        ASSERT_TRUE(PumpUntil(CHtmlEditor::kEventLoaded));
        EXPECT_EQ(g_events.front(), (Event{5001, true}));
        EXPECT_EQ(editor->GetDocument().GetHtml(), before);
    }
}

TEST_F(EditorView, DocumentWindowReportsFocusLossAndPasteSchedulesACleanup)
{
    Start(new CHtmlEditor, false);
    FocusDocument();
    g_events.clear();
    ::SetFocus(host.m_hWnd);
    // Checked without pumping: the code is sent from inside the SetFocus call, hence false for
    // posted.
    EXPECT_EQ(g_events, (std::vector<Event>{{5002, false}}));

    g_events.clear();
    // Goes into the model's own clipboard, so the system's clipboard plays no part.
    editor->GetDocument().Model()->SetClipboardHtml(L"<H1>pasted</H1>");
    H::cHtmlCollection divs;
    editor->GetDocument().GetElementsByTagName(L"DIV", divs);
    ASSERT_FALSE(divs.empty());
    // The paste needs a place to go; the starting document already has a DIV for the caret.
    editor->GetDocument().Model()->SelectCaret(divs[0]);
    ::SendMessageW(Server(), WM_COMMAND, H::cHtmlDocument::kPasteCmd, 0);
    ASSERT_TRUE(PumpUntil(CHtmlEditor::kEventLoaded));
    // The change is sent at once and the load code is posted later. By the time that code arrives
    // the cleanup has run, so the H1 can be checked right after.
    EXPECT_EQ(g_events, (std::vector<Event>{{5003, false}, {5004, true}}));
    EXPECT_EQ(Count(editor->GetDocument(), L"H1"), 0) << "the cleanup converts headings";
}

TEST_F(EditorView, CtrlShortcutsAreTakenOnlyInEditModeWithCtrlAlone)
{
    auto* probe = new ProbeEditor;
    Start(probe, false);
    // Ctrl+T adds a table and is kept from the browser. With Shift or Alt also down, or in browse
    // mode, it goes to the browser and adds nothing. Ctrl+N is kept back although no table
    // results, and Ctrl+Q is no shortcut, so it passes.
    struct Case
    {
        bool edit;
        std::vector<WORD> modifiers;
        WORD key;
        int tablesAdded;
        bool browserGetsKey;
    } cases[] = {
        {true, {VK_CONTROL}, 'T', 1, false},         {true, {VK_CONTROL, VK_SHIFT}, 'T', 0, true},
        {true, {VK_CONTROL, VK_MENU}, 'T', 0, true}, {true, {VK_CONTROL}, 'N', 0, false},
        {true, {VK_CONTROL}, 'Q', 0, true},          {false, {VK_CONTROL}, 'T', 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.edit ? "edit " : "browse ") << c.modifiers.size() << " "
                                        << static_cast<char>(c.key));
        // A fresh document for each case, so the table count starts from zero and one case's table
        // cannot count in the next.
        Load(L"<HTML><HEAD></HEAD><BODY><DIV>x</DIV></BODY></HTML>");
        editor->SetMode(false, c.edit);
        H::cHtmlCollection divs;
        editor->GetDocument().GetElementsByTagName(L"DIV", divs);
        ASSERT_FALSE(divs.empty());
        editor->GetDocument().Model()->SelectCaret(divs[0]);
        FocusDocument();
        // Emptied after the focus change, so the list holds what the chord itself produced.
        probe->browserKeys.clear();
        TypeChord(c.modifiers, c.key);
        EXPECT_EQ(Count(editor->GetDocument(), L"TABLE"), c.tablesAdded);
        // Searched for the main key, since the modifiers' own key messages may be in the list too.
        bool got = std::find(probe->browserKeys.begin(), probe->browserKeys.end(), c.key) != probe->browserKeys.end();
        EXPECT_EQ(got, c.browserGetsKey);
    }
    editor->SetMode(false, true);
}

TEST_F(EditorView, RightClickShowsTheBrowsersMenuOnlyInBrowseMode)
{
    auto* probe = new ProbeEditor;
    Start(probe, false);
    for (bool edit : {true, false})
    {
        editor->SetMode(false, edit);
        Pump(50);
        // Reset after the pump, so calls made during the mode change are not counted.
        probe->menus = 0;
        CRect r;
        ::GetWindowRect(Server(), &r);
        ::SetForegroundWindow(host.m_hWnd);
        ::SetCursorPos(r.CenterPoint().x, r.CenterPoint().y);
        // The move has no distance, as the structure is zeroed; the cursor is already at the
        // window's centre. Each event is pumped by itself, so the button's down is handled before
        // its up.
        for (DWORD flags : {MOUSEEVENTF_MOVE, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP})
        {
            INPUT in = {};
            in.type = INPUT_MOUSE;
            in.mi.dwFlags = flags;
            ::SendInput(1, &in, sizeof(INPUT));
            Pump(40);
        }
        // In edit mode the click does not get as far as the browser's menu request, so the count
        // stays 0.
        EXPECT_EQ(probe->menus, edit ? 0 : 1) << (edit ? "edit" : "browse");
    }
}

TEST_F(EditorView, EnterTurnsParagraphsIntoDivLinesAndTheNextKeyDropsEmptyFonts)
{
    auto* probe = new ProbeEditor;
    Start(probe, false);
    // Straight into the model: a load's cleanup would convert the paragraph itself.
    editor->GetDocument().GetBody(true).SetInnerHtml(L"<P>line</P><FONT> </FONT>");
    FocusDocument();
    probe->browserKeys.clear();
    // Enter turns the P into a DIV, and the simulated Left key that follows removes the FONT
    // holding just a space. Together they leave <DIV>line</DIV>.
    Key(VK_RETURN, false);
    Key(VK_RETURN, true);
    Pump(100); // the simulated Left key
    EXPECT_EQ(editor->GetDocument().GetBody(false).GetInnerHtml(), L"<DIV>line</DIV>");
    // The Left key must also reach the browser: the editor uses it for its cleanup without taking
    // it away.
    EXPECT_NE(std::find(probe->browserKeys.begin(), probe->browserKeys.end(), WPARAM(VK_LEFT)),
              probe->browserKeys.end());
}

TEST_F(EditorView, BrowserSettingsArePutBackWhenTheEditorWindowIsDestroyed)
{
    const wchar_t* settingsKey = L"Software\\Microsoft\\Internet Explorer\\Settings";
    const wchar_t* mainKey = L"Software\\Microsoft\\Internet Explorer\\Main";
    // One value is given a known number and the other removed, so the test covers both duties:
    // restoring a value that existed and deleting one that did not.
    H::cMisc::RegWriteDword(HKEY_CURRENT_USER, settingsKey, L"Always Use My Colors", 7);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, mainKey, L"Display Inline Images");
    auto dword = [&]()
    {
        // 99 is neither the seeded 7 nor the editor's 0. If the value is missing the read fails
        // and 99 remains, so absence cannot pass for either; "(none)" does the same for the
        // string.
        DWORD v = 99, size = sizeof(v);
        RegGetValueW(HKEY_CURRENT_USER, settingsKey, L"Always Use My Colors", RRF_RT_REG_DWORD, NULL, &v, &size);
        return v;
    };
    auto inlineImages = [&]()
    {
        wchar_t text[16] = L"(none)";
        DWORD size = sizeof(text);
        RegGetValueW(HKEY_CURRENT_USER, mainKey, L"Display Inline Images", RRF_RT_REG_SZ, NULL, text, &size);
        return std::wstring(text);
    };

    Start(new CHtmlEditor, false);
    EXPECT_EQ(dword(), 0u);
    EXPECT_EQ(inlineImages(), L"yes");
    editor->DestroyWindow();
    editor = nullptr;
    // Read straight after DestroyWindow, with no pumping, so the settings have to be back when
    // that call returns.
    EXPECT_EQ(dword(), 7u);
    EXPECT_EQ(inlineImages(), L"(none)");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, settingsKey, L"Always Use My Colors");
}

TEST_F(EditorView, NavigatingLeavesEditModeAndReportsTheLoadWithoutANewReadiness)
{
    Start(new CHtmlEditor, false);
    wchar_t program[MAX_PATH] = {};
    ::GetModuleFileNameW(NULL, program, MAX_PATH);
    // The address of a resource is built from the running program's path followed by the resource
    // name, which is why the path is fetched first.
    struct Case
    {
        bool resource;
        const wchar_t* name;
        CString url;
    } cases[] = {
        {false, L"about:other", L"about:other"},
        {true, L"page.htm", CString(L"res://") + program + L"/page.htm"},
    };
    for (const Case& c : cases)
    {
        // The previous case ended in browse mode. Edit mode is set again so that leaving it can be
        // seen, and the codes of this switch are cleared before navigating.
        editor->SetMode(false, true);
        Pump(50);
        g_events.clear();
        EXPECT_TRUE(c.resource ? editor->NavigateResource(c.name) : editor->NavigateUrl(c.name));
        EXPECT_EQ(editor->GetMode(), CHtmlEditor::kModeBrowse);
        ASSERT_TRUE(PumpUntil(CHtmlEditor::kEventLoaded));
        EXPECT_EQ(editor->GetLocationURL(), c.url);
        // 5000 reports the first readiness, and a navigation must not repeat it.
        EXPECT_EQ(std::count(g_events.begin(), g_events.end(), Event{5000, false}), 0);
        EXPECT_EQ(g_events.back(), (Event{5004, true}));
    }
}

namespace
{
// What the save dialog showed when the thread timer found it.
struct SaveDialogSeen
{
    // A dialog of NULL means that none has been found so far; both the timer and the test rely on
    // this.
    HWND dialog = NULL, owner = NULL;
    std::wstring fileName;
};
// Global because neither the timer procedure nor the callback without captures gets a pointer to
// the test.
SaveDialogSeen g_saveDialog;

// Finds the thread's visible dialog, notes it and cancels it.
void CALLBACK CancelSaveDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM) -> BOOL
        {
            wchar_t cls[16] = {};
            ::GetClassNameW(h, cls, 16);
            // TRUE goes on to the next window of the thread. The host and the hidden windows are
            // passed over, as just a visible window of the system's dialog class counts.
            if (!::IsWindowVisible(h) || wcscmp(cls, L"#32770") != 0)
                return TRUE;
            g_saveDialog.dialog = h;
            g_saveDialog.owner = ::GetWindow(h, GW_OWNER);
            wchar_t name[MAX_PATH] = {};
            // GetDlgItemTextW returns 0 when it gets no text, and then the second control id is
            // tried.
            if (!::GetDlgItemTextW(h, 1148, name, MAX_PATH))
                ::GetDlgItemTextW(h, 1152, name, MAX_PATH);
            g_saveDialog.fileName = name;
            ::PostMessageW(h, WM_COMMAND, IDCANCEL, 0);
            return FALSE;
        },
        0);
    // Until a dialog is found the timer keeps firing and looks again. Stopping it afterwards
    // prevents a second cancel from being posted.
    if (g_saveDialog.dialog)
        ::KillTimer(NULL, id);
}
} // namespace

// Ctrl+S's save as runs with its dialog: the system's Save As dialog opens
// over the editor's window on the quick-save file; cancelling it saves
// nothing and says so.
TEST_F(EditorView, QuickSaveOpensTheSaveDialogOnTheQuickSaveFile)
{
    Start(new CHtmlEditor, false);
    Load(L"<HTML><HEAD></HEAD><BODY><DIV>x</DIV></BODY></HTML>");
    editor->SetMode(false, true);
    const wchar_t* quick = L"C:\\DhtmlEdit.htm";
    ::DeleteFileW(quick);
    // Cleared so that the checks below cannot succeed on a result from an earlier run.
    g_saveDialog = SaveDialogSeen();
    // Has to be running before QuickSave, which does not return while the dialog is open. The
    // dialog's own message loop then delivers the timer.
    const UINT_PTR timer = ::SetTimer(NULL, 0, 50, CancelSaveDialog);
    editor->QuickSave();
    ::KillTimer(NULL, timer);
    ASSERT_NE(HWND(NULL), g_saveDialog.dialog) << "no dialog";
    // The top-level host and not the view, since Windows makes a child's top-level window the
    // owner.
    EXPECT_EQ(host.m_hWnd, g_saveDialog.owner);
    EXPECT_NE(std::wstring::npos, g_saveDialog.fileName.find(L"DhtmlEdit.htm")) << g_saveDialog.fileName;
    // The file was deleted beforehand, so its absence shows that the cancelled save wrote nothing.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(quick));
    ASSERT_EQ(1u, ShownMessages().size());
    EXPECT_EQ(CString(L"Error saving the file"), ShownMessages()[0].text);
}
