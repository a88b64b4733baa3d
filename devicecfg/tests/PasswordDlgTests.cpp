// The account dialogs against the simulator's protocol-B logger, which has
// an account: upper-casing, empty fields, refusals, switch mode and the
// themed look of the fields.
#include "DeviceCfgFixture.h"
#include "DeviceCfgRes.h"
#include "PasswordDlgs.h"
#include "paint/PaintManager.h"
#include "paint/PaintRecords.h"
#include "paint/tests/PaintTestHarness.h"

#include <memory>

namespace
{

// Box waits for these texts, and the tests look for them as part of the recorded box text, not as
// the whole of it.
const wchar_t kWrong[] = L"The username or password you entered is incorrect.";
const wchar_t kEmpty[] = L"User name or password can not be empty.";

// Gives the simulated logger the account ANNA / SECRET1! before each test and builds the steps
// that drive the dialogs. The account is upper case while the tests type lower or mixed case, so a
// login succeeds only if the dialog converts the text.
class PasswordTest : public DeviceCfgTest
{
protected:
    void SetUp() override
    {
        DeviceCfgTest::SetUp();
        sim->Set("model", "VNX_425C");
        sim->Set("user", "ANNA");
        sim->Set("password", "SECRET1!");
        sim->Clear();
    }
    // Builds a step that recognises the dialog by a text it shows, fills fields and clicks a
    // button. The step runs later, inside DoModal, so it copies its arguments; the copied pointers
    // must stay valid until then, as string literals do. It returns false while the dialog is not
    // there.
    std::function<bool()> Fill(const wchar_t* find, std::vector<std::pair<UINT, const wchar_t*>> fields, UINT button)
    {
        return [=]
        {
            HWND dlg = FindThreadDialog(find);
            if (dlg == NULL)
                return false;
            // Fields that are not listed keep what an earlier step typed, which lets a script
            // correct one field at a time.
            for (const auto& f : fields)
                ::SetDlgItemTextW(dlg, f.first, f.second);
            Click(dlg, button);
            return true;
        };
    }
    std::function<bool()> Box(const wchar_t* text)
    {
        return [=] { return AnswerBox(m_boxes, text, IDOK); };
    }
};

TEST_F(PasswordTest, LowerCaseAccountReachesTheLoggerAndTheCallerUpperCase)
{
    CCheckPasswordDlg dlg(Ctrl(3), CCheckPasswordDlg::MODE_LOGIN, 0);
    // The script has to exist before DoModal, which does not return until a step closes the
    // dialog.
    CStepScript script({Fill(L"User Name:", {{IDC_PWD_USER, L"anna"}, {IDC_PWD_PASSWORD, L"secret1!"}}, IDOK)});
    EXPECT_EQ(IDOK, dlg.DoModal());
    CString user, password;
    dlg.GetUserPassword(user, password);
    EXPECT_EQ(CString(L"ANNA"), user);
    EXPECT_EQ(CString(L"SECRET1!"), password);
    EXPECT_EQ(1, Count(Sent(), "ZERI182,10,1,ANNA,SECRET1!"));
}

TEST_F(PasswordTest, EmptyFieldsAndRefusalsKeepTheLoginOpen)
{
    CCheckPasswordDlg dlg(Ctrl(3), CCheckPasswordDlg::MODE_LOGIN, 0);
    // The steps walk one open dialog through an empty password, a wrong one, a logger that stays
    // silent and finally Cancel. The count of zero after the first box shows that the empty field
    // was caught before anything was sent.
    CStepScript script({
        Fill(L"User Name:", {{IDC_PWD_USER, L"anna"}, {IDC_PWD_PASSWORD, L""}}, IDOK),
        Box(kEmpty),
        [] { return Count(Sent(), "ZERI182,10,1") == 0; },
        Fill(L"User Name:", {{IDC_PWD_PASSWORD, L"wrong"}}, IDOK),
        Box(kWrong),
        []
        {
            // From here the logger leaves the command unanswered, so even the right password ends
            // in the same box as a wrong one.
            sim->Fault("noanswer ZERI");
            return true;
        },
        Fill(L"User Name:", {{IDC_PWD_PASSWORD, L"secret1!"}}, IDOK),
        Box(kWrong),
        []
        {
            // The typed texts stay for another try.
            wchar_t user[32] = {};
            ::GetDlgItemTextW(FindThreadDialog(L"User Name:"), IDC_PWD_USER, user, 32);
            // The name is still lower case: the conversion applies to what is sent, not to the
            // text in the field.
            return wcscmp(user, L"anna") == 0;
        },
        Fill(L"User Name:", {}, IDCANCEL),
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(script.Finished()) << script.Reached();
    ASSERT_EQ(3u, m_boxes.size());
    EXPECT_NE(std::wstring::npos, m_boxes[0].find(kEmpty));
    EXPECT_NE(std::wstring::npos, m_boxes[1].find(kWrong));
    EXPECT_NE(std::wstring::npos, m_boxes[2].find(kWrong));
    EXPECT_EQ(1, Count(Sent(), "ZERI182,10,1,ANNA,WRONG"));
}

TEST_F(PasswordTest, SwitchModeSendsTheConstructorsValue)
{
    // The simulator answers a switch as switching on, so only 1 is accepted.
    for (unsigned char value : {1})
    {
        sim->Clear();
        CCheckPasswordDlg dlg(Ctrl(3), CCheckPasswordDlg::MODE_SWITCH, value);
        CStepScript script({Fill(L"User Name:", {{IDC_PWD_USER, L"Anna"}, {IDC_PWD_PASSWORD, L"Secret1!"}}, IDOK)});
        EXPECT_EQ(IDOK, dlg.DoModal());
        // to_string turns the unsigned char into a number, so the command ends in ",1"; the cast
        // to int does the same for the failure message.
        EXPECT_EQ(1, Count(Sent(), "ZERI182,10,5,ANNA,SECRET1!," + std::to_string(value))) << int(value);
    }
}

TEST_F(PasswordTest, SetPasswordChecksFieldsInOrderThenReplacesTheAccountUpperCase)
{
    const wchar_t* find = L"Confirm New Password:";
    // The step keeps only a pointer to this local array, which works because the script finishes
    // before the function returns.
    const wchar_t kDiffers[] = L"New Password and Confirm New Password are different";
    CSetPasswordDlg dlg(Ctrl(3));
    // Each Fill supplies the next missing text, so the checks are met in turn: no password, then
    // no new password, then no confirmation, then pw2 against pw3. All four stop before sending;
    // only PW2 against pw2 gets through and closes the dialog.
    CStepScript script({
        Fill(find, {{IDC_PWD_USER, L"anna"}}, IDOK),
        Box(kEmpty),
        Fill(find, {{IDC_PWD_PASSWORD, L"secret1!"}, {IDC_PWD_NEW_USER, L"bob"}}, IDOK),
        Box(kEmpty),
        // The empty confirmation is reported before any comparison.
        Fill(find, {{IDC_PWD_NEW_PASSWORD, L"pw2"}}, IDOK),
        Box(kEmpty),
        Fill(find, {{IDC_PWD_CONFIRM, L"pw3"}}, IDOK),
        Box(kDiffers),
        [] { return Count(Sent(), "ZERI182,10,2") == 0; },
        // Differing only in case is the same once upper-cased.
        Fill(find, {{IDC_PWD_CONFIRM, L"PW2"}}, IDOK),
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(script.Finished()) << script.Reached();
    ASSERT_EQ(4u, m_boxes.size());
    EXPECT_NE(std::wstring::npos, m_boxes[3].find(kDiffers));
    EXPECT_EQ(CString(L"BOB"), dlg.m_strNewUser);
    EXPECT_EQ(CString(L"PW2"), dlg.m_strNewPassword);
    EXPECT_EQ(1, Count(Sent(), "ZERI182,10,2,ANNA,SECRET1!,BOB,PW2"));
    // The logger itself is asked for its user, which proves the change took effect there; substr
    // drops the three characters ahead of the value in the reply.
    EXPECT_EQ("BOB", sim->Cmd("GET user").substr(3));
}

// The client pixels of a window as Wine hands them to the screen, 0x00RRGGBB.
class ClientPixels
{
public:
    // Redraws the window and its children at once, then copies the client area into memory, so At
    // reads a fixed snapshot that later painting does not change.
    explicit ClientPixels(HWND wnd) : m_wnd(wnd)
    {
        ::RedrawWindow(wnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME | RDW_UPDATENOW);
        CRect rc;
        ::GetClientRect(wnd, &rc);
        m_width = rc.Width();
        m_px.resize(size_t(rc.Width()) * rc.Height());
        BITMAPINFO bi = {};
        // The negative height puts the top row first, and 32 bits per pixel leave no padding
        // between rows, so a pixel's index is simply y * width + x.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), rc.Width(), -rc.Height(), 1, 32, BI_RGB};
        HDC own = ::GetDC(wnd);
        HDC mem = ::CreateCompatibleDC(own);
        void* bits = nullptr;
        HBITMAP dib = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        HGDIOBJ old = ::SelectObject(mem, dib);
        ::BitBlt(mem, 0, 0, rc.Width(), rc.Height(), own, 0, 0, SRCCOPY);
        ::GdiFlush();
        // The bits belong to the bitmap, so they are copied before it is deleted. The mask drops
        // the unused top byte, which could otherwise make equal colours compare unequal.
        for (size_t i = 0; i < m_px.size(); ++i)
            m_px[i] = static_cast<const DWORD*>(bits)[i] & 0xFFFFFF;
        ::SelectObject(mem, old);
        ::DeleteObject(dib);
        ::DeleteDC(mem);
        ::ReleaseDC(wnd, own);
    }
    // There is no range check, so x and y must lie inside the client area. In a window 100 wide,
    // (3, 2) reads index 203.
    DWORD At(int x, int y) const { return m_px[size_t(y) * m_width + x]; }
    // A child's window rectangle in client coordinates.
    CRect ChildRect(UINT id) const
    {
        // A RECT has the layout of two POINTs, so one mapping call converts both corners from
        // screen to client coordinates.
        CRect r;
        ::GetWindowRect(::GetDlgItem(m_wnd, id), &r);
        ::MapWindowPoints(NULL, m_wnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

private:
    HWND m_wnd;
    int m_width = 0;
    std::vector<DWORD> m_px;
};

// What the theme draws as the frame of an edit of that size and state, at the
// middle of its left side and of its top.
std::pair<DWORD, DWORD> ThemedEditFrame(CExtEdit& edit, const CSize& size)
{
    PaintDib dib(size.cx, size.cy);
    // The hover and focus state are taken from the live edit, so the reference frame is drawn for
    // the same state as the one on screen.
    CExtPaintManager::ControlFramePaintRec rec(&edit, CRect(CPoint(0, 0), size), edit.IsHover(), true,
                                               ::GetFocus() == edit.m_hWnd, false);
    g_PaintManagerHolder->PaintControlFrame(dib.dc(), rec);
    // For an edit of 100 by 20 these are the pixels (0, 10) and (50, 0), away from the corners.
    return {dib.Raw(0, size.cy / 2) & 0xFFFFFF, dib.Raw(size.cx / 2, 0) & 0xFFFFFF};
}

TEST_F(PasswordTest, LabelsAndEditsAreDrawnByTheProgramsTheme)
{
    struct Case
    {
        const wchar_t* find;
        std::vector<UINT> labels, edits;
    } cases[] = {
        {L"User Name:", {IDC_PWD_USER_LABEL, IDC_PWD_PASSWORD_LABEL}, {IDC_PWD_USER, IDC_PWD_PASSWORD}},
        {L"Confirm New Password:",
         {IDC_PWD_USER_LABEL, IDC_PWD_PASSWORD_LABEL, IDC_PWD_NEW_USER_LABEL, IDC_PWD_NEW_PASSWORD_LABEL,
          IDC_PWD_CONFIRM_LABEL},
         {IDC_PWD_USER, IDC_PWD_PASSWORD, IDC_PWD_NEW_USER, IDC_PWD_NEW_PASSWORD, IDC_PWD_CONFIRM}},
    };
    // Installed before either dialog is created, so that both are built and painted under this
    // theme.
    g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.find);
        std::unique_ptr<CDialog> dlg;
        // Two labels mark the login row; the row with five gets the dialog that sets a new
        // account.
        if (c.labels.size() == 2)
            dlg.reset(new CCheckPasswordDlg(Ctrl(3), CCheckPasswordDlg::MODE_LOGIN, 0));
        else
            dlg.reset(new CSetPasswordDlg(Ctrl(3)));
        CStepScript script({[&]
                            {
                                HWND d = FindThreadDialog(c.find);
                                if (d == NULL)
                                    return false;
                                ClientPixels px(d);
                                for (UINT id : c.labels)
                                {
                                    // Finds only an object already attached to the window. A
                                    // control the dialog left as a plain window gives NULL here,
                                    // not a temporary wrapper, and fails the check.
                                    CWnd* label = CWnd::FromHandlePermanent(::GetDlgItem(d, id));
                                    EXPECT_TRUE(label != NULL && label->IsKindOf(RUNTIME_CLASS(CExtLabel))) << id;
                                    // The theme's ground runs on under the label, with no face-coloured box.
                                    const CRect r = px.ChildRect(id);
                                    // Compares a pixel just outside the left edge with one just
                                    // inside at the same height; the next check does so across the
                                    // bottom edge. With left 20 and bottom 40 the first pair is
                                    // (18, 38) and (21, 38).
                                    EXPECT_EQ(px.At(r.left - 2, r.bottom - 2), px.At(r.left + 1, r.bottom - 2)) << id;
                                    EXPECT_EQ(px.At(r.right - 2, r.bottom + 1), px.At(r.right - 2, r.bottom - 2)) << id;
                                }
                                for (UINT id : c.edits)
                                {
                                    CWnd* wnd = CWnd::FromHandlePermanent(::GetDlgItem(d, id));
                                    CExtEdit* edit = dynamic_cast<CExtEdit*>(wnd);
                                    EXPECT_TRUE(edit != NULL) << id;
                                    // An ASSERT would need a function returning void, and this
                                    // lambda returns bool, so a missing edit is skipped by hand.
                                    if (edit == NULL)
                                        continue;
                                    const CRect r = px.ChildRect(id);
                                    const std::pair<DWORD, DWORD> frame = ThemedEditFrame(*edit, r.Size());
                                    EXPECT_EQ(frame.first, px.At(r.left, r.CenterPoint().y)) << id;
                                    EXPECT_EQ(frame.second, px.At(r.CenterPoint().x, r.top)) << id;
                                }
                                // Failed expectations do not leave the step, so this click is
                                // still reached and DoModal can return.
                                Click(d, IDCANCEL);
                                return true;
                            }});
        EXPECT_EQ(IDCANCEL, dlg->DoModal());
        EXPECT_TRUE(script.Finished());
    }
    // The holder is global, so without this the theme would carry over into later tests.
    g_PaintManagerHolder.InstallPaintManager(NULL);
}

TEST(DeviceAccountText, OnlyLettersAToZChange)
{
    // The accented letter stays lower case while the z after it changes. Neither z nor Z is a hex
    // digit, so the escape ends in front of it.
    EXPECT_EQ(CString(L"ABC-1!\x00E9Z"), DeviceAccountText(CString(L"abc-1!\x00E9z")));
}

} // namespace
