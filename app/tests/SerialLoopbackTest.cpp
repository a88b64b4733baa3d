// A COM port of the Wine prefix, linked to a pseudo-terminal by
// tools/com-port.py, carries bytes both ways through the real serial API.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

TEST(SerialLoopback, EchoesThroughComPort)
{
    HANDLE h = CreateFileW(L"\\\\.\\COM9", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    DCB dcb = {sizeof(dcb)};
    ASSERT_TRUE(GetCommState(h, &dcb));
    dcb.BaudRate = 115200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    ASSERT_TRUE(SetCommState(h, &dcb));
    COMMTIMEOUTS to = {};
    to.ReadIntervalTimeout = 50;
    to.ReadTotalTimeoutConstant = 2000;
    ASSERT_TRUE(SetCommTimeouts(h, &to));

    const std::string msg = "$PMTK000*32\r\n";
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, msg.data(), (DWORD)msg.size(), &n, nullptr));
    EXPECT_EQ(n, msg.size());
    std::string got;
    char buf[64];
    while (got.size() < msg.size())
    {
        DWORD r = 0;
        if (!ReadFile(h, buf, sizeof(buf), &r, nullptr) || r == 0)
            break;
        got.append(buf, r);
    }
    EXPECT_EQ(got, msg);
    CloseHandle(h);
}
