// Docking markers with the probe marker images: group building and layout,
// plates, regions from the key colour, the class a marker type gets, the
// look's fallbacks, clean-up of failed groups, the marker windows made, and
// the translucent highlight in exact bytes.
#include <typeinfo>
#include <vector>

#include "PaintTestHarness.h"
#include "bars/ExtControlBar.h"
#include "bars/ExtDynDockMarkerWnd.h"
#include "paint/PaintDockMarkers.h"

namespace
{

// Builds docking markers, alone and as groups, and checks what comes out: child order, rectangles,
// regions, class and images. A group's Create makes its children through the theme's
// CreateDockMarker, and CreateDockMarkerWindows turns such children into windows in the same
// order. Colour depth, system version and composition live in the global g_PaintManagerHolder and
// are read when a marker is constructed, so tests set them first and use scope objects around
// them. The highlight tests catch the layered window call or colour plain pixel arrays.
typedef CExtPaintManager::DockMarkerBase Marker;

// The windows of a marker set, destroyed with the test.
struct MarkerWindows
{
    CTypedPtrArray<CPtrArray, CExtDynDockMarkerWnd*> windows;
    // Runs also when an ASSERT leaves the test early, so no marker window survives into the next
    // test.
    ~MarkerWindows() { CExtControlBar::ClearDockMarkerSet(windows, false); }
};

// The holder's version facts for one test.
class OsFactsScope
{
public:
    // Only remembers the two facts. They change with Set, and the destructor puts both back
    // whether or not Set was called.
    OsFactsScope() : m_w2k(g_PaintManagerHolder.m_bOsWin2000Later), m_vista(g_PaintManagerHolder.m_bOsVistaLater) {}
    ~OsFactsScope()
    {
        g_PaintManagerHolder.m_bOsWin2000Later = m_w2k;
        g_PaintManagerHolder.m_bOsVistaLater = m_vista;
    }
    void Set(bool w2k, bool vista)
    {
        g_PaintManagerHolder.m_bOsWin2000Later = w2k;
        g_PaintManagerHolder.m_bOsVistaLater = vista;
    }

private:
    bool m_w2k, m_vista;
};

::testing::AssertionResult SameRect(const RECT& e, const RECT& a)
{
    if (::EqualRect(&e, &a))
        return ::testing::AssertionSuccess();
    // Prints all edges of both rectangles, which a plain comparison of two RECTs could not do.
    return ::testing::AssertionFailure() << "expected {" << e.left << "," << e.top << "," << e.right << "," << e.bottom
                                         << "} got {" << a.left << "," << a.top << "," << a.right << "," << a.bottom
                                         << "}";
}

} // namespace

TEST(DockMarkers, FrameEdgeGroupStandsOnPlatesMovedInByTheMargins)
{
    ReadyTheme<CExtPaintManagerXP> pm; // marker style 3: Beta2 markers
    Marker group(&pm, 1);
    // A target of 400 x 300 whose origin is not zero, so a position that forgets the target's left
    // or top shows up.
    const RECT target = {100, 100, 500, 400};
    ASSERT_TRUE(group.Create(false, 5, target));
    EXPECT_EQ(5, group.markerType);
    ASSERT_EQ(4, group.childMarkers.GetSize());
    // The plates are 29 x 31, or 31 x 29 at the sides, and stand 5 pixels inside the target. Top
    // marker: left = 100 + (400 - 29) / 2 = 285, top = 100 + 5. Bottom marker: top = 400 - 5 - 31
    // = 364. Right marker: left = 500 - 5 - 31 = 464.
    struct Row
    {
        int kind;
        RECT rect;
        POINT offset;
    } rows[] = {{0, {285, 105, 314, 136}, {4, 4}},
                {1, {285, 364, 314, 395}, {4, 3}},
                {2, {105, 235, 136, 264}, {4, 4}},
                {3, {464, 235, 495, 264}, {3, 4}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.kind);
        Marker* m = group.childMarkers[row.kind];
        // typeid on the dereferenced pointer compares the exact dynamic class; a class derived
        // from it would not pass.
        EXPECT_TRUE(typeid(*m) == typeid(CExtPaintManager::DockMarkerBeta2));
        EXPECT_EQ(row.kind, m->markerType);
        EXPECT_TRUE(m->standaloneMarker);
        EXPECT_TRUE(SameRect(row.rect, m->markerRect));
        EXPECT_EQ(row.offset.x, m->plateOffset.x);
        EXPECT_EQ(row.offset.y, m->plateOffset.y);
        // The window region is the plate's: its green corners stay out.
        const CSize plate = m->plateBitmap.GetSize();
        EXPECT_EQ(CSize(row.rect.right - row.rect.left, row.rect.bottom - row.rect.top), plate);
        // Region points count from the marker's own corner, not the target's. Only the corner
        // pixel is cut away: (0, 0) is out and (1, 0) is in.
        EXPECT_FALSE(m->markerRegion.PtInRegion(0, 0));
        EXPECT_FALSE(m->markerRegion.PtInRegion(plate.cx - 1, plate.cy - 1));
        EXPECT_TRUE(m->markerRegion.PtInRegion(1, 0));
        EXPECT_TRUE(m->markerRegion.PtInRegion(plate.cx - 1, plate.cy - 2));
    }
}

TEST(DockMarkers, CentreGroupsPutTheSidesOnTheCrossAndKeepTheirOrder)
{
    ReadyTheme<CExtPaintManagerXP> pm;
    // A target smaller than the 88 x 88 centre is still centred (negative offsets).
    const RECT targets[] = {{0, 0, 300, 200}, {10, 20, 70, 60}};
    // For the second target, 60 x 40, the cross starts at 10 + (60 - 100) / 2 = -10 and the centre
    // at 10 + (60 - 88) / 2 = -4.
    for (const RECT& target : targets)
        for (int kind : {6, 7})
        {
            SCOPED_TRACE(kind);
            Marker group(&pm, 1);
            ASSERT_TRUE(group.Create(false, kind, target));
            EXPECT_EQ(kind, group.markerType);
            // Also the index of the first side marker: the centre takes slot 0, and kind 7 puts
            // its extra marker of type 8 in slot 1.
            const int sides = kind == 7 ? 2 : 1;
            ASSERT_EQ(4 + sides, group.childMarkers.GetSize());
            // The sides are placed on a square of 100 x 100, the centre image on its own 88 x 88,
            // so the two origins differ by 6 pixels.
            const int gx = target.left + (target.right - target.left - 100) / 2;
            const int gy = target.top + (target.bottom - target.top - 100) / 2;
            // Right and bottom stay 0 because only left and top are compared.
            const RECT centre = {target.left + (target.right - target.left - 88) / 2,
                                 target.top + (target.bottom - target.top - 88) / 2, 0, 0};
            EXPECT_EQ(4, group.childMarkers[0]->markerType);
            EXPECT_EQ(centre.left, group.childMarkers[0]->markerRect.left);
            EXPECT_EQ(centre.top, group.childMarkers[0]->markerRect.top);
            if (kind == 7)
            {
                EXPECT_EQ(8, group.childMarkers[1]->markerType);
                EXPECT_EQ(target.left + (target.right - target.left - 25) / 2 + 1,
                          group.childMarkers[1]->markerRect.left);
            }
            // Side markers measure 23 x 26, or 26 x 23 when lying. For the first target gx = 100
            // and gy = 50, which gives the top one {139, 60, 162, 86} and the bottom one {139,
            // 116, 162, 142}.
            const RECT expected[4] = {{gx + 38 + 1, gy + 10, gx + 62, gy + 36},
                                      {gx + 38 + 1, gy + 100 - 26 - 8, gx + 62, gy + 100 - 8},
                                      {gx + 10, gy + 38 + 1, gx + 36, gy + 62},
                                      {gx + 100 - 26 - 8, gy + 38 + 1, gx + 100 - 8, gy + 62}};
            for (int side = 0; side < 4; ++side)
            {
                Marker* m = group.childMarkers[sides + side];
                EXPECT_EQ(side, m->markerType);
                EXPECT_FALSE(m->standaloneMarker);
                // Inside a centre group the sides have no plate of their own, unlike the
                // standalone markers at the frame edge.
                EXPECT_TRUE(m->plateBitmap.IsEmpty());
                EXPECT_TRUE(SameRect(expected[side], m->markerRect)) << "side " << side;
            }
        }
}

TEST(DockMarkers, SingleKindsLoadTheirImagesAndKindMinusOneMakesNothing)
{
    ReadyTheme<CExtPaintManagerXP> pm;
    const RECT target = {0, 0, 200, 200};
    Marker empty(&pm, 1);
    // Kind -1 is a success that leaves the marker empty, while the unknown kind 9 is an error.
    // Callers have to tell the two apart by the return value.
    EXPECT_TRUE(empty.Create(false, -1, target));
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.Create(false, 9, target));
    struct Row
    {
        int type, kind;
        CSize size;
        COLORREF key; // a corner pixel of the image
    } rows[] = {{1, 4, {83, 83}, RGB(0, 255, 0)},
                {2, 0, {29, 31}, RGB(255, 0, 255)},
                {3, 3, {35, 35}, RGB(255, 0, 255)},
                {3, 8, {77, 75}, RGB(255, 0, 255)},
                {2, 4, {41, 41}, RGB(255, 0, 255)}};
    OsFactsScope os;
    // Set before any marker is made, so that types 2 and 3 are not lowered to a simpler look.
    os.Set(true, true);
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.kind);
        // The base class is made directly, because with this theme's style 3 CreateDockMarker(1)
        // would return a Beta2 marker.
        Marker* m = row.type == 1 ? new Marker(&pm, 1) : pm.CreateDockMarker(row.type);
        ASSERT_TRUE(m->Create(true, row.kind, target));
        // The normal image decides the region through its key colour, and the hover image must
        // have the same size to fit into it.
        EXPECT_EQ(row.size, CSize(m->markerSize));
        EXPECT_EQ(row.size, m->hoverBitmap.GetSize());
        EXPECT_EQ(row.key, m->normalBitmap.GetPixelColor(0, 0));
        EXPECT_FALSE(m->markerRegion.PtInRegion(0, 0));
        // The corner holds the key colour and falls out of the region; the middle of the image
        // must remain hittable.
        EXPECT_TRUE(m->markerRegion.PtInRegion(row.size.cx / 2, row.size.cy / 2));
        // Centred in the target, or at its right edge.
        EXPECT_EQ(row.kind == 3 ? 200 - row.size.cx : (200 - row.size.cx) / 2, m->markerRect.left);
        // CreateDockMarker hands over ownership, so the marker is the test's to delete, like the
        // one made with new.
        delete m;
    }
}

TEST(DockMarkers, CreateDockMarkerPicksTheClassByTypeThenByStyle)
{
    ReadyTheme<CExtPaintManagerXP> pm;
    // Type and style are numbered apart: type 3 means the 2008 Vista class, style 3 the Beta2
    // class. The style only counts where the type does not settle the class, as the rows with type
    // 1 show.
    struct Row
    {
        int type, style;
        const std::type_info* cls; // NULL: refused
    } rows[] = {{2, 0, &typeid(CExtPaintManager::DockMarker2008XP)},
                {3, 7, &typeid(CExtPaintManager::DockMarker2008Vista)},
                {1, 1, &typeid(Marker)},
                {4, 2, &typeid(CExtPaintManager::DockMarkerBeta2)},
                {1, 3, &typeid(CExtPaintManager::DockMarkerBeta2)},
                {1, 0, nullptr},
                {0, 4, nullptr}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.type * 10 + row.style);
        pm.m_nDockMarkerStyle = row.style;
        Marker* m = nullptr;
        bool refused = false;
        // A refusal arrives as an MFC exception thrown by pointer. It has to be released with
        // Delete, or it leaks.
        try
        {
            m = pm.CreateDockMarker(row.type);
        }
        catch (CException* e)
        {
            e->Delete();
            refused = true;
        }
        EXPECT_EQ(row.cls == nullptr, refused);
        // The null test comes first because typeid on a dereferenced null pointer throws.
        if (m != nullptr && row.cls != nullptr)
        {
            EXPECT_TRUE(typeid(*m) == *row.cls);
        }
        // After a refusal m is still null, and deleting null does nothing.
        delete m;
    }
}

TEST(DockMarkers, LookFallsBackByDepthVersionAndComposition)
{
    ReadyTheme<CExtPaintManagerXP> pm;
    OsFactsScope os;
    HolderFactsScope facts;
    FakeComposition composition(g_PaintManagerHolder.m_dwmApi);
    // Type 4 needs Vista with composition for look 3, else it goes on as type 2. Type 2 needs
    // Windows 2000 and more than 16 bits, else it ends at look 1. So {4, 16} on Vista without
    // composition drops twice, to 1. Type 3 asked for directly stays 3 even at 16 bits.
    struct Row
    {
        int type, depth;
        bool w2k, vista, composited;
        int style;
    } rows[] = {
        {2, 32, true, false, false, 2},  {2, 16, true, false, false, 1}, {2, 32, false, false, false, 1},
        {3, 16, false, false, false, 3}, {4, 32, true, true, true, 3},   {4, 32, true, true, false, 2},
        {4, 32, true, false, true, 2},   {4, 16, true, true, false, 1},  {1, 32, true, true, true, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.type << "/" << row.depth << "/" << row.w2k << row.vista
                                        << row.composited);
        facts.SetDisplayBitsPerPixel(row.depth);
        os.Set(row.w2k, row.vista);
        FakeComposition::s_enabled = row.composited;
        FakeComposition::s_result = S_OK;
        // The look is settled in the constructor, so the facts of the row must be in place by now;
        // no Create is needed to read it.
        Marker m(&pm, row.type);
        EXPECT_EQ(row.style, m.styleType);
    }
}

namespace
{

// Markers that count themselves; the member of kind `failKind` fails, and
// the `throwAt`-th marker made raises an error instead.
int g_live = 0;
struct CountedMarker : CExtPaintManager::DockMarkerBeta2
{
    // Static, because the group makes its members itself and the test never gets hold of them to
    // set a field. -2 fits no kind, whereas -1 is a valid one.
    static int failKind;
    CountedMarker(CExtPaintManager* pm, int type) : DockMarkerBeta2(pm, type) { ++g_live; }
    ~CountedMarker() override { --g_live; }
    bool Create(bool grouped, int kind, const RECT& target) override
    {
        // The chosen kind fails before the base class has built anything, and leaves the marker to
        // whoever made it.
        return kind != failKind && DockMarkerBeta2::Create(grouped, kind, target);
    }
};
int CountedMarker::failKind = -2;

struct CountingTheme : ReadyTheme<CExtPaintManagerXP>
{
    // Calls are counted from 0, so -1 never matches.
    int made = 0, throwAt = -1;
    DockMarkerBase* CreateDockMarker(int type) override
    {
        // Compares the count before raising it: with throwAt 3 the calls 0, 1 and 2 return markers
        // and the fourth one throws, before a marker exists.
        if (made++ == throwAt)
            AfxThrowNotSupportedException();
        return new CountedMarker(this, type);
    }
};

} // namespace

TEST(DockMarkers, AFailedMemberDeletesTheGroupBuiltSoFar)
{
    struct Row
    {
        // Covers the first, a middle and the last member. In group 6 kind 4 is built first, so
        // nothing precedes the failure; in group 7 throwAt 5 hits the sixth and last member, when
        // five already exist.
        int kind, failKind, throwAt;
    } rows[] = {{5, 2, -1}, {5, -2, 3}, {6, 4, -1}, {6, -2, 4}, {7, 8, -1}, {7, -2, 5}, {7, 1, -1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.kind << "/" << row.failKind << "/" << row.throwAt);
        // A new theme for each row, so the count of markers made starts at 0 again.
        CountingTheme pm;
        pm.throwAt = row.throwAt;
        CountedMarker::failKind = row.failKind;
        {
            Marker group(&pm, 1);
            // The error raised by the theme must not leave Create; it ends in the same false as a
            // member that fails.
            EXPECT_FALSE(group.Create(false, row.kind, RECT{0, 0, 300, 300}));
            EXPECT_EQ(0, group.childMarkers.GetSize());
            EXPECT_EQ(-1, group.markerType);
            // Checked while the group still lives, so the members were deleted by the failing
            // Create and not by the group's destructor. The group itself is a plain Marker and is
            // not counted.
            EXPECT_EQ(0, g_live);
        }
        // Resets the static, or the failure would carry over into whatever uses the class next.
        CountedMarker::failKind = -2;
    }
}

TEST(DockMarkers, WindowsTakeEachMarkerInGroupOrder)
{
    ReadyTheme<CExtPaintManagerXP> pm;
    MarkerWindows earlier, set;
    ASSERT_TRUE(pm.CreateDockMarkerWindows(0, 5, RECT{0, 0, 300, 200}, earlier.windows, 1, NULL));
    for (INT_PTR i = 0; i < earlier.windows.GetSize(); ++i) // left from an earlier drag
        set.windows.Add(earlier.windows[i]);
    // The windows now belong to the other set. Dropping the pointers here keeps two destructors
    // from destroying the same windows.
    earlier.windows.RemoveAll();
    // The handle is saved because the next call destroys the old windows, after which the array
    // holds others.
    const HWND hEarlier = set.windows[0]->m_hWnd;
    // An invented pointer that the test only compares and never follows; the window handle below
    // is invented as well.
    CExtControlBar* bar = reinterpret_cast<CExtControlBar*>((INT_PTR)0x77);
    const HWND target = reinterpret_cast<HWND>((INT_PTR)5);
    ASSERT_TRUE(pm.CreateDockMarkerWindows((LPARAM)target, 7, RECT{0, 0, 300, 200}, set.windows, 1, bar));
    EXPECT_FALSE(::IsWindow(hEarlier));
    ASSERT_EQ(6, set.windows.GetSize());
    // The same order as the children of group 7: centre, type 8, then top, bottom, left and right.
    const int kinds[] = {4, 8, 0, 1, 2, 3};
    for (int i = 0; i < 6; ++i)
    {
        CExtDynDockMarkerWnd* w = set.windows[i];
        ASSERT_TRUE(::IsWindow(w->m_hWnd));
        EXPECT_EQ(kinds[i], w->m_eMarkerType);
        EXPECT_EQ(bar, w->m_pTargetBar);
        EXPECT_EQ(target, w->m_hWndTarget);
        EXPECT_FALSE(w->m_bOuterMarker);
        EXPECT_EQ(w->m_bmpNormal.GetSize(), w->m_bmpHover.GetSize()); // style 3: no hover adjustment
        EXPECT_FALSE(::IsWindowVisible(w->m_hWnd));                   // the drag shows them
        HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
        // GetWindowRgn copies into an existing region and returns ERROR when the window has none.
        EXPECT_NE(ERROR, ::GetWindowRgn(w->m_hWnd, rgn)); // the marker's shape
        ::DeleteObject(rgn);
    }
    CRect centre;
    set.windows[0]->GetWindowRect(&centre);
    // (300 - 88) / 2 = 106 and (200 - 88) / 2 = 56, each plus 88 for the far edge.
    EXPECT_TRUE(SameRect(RECT{106, 56, 194, 144}, centre));
}

TEST(DockMarkers, FrameEdgeWindowsCarryPlatesAndA16BitDisplayFallsBackToBeta2)
{
    ReadyTheme<CExtPaintManagerXP> pm;
    OsFactsScope os;
    os.Set(true, false);
    HolderFactsScope facts;
    for (int depth : {32, 16})
    {
        SCOPED_TRACE(depth);
        facts.SetDisplayBitsPerPixel(depth);
        // Declared inside the loop, so the windows of one depth are gone before those of the next
        // are made.
        MarkerWindows set;
        ASSERT_TRUE(pm.CreateDockMarkerWindows(0, 5, RECT{0, 0, 400, 300}, set.windows, 2, NULL));
        ASSERT_EQ(4, set.windows.GetSize());
        const CExtDynDockMarkerWnd& top = *set.windows[0];
        EXPECT_TRUE(top.m_bOuterMarker);
        EXPECT_EQ(NULL, top.m_hWndTarget);
        // Type 2 keeps its own look only above 16 bits. Below that the theme's style 3 decides,
        // which gives the Beta2 image of 23 x 26, set 4 pixels down on its 29 x 31 plate.
        if (depth == 32) // the 2008 XP standalone top image, no plate
        {
            EXPECT_EQ(CSize(29, 32), top.m_bmpNormal.GetSize());
            EXPECT_TRUE(top.m_bmpBackground.IsEmpty());
        }
        else // Beta2 on its plate
        {
            EXPECT_EQ(CSize(23, 26), top.m_bmpNormal.GetSize());
            EXPECT_EQ(CSize(29, 31), top.m_bmpBackground.GetSize());
            EXPECT_EQ(4, top.m_ptImageOffset.y);
        }
    }
}

namespace
{

// What UpdateLayeredWindow was given, with the source pixels top-down.
struct LayeredCall
{
    int calls = 0;
    HWND wnd = NULL;
    HDC dst = (HDC)1;
    POINT at = {}, src = {};
    SIZE size = {};
    BLENDFUNCTION blend = {};
    DWORD flags = 0;
    std::vector<DWORD> pixels;
};
// Global because the replaced function has a fixed signature with no room for a context pointer.
LayeredCall g_layered;

// Stands in for UpdateLayeredWindow. Everything is copied out at once, since the pointers and the
// source bitmap are only good during the call.
BOOL WINAPI RecordLayered(HWND wnd, HDC dst, POINT* at, SIZE* size, HDC src, POINT* srcAt, COLORREF,
                          BLENDFUNCTION* blend, DWORD flags)
{
    LayeredCall& c = g_layered;
    ++c.calls;
    c.wnd = wnd;
    c.dst = dst;
    c.at = *at;
    c.size = *size;
    c.src = *srcAt;
    c.blend = *blend;
    c.flags = flags;
    DIBSECTION dib = {};
    ::GetObject(::GetCurrentObject(src, OBJ_BITMAP), sizeof(dib), &dib);
    // One DWORD per pixel, which holds for a 32-bit section alone; its rows then need no padding.
    const DWORD* bits = (const DWORD*)dib.dsBm.bmBits;
    // A positive height means the last row comes first in memory. With 12 x 10 the top left pixel
    // is bits[9 * 12 + 0], and the loop below turns the rows round to match the pictures.
    const int w = dib.dsBmih.biWidth, h = dib.dsBmih.biHeight; // bottom-up
    c.pixels.clear();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.pixels.push_back(bits[(h - 1 - y) * w + x]);
    return TRUE;
}

// Pixels as text, one row a string: '.' outside, 'f' fill, 'B' border.
std::vector<DWORD> Expected(const std::vector<const char*>& rows, DWORD fill, DWORD border)
{
    std::vector<DWORD> out;
    for (const char* row : rows)
        for (const char* p = row; *p; ++p)
            out.push_back(*p == 'f' ? fill : *p == 'B' ? border : 0);
    return out;
}

} // namespace

TEST(DockHighlight, IsHalfTranslucentPremultipliedInBothShapes)
{
    ReadyTheme<CExtPaintManagerXP> pm;
    HolderFactsScope facts;
    g_PaintManagerHolder.m_pfnUpdateLayeredWindow = &RecordLayered;
    CWnd wnd;
    // The position 37, 41 is what the layered call has to report back, and the size matches the 12
    // x 10 passed to the paint call.
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), _T("highlight"), WS_POPUP, 37, 41, 12, 10, NULL, NULL));
    const COLORREF border = RGB(200, 100, 50);
    // The bytes are alpha, red, green, blue from the top, each colour multiplied by the half
    // alpha: 64 / 2 = 0x20 and 196 / 2 = 0x62; for the border 0x64, 0x32 and 0x19.
    const DWORD blue = 0x80002062, orange = 0x80643219; // RGB(0,64,196) and the border, halved
    struct Row
    {
        // In style 3 the red fill of the second row is ignored in favour of blue, and the border
        // opens where tab and main part meet. Style 1 uses the given fill, 10, 20, 30 halved to
        // 05, 0A, 0F, and covers the whole window, with the frame drawn only around the main
        // rectangle.
        int style;
        bool two, tabAtTop;
        RECT main, tab;
        COLORREF fill;
        DWORD fillBytes;
        std::vector<const char*> picture;
    } rows[] = {
        {3,
         true,
         false,
         {0, 0, 12, 6},
         {2, 6, 7, 10},
         COLORREF(-1),
         blue,
         {"BBBBBBBBBBBB", "BffffffffffB", "BffffffffffB", "BffffffffffB", "BffffffffffB", "BBfffffBBBBB",
          "..BfffB.....", "..BfffB.....", "..BfffB.....", "..BBBBB....."}},
        {3,
         true,
         true,
         {0, 4, 12, 10},
         {5, 0, 10, 4},
         RGB(255, 0, 0),
         blue,
         {".....BBBBB..", ".....BfffB..", ".....BfffB..", ".....BfffB..", "BBBBBfffffBB", "BffffffffffB",
          "BffffffffffB", "BffffffffffB", "BffffffffffB", "BBBBBBBBBBBB"}},
        {1,
         false,
         false,
         {2, 2, 6, 5},
         {0, 0, 0, 0},
         RGB(10, 20, 30),
         0x80050A0F,
         {"ffffffffffff", "ffffffffffff", "ffBBBBffffff", "ffBffBffffff", "ffBBBBffffff", "ffffffffffff",
          "ffffffffffff", "ffffffffffff", "ffffffffffff", "ffffffffffff"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.style * 10 + row.tabAtTop);
        pm.m_nDockMarkerStyle = row.style;
        // Cleared for each row, so the count of 1 refers to this paint alone.
        g_layered = LayeredCall();
        pm.PaintDockHighlight(wnd.GetSafeHwnd(), 12, 10, row.two, row.tabAtTop, row.main, row.tab, row.fill, border, 1);
        ASSERT_EQ(1, g_layered.calls);
        EXPECT_EQ(wnd.GetSafeHwnd(), g_layered.wnd);
        EXPECT_EQ(37, g_layered.at.x);
        EXPECT_EQ(41, g_layered.at.y);
        EXPECT_EQ(12, g_layered.size.cx);
        EXPECT_EQ(10, g_layered.size.cy);
        EXPECT_EQ(0, g_layered.src.x);
        EXPECT_EQ(0, g_layered.src.y);
        EXPECT_EQ(AC_SRC_OVER, g_layered.blend.BlendOp);
        EXPECT_EQ(255, g_layered.blend.SourceConstantAlpha);
        EXPECT_EQ(AC_SRC_ALPHA, g_layered.blend.AlphaFormat);
        EXPECT_EQ((DWORD)ULW_ALPHA, g_layered.flags);
        EXPECT_EQ(Expected(row.picture, row.fillBytes, orange), g_layered.pixels);
    }
    wnd.DestroyWindow();
}

TEST(DockHighlight, ColorizeBlendsTheShapeOrDithersAtEightBits)
{
    ReadyTheme<CExtPaintManagerXP> pm;
    HolderFactsScope facts;
    const COLORREF border = RGB(0, 0, 0);
    const DWORD greyBits = 0x77646464; // the high byte is kept
    const RECT main = {0, 0, 4, 2}, tab = {1, 2, 3, 3};
    auto blended = [](COLORREF with)
    {
        // Half way from the grey 100 to the colour, then lightened. For RGB(0, 64, 196) the middle
        // is (50, 82, 148); integer division cuts towards zero, so 64 gives 100 - 18.
        const COLORREF mid = RGB(100 + (GetRValue(with) - 100) / 2, 100 + (GetGValue(with) - 100) / 2,
                                 100 + (GetBValue(with) - 100) / 2);
        const COLORREF c = CExtPaintManager::AdjustColorHLS(mid, 0, 0.1, 0);
        // Swaps red and blue, since a bitmap pixel has blue in its lowest byte and a COLORREF has
        // red there.
        return 0x77000000 | ((DWORD)GetRValue(c) << 16) | ((DWORD)GetGValue(c) << 8) | GetBValue(c);
    };
    // 4 x 3, rows bottom-up in memory: index (2 - y) * 4 + x.
    auto at = [](const DWORD* b, int x, int y) { return b[(2 - y) * 4 + x]; };

    facts.SetDisplayBitsPerPixel(32);
    DWORD bits[12];
    std::fill(bits, bits + 12, greyBits);
    pm.ColorizeDockHighlightBits((COLORREF*)bits, 4, 3, true, false, main, tab, COLORREF(-1), border, 1);
    const DWORD f = blended(RGB(0, 64, 196)), b = blended(border);
    // Written top row first. The two grey corners at the bottom lie beside the tab and must keep
    // their old value.
    const DWORD expected[3][4] = {{b, b, b, b}, {b, f, f, b}, {greyBits, b, b, greyBits}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(expected[y][x], at(bits, x, y)) << x << "," << y;

    facts.SetDisplayBitsPerPixel(8);
    // The first call has changed the array, and the blend depends on what is there, so it starts
    // from grey again.
    std::fill(bits, bits + 12, greyBits);
    pm.ColorizeDockHighlightBits((COLORREF*)bits, 4, 3, true, false, main, tab, COLORREF(-1), border, 1);
    const COLORREF s = pm.GetColor(COLOR_BTNSHADOW);
    const DWORD d = 0x77000000 | ((DWORD)GetRValue(s) << 16) | ((DWORD)GetGValue(s) << 8) | GetBValue(s);
    // Inside the shape a pixel takes the shadow colour where x + y is even; (0, 2) is even too but
    // lies beside the tab. Fill and border colours play no part.
    const DWORD dithered[3][4] = {
        {d, greyBits, d, greyBits}, {greyBits, d, greyBits, d}, {greyBits, greyBits, d, greyBits}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dithered[y][x], at(bits, x, y)) << x << "," << y;
}

TEST(DockHighlight, Office2003SchemeFillGivesWayToTheMarkerStyle)
{
    // Overrides the scheme so that the result does not depend on the theme set on the machine
    // running the test.
    struct SchemeTheme : ReadyTheme<CExtPaintManagerOffice2003>
    {
        int scheme = 2;
        int GetThemeScheme() const override { return scheme; }
    } pm;
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    DWORD bits[1] = {0};
    const RECT all = {0, 0, 1, 1};
    auto colorize = [&](int style)
    {
        pm.m_nDockMarkerStyle = style;
        bits[0] = 0;
        // The last argument is 0 where the other tests pass 1 for their one-pixel border, so the
        // single pixel shows the fill.
        pm.ColorizeDockHighlightBits((COLORREF*)bits, 1, 1, false, false, all, all, COLORREF(-1), 0, 0);
        return bits[0];
    };
    auto expect = [](COLORREF with)
    {
        const COLORREF c = CExtPaintManager::AdjustColorHLS(
            RGB(GetRValue(with) / 2, GetGValue(with) / 2, GetBValue(with) / 2), 0, 0.1, 0);
        return ((DWORD)GetRValue(c) << 16) | ((DWORD)GetGValue(c) << 8) | GetBValue(c);
    };
    EXPECT_EQ(expect(RGB(170, 187, 131)), colorize(1));
    EXPECT_EQ(expect(RGB(0, 64, 196)), colorize(3));
}
