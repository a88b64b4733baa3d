// Customize mode run from the tests: a script runs on the open form, and a
// script answers a modal dialog the form opens.
#pragma once

#include <functional>

#include "ExtCustomizeForm.h"
#include "SiteFixture.h"

inline std::function<bool(HWND)> g_onForm; // true when done
inline UINT_PTR g_formTimer = 0;

inline void CALLBACK PollForm(HWND, UINT, UINT_PTR, DWORD)
{
    HWND form = ::FindWindow(_T("#32770"), _T("Customize"));
    if (form == NULL || !g_onForm)
        return;
    // Scripts may open modal loops: the timer must not start them again.
    std::function<bool(HWND)> script = std::move(g_onForm);
    g_onForm = nullptr;
    if (!script(form))
        g_onForm = std::move(script);
}

// Runs customize mode until the form's script closes it; whether it ran.
inline bool RunCustomize(SiteFixture& f, std::function<bool(HWND)> script)
{
    bool seen = false;
    g_onForm = [&seen, script](HWND form) { return seen = true, script(form); };
    g_formTimer = ::SetTimer(NULL, 0, 50, PollForm);
    EXPECT_TRUE(f.pFrame->DoCustomize(false));
    ::KillTimer(NULL, g_formTimer);
    g_onForm = nullptr;
    PumpPending();
    return seen;
}

inline CString ChildText(HWND parent, int id)
{
    CString text;
    CWnd::FromHandle(::GetDlgItem(parent, id))->GetWindowText(text);
    return text;
}

inline CExtCustomizeForm* FormOf(HWND form)
{
    return DYNAMIC_DOWNCAST(CExtCustomizeForm, CWnd::FromHandlePermanent(form));
}

// The page of that class, made active first.
template <class Page> Page* ActivatePage(HWND form)
{
    CExtCustomizeForm* sheet = FormOf(form);
    for (int i = 0; sheet != NULL && i < sheet->GetPageCount(); i++)
        if (Page* page = dynamic_cast<Page*>(sheet->GetPage(i)))
        {
            sheet->SetActivePage(i);
            return page->m_hWnd != NULL ? page : nullptr;
        }
    return nullptr;
}

inline void Notify(CWnd* page, int id, UINT code)
{
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)::GetDlgItem(page->m_hWnd, id));
}

// Answers the first dialog with this caption that appears (once).
inline std::function<void(HWND)> g_onDialog;
inline CString g_dialogTitle;

inline void CALLBACK PollDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = ::FindWindow(_T("#32770"), g_dialogTitle);
    if (dialog == NULL || !g_onDialog)
        return;
    ::KillTimer(NULL, id);
    std::function<void(HWND)> answer = std::move(g_onDialog);
    g_onDialog = nullptr;
    answer(dialog);
}

inline void AnswerDialog(LPCTSTR title, std::function<void(HWND)> answer)
{
    g_dialogTitle = title;
    g_onDialog = std::move(answer);
    ::SetTimer(NULL, 0, 50, PollDialog);
}
