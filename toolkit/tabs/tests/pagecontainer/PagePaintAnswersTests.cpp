// The drawing layer asks about a real container's pages through its queries:
// answers for the container's own records, none for anything else, and the
// captions it paints follow the page's text, state and expand glyph.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "ExtPageContainerWnd.h"
#include "paint/PaintSubjectQueries.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
using Item = CExtPageContainerWnd::PAGE_ITEM_INFO;
using Page = CExtPaintSubjectQueries::PageContainerPage;
// Painted counts a pixel as painted when it differs from this colour, so the colour has to be one
// that the captions do not use themselves.
const COLORREF kPaper = RGB(7, 77, 177);

// Pixels of colour `c` in a picture.
int Count(PaintDib& picture, COLORREF c)
{
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += picture.Px(x, y) == c;
    return n;
}

// Works on a picture that started out filled with kPaper. A pixel drawn in exactly that colour
// goes uncounted, so the result is a lower bound of what was touched.
int Painted(PaintDib& picture)
{
    return picture.width() * picture.height() - Count(picture, kPaper);
}

// Both pictures must have the same size: the loops run over the size of `a` and read `b` at the
// same points.
bool Same(PaintDib& a, PaintDib& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.Px(x, y) != b.Px(x, y))
                return false;
    return true;
}

// The container with its style word open to the test.
class StyledContainer : public CExtPageContainerWnd
{
public:
    using CExtPageContainerWnd::m_dwStyle;
};

class PagePaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The parent is a popup without WS_VISIBLE, so the windows exist for the container to work
        // with but nothing appears on the screen.
        ASSERT_TRUE(
            m_parent.CreateEx(0, AfxRegisterWndClass(0), _T("pages"), WS_POPUP, CRect(0, 0, 300, 300), NULL, 0));
        ASSERT_TRUE(m_pc.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 260), &m_parent, 1));
        m_alpha = AddPage(_T("Alpha"), true);
        // Beta differs from Alpha in two ways, collapsed and with a disabled page window. The
        // second test relies on the disabled window for the state of the caption.
        m_beta = AddPage(_T("Beta"), false);
        ::EnableWindow(m_beta->GetSafePageHwnd(), FALSE);
        m_pc.UpdatePageContainerWnd(true);
    }
    void TearDown() override
    {
        // The container goes before its parent. Destroying the parent first would take the child
        // window with it and leave nothing for this call to destroy.
        m_pc.DestroyWindow();
        m_parent.DestroyWindow();
    }
    Item* AddPage(LPCTSTR text, bool expanded)
    {
        // The page is a plain STATIC control made as a child of the container, without WS_VISIBLE.
        // Its own window text stays empty, so "Alpha" and "Beta" can only come from the item.
        HWND page = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD, 0, 0, 200, 60, m_pc.m_hWnd, NULL, NULL, NULL);
        return m_pc.PageInsert(page, text, NULL, -1, expanded, true, false);
    }
    // The queries and the paint manager take a record as a CObject pointer. The cast changes the
    // type and not the address, so the pointer serves to identify the item.
    static CObject* Record(Item* item) { return reinterpret_cast<CObject*>(item); }
    // The caption content of `record` as the container would paint it.
    void PaintCaption(PaintDib& picture, CObject* record)
    {
        g_PaintManagerHolder.GetPaintManager()->PaintPageContainerCaptionContent(picture.dc(), record,
                                                                                 CRect(0, 0, 200, 24), &m_pc, 0);
    }

    CWnd m_parent;
    StyledContainer m_pc;
    Item* m_alpha = nullptr;
    Item* m_beta = nullptr;
};

} // namespace

TEST_F(PagePaintTest, TheQueriesAnswerForTheContainersOwnRecordsOnly)
{
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    // The answer called vertical follows the kHorizontal bit: it is false with the bit cleared and
    // true with the bit set.
    const struct
    {
        DWORD style;
        bool vertical;
    } styles[] = {{CExtPageContainerWnd::kDefaultStyle & ~CExtPageContainerWnd::kHorizontal, false},
                  {CExtPageContainerWnd::kHorizontal | CExtPageContainerWnd::kExpandButton, true}};
    for (const auto& row : styles)
    {
        m_pc.m_dwStyle = row.style;
        DWORD style = 0;
        // Starts as the opposite of the expected answer, so a query that returns true without
        // writing the value fails the check below.
        bool vertical = !row.vertical;
        ASSERT_TRUE(q.GetPageContainerStyle(&m_pc, style, vertical));
        EXPECT_EQ(row.style, style);
        EXPECT_EQ(row.vertical, vertical);
    }
    DWORD style = 0;
    bool vertical = false;
    EXPECT_FALSE(q.GetPageContainerStyle(&m_parent, style, vertical)) << "another window is no container";
    EXPECT_FALSE(q.GetPageContainerStyle(NULL, style, vertical));

    Page page = {};
    ASSERT_TRUE(q.GetPageContainerPage(&m_pc, Record(m_alpha), false, page));
    EXPECT_EQ(m_alpha->GetSafePageHwnd(), page.window);
    EXPECT_STREQ(_T("Alpha"), page.text);
    EXPECT_EQ(Item::kExpanded, page.flags & Item::kExpanded);
    // `page` still holds the answer for Alpha. Text and flags left over from it would fail the
    // next two checks, so the query has to overwrite both.
    ASSERT_TRUE(q.GetPageContainerPage(&m_pc, Record(m_beta), true, page));
    EXPECT_STREQ(_T("Beta"), page.text);
    EXPECT_EQ(0, page.flags & Item::kExpanded);
    EXPECT_EQ(m_beta->GetFont(true), page.font) << "the font of the caption orientation asked";

    // A complete item with a text of its own that was not inserted in the container, so the
    // refusals below depend on membership and not on a null pointer.
    Item stranger(NULL, NULL, _T("stranger"), 0);
    EXPECT_FALSE(q.GetPageContainerPage(&m_pc, Record(&stranger), false, page)) << "a record it does not hold";
    EXPECT_FALSE(q.GetPageContainerPage(&m_parent, Record(m_alpha), false, page)) << "a source that is no container";
    EXPECT_EQ(nullptr, q.GetPageContainerExpandGlyph(&m_pc, Record(&stranger), true));
    // The last argument picks the glyph, not the state of the page: Alpha is expanded during both
    // calls and still gets two different glyphs.
    const CExtPaintManager::GlyphRec* open = q.GetPageContainerExpandGlyph(&m_pc, Record(m_alpha), true);
    const CExtPaintManager::GlyphRec* shut = q.GetPageContainerExpandGlyph(&m_pc, Record(m_alpha), false);
    ASSERT_NE(nullptr, open);
    ASSERT_NE(nullptr, shut);
    EXPECT_NE(open, shut);
}

TEST_F(PagePaintTest, CaptionsPaintThePagesTextStateAndExpandGlyph)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    const COLORREF ink = pm->GetColor(COLOR_BTNTEXT, &m_pc);
    // The expand button is off, so that a glyph cannot supply ink-coloured pixels and be mistaken
    // for text in the counts below.
    m_pc.m_dwStyle = CExtPageContainerWnd::kDefaultStyle & ~CExtPageContainerWnd::kExpandButton;
    PaintDib enabled(200, 24, kPaper), disabled(200, 24, kPaper), stranger(200, 24, kPaper);
    PaintCaption(enabled, Record(m_alpha));
    PaintCaption(disabled, Record(m_beta));
    Item other(NULL, NULL, _T("stranger"), 0);
    PaintCaption(stranger, Record(&other));
    EXPECT_GT(Count(enabled, ink), 0) << "an enabled page's caption is written in the text colour";
    EXPECT_GT(Painted(disabled), 0);
    EXPECT_EQ(0, Count(disabled, ink)) << "a disabled page's caption is not";
    // A record the container does not hold gets the bare caption frame.
    EXPECT_EQ(0, Count(stranger, ink));
    // The unknown record still leaves a frame, so the two pictures are compared by amount: frame
    // alone against frame and text.
    EXPECT_LT(Painted(stranger), Painted(enabled));

    // With the expand button, an open and a closed page differ only by their glyph.
    m_pc.m_dwStyle |= CExtPageContainerWnd::kExpandButton;
    // Without text, what the two pictures can still differ in is the glyph. Both are painted from
    // the same record, so font and window state are equal too.
    m_alpha->SetText(_T(""));
    PaintDib open(200, 24, kPaper), shut(200, 24, kPaper);
    PaintCaption(open, Record(m_alpha));
    // The flag is cleared directly in the record. The container is not told and does not lay out
    // its pages again, so the painted caption is the one thing that reacts.
    m_alpha->m_nFlags &= ~Item::kExpanded;
    PaintCaption(shut, Record(m_alpha));
    EXPECT_GT(Painted(open), 0);
    EXPECT_GT(Painted(shut), 0);
    EXPECT_FALSE(Same(open, shut));
}
