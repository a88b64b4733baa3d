// Thin multiple-document classes: the program has one plain frame, so these
// exist for run-time class checks and the few calls made against them. No
// MDI client is created and no document templates are registered.
#pragma once

#include "zvwin_app.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();

    // No MDI client here: there is never an active child.
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = NULL) const;
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
    virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);
    CFrameWnd* GetActiveFrame() override;

    HWND m_hWndMDIClient; // always NULL
};

class CMDIChildWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();

    CMDIFrameWnd* GetMDIFrame() const;

    HMENU m_hMenuShared;
    BOOL m_bPseudoInactive;
};

// Document templates: the application keeps none (its enumeration is empty);
// the classes exist for code that walks them.
class CDocTemplate : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocTemplate)
protected:
    CDocTemplate() {}
};

class CMultiDocTemplate : public CDocTemplate
{
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate() : m_hMenuShared(NULL), m_hAccelTable(NULL) {}
    HMENU m_hMenuShared;
    HACCEL m_hAccelTable;
};
