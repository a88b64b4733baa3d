// A workspace of the tests' own with users, the command log in it, and the
// notifications of users changing recorded.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CmdMgr.h"
#include "DocTestUtil.h"
#include "NotifyCenter.h"
#include "ProfileAppSeam.h"
#include "SportDataMgr.h"
#include "SportUser.h"

// Pumps the thread's messages until the condition holds (bounded).
inline bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000)
{
    DWORD start = ::GetTickCount();
    for (;;)
    {
        MSG msg;
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
                continue;
            if (!AfxGetThread()->PreTranslateMessage(&msg))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
        if (condition())
            return true;
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(5);
    }
}

// Runs step on a thread timer every 30 ms, also inside modal loops, until
// it answers true or the time is up.
class CModalDriver
{
public:
    explicit CModalDriver(std::function<bool()> step) : m_step(std::move(step))
    {
        s_current = this;
        m_start = ::GetTickCount();
        m_timer = ::SetTimer(NULL, 0, 30, &Proc);
    }
    ~CModalDriver()
    {
        if (m_timer != 0)
            ::KillTimer(NULL, m_timer);
        s_current = nullptr;
    }
    bool Done() const { return m_done; }

private:
    static void CALLBACK Proc(HWND, UINT, UINT_PTR id, DWORD)
    {
        CModalDriver* self = s_current;
        if (self == nullptr || self->m_timer != id || self->m_busy)
            return;
        self->m_busy = true;
        bool stop = self->m_step() || ::GetTickCount() - self->m_start > 15000;
        self->m_busy = false;
        if (stop)
        {
            self->m_done = true;
            ::KillTimer(NULL, id);
            self->m_timer = 0;
        }
    }
    std::function<bool()> m_step;
    UINT_PTR m_timer = 0;
    DWORD m_start = 0;
    bool m_busy = false;
    bool m_done = false;
    static inline CModalDriver* s_current = nullptr;
};

// The visible dialog-class top-level window of this thread that is not
// `except`, whose title or any child's text contains `text` (any when empty).
inline HWND FindThreadDialog(const wchar_t* text, HWND except = NULL)
{
    struct Search
    {
        const wchar_t* text;
        HWND except;
        HWND found;
    } s = {text, except, NULL};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL
        {
            Search* s = (Search*)lp;
            wchar_t cls[32] = {};
            ::GetClassNameW(h, cls, 32);
            if (h == s->except || !::IsWindowVisible(h) || wcscmp(cls, L"#32770") != 0)
                return TRUE;
            bool match = s->text == nullptr || !*s->text;
            for (HWND c = h; !match && c != NULL; c = c == h ? ::GetWindow(h, GW_CHILD) : ::GetWindow(c, GW_HWNDNEXT))
            {
                wchar_t t[512] = {};
                ::GetWindowTextW(c, t, 512);
                match = wcsstr(t, s->text) != nullptr;
            }
            if (match)
                s->found = h;
            return s->found == NULL;
        },
        (LPARAM)&s);
    return s.found;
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
