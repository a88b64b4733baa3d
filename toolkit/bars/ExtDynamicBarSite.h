// CExtDynamicBarSite: what a frame hosting dynamic bars implements. It
// keeps the frame's dynamic bars, says how documents are shown (its
// detached mode) and makes document frames. Bars find it by sending
// g_nMsgFindDynamicBarSite up their frame and parent chain; the frame
// answers through AnswerFindMessage, which answers only its own thread
// (the answer is a pointer into this thread's objects).
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

class CExtDynamicControlBar;
class CExtTabPageContainerWnd;
class CMDIChildWnd;
class CMDIFrameWnd;

class CExtDynamicBarSite
{
public:
    enum DetachedMode
    {
        kNoDocuments = 0,
        kMdiChildren = 1,
        kTabbedMdiChildren = 2,
        kTabPages = 3,
        kUndecided = 4,
    };
    // WPARAM: the address of a null CExtDynamicBarSite*, filled by the site.
    static UINT g_nMsgFindDynamicBarSite;

    explicit CExtDynamicBarSite(CFrameWnd* pFrame = NULL) : m_pSiteFrame(pFrame) {}
    virtual ~CExtDynamicBarSite() {}

    static CExtDynamicBarSite* FindBarSite(HWND hWnd);
    static CExtDynamicBarSite* FindBarSite(CWnd* pWnd) { return FindBarSite(pWnd->GetSafeHwnd()); }
    // For the frame's window procedure: true when the message was the find
    // query and it was answered (sent from this thread only).
    bool AnswerFindMessage(UINT message, WPARAM wParam);

    // The stored mode; kUndecided asks OnQueryDetachedMode first.
    int GetDetachedMode();
    virtual int OnQueryDetachedMode() { return kNoDocuments; }
    virtual HWND GetMdiClientWnd();
    virtual CExtTabPageContainerWnd* GetTabPageContainer() { return NULL; }
    // A new (not yet created) MDI child frame object for pBar's document.
    virtual CMDIChildWnd* CreateDocumentFrame(CExtDynamicControlBar* pBar);
    // Told when a living bar was taken away (its id).
    virtual void OnBarRemoved(UINT nBarID) { (void)nBarID; }
    // A click on a strip button of the tab page container in document mode;
    // the close button (-7, released) hides the selected page's bar.
    virtual bool OnTabWndClickedButton(int nHitCode, bool bPressed, int nButton, UINT nKeyFlags);

    // The active MDI child window (NULL: none); pChildFrame gets it when it
    // is a CMDIChildWnd that is visible.
    HWND GetActiveMdiChild(bool* pbMaximized, CMDIChildWnd** ppChildFrame = NULL);
    // Start with pos NULL; bFlagged / bUnflagged filter on the bars' bit 0.
    CExtDynamicControlBar* EnumNextBar(POSITION& pos, bool bFlagged = true, bool bUnflagged = true) const;
    CExtDynamicControlBar* FindBarByContent(HWND hWnd) const;
    // Takes the bar off the site (and its window down unless it is already
    // going: bWindowDestroying).
    virtual void OnBarDestroy(CExtDynamicControlBar* pBar, bool bWindowDestroying, bool bNoCompress);

    // The site's bookkeeping, used by the bars.
    void AddBar(CExtDynamicControlBar* pBar);
    bool HasBar(CExtDynamicControlBar* pBar) const;
    void AddDocumentBar(CExtDynamicControlBar* pBar);
    void RemoveDocumentBar(CExtDynamicControlBar* pBar);
    INT_PTR GetDocumentBarCount() const { return m_listDocBars.GetCount(); }
    CFrameWnd* GetSiteFrame() const { return m_pSiteFrame; }

    int m_nDetachedMode = kUndecided;

protected:
    void DetachDocument(CExtDynamicControlBar* pBar, HWND hContent);
    void TakeBarOut(CExtDynamicControlBar* pBar);
    void Forget(CExtDynamicControlBar* pBar);

    CFrameWnd* m_pSiteFrame;
    CMap<CExtDynamicControlBar*, CExtDynamicControlBar*, bool, bool> m_mapBars;
    CList<CExtDynamicControlBar*, CExtDynamicControlBar*> m_listBars;
    CList<CExtDynamicControlBar*, CExtDynamicControlBar*> m_listDocBars;
};
