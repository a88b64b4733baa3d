// The device link's command results are the command manager's: one class, so
// the object a device command fills is the one the manager copies from.
#include <gtest/gtest.h>

#include <string>

#include "CmdMgr.h"
#include "GPSCmdObj.h"

namespace
{

// No port and no user: the device is never reached.
struct NoUserShell : IGPSShellSeam
{
    int GetOption(const wchar_t*, int) override { return 0; }
    void SetOption(const wchar_t*, int) override {}
    void SaveLogOptionRows(const GPSLogOptionRow_S*) override {}
    void RefreshDisplayTimeZone() override {}
    bool HasCurrentUser() override { return false; }
    int ReadUserLog(void*, utString_C&, unsigned char, int, unsigned char (*)(int, const wchar_t*, void*), void*, int,
                    int&) override
    {
        return 1;
    }
};

// What the application's adapter does: the device's result goes to the manager.
struct ManagerAdapter : IGPSCmdManagerSeam
{
    const CCmdResult* passed = nullptr;
    void LogCommand(const wchar_t*, const std::string&) override {}
    void SetResult(const CCmdResult& result) override
    {
        passed = &result;
        CCmdMgr::GetInstance()->SetResult(result.m_nCode, &result.m_Value);
    }
    void RegisterCommand(const wchar_t*, CCmdResult* (*)(const std::string&)) override {}
};

int NoBox(const wchar_t*, UINT, int)
{
    return IDOK;
}

std::wstring Text(const JSONValue_C& value)
{
    std::wstring text;
    value.WriteTo(text, L"", true);
    return text;
}

} // namespace

TEST(DeviceCmdResult, TheDeviceCommandsResultIsReadByTheManagerAsOneObject)
{
    NoUserShell shell;
    ManagerAdapter manager;
    SetDeviceMessageBox(NoBox);
    CGPSCmdObj::SetSeams(&shell, &manager, nullptr);
    CCmdMgr::GetInstance()->SetResult(CCmdResult::eDone, nullptr);

    const CCmdResult* written = CGPSCmdObj::g_GetCmdObj().ClearDeviceLog();
    CGPSCmdObj::SetSeams(nullptr, nullptr, nullptr);
    SetDeviceMessageBox(nullptr);

    ASSERT_NE(written, nullptr);
    EXPECT_EQ(manager.passed, written);
    const CCmdResult& read = CCmdMgr::GetInstance()->GetResult();
    EXPECT_EQ(read.m_nCode, CCmdResult::eFailed);
    EXPECT_EQ(Text(read.m_Value), Text(written->m_Value));
    EXPECT_NE(Text(read.m_Value).find(L"\"return\""), std::wstring::npos);
}
