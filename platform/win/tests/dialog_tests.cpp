// Dialogs: modal runs from resource and memory templates ended by a button,
// by another thread and during initialisation; modeless dialogs; DLGINIT
// data; dialog data exchange.
#include "test_util.h"
#include <afxdlgs.h>
#include "test_ids.h"

#include <clocale>
#include <process.h>
#include <vector>

namespace
{

// Runs dialogs with live controls while the tests play the user. DoModal blocks, so a modal test
// first sets up a CTickUntil whose callback returns false until the dialog is up, then acts on it
// and returns true. What the callback saw goes into locals of the test, checked after DoModal
// returns. Modeless dialogs are created directly, and the tests then pump messages or call
// UpdateData themselves. Values typed into a control reach the members only through
// DoDataExchange, which runs in both directions.
class CTestDialog : public CDialog
{
public:
    CTestDialog() : CDialog(IDD_TEST_DIALOG) {}
    CString m_strEdit;
    // Copied while the window exists, because the combo box is gone once a modal run returns.
    std::vector<CString> m_comboItems;
    int m_nEndInInit = 0;
    BOOL OnInitDialog() override
    {
        // The base goes first: it loads the combo box from the DLGINIT data that the loop below
        // reads.
        BOOL b = CDialog::OnInitDialog();
        CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_TEST_COMBO);
        for (int i = 0; i < pCombo->GetCount(); i++)
        {
            CString s;
            pCombo->GetLBText(i, s);
            m_comboItems.push_back(s);
        }
        if (m_nEndInInit != 0)
            EndDialog(m_nEndInInit);
        return b;
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_TEST_EDIT, m_strEdit); }
};

TEST(Dialog, ModalFromResourceEndedByAButton)
{
    CTestDialog dlg;
    CTickUntil click(
        [&dlg]
        {
            if (!InModalLoop(dlg))
                return false;
            dlg.SetDlgItemText(IDC_TEST_EDIT, _T("typed"));
            // Sent, not posted, so the dialog's OK handling has run by the time this returns.
            dlg.GetDlgItem(IDOK)->SendMessage(BM_CLICK);
            return true;
        });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_STREQ(_T("typed"), (LPCTSTR)dlg.m_strEdit); // OnOK ran the data exchange
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    // DLGINIT strings, with the unknown record skipped.
    ASSERT_EQ(2u, dlg.m_comboItems.size());
    EXPECT_STREQ(_T("Alpha"), (LPCTSTR)dlg.m_comboItems[0]);
    EXPECT_STREQ(_T("Beta"), (LPCTSTR)dlg.m_comboItems[1]);
}

// The thread's visible dialog other than the given window, or NULL.
HWND OtherThreadDialog(HWND not_)
{
    // The enumeration callback can capture nothing, so the window to skip and the result travel
    // through its parameter.
    struct Find_S
    {
        HWND skip, found;
    } find = {not_, NULL};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND wnd, LPARAM param) -> BOOL
        {
            Find_S* f = reinterpret_cast<Find_S*>(param);
            wchar_t cls[16] = {};
            ::GetClassNameW(wnd, cls, 16);
            // Message boxes and file dialogs share this window class with ordinary dialogs. Hidden
            // windows are passed over, as a dialog still being built is not ready for an answer.
            if (wnd == f->skip || !::IsWindowVisible(wnd) || lstrcmpW(cls, L"#32770") != 0)
                return TRUE;
            f->found = wnd;
            // Stops the enumeration at the first match.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}

TEST(Dialog, ModalEndedFromAnotherThreadAndWithItsParentDisabledMeanwhile)
{
    HWND hParent = CreateTestParent();
    ::ShowWindow(hParent, SW_SHOW);
    CWnd parent;
    parent.Attach(hParent);
    CTestDialog dlg;
    dlg.m_pParentWnd = &parent;
    // Starts as TRUE, so the test also fails if the probe never ran.
    BOOL bParentEnabledDuringRun = TRUE;
    // The thread ends the dialog once a tick of its loop has seen it run: an
    // end before the dialog exists would be lost.
    HANDLE hRunning = ::CreateEvent(NULL, TRUE, FALSE, NULL);
    CTickUntil probe(
        [&]
        {
            if (!InModalLoop(dlg))
                return false;
            bParentEnabledDuringRun = ::IsWindowEnabled(hParent);
            ::SetEvent(hRunning);
            return true;
        });
    struct Ender
    {
        CDialog* pDlg;
        HANDLE hRunning;
    } ender = {&dlg, hRunning};
    HANDLE hThread = (HANDLE)_beginthreadex(
        NULL, 0,
        [](void* p) -> unsigned
        {
            Ender* e = (Ender*)p;
            ::WaitForSingleObject(e->hRunning, INFINITE);
            // Runs on the second thread, while the loop it has to end belongs to the test's
            // thread.
            e->pDlg->EndDialog(IDCANCEL);
            return 0;
        },
        &ender, 0, NULL);
    // The second thread uses dlg and ender on this stack, so it is waited for before the test goes
    // on.
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    ::WaitForSingleObject(hThread, INFINITE);
    ::CloseHandle(hThread);
    ::CloseHandle(hRunning);
    EXPECT_FALSE(bParentEnabledDuringRun);
    EXPECT_TRUE(::IsWindowEnabled(hParent));
    // Detached first, as the wrapper would otherwise still own the window when it is destroyed by
    // handle.
    parent.Detach();
    ::DestroyWindow(hParent);
}

TEST(Dialog, FileDialogOpensCentredOverItsOwner)
{
    HWND hOwner = ::CreateWindowEx(0, _T("STATIC"), _T("owner"), WS_POPUP | WS_VISIBLE, 500, 400, 700, 500, NULL, NULL,
                                   ::GetModuleHandle(NULL), NULL);
    CWnd owner;
    owner.Attach(hOwner);
    CRect shown;
    CTickUntil answer(
        [&]
        {
            // The file dialog is the system's own window, so it is looked up among the thread's
            // windows and not through InModalLoop.
            HWND dialog = OtherThreadDialog(hOwner);
            if (dialog == NULL)
                return false;
            ::GetWindowRect(dialog, &shown);
            ::PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
    CFileDialog dlg(FALSE, _T("txt"), NULL, OFN_OVERWRITEPROMPT, _T("Text (*.txt)|*.txt||"), &owner);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // Still empty if no dialog was ever seen.
    ASSERT_FALSE(shown.IsRectEmpty());
    // The owner starts at (500,400) and measures 700 by 500, so its centre is 500 + 350 = 850
    // across and 400 + 250 = 650 down. One pixel is allowed for halving odd sizes.
    EXPECT_NEAR(shown.CenterPoint().x, 850, 1);
    EXPECT_NEAR(shown.CenterPoint().y, 650, 1);
    owner.Detach();
    ::DestroyWindow(hOwner);
}

TEST(Dialog, EndedDuringInitialisationRunsNoLoop)
{
    CTestDialog dlg;
    dlg.m_nEndInInit = 55;
    // Nothing here would answer a loop, so one that started anyway would hang the test.
    EXPECT_EQ(55, dlg.DoModal());
}

TEST(Dialog, MissingTemplateGivesMinusOne)
{
    // An id with no template behind it. The modal run reports this as -1, the modeless Create as
    // FALSE.
    CDialog dlg(12345);
    EXPECT_EQ(-1, dlg.DoModal());
    CDialog modeless;
    EXPECT_FALSE(modeless.Create(12345));
}

// Builds a dialog template in memory: a caption and one OK button.
std::vector<WORD> MakeTemplate()
{
    std::vector<WORD> t;
    // The template is an array of words, so a double word goes in with its low half first.
    auto dword = [&t](DWORD d)
    {
        t.push_back(LOWORD(d));
        t.push_back(HIWORD(d));
    };
    auto text = [&t](const wchar_t* s)
    {
        // Tests after pushing, so the terminating zero is stored too; an empty string gives a
        // single zero word.
        do
            t.push_back(*s);
        while (*s++);
    };
    // DS_SETFONT promises a point size and a typeface after the caption; without the flag those
    // words would be read as part of the button.
    dword(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT);
    dword(0);
    t.push_back(1); // one control
    // Position and size in dialog units: x 0, y 0, width 120, height 60.
    t.push_back(0);
    t.push_back(0);
    t.push_back(120);
    t.push_back(60);
    t.push_back(0); // no menu
    t.push_back(0); // default class
    text(L"Memory");
    t.push_back(8);
    text(L"MS Shell Dlg");
    // The words so far are 11 for the header, 7 for the caption, 1 for the point size and 13 for
    // the typeface. That makes 32, so nothing is added; a caption one letter longer would make 33
    // and need the padding.
    if (t.size() % 2)
        t.push_back(0); // DWORD alignment of the item
    dword(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON);
    dword(0);
    t.push_back(10);
    t.push_back(10);
    t.push_back(50);
    t.push_back(14);
    t.push_back(IDOK);
    // Says that the next word is a predefined class number and not the start of a class name.
    t.push_back(0xFFFF);
    t.push_back(0x0080); // button class
    text(L"OK");
    t.push_back(0); // no creation data
    return t;
}

TEST(Dialog, ModalFromAMemoryTemplate)
{
    // Must outlive DoModal, because the dialog keeps a pointer to the template and makes no copy.
    std::vector<WORD> tmpl = MakeTemplate();
    CDialog dlg;
    ASSERT_TRUE(dlg.InitModalIndirect((LPCDLGTEMPLATE)tmpl.data()));
    CString caption;
    CTickUntil click(
        [&]
        {
            if (!InModalLoop(dlg))
                return false;
            dlg.GetWindowText(caption);
            dlg.SendMessage(WM_COMMAND, IDOK);
            return true;
        });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_STREQ(_T("Memory"), (LPCTSTR)caption);
}

// Global because the object is gone by the time the test counts.
int g_nModelessDeleted = 0;

// A modeless dialog that goes away with its window.
class CModeless : public CTestDialog
{
public:
    ~CModeless() override { g_nModelessDeleted++; }
    // The base only calls EndDialog, which hides a modeless dialog and leaves its window alive.
    void OnCancel() override { DestroyWindow(); }
    // The last call a window object gets, so it may delete itself here. Such a dialog must come
    // from new, and its members are out of reach afterwards.
    void PostNcDestroy() override { delete this; }
};

TEST(Dialog, ModelessDialogLivesUntilClosed)
{
    g_nModelessDeleted = 0;
    CModeless* p = new CModeless;
    ASSERT_TRUE(p->Create(IDD_TEST_DIALOG));
    // Kept separately, since p dangles once the dialog has closed.
    HWND hWnd = p->m_hWnd;
    p->ShowWindow(SW_SHOW);
    PumpPending();
    EXPECT_TRUE(::IsWindowVisible(hWnd));
    EXPECT_EQ(2u, p->m_comboItems.size());
    // Escape goes through the dialog's own keyboard handling to OnCancel.
    ::PostMessage(::GetDlgItem(hWnd, IDC_TEST_EDIT), WM_KEYDOWN, VK_ESCAPE, 0);
    PumpPending();
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(1, g_nModelessDeleted);
}

// ---------------------------------------------------------------------------
// Data exchange

class CDdxDialog : public CDialog
{
public:
    CDdxDialog() : CDialog(IDD_DDX_DIALOG) {}
    int m_nValue = 0;
    double m_dValue = 0;
    int m_nCheck = 0;
    int m_nRadio = 0;
    CString m_strList;
    CListBox m_list;
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Binds m_list to the control on the first exchange and leaves it alone on later ones.
        DDX_Control(pDX, IDC_TEST_LIST, m_list);
        DDX_Check(pDX, IDC_TEST_CHECK, m_nCheck);
        // The member is an index counted from the group's first button, so 2 stands for
        // IDC_RADIO_C.
        DDX_Radio(pDX, IDC_RADIO_A, m_nRadio);
        DDX_LBString(pDX, IDC_TEST_LIST, m_strList);
        DDX_Text(pDX, IDC_TEST_EDIT, m_nValue);
        // Has to follow the exchange of the same control directly: a failed check puts the focus
        // on the control exchanged last.
        DDV_MinMaxInt(pDX, m_nValue, 0, 100);
    }
    BOOL OnInitDialog() override
    {
        // The list must have its items before the exchange selects one.
        ::SendDlgItemMessage(m_hWnd, IDC_TEST_LIST, LB_ADDSTRING, 0, (LPARAM) _T("one"));
        ::SendDlgItemMessage(m_hWnd, IDC_TEST_LIST, LB_ADDSTRING, 0, (LPARAM) _T("two"));
        // The base runs the first exchange, which is also what binds m_list; until then the list
        // can only be filled through its control id.
        return CDialog::OnInitDialog();
    }
};

TEST(DataExchange, ValuesRoundTripThroughTheControls)
{
    CDdxDialog dlg;
    dlg.m_nValue = 42;
    dlg.m_nCheck = 1;
    dlg.m_nRadio = 2;
    dlg.m_strList = _T("two");
    // Create returns after OnInitDialog, so the controls already show the members' values.
    ASSERT_TRUE(dlg.Create(IDD_DDX_DIALOG));
    EXPECT_EQ(dlg.m_list.m_hWnd, dlg.GetDlgItem(IDC_TEST_LIST)->m_hWnd); // bound by DDX_Control
    CString s;
    dlg.GetDlgItemText(IDC_TEST_EDIT, s);
    EXPECT_STREQ(_T("42"), (LPCTSTR)s);
    EXPECT_EQ(BST_CHECKED, dlg.IsDlgButtonChecked(IDC_TEST_CHECK));
    EXPECT_EQ(IDC_RADIO_C, dlg.GetCheckedRadioButton(IDC_RADIO_A, IDC_RADIO_C));
    EXPECT_EQ(1, dlg.m_list.GetCurSel());

    // The spaces around the number are accepted and 17 is stored.
    dlg.SetDlgItemText(IDC_TEST_EDIT, _T(" 17 "));
    dlg.CheckDlgButton(IDC_TEST_CHECK, BST_UNCHECKED);
    dlg.CheckRadioButton(IDC_RADIO_A, IDC_RADIO_C, IDC_RADIO_A);
    dlg.m_list.SetCurSel(0);
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(17, dlg.m_nValue);
    EXPECT_EQ(0, dlg.m_nCheck);
    EXPECT_EQ(0, dlg.m_nRadio);
    EXPECT_STREQ(_T("one"), (LPCTSTR)dlg.m_strList);
    dlg.DestroyWindow();
}

TEST(DataExchange, BadInputIsReportedAndFocused)
{
    CDdxDialog dlg;
    dlg.m_nValue = 5;
    ASSERT_TRUE(dlg.Create(IDD_DDX_DIALOG));
    dlg.ShowWindow(SW_SHOW);
    // Text that is no number leaves the member alone; a number out of range
    // is stored and then refused by the validation, as the library does.
    struct Case
    {
        LPCTSTR text;
        int nAfter;
    };
    int nBoxes = 0;
    // The order matters: the first two texts store nothing, so the 5 set above survives both,
    // while 500 replaces it.
    for (const Case& c : {Case{_T("12abc"), 5}, Case{_T(""), 5}, Case{_T("500"), 500}})
    {
        dlg.SetDlgItemText(IDC_TEST_EDIT, c.text);
        // The message box runs its own loop; its ticks answer it once it is up.
        CTickUntil answer(
            [&]
            {
                HWND hBox = OtherThreadDialog(dlg.m_hWnd);
                if (hBox == NULL)
                    return false;
                TCHAR caption[64] = {};
                ::GetWindowText(hBox, caption, 64);
                EXPECT_STREQ(_T("ZvWinTests"), caption);
                nBoxes++;
                ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
                return true;
            });
        // Blocks inside the message box until the tick answers it, then returns FALSE.
        EXPECT_FALSE(dlg.UpdateData(TRUE)) << (LPCSTR)CStringA(c.text);
        EXPECT_EQ(c.nAfter, dlg.m_nValue);
        // The failing control has the focus for the user to correct it.
        EXPECT_EQ(dlg.GetDlgItem(IDC_TEST_EDIT)->m_hWnd, ::GetFocus());
    }
    // Each bad text raised one box, so no failure was silent or reported twice.
    EXPECT_EQ(3, nBoxes);
    dlg.DestroyWindow();
}

class CRealDialog : public CDialog
{
public:
    CRealDialog() : CDialog(IDD_DDX_DIALOG) {}
    double m_d = 0;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_TEST_EDIT, m_d); }
};

TEST(DataExchange, NumbersUseAPointWhateverTheLocale)
{
    const char* old = setlocale(LC_NUMERIC, NULL);
    // Copied, because the next setlocale call may overwrite the returned string.
    std::string saved = old != NULL ? old : "C";
    // German writes a decimal comma, so formatting that followed the locale would show 2,5 in the
    // edit control.
    setlocale(LC_NUMERIC, "German");
    CRealDialog dlg;
    dlg.m_d = 2.5;
    ASSERT_TRUE(dlg.Create(IDD_DDX_DIALOG));
    CString s;
    dlg.GetDlgItemText(IDC_TEST_EDIT, s);
    EXPECT_STREQ(_T("2.5"), (LPCTSTR)s);
    dlg.SetDlgItemText(IDC_TEST_EDIT, _T("-0.125"));
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    // 2.5 and -0.125 are exact in binary, so comparing for equality needs no tolerance.
    EXPECT_EQ(-0.125, dlg.m_d);
    dlg.DestroyWindow();
    // The locale belongs to the whole process and would otherwise carry over into later tests.
    setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
