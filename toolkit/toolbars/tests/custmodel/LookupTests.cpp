// Finding the customization site of a window: not a window, a chain where
// nobody answers, and a window of ours answering for its grandchildren.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "toolbars/ExtCustomizeSite.h"

namespace
{

// Stands for a frame with a site: answers the query with a marker pointer.
class AnsweringWnd : public CWnd
{
public:
    explicit AnsweringWnd(CExtCustomizeSite* answer) : m_answer(answer) {}
    // Counts the queries that reach this window, so a test can tell an answer from the window from
    // one found without asking.
    int m_queries = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Registration gives 0 when it fails, and 0 is also WM_NULL. The second condition keeps
        // such a message from being taken for a query, with wParam written to as a pointer.
        if (message == CExtCustomizeSite::g_nMsgQueryCustomizeSite && message != 0)
        {
            // wParam carries the address of the caller's pointer, which is filled in before
            // returning.
            m_queries++;
            *reinterpret_cast<CExtCustomizeSite**>(wParam) = m_answer;
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    CExtCustomizeSite* m_answer;
};

// A plain system control, which does not know the query and so leaves the search to go on to its
// parent.
HWND MakeChild(HWND parent)
{
    return ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, NULL,
                            ::GetModuleHandle(NULL), NULL);
}

HWND MakeTop()
{
    return ::CreateWindowEx(0, _T("STATIC"), _T("lookup"), WS_POPUP, 0, 0, 50, 50, NULL, NULL, ::GetModuleHandle(NULL),
                            NULL);
}

} // namespace

TEST(SiteLookupTest, MessagesAreRegisteredUnderTheirNames)
{
    EXPECT_NE(0u, CExtCustomizeSite::g_nMsgQueryCustomizeSite);
    // The system returns the same number for the same string, so equal numbers prove the
    // registered name.
    EXPECT_EQ(::RegisterWindowMessage(_T("CExtCustomizeSite::g_nMsgQueryCustomizeSite")),
              CExtCustomizeSite::g_nMsgQueryCustomizeSite);
    EXPECT_EQ(::RegisterWindowMessage(_T("CExtCustomizeSite::g_nMsgSyncAccelTable")),
              CExtCustomizeSite::g_nMsgSyncAccelTable);
}

TEST(SiteLookupTest, NoWindowAndNoAnswerGiveNoSite)
{
    EXPECT_EQ(nullptr, CExtCustomizeSite::FindCustomizeSite(NULL));
    EXPECT_EQ(nullptr, CExtCustomizeSite::FindCustomizeSite(reinterpret_cast<HWND>(0x5A5A)));

    HWND top = MakeTop();
    HWND grandChild = MakeChild(MakeChild(top));
    EXPECT_EQ(nullptr, CExtCustomizeSite::FindCustomizeSite(grandChild));
    ::DestroyWindow(top);
    // Destroying the top window destroyed its descendants too, so this handle is now stale.
    EXPECT_EQ(nullptr, CExtCustomizeSite::FindCustomizeSite(grandChild)) << "destroyed: not a window any more";
}

TEST(SiteLookupTest, AWindowOfOursAnswersForItsGrandchildren)
{
    // Not a real object. The value is only passed around and compared, and must not be
    // dereferenced.
    CExtCustomizeSite* marker = reinterpret_cast<CExtCustomizeSite*>(0x1000);
    AnsweringWnd frame(marker);
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), _T("site frame"), WS_POPUP, CRect(0, 0, 60, 60), NULL, 0));
    HWND child = MakeChild(frame.GetSafeHwnd());
    HWND grandChild = MakeChild(child);

    EXPECT_EQ(marker, CExtCustomizeSite::FindCustomizeSite(grandChild));
    EXPECT_EQ(marker, CExtCustomizeSite::FindCustomizeSite(frame.GetSafeHwnd()));
    // Two lookups, one query each: the first climbs through both controls to the frame, the second
    // starts at the frame itself.
    EXPECT_EQ(2, frame.m_queries);
    frame.DestroyWindow();
}

TEST(SiteLookupTest, AnEnteredTopLevelParentAnswersWithoutBeingAsked)
{
    CExtCustomizeSite* marker = reinterpret_cast<CExtCustomizeSite*>(0x2000);
    AnsweringWnd other(reinterpret_cast<CExtCustomizeSite*>(0x3000));
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), _T("top"), WS_POPUP, CRect(0, 0, 60, 60), NULL, 0));
    HWND middle = MakeChild(other.GetSafeHwnd());
    HWND leaf = MakeChild(middle);

    CExtCustomizeSite::TopLevelMap_t& map = CExtCustomizeSite::g_mapTopLevelParents.Get();
    // The entry is for the middle window, so the walk from the leaf finds it one step before the
    // window that would answer 0x3000.
    map.SetAt(middle, marker);
    EXPECT_EQ(marker, CExtCustomizeSite::FindCustomizeSite(leaf));
    EXPECT_EQ(0, other.m_queries) << "the walk stops at the entered window";
    // The map is global and outlives this test, so the entry has to go. The same lookup then
    // climbs on and gets the window's own answer.
    map.RemoveKey(middle);
    EXPECT_EQ(reinterpret_cast<CExtCustomizeSite*>(0x3000), CExtCustomizeSite::FindCustomizeSite(leaf));
    other.DestroyWindow();
}
