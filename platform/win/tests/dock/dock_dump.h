// Reading docking state in tests: a child's rectangle in its parent and a
// dock bar's array as text. Shared with the toolkit's control-bar tests.
#pragma once

#include <afxext.h>

#include <map>
#include <string>

// Window rectangle of a child in its parent's client coordinates.
inline CRect ChildRect(CWnd* pWnd)
{
    CRect r;
    pWnd->GetWindowRect(&r);
    ::MapWindowPoints(NULL, ::GetParent(pWnd->m_hWnd), (LPPOINT)&r, 2);
    return r;
}

// The array as text: "|" a row end, a bar's name, "#name" its placeholder.
inline std::string DumpBars(const CDockBar* pDockBar, const std::map<const CControlBar*, std::string>& names)
{
    std::string s;
    for (INT_PTR i = 0; i < pDockBar->m_arrBars.GetSize(); i++)
    {
        void* p = pDockBar->m_arrBars[i];
        if (p == NULL)
        {
            s += "|";
            continue;
        }
        std::string name = "?";
        for (const auto& kv : names)
        {
            if (kv.first == p)
                name = kv.second;
            else if ((UINT_PTR)p < 0x10000 && kv.first->m_hWnd != NULL &&
                     (UINT_PTR)::GetDlgCtrlID(kv.first->m_hWnd) == (UINT_PTR)p)
                name = "#" + kv.second;
        }
        s += name;
    }
    return s;
}
