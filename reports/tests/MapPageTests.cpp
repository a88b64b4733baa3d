// The map page in a host window under Xvfb: its sample tree, the tree's
// images from the program's bitmap 130, and the page without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapPageDlg.h"
#include "PaintManager.h"
#include "ReportsRes.h"
#include "test_util.h"

namespace
{
struct Node
{
    std::wstring text;
    int image, selected;
    bool expanded;
    int depth;
};

// Goes through siblings in the loop and children by recursion, and adds a parent before its
// children. The flat list together with depth therefore describes the tree's whole shape. A null
// item, as from an empty tree or a leaf, adds nothing.
void Walk(CTreeCtrl& tree, HTREEITEM item, int depth, std::vector<Node>& out)
{
    for (; item != NULL; item = tree.GetNextSiblingItem(item))
    {
        wchar_t text[64] = {};
        TVITEMW tv = {};
        // The control fills in just the parts named in the mask, and of the state just the bits in
        // stateMask. Without these, the image and expansion checks would read zeros.
        tv.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
        tv.hItem = item;
        tv.pszText = text;
        tv.cchTextMax = 64;
        tv.stateMask = TVIS_EXPANDED;
        tree.SendMessage(TVM_GETITEMW, 0, (LPARAM)&tv);
        out.push_back(Node{text, tv.iImage, tv.iSelectedImage, (tv.state & TVIS_EXPANDED) != 0, depth});
        Walk(tree, tree.GetChildItem(item), depth + 1, out);
    }
}
} // namespace

TEST(MapPage, TheSampleTreeWithItsImagesAndExpansion)
{
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    HWND host = ::CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400, 300, NULL,
                                  NULL, ::GetModuleHandleW(NULL), NULL);
    {
        // The page lives in an inner scope, so it is gone before the host window is destroyed.
        CMapPageDlg page;
        ASSERT_TRUE(page.Create(IDD_MAP_PAGE, CWnd::FromHandle(host)));
        std::vector<Node> nodes;
        Walk(page.GetTree(), page.GetTree().GetRootItem(), 0, nodes);
        // Listed in the order Walk produces. Both image numbers are equal in every row, so
        // selecting an item does not change its picture.
        const std::vector<Node> expected = {
            {L"History", 0, 0, true, 0},
            {L"Biking", 2, 2, true, 1},
            {L"2008/03/9~2008/03/15", 1, 1, false, 2},
            {L"2008/03/18~2008/03/31", 1, 1, false, 2},
            {L"2008/04/17~2008/04/25", 1, 1, false, 2},
            {L"Others", 2, 2, false, 1},
        };
        ASSERT_EQ(expected.size(), nodes.size());
        for (size_t i = 0; i < nodes.size(); i++)
        {
            EXPECT_EQ(expected[i].text, nodes[i].text) << i;
            EXPECT_EQ(expected[i].image, nodes[i].image) << i;
            EXPECT_EQ(expected[i].selected, nodes[i].selected) << i;
            EXPECT_EQ(expected[i].expanded, nodes[i].expanded) << i;
            EXPECT_EQ(expected[i].depth, nodes[i].depth) << i;
        }
        // Twelve whole 16-pixel images of the 202-pixel strip.
        EXPECT_EQ(12, page.GetImages().GetImageCount());
        // The tree has to use the page's own image list, not a copy, so the handles are compared.
        EXPECT_EQ((LRESULT)page.GetImages().GetSafeHandle(),
                  page.GetTree().SendMessage(TVM_GETIMAGELIST, TVSIL_NORMAL));
        // The tree fills the page and follows its size.
        page.MoveWindow(0, 0, 300, 200);
        CRect rc;
        page.GetTree().GetWindowRect(&rc);
        EXPECT_EQ(300, rc.Width());
        EXPECT_EQ(200, rc.Height());
        page.DestroyWindow();
    }
    ::DestroyWindow(host);
    // Removed last, when the page and the host no longer exist and cannot ask for it while
    // painting.
    g_PaintManagerHolder.InstallPaintManager(NULL);
}

// Filling the tree before any window exists must do nothing, and in particular must not create
// one.
TEST(MapPage, ConstructedWithoutAWindow)
{
    CMapPageDlg page;
    page.FillSampleTree();
    EXPECT_EQ(NULL, page.GetSafeHwnd());
    EXPECT_EQ(NULL, page.GetTree().GetSafeHwnd());
}

TEST(MapPage, TheDatePickerPaintsWhite)
{
    CMyDatePickerWnd picker;
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    CBitmap bitmap;
    bitmap.CreateBitmap(20, 10, 1, 32, NULL);
    // A new memory DC holds a bitmap of one pixel, so drawing needs this one selected first.
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 20, 10, RGB(1, 2, 3));
    // The right and bottom edges are exclusive: the rectangle covers x 2 to 11 and y 2 to 7. Pixel
    // (5, 5) is inside and turns white, and (15, 5) keeps the background colour.
    picker.PaintClientArea(dc, CRect(2, 2, 12, 8));
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(5, 5));
    EXPECT_EQ(RGB(1, 2, 3), dc.GetPixel(15, 5));
    // bitmap is destroyed before dc, and GDI does not delete a bitmap that is still selected, so
    // the old one goes back first.
    dc.SelectObject(old);
}
