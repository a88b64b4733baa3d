// The account dialogs against the simulator's protocol-B logger, which has
// an account: upper-casing, empty fields, refusals and switch mode.
#include "DeviceCfgFixture.h"
#include "DeviceCfgRes.h"
#include "PasswordDlgs.h"

namespace
{

const wchar_t kWrong[] = L"The username or password you entered is incorrect.";
const wchar_t kEmpty[] = L"User name or password can not be empty.";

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
    std::function<bool()> Fill(const wchar_t* find, std::vector<std::pair<UINT, const wchar_t*>> fields, UINT button)
    {
        return [=]
        {
            HWND dlg = FindThreadDialog(find);
            if (dlg == NULL)
                return false;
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
    CStepScript script({
        Fill(L"User Name:", {{IDC_PWD_USER, L"anna"}, {IDC_PWD_PASSWORD, L""}}, IDOK),
        Box(kEmpty),
        [] { return Count(Sent(), "ZERI182,10,1") == 0; },
        Fill(L"User Name:", {{IDC_PWD_PASSWORD, L"wrong"}}, IDOK),
        Box(kWrong),
        []
        {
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
        EXPECT_EQ(1, Count(Sent(), "ZERI182,10,5,ANNA,SECRET1!," + std::to_string(value))) << int(value);
    }
}

TEST_F(PasswordTest, SetPasswordChecksFieldsInOrderThenReplacesTheAccountUpperCase)
{
    const wchar_t* find = L"Confirm New Password:";
    const wchar_t kDiffers[] = L"New Password and Confirm New Password are different";
    CSetPasswordDlg dlg(Ctrl(3));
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
    EXPECT_EQ("BOB", sim->Cmd("GET user").substr(3));
}

TEST(DeviceAccountText, OnlyLettersAToZChange)
{
    EXPECT_EQ(CString(L"ABC-1!\x00E9Z"), DeviceAccountText(CString(L"abc-1!\x00E9z")));
}

} // namespace
