#include "MainFrameBars.h"

#include "ResourceManager.h"

bool CMainMenuBar::Create(CFrameWnd* frame, UINT, DWORD)
{
    m_pFrame = frame;
    return frame != nullptr && frame->GetSafeHwnd() != NULL;
}

bool CMainMenuBar::UpdateMenuBar()
{
    if (m_pFrame == nullptr || m_pFrame->GetSafeHwnd() == NULL)
        return false;
    CMenu menu;
    if (!g_ResourceManagerHolder->LoadMenu(&menu, 128))
        return false;
    // The new menu becomes the frame's default, which its idle update puts
    // back; the old one is freed.
    HMENU old = m_pFrame->m_hMenuDefault;
    m_pFrame->m_hMenuDefault = menu.Detach();
    ::SetMenu(m_pFrame->m_hWnd, m_pFrame->m_hMenuDefault);
    if (old != NULL && old != m_pFrame->m_hMenuDefault)
        ::DestroyMenu(old);
    m_pFrame->DrawMenuBar();
    return true;
}

bool SetupFrameCustomization(CFrameWnd* frame)
{
    if (frame->m_hAccelTable == NULL)
        frame->LoadAccelTable(MAKEINTRESOURCE(128));
    return true;
}

void RebuildFrameCommandTrees(CFrameWnd*) {}

void ResetFrameCustomization(CFrameWnd*) {}
