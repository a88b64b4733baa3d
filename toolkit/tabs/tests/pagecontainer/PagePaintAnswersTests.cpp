// The drawing layer asks about a real container's pages through its queries:
// answers for the container's own records, none for anything else, and the
// captions it paints follow the page's text, state and expand glyph.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "ExtPageContainerWnd.h"
#include "paint/PaintSubjectQueries.h"

namespace
{
using Item = CExtPageContainerWnd::PAGE_ITEM_INFO;
using Page = CExtPaintSubjectQueries::PageContainerPage;
const COLORREF kPaper = RGB(7, 77, 177);

// A 32-bit memory picture on paper.
class Picture
{
public:
    Picture(int width, int height) : m_width(width), m_height(height)
    {
        m_dc.CreateCompatibleDC(NULL);
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = width;
        bmi.bmiHeader.biHeight = -height;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        m_bitmap = ::CreateDIBSection(m_dc, &bmi, DIB_RGB_COLORS, (void**)&m_bits, NULL, 0);
        m_old = ::SelectObject(m_dc, m_bitmap);
        m_dc.FillSolidRect(0, 0, width, height, kPaper);
    }
    ~Picture()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
    }
    CDC& dc() { return m_dc; }
    // Pixels of colour `c`, and pixels that are not paper.
    int Count(COLORREF c)
    {
        ::GdiFlush();
        int n = 0;
        for (int i = 0; i < m_width * m_height; ++i)
            n += RGB((m_bits[i] >> 16) & 0xFF, (m_bits[i] >> 8) & 0xFF, m_bits[i] & 0xFF) == c;
        return n;
    }
    int Painted() { return m_width * m_height - Count(kPaper); }
    bool SameAs(Picture& other)
    {
        ::GdiFlush();
        return memcmp(m_bits, other.m_bits, sizeof(DWORD) * m_width * m_height) == 0;
    }

private:
    CDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    DWORD* m_bits = nullptr;
    int m_width, m_height;
};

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
        ASSERT_TRUE(
            m_parent.CreateEx(0, AfxRegisterWndClass(0), _T("pages"), WS_POPUP, CRect(0, 0, 300, 300), NULL, 0));
        ASSERT_TRUE(m_pc.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 260), &m_parent, 1));
        m_alpha = AddPage(_T("Alpha"), true);
        m_beta = AddPage(_T("Beta"), false);
        ::EnableWindow(m_beta->GetSafePageHwnd(), FALSE);
        m_pc.UpdatePageContainerWnd(true);
    }
    void TearDown() override
    {
        m_pc.DestroyWindow();
        m_parent.DestroyWindow();
    }
    Item* AddPage(LPCTSTR text, bool expanded)
    {
        HWND page = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD, 0, 0, 200, 60, m_pc.m_hWnd, NULL, NULL, NULL);
        return m_pc.PageInsert(page, text, NULL, -1, expanded, true, false);
    }
    static CObject* Record(Item* item) { return reinterpret_cast<CObject*>(item); }
    // The caption content of `record` as the container would paint it.
    void PaintCaption(Picture& picture, CObject* record)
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
    ASSERT_TRUE(q.GetPageContainerPage(&m_pc, Record(m_beta), true, page));
    EXPECT_STREQ(_T("Beta"), page.text);
    EXPECT_EQ(0, page.flags & Item::kExpanded);
    EXPECT_EQ(m_beta->GetFont(true), page.font) << "the font of the caption orientation asked";

    Item stranger(NULL, NULL, _T("stranger"), 0);
    EXPECT_FALSE(q.GetPageContainerPage(&m_pc, Record(&stranger), false, page)) << "a record it does not hold";
    EXPECT_FALSE(q.GetPageContainerPage(&m_parent, Record(m_alpha), false, page)) << "a source that is no container";
    EXPECT_EQ(nullptr, q.GetPageContainerExpandGlyph(&m_pc, Record(&stranger), true));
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
    m_pc.m_dwStyle = CExtPageContainerWnd::kDefaultStyle & ~CExtPageContainerWnd::kExpandButton;
    Picture enabled(200, 24), disabled(200, 24), stranger(200, 24);
    PaintCaption(enabled, Record(m_alpha));
    PaintCaption(disabled, Record(m_beta));
    Item other(NULL, NULL, _T("stranger"), 0);
    PaintCaption(stranger, Record(&other));
    EXPECT_GT(enabled.Count(ink), 0) << "an enabled page's caption is written in the text colour";
    EXPECT_GT(disabled.Painted(), 0);
    EXPECT_EQ(0, disabled.Count(ink)) << "a disabled page's caption is not";
    // A record the container does not hold gets the bare caption frame.
    EXPECT_EQ(0, stranger.Count(ink));
    EXPECT_LT(stranger.Painted(), enabled.Painted());

    // With the expand button, an open and a closed page differ only by their glyph.
    m_pc.m_dwStyle |= CExtPageContainerWnd::kExpandButton;
    m_alpha->SetText(_T(""));
    Picture open(200, 24), shut(200, 24);
    PaintCaption(open, Record(m_alpha));
    m_alpha->m_nFlags &= ~Item::kExpanded;
    PaintCaption(shut, Record(m_alpha));
    EXPECT_GT(open.Painted(), 0);
    EXPECT_GT(shut.Painted(), 0);
    EXPECT_FALSE(open.SameAs(shut));
}
