// MDI tab strips: one tab per MDI child of the parent frame. CExtTMWI<T>
// adds the MDI behaviour to a strip class T: it hooks the frame's MDI
// client (to frame it and to hear of children coming, going and being
// activated), keeps the items in step with the children on timer 3,
// activates a child when its tab is selected and sends the close and help
// buttons to the active child. CExtTabMdiWnd and CExtTabMdiOneNoteWnd are
// the two strips made this way.
#pragma once

#include <functional>

#include "ExtTabOneNoteWnd.h"
#include "ExtLocalStatic.h"
#include "HookSink.h"
#include "PaintManager.h"

// What the MDI strips share that does not depend on the strip class.
class CExtTabMdiSupport
{
public:
    enum
    {
        kSyncTimer = 3,
        kSyncDelay = 10,
    };
    // The frame's MDI client: its own for a CMDIFrameWnd, else the first
    // child whose class name contains "mdiclient".
    static HWND FindMdiClient(HWND frame);
    // The active child, null without one.
    static HWND GetActiveChild(HWND frame, HWND client);
    // The child's system menu has an enabled SC_CLOSE item.
    static bool IsCloseEnabled(HWND child);
    // The child's tab text: its frame title with the window number, else its window text.
    static CString GetChildText(HWND child);
    // The child's small or big icon, or its class icon; false without one.
    static bool LoadChildIcon(HWND child, CExtCmdIcon& icon);
    // The strip's frame is customizing.
    static bool IsCustomizeMode(CWnd* strip);
    // True for the bar layout's reposition query; in its query pass over a
    // frame the strip asks to be left out (the MDI client margins hold it).
    static bool AnswerRepositionQuery(UINT message, WPARAM wParam);
    // The frame shows a print preview or an in-place active item.
    static bool IsFrameHidingStrips(HWND frame);
    // Takes the 2-pixel border off rc on every side but the one facing the MDI client.
    static void DeflateStripFrame(RECT& rc, int orientation);
    // rc grown by 2 on the side where the strip stands (seen from the MDI client).
    static void GrowOnStripSide(RECT& rc, int orientation);
    // Paints a window's non-client frame: face colour, then paint(dc,
    // window rectangle) into a memory DC with the client area left out.
    static void PaintNcFrame(HWND hwnd, const std::function<void(CDC&, const CRect&, const CRect&)>& paint);
    // The MDI client's client rectangle after the margins and the border.
    static void CalcClientArea(RECT& rc, const RECT& margin, const RECT& border, int orientation, bool stripVisible);
    // The context menu of an MDI strip (kind 7 of the frame's menu event).
    static void TrackContextMenu(CExtTabWnd* strip, HWND frame, CPoint ptScreen);
};

template <class T> class CExtTMWI : public T, public CExtHookSink
{
public:
    CExtTMWI() : CExtHookSink(true), m_bInSync(false), m_bSyncWaitsForLayout(false)
    {
        ::SetRectEmpty(&m_rcMdiMargin);
        ::SetRectEmpty(&m_rcMdiBorder);
        this->m_bMdiTabStrip = true;
    }
    ~CExtTMWI() override
    {
        m_iconScratch.Empty();
        RemoveAllWindowHooks();
    }

    using T::Create;
    bool Create(CWnd* parent, const RECT& rect = CRect(0, 0, 0, 0), UINT id = (UINT)AFX_IDW_PANE_FIRST,
                DWORD windowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                DWORD tabStyle = __ETWS_ORIENT_TOP, CCreateContext* context = NULL) override
    {
        if (!T::Create(parent, rect, id, windowStyle, tabStyle, context))
            return false;
        HWND client = GetMdiClientHwnd();
        if (client != NULL && !IsWindowHooked(client))
        {
            if (!HookWindow(client, false, true))
                return false;
            this->SetTimer(CExtTabMdiSupport::kSyncTimer, CExtTabMdiSupport::kSyncDelay, NULL);
        }
        return true;
    }

    virtual HWND GetMdiFrameHwnd() const
    {
        CWnd* parent = this->GetParent();
        return parent != NULL ? parent->GetSafeHwnd() : NULL;
    }
    virtual HWND GetMdiClientHwnd() const { return CExtTabMdiSupport::FindMdiClient(GetMdiFrameHwnd()); }

    virtual bool SyncMdiItems()
    {
        if (m_bInSync || this->IsDragging())
            return true;
        m_bInSync = true;
        // Tabs of windows that are gone go first: a child destroyed past the
        // MDI client leaves the client without an active child.
        const bool removed = RemoveDeadItems();
        HWND frame = GetMdiFrameHwnd(), client = GetMdiClientHwnd();
        HWND active = frame != NULL && client != NULL ? CExtTabMdiSupport::GetActiveChild(frame, client) : NULL;
        if (active == NULL)
        {
            m_bInSync = false;
            return removed ? OnMdiItemsSynced() : true;
        }
        if (CExtTabMdiSupport::IsCloseEnabled(active))
            this->ModifyTabWndStyle(0, __ETWS_ENABLED_BTN_CLOSE, false);
        else
            this->ModifyTabWndStyle(__ETWS_ENABLED_BTN_CLOSE, 0, false);
        for (HWND child = ::GetWindow(active, GW_HWNDFIRST); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
        {
            int index = ItemFindByHwnd(child, -1, true, true);
            if (index < 0)
            {
                this->ItemInsert(_T(""), CExtCmdIcon(), 0, -1, (LPARAM)child, false);
                index = this->GetItemCount() - 1;
            }
            if (child == active)
                this->SetSelection(index, true, false);
        }
        int visible = 0;
        for (int i = 0; i < this->GetItemCount(); ++i)
        {
            typename T::TAB_ITEM_INFO* item = this->ItemGet(i);
            item->SetVisible(::IsWindowVisible((HWND)item->LParamGet()) != FALSE);
            visible += item->IsVisible() ? 1 : 0;
        }
        this->m_nVisibleItemCount = visible;
        m_bInSync = false;
        return OnMdiItemsSynced();
    }

    virtual bool OnMdiItemsSynced()
    {
        const bool wasVisible = (this->GetStyle() & WS_VISIBLE) != 0;
        this->OnUpdateVisibility();
        if (wasVisible != ((this->GetStyle() & WS_VISIBLE) != 0))
        {
            if (CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(GetMdiFrameHwnd())))
                frame->DelayRecalcLayout(TRUE);
        }
        this->UpdateTabWnd(false);
        const bool complete = this->RecalcLayout();
        if (complete && this->GetSafeHwnd() != NULL)
        {
            this->Invalidate();
            this->UpdateWindow();
        }
        return complete;
    }

    virtual int ItemFindByHwnd(HWND hwnd, int startAfter = -1, bool findVisible = true, bool findInvisible = true) const
    {
        return this->ItemFindByLParam((LPARAM)hwnd, startAfter, findVisible, findInvisible);
    }
    virtual void CalcMdiClientBorder() {}
    virtual void PaintMdiClientBorder(CDC* /*dc*/, const RECT& /*outer*/, const RECT& /*inner*/, const RECT& /*window*/)
    {
    }

    bool IsMdiTabWnd() const override { return true; }
    bool IsSyncWaitingForLayout() const { return m_bSyncWaitsForLayout; }

    // CExtHookSink: the MDI client's messages.
    bool OnHookWndMsg(LRESULT& result, HWND hooked, UINT message, WPARAM& wParam, LPARAM& lParam) override
    {
        if (this->GetSafeHwnd() == NULL || hooked != GetMdiClientHwnd())
            return CExtHookSink::OnHookWndMsg(result, hooked, message, wParam, lParam);
        switch (message)
        {
        case WM_WINDOWPOSCHANGING:
            ((WINDOWPOS*)lParam)->flags |= SWP_FRAMECHANGED;
            break;
        case WM_NCCALCSIZE:
            CalcMdiClientBorder();
            CExtTabMdiSupport::CalcClientArea(*(RECT*)lParam, m_rcMdiMargin, m_rcMdiBorder, this->GetOrientation(),
                                              (this->GetStyle() & WS_VISIBLE) != 0);
            result = 0;
            return true;
        case WM_NCPAINT:
            PaintMdiClientNc(hooked);
            result = 0;
            return true;
        case WM_MDIDESTROY:
        {
            m_bInSync = true;
            const int index = ItemFindByHwnd((HWND)wParam, -1, true, true);
            if (index >= 0)
                this->ItemRemove(index, 1, true);
            m_bInSync = false;
            PostSync();
            break;
        }
        case WM_MDICREATE:
        case WM_MDIREFRESHMENU:
            PostSync();
            break;
        case WM_MDIACTIVATE:
        {
            m_bInSync = true;
            const int index = ItemFindByHwnd((HWND)wParam, -1, true, true);
            if (index >= 0)
                this->SetSelection(index, true, true);
            m_bInSync = false;
            PostSync();
            break;
        }
        default:
            break;
        }
        return CExtHookSink::OnHookWndMsg(result, hooked, message, wParam, lParam);
    }

protected:
    // True when a tab was removed.
    bool RemoveDeadItems()
    {
        bool removed = false;
        for (int i = this->GetItemCount() - 1; i >= 0; --i)
            if (!::IsWindow((HWND)this->ItemGet(i)->LParamGet()))
            {
                this->ItemRemove(i, 1, false);
                removed = true;
            }
        return removed;
    }
    void PostSync()
    {
        if (this->GetSafeHwnd() != NULL)
            this->PostMessage(WM_TIMER, CExtTabMdiSupport::kSyncTimer, 0);
    }
    bool CanLayOut() const
    {
        CRect client;
        this->GetClientRect(&client);
        return this->IsWindowVisible() && !client.IsRectEmpty();
    }
    // Timer 3 retries a sync until it succeeds. A strip that cannot lay out
    // (hidden or without size) would never succeed: the timer stops and a
    // show, a size change or an MDI change starts it again.
    void OnSyncTimer()
    {
        if (m_bInSync || SyncMdiItems())
        {
            this->KillTimer(CExtTabMdiSupport::kSyncTimer);
            m_bSyncWaitsForLayout = false;
            return;
        }
        if (this->GetSafeHwnd() == NULL)
            return;
        m_bSyncWaitsForLayout = !CanLayOut();
        if (m_bSyncWaitsForLayout)
            this->KillTimer(CExtTabMdiSupport::kSyncTimer);
        else
            this->SetTimer(CExtTabMdiSupport::kSyncTimer, CExtTabMdiSupport::kSyncDelay, NULL);
    }
    void PaintMdiClientNc(HWND client)
    {
        CalcMdiClientBorder();
        const int orientation = this->GetOrientation();
        CExtTabMdiSupport::PaintNcFrame(client,
                                        [&](CDC& dc, const CRect& window, const CRect& inner)
                                        {
                                            PaintMdiClientBorder(&dc, window, inner, window);
                                            CRect border(window);
                                            border.DeflateRect(m_rcMdiMargin.left + m_rcMdiBorder.left,
                                                               m_rcMdiMargin.top + m_rcMdiBorder.top,
                                                               m_rcMdiMargin.right + m_rcMdiBorder.right,
                                                               m_rcMdiMargin.bottom + m_rcMdiBorder.bottom);
                                            CExtTabMdiSupport::GrowOnStripSide(border, orientation);
                                            g_PaintManagerHolder.GetPaintManager()->PaintTabMdiBorder(dc, border, this);
                                        });
    }

    void OnQueryItemStyle(const typename T::TAB_ITEM_INFO* item, DWORD& style) const override
    {
        T::OnQueryItemStyle(item, style);
        HWND child = (HWND)item->LParamGet();
        if (child == NULL)
            return;
        const DWORD windowStyle = (DWORD)::GetWindowLong(child, GWL_STYLE);
        style = (windowStyle & WS_VISIBLE) == 0 ? (style | __ETWI_INVISIBLE) : (style & ~__ETWI_INVISIBLE);
        style = (windowStyle & WS_DISABLED) != 0 ? (style | __ETWI_DISABLED) : (style & ~__ETWI_DISABLED);
    }
    CExtCmdIcon* GetItemIcon(typename T::TAB_ITEM_INFO* item) override
    {
        HWND child = item != NULL ? (HWND)item->LParamGet() : NULL;
        if (child == NULL || !::IsWindow(child))
            return T::GetItemIcon(item);
        return CExtTabMdiSupport::LoadChildIcon(child, m_iconScratch) ? &m_iconScratch : NULL;
    }
    LPCTSTR GetItemText(const typename T::TAB_ITEM_INFO* item) const override
    {
        HWND child = item != NULL ? (HWND)item->LParamGet() : NULL;
        if (child == NULL || !::IsWindow(child))
            return NULL;
        // One buffer per strip class, valid until the next call.
        static CExtLocalStatic<CString> s_text("MDI tab text");
        CString& text = s_text.Get();
        text = CExtTabMdiSupport::GetChildText(child);
        return text;
    }
    void OnUpdateVisibility() override
    {
        if (this->GetSafeHwnd() == NULL)
            return;
        const bool hide = this->GetItemCount() == 0 || this->ItemGetVisibleCount() == 0 ||
                          CExtTabMdiSupport::IsFrameHidingStrips(GetMdiFrameHwnd());
        const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
        if (hide)
        {
            this->SetWindowPos(NULL, 0, 0, 0, 0, keep | SWP_HIDEWINDOW);
            this->m_nFirstVisibleIndex = this->m_nLastVisibleIndex = -1;
            return;
        }
        this->SetWindowPos(NULL, 0, 0, 0, 0, keep | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
        if (HWND client = GetMdiClientHwnd())
            ::SetWindowPos(client, NULL, 0, 0, 0, 0, keep | SWP_FRAMECHANGED);
    }

    bool OnItemMouseButton(int index, bool pressed, int button, UINT keyFlags) override
    {
        if (button != 1 || CExtTabMdiSupport::IsCustomizeMode(this))
            return false;
        return T::OnItemMouseButton(index, pressed, button, keyFlags);
    }
    bool OnPushTrackingStart(int button, int code) override
    {
        return !CExtTabMdiSupport::IsCustomizeMode(this) && T::OnPushTrackingStart(button, code);
    }
    bool OnHoverTrackingStart(int code) override
    {
        return !CExtTabMdiSupport::IsCustomizeMode(this) && T::OnHoverTrackingStart(code);
    }
    bool OnStripButtonClick(int code, bool pressed, int button, UINT keyFlags) override
    {
        if (button != 1 || CExtTabMdiSupport::IsCustomizeMode(this))
            return false;
        const bool result = T::OnStripButtonClick(code, pressed, button, keyFlags);
        if (pressed || !this->IsStripButtonEnabled(code))
            return result;
        UINT command = 0;
        if (code == T::__ETWH_BUTTON_CLOSE)
            command = SC_CLOSE;
        else if (code == T::__ETWH_BUTTON_HELP)
            command = SC_CONTEXTHELP;
        typename T::TAB_ITEM_INFO* item = this->GetSelectedItem();
        HWND child = item != NULL ? (HWND)item->LParamGet() : NULL;
        if (command == 0 || child == NULL || !::IsWindow(child))
            return result;
        CPoint cursor;
        ::GetCursorPos(&cursor);
        this->PostMessage(WM_CANCELMODE);
        ::PostMessage(child, WM_SYSCOMMAND, command, MAKELPARAM(cursor.x, cursor.y));
        return result;
    }
    void OnItemCloseButtonClick(int /*index*/) override { OnStripButtonClick(T::__ETWH_BUTTON_CLOSE, false, 1, 0); }
    bool OnSelectionChange(int oldIndex, int newIndex, bool before) override
    {
        if (CExtTabMdiSupport::IsCustomizeMode(this))
            return false;
        const bool answer = T::OnSelectionChange(oldIndex, newIndex, before);
        HWND client = GetMdiClientHwnd();
        if (client == NULL)
            return answer;
        typename T::TAB_ITEM_INFO* item = this->ItemGet(newIndex);
        HWND child = item != NULL ? (HWND)item->LParamGet() : NULL;
        if (!before && !m_bInSync && !this->IsDragging() && child != NULL && ::IsWindow(child))
            ::SendMessage(client, WM_MDIACTIVATE, (WPARAM)child, 0);
        ::SetWindowPos(client, NULL, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOCOPYBITS | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE |
                           SWP_NOOWNERZORDER);
        return answer;
    }
    void OnItemInserted(int index, typename T::TAB_ITEM_INFO* item) override
    {
        T::OnItemInserted(index, item);
        if (!m_bInSync && !this->IsDragging() && this->GetItemCount() == 1)
            OnMdiItemsSynced();
    }
    void OnItemsRemoving(int index, int count, bool before) override
    {
        T::OnItemsRemoving(index, count, before);
        if (!before && !m_bInSync && !this->IsDragging() && this->GetItemCount() == 0)
            OnMdiItemsSynced();
    }
    void OnAllItemsRemoving(bool before) override
    {
        T::OnAllItemsRemoving(before);
        if (before && !m_bInSync && !this->IsDragging())
            OnMdiItemsSynced();
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message)
        {
        case WM_WINDOWPOSCHANGING:
            ((WINDOWPOS*)lParam)->flags |= SWP_FRAMECHANGED;
            break;
        case WM_WINDOWPOSCHANGED:
        {
            const UINT flags = ((const WINDOWPOS*)lParam)->flags;
            if (m_bSyncWaitsForLayout && ((flags & SWP_SHOWWINDOW) != 0 || (flags & SWP_NOSIZE) == 0))
                PostSync();
            break;
        }
        case WM_CONTEXTMENU:
            if (!CExtTabMdiSupport::IsCustomizeMode(this))
                CExtTabMdiSupport::TrackContextMenu(this, GetMdiFrameHwnd(),
                                                    CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
            return 0;
        case WM_NCCALCSIZE:
            if ((this->GetStyle() & WS_VISIBLE) != 0)
                CExtTabMdiSupport::DeflateStripFrame(*(RECT*)lParam, this->GetOrientation());
            return 0;
        case WM_NCPAINT:
        {
            const int orientation = this->GetOrientation();
            CExtTabMdiSupport::PaintNcFrame(this->m_hWnd,
                                            [&](CDC& dc, const CRect& window, const CRect&)
                                            {
                                                CRect border(window);
                                                CExtTabMdiSupport::GrowOnStripSide(border, orientation ^ 1);
                                                g_PaintManagerHolder.GetPaintManager()->PaintTabMdiBorder(dc, border,
                                                                                                          this);
                                            });
            return 0;
        }
        case WM_TIMER:
            if (wParam == CExtTabMdiSupport::kSyncTimer)
            {
                OnSyncTimer();
                return 0;
            }
            break;
        default:
            if (CExtTabMdiSupport::AnswerRepositionQuery(message, wParam))
                return 0;
            break;
        }
        return T::WindowProc(message, wParam, lParam);
    }

    CExtCmdIcon m_iconScratch;
    bool m_bInSync;
    RECT m_rcMdiMargin; // widens the MDI client's frame; set by a derived strip
    RECT m_rcMdiBorder; // set by CalcMdiClientBorder
    bool m_bSyncWaitsForLayout;
};

class CExtTabMdiWnd : public CExtTMWI<CExtTabWnd>
{
    DECLARE_DYNCREATE(CExtTabMdiWnd)
};

// The OneNote MDI strip frames the MDI client in the selected tab's colour.
class CExtTabMdiOneNoteWnd : public CExtTMWI<CExtTabOneNoteWnd>
{
    DECLARE_DYNCREATE(CExtTabMdiOneNoteWnd)
public:
    void CalcMdiClientBorder() override;
    void PaintMdiClientBorder(CDC* dc, const RECT& outer, const RECT& inner, const RECT& window) override;
};
