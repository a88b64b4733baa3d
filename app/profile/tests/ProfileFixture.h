// A workspace of the tests' own with users, the command log in it, and the
// notifications of users changing recorded.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CmdMgr.h"
#include "ModalDriver.h"
#include "DocTestUtil.h"
#include "NotifyCenter.h"
#include "ProfileAppSeam.h"
#include "SportDataMgr.h"
#include "SportUser.h"

// The bytes of a file; none when it cannot be opened.
inline std::vector<BYTE> FileBytes(const CString& path)
{
    std::vector<BYTE> bytes;
    FILE* f = _wfopen(path, L"rb");
    if (f == nullptr)
        return bytes;
    int c;
    while ((c = fgetc(f)) != EOF)
        bytes.push_back((BYTE)c);
    fclose(f);
    return bytes;
}

// Records every 1000 notification: {kind, user}.
struct UserEvents
{
    std::vector<std::pair<int, CSportUser*>> events;
    int id = 0;
    UserEvents() { id = CNotifyCenter::GetInstance()->Register(&OnNotify, this); }
    ~UserEvents() { CNotifyCenter::GetInstance()->Unregister(id); }
    static void OnNotify(int, int code, void* data, void* user)
    {
        if (code == NC_USERS_CHANGED && data != nullptr)
        {
            NotifyKindObj_S* d = (NotifyKindObj_S*)data;
            ((UserEvents*)user)->events.push_back({d->nKind, (CSportUser*)d->pObject});
        }
    }
};

// Counts the calls that the application object would answer.
struct CountingAppSeam : IProfileAppSeam
{
    int calls = 0;
    std::vector<size_t> eventsSeen; // the user-event count at each call
    UserEvents* watch = nullptr;
    void CheckActiveUser() override
    {
        ++calls;
        if (watch != nullptr)
            eventsSeen.push_back(watch->events.size());
    }
};

class ProfileWorkspace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dm = CSportDataMgr::GetInstance();
        ASSERT_EQ(0, m_dm->SetWorkspace(m_dir.Path()));
        m_log = m_dir.Sub(L"cmdLog.cmd");
        CCmdMgr::GetInstance()->SetLogFiles(m_log, m_dir.Sub(L"dump.log"), 0, 0);
        SetProfileAppSeam(&m_seam);
    }
    void TearDown() override
    {
        SetProfileAppSeam(nullptr);
        // Closes both files; the system object lives once per process.
        CCmdMgr::GetInstance()->SetLogFiles(L"", L"", 0, 0);
        m_dm->CloseWorkspace();
    }
    CSportUser* AddUser(const wchar_t* name) { return m_dm->AddNewUser(name); }
    // Saves and opens the workspace again: what the store really holds.
    void Reload()
    {
        ASSERT_TRUE(m_dm->SaveAll());
        m_dm->CloseWorkspace();
        ASSERT_EQ(0, m_dm->SetWorkspace(m_dir.Path()));
    }
    std::vector<CString> UserNames() const
    {
        std::vector<CString> names;
        utListNode_S* pos = m_dm->m_Users.GetHeadPosition();
        while (CSportUser* u = utList_C<CSportUser>::GetNext(pos))
            names.push_back(u->GetName());
        return names;
    }
    // The command log's lines, without the byte-order mark and line ends.
    std::vector<std::wstring> LogLines() const
    {
        std::vector<std::wstring> lines;
        FILE* f = _wfopen(m_log, L"rb");
        if (f == nullptr)
            return lines;
        std::wstring text;
        wchar_t c;
        while (fread(&c, sizeof(c), 1, f) == 1)
            text += c;
        fclose(f);
        if (!text.empty() && text[0] == 0xFEFF)
            text.erase(0, 1);
        size_t start = 0, end;
        while ((end = text.find(L'\n', start)) != std::wstring::npos)
        {
            std::wstring line = text.substr(start, end - start);
            while (!line.empty() && line.back() == L'\r')
                line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }

    CSportDataMgr* m_dm = nullptr;
    TempDir m_dir;
    CString m_log;
    CountingAppSeam m_seam;
};
