// The HTML engine's page inside the page view's window: loads, paints and
// scrolls it, finds the link under the pointer and runs script text in it.
// A location assignment of the page's scripts comes back, after the script
// has ended, through OnScriptNavigate. Lives on the window's thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct zvns_view;

namespace zvweb
{

class CHtmlPage
{
public:
    explicit CHtmlPage(HWND hWnd);
    ~CHtmlPage();
    CHtmlPage(const CHtmlPage&) = delete;
    CHtmlPage& operator=(const CHtmlPage&) = delete;

    // False when the engine could not start.
    bool Ok() const { return m_pView != NULL; }
    // Loads an address the engine fetches itself (file:, data:, about:),
    // runs it until the page is in, and installs the page glue.
    bool Load(const std::wstring& url);
    bool HasPage() const { return m_bPage; }
    // Forgets the page: the view paints its own text again.
    void Drop() { m_bPage = false; }
    void Paint(HDC hdc, const RECT& rc);
    // The link's address under a client point, as the page wrote it; empty: none.
    std::wstring LinkAt(POINT pt);
    bool Exec(const std::wstring& js);
    // Handles the window's size, scroll, wheel and timer messages and the
    // messages the engine posts; true when handled.
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

    std::function<void(const std::wstring&)> OnScriptNavigate;

private:
    static void HostInvalidate(void* ctx, const RECT* rc);
    static void HostExtent(void* ctx);
    static void HostNavigate(void* ctx, const char* url);
    static void HostWake(void* ctx, int ms);
    void UpdateScrollBars();
    void SetBar(int bar, int extent, int page, int pos);
    void ScrollTo(int x, int y);
    void OnScroll(int bar, WORD code);

    HWND m_hWnd;
    zvns_view* m_pView;
    bool m_bPage;
    int m_sx, m_sy;
    SCROLLINFO m_lastV, m_lastH; // as last set
    std::atomic<bool> m_bExtentPosted;
    std::mutex m_navLock; // the engine may run on another view's thread
    std::vector<std::wstring> m_navs;
};

} // namespace zvweb
