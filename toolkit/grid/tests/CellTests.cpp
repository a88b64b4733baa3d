// Cells: style rules, empty and reset, copying and cloning, the life in an
// allocator, archive round trips and bytes, comparison, the layers and the
// provider-string cell.
#include <gtest/gtest.h>

#include "ExtAlloc.h"
#include "ExtGridCellAddress.h"
#include "ExtGridCellText.h"
#include "ExtGridDataProviderMemory.h"
#include "ExtGridWnd.h"
#include "GridTestUtil.h"

#include <string>

namespace
{
// With bWithClass the class reference goes ahead of the data, as Load needs it. Without it only
// the cell's own fields are written, which suits byte comparisons and loading into a cell that
// already exists.
std::string Store(CExtGridCell& cell, bool bWithClass)
{
    return ArchivedBytes(
        [&](CArchive& ar)
        {
            if (bWithClass)
                EXPECT_TRUE(CExtGridCell::InstanceStore(cell, ar));
            else
                cell.Serialize(ar);
        });
}

// The memory file reads straight from the string's buffer, so nothing is copied and the cast is
// harmless while the archive only loads. The caller owns the result and must hand it to
// InstanceDestroy with the same allocator.
CExtGridCell* Load(const std::string& s, IMalloc* pMalloc, bool bThrow = false)
{
    CMemFile f((BYTE*)s.data(), (UINT)s.size());
    CArchive ar(&f, CArchive::load);
    return CExtGridCell::InstanceLoad(ar, pMalloc, bThrow);
}

// Copies the value's bytes as they lie in memory, which on Windows means the low byte first:
// Le<LONG>(3) gives 03 00 00 00.
template <class T> std::string Le(T v)
{
    return std::string((const char*)&v, sizeof(v));
}

// The class library's string form: 0xFF, 0xFFFE, then a byte length and UTF-16.
std::string ArString(const wchar_t* s)
{
    std::string r("\xFF\xFE\xFF", 3);
    // The one length byte counts UTF-16 units, not bytes, so "Hi" gives 2 followed by four bytes.
    // From 255 units on the archive uses a longer form, so this helper suits short texts only.
    r += (char)wcslen(s);
    r += std::string((const char*)s, wcslen(s) * 2);
    return r;
}
} // namespace

TEST(GridCell, DefaultsStyleRulesEmptyAndReset)
{
    CExtGridDataProviderMemory provider;
    CExtGridCell cell(&provider);
    EXPECT_EQ(0x40000000u, cell.GetStyle());
    EXPECT_EQ(0x80u, cell.GetStyleEx());
    EXPECT_TRUE(cell.IsEmpty());
    EXPECT_EQ(-1, cell.GetIconIndex());
    EXPECT_EQ(-1, cell.GetFontIndex());

    struct Row
    {
        DWORD dwStart, dwAdd, dwRemove, dwResult;
    } rows[] = {
        {0x30000, 0, 0, 0x30000},   {0x30000, 0x10000, 0x30000, 0x10000},
        {0x1, 0x80000, 0, 0x80001}, {0xFFFFFFFF, 0, 0x3, 0xFFFFFFFC},
        {0x5, 0x2, 0x7, 0x2},
    };
    // Removal happens before adding, so a bit named in both ends up set: 0x5 with 0x7 removed is
    // 0, and adding 0x2 leaves 0x2.
    for (const Row& r : rows)
    {
        // Removing all bits and then adding dwStart puts the style at exactly that value, whatever
        // the row before left. The next call returns the style from before its own change.
        cell.ModifyStyle(r.dwStart, 0xFFFFFFFF);
        EXPECT_EQ(r.dwStart, cell.ModifyStyle(r.dwAdd, r.dwRemove));
        EXPECT_EQ(r.dwResult, cell.GetStyle());
        cell.ModifyStyleEx(r.dwStart, 0xFFFFFFFF);
        EXPECT_EQ(r.dwStart, cell.ModifyStyleEx(r.dwAdd, r.dwRemove));
        EXPECT_EQ(r.dwResult, cell.GetStyleEx());
    }
    cell.SetEmpty(false);
    EXPECT_FALSE(cell.IsEmpty());
    cell.SetIconIndex(3);
    cell.SetLParam(77);
    cell.Reset();
    EXPECT_TRUE(cell.IsEmpty());
    EXPECT_EQ(nullptr, cell.GetDataProvider());
    EXPECT_EQ(0x40000000u, cell.GetStyle());
    EXPECT_EQ(0x80u, cell.GetStyleEx());
    EXPECT_EQ(-1, cell.GetIconIndex());
    EXPECT_EQ(0, cell.GetLParam());
}

TEST(GridCell, BaseSlotsAnswerTheirDefaults)
{
    CExtGridCell cell;
    CExtGridWnd grid;
    EXPECT_EQ(S_OK, cell.ParseText(L"x"));
    EXPECT_EQ(E_INVALIDARG, cell.ParseText(NULL));
    EXPECT_EQ(L'*', cell.GetPasswordChar());
    EXPECT_EQ(CSize(150, 100), cell.GetDropDownDefaultSize(grid, NULL));
    EXPECT_EQ(CSize(2, 1), cell.GetDropDownItemMargins());
    EXPECT_FALSE(cell.CanStepUp());
    EXPECT_FALSE(cell.StepDown());
    double lf = 9;
    EXPECT_FALSE(cell.GetExtentPercent(lf));
    // A refused query still writes its output: the 9 put in above must come back as zero.
    EXPECT_EQ(0.0, lf);
    INT n = 5;
    EXPECT_FALSE(cell.GetExtent(n));
    EXPECT_EQ(COLORREF(-1), cell.GetStateTextColor(0));
    LONG nHeight = 0;
    EXPECT_FALSE(cell.GetFontHeight(nHeight));
    CString s;
    // Indexes are shown counting from one. The pair -1, 0 picks the second index, 9 + 1 = 10, and
    // the pair 0, 1 picks the first, 4 + 1 = 5.
    cell.FormatIndexText(s, 4, 9, -1, 0);
    EXPECT_EQ(L"10", s);
    cell.FormatIndexText(s, 4, 9, 0, 1);
    EXPECT_EQ(L"5", s);
    cell.SetExStyle1000(true);
    EXPECT_TRUE(cell.IsExStyle1000());
    cell.SetExStyle1000(false);
    EXPECT_FALSE(cell.IsExStyle1000());
    // The base cell has nowhere to keep a text, so SetText is accepted without effect and the
    // variant below stays VT_EMPTY.
    cell.SetText(L"ignored");
    cell.GetInplaceText(s);
    EXPECT_TRUE(s.IsEmpty());
    VARIANT v;
    VariantInit(&v);
    cell.GetVariant(v);
    EXPECT_EQ(VT_EMPTY, v.vt);
}

TEST(GridCell, CopyFromAndCloneOntoTheHeapAndIntoAnAllocator)
{
    CExtGridDataProviderMemory provider;
    CExtGridCell cell(&provider);
    cell.ModifyStyle(0x80000, 0);
    // This both adds a bit and drops the default 0x80, so a clone that merely kept its own
    // defaults would fail the comparison below.
    cell.ModifyStyleEx(0x10, 0x80);
    cell.SetIconIndex(2);
    cell.SetFontIndex(4);
    cell.SetLParam(0x1234);

    // Without an allocator the clone lies on the heap and is released with plain delete. It also
    // comes without a data provider, unlike the placed clone further down.
    CExtGridCell* pHeap = cell.Clone(NULL);
    ASSERT_NE(nullptr, pHeap);
    EXPECT_EQ(RUNTIME_CLASS(CExtGridCell), pHeap->GetRuntimeClass());
    EXPECT_EQ(nullptr, pHeap->GetDataProvider());
    EXPECT_EQ(cell.GetStyle(), pHeap->GetStyle());
    EXPECT_EQ(cell.GetStyleEx(), pHeap->GetStyleEx());
    EXPECT_EQ(2, pHeap->GetIconIndex());
    EXPECT_EQ(4, pHeap->GetFontIndex());
    EXPECT_EQ(0x1234, pHeap->GetLParam());
    delete pHeap;

    CExtAlloc alloc(16, NULL, false, true);
    CExtGridCellString str(&provider);
    str.SetText(L"text");
    str.SetStateBkColor(2, RGB(1, 2, 3));
    CExtGridCell* pPlaced = str.Clone(&alloc);
    ASSERT_NE(nullptr, pPlaced);
    EXPECT_EQ(1, alloc.DidAlloc(pPlaced));
    EXPECT_EQ(RUNTIME_CLASS(CExtGridCellString), pPlaced->GetRuntimeClass());
    EXPECT_EQ(&provider, pPlaced->GetDataProvider());
    CString t;
    pPlaced->GetText(t);
    EXPECT_EQ(L"text", t);
    EXPECT_EQ(RGB(1, 2, 3), pPlaced->GetStateBkColor(2));
    // The allocator given here must be the one that made the cell. The pointer is dead afterwards
    // and serves only as an address for DidAlloc to look up.
    CExtGridCell::InstanceDestroy(pPlaced, &alloc);
    EXPECT_EQ(0, alloc.DidAlloc(pPlaced));

    // A block the allocator did not make is not freed: quiet, or the memory exception.
    CExtAlloc other(16, NULL, false, true);
    CExtGridCell* pElsewhere = cell.Clone(&other);
    bool bThrown = false;
    try
    {
        CExtGridCell::PlacementFree(pElsewhere, &alloc, true);
    }
    catch (CMemoryException* e)
    {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    // The quiet call also leaves the block alone, so the cell is still alive and has to be
    // destroyed through the allocator that owns it.
    CExtGridCell::PlacementFree(pElsewhere, &alloc, false);
    EXPECT_EQ(1, other.DidAlloc(pElsewhere));
    CExtGridCell::InstanceDestroy(pElsewhere, &other);
    void* pNone = CExtGridCell::PlacementAlloc(sizeof(CExtGridCell), NULL, false);
    EXPECT_TRUE(pNone == NULL);
}

TEST(GridCell, InstanceStoreAndLoadRoundTripEveryClass)
{
    CExtGridDataProviderMemory provider;
    CExtAlloc alloc(64, NULL, false, true);
    CExtGridCell base;
    base.ModifyStyle(0x3, 0);
    base.SetLParam(-7);
    CExtGridCellEx ex;
    ex.SetTextLimit(12);
    ex.SetFontWeight(700);
    ex.SetStateTextColor(1, RGB(9, 8, 7));
    CExtGridCellString str;
    str.SetText(L"round trip");
    str.SetFontFaceName(L"Courier New");
    str.SetFontItalic(true);
    CExtGridCellStringDM dm; // no provider: an empty text is all it can hold
    dm.SetText(L"");         // loaded provider-string cells are never empty
    CExtGridCell* cells[] = {&base, &ex, &str, &dm};
    for (CExtGridCell* pCell : cells)
    {
        std::string s = Store(*pCell, true);
        CExtGridCell* pBack = Load(s, &alloc);
        ASSERT_NE(nullptr, pBack) << pCell->GetRuntimeClass()->m_lpszClassName;
        EXPECT_EQ(pCell->GetRuntimeClass(), pBack->GetRuntimeClass());
        EXPECT_EQ(1, alloc.DidAlloc(pBack));
        // All bits of both style words take part in this comparison, so a style bit lost on the
        // way would show.
        EXPECT_EQ(0, pCell->Compare(*pBack, 0xFFFFFFFF, 0xFFFFFFFF)) << pCell->GetRuntimeClass()->m_lpszClassName;
        // Storing the loaded cell again must give the same bytes, class reference included. This
        // also catches stored fields that Compare might pass over.
        EXPECT_EQ(s, Store(*pBack, true));
        CExtGridCell::InstanceDestroy(pBack, &alloc);
    }
    EXPECT_EQ(-7, base.GetLParam());
}

namespace
{
// 16 x 16: colour (x * 16, y * 16, 0x40) without alpha, opaque left half.
HCURSOR MakeCursor(int hotX, int hotY)
{
    BITMAPINFO bmi = {};
    // The negative height makes the rows run from the top down, so bits[y * 16 + x] is the pixel
    // at x, y counted from the upper left.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB};
    DWORD* bits = nullptr;
    HBITMAP colour = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    // Each pixel is packed as 0x00RRGGBB, red from x and green from y, so a swapped channel or
    // flipped image changes the colour. The top byte stays zero: with no alpha, the mask alone
    // decides what is opaque.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            bits[y * 16 + x] = (DWORD)(x * 16) << 16 | (DWORD)(y * 16) << 8 | 0x40;
    WORD rows[16];
    for (WORD& row : rows)
        row = 0xFF00; // bytes 00 FF: the right eight pixels set
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, rows);
    // FALSE makes this a cursor and not an icon, which is what lets the hot spot take effect.
    ICONINFO ii = {FALSE, (DWORD)hotX, (DWORD)hotY, mask, colour};
    // The system copies both bitmaps into the cursor, so the originals are deleted below. The
    // caller owns the returned cursor and must destroy it.
    HCURSOR cursor = (HCURSOR)::CreateIconIndirect(&ii);
    ::DeleteObject(colour);
    ::DeleteObject(mask);
    return cursor;
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    HDC dc = ::CreateCompatibleDC(NULL);
    // The old bitmap must go back before the DC is deleted, because a bitmap still selected into a
    // DC cannot be deleted by the caller.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return c;
}
} // namespace

TEST(GridCell, AnExtendedCellStoresItsCursorAndLoadingReplacesTheOneItHeld)
{
    CExtGridCellEx plain, cell;
    HCURSOR made = MakeCursor(3, 5);
    ASSERT_NE((HCURSOR)NULL, made);
    // The cell has to keep a copy of its own: the caller's cursor is destroyed right after this,
    // and storing still needs the image.
    cell.SetCursor(made);
    ::DestroyCursor(made);
    const std::string none = Store(plain, false), stored = Store(cell, false);
    // After the text limit: present, flags (colour and mask follow), hot spot, then the images.
    ASSERT_EQ('\0', none.back());
    // The plain cell's bytes end in a zero that says no cursor follows. The expected head swaps
    // that byte for 1 and appends the flags 6, hot spot 3, 5 and the "BM" that starts a bitmap
    // file; the image data after it is not compared byte by byte.
    const std::string head = none.substr(0, none.size() - 1) + "\x01\x06" + Le<LONG>(3) + Le<LONG>(5) + "BM";
    ASSERT_GT(stored.size(), head.size());
    EXPECT_EQ(head, stored.substr(0, head.size()));

    CExtGridCellEx back;
    // A different cursor is set first, so the hot spot and pixels checked below can only come from
    // the archive.
    back.SetCursor(::LoadCursor(NULL, IDC_IBEAM));
    {
        CMemFile f((BYTE*)stored.data(), (UINT)stored.size());
        CArchive ar(&f, CArchive::load);
        back.Serialize(ar);
    }
    ICONINFO ii = {};
    // GetIconInfo creates new bitmaps for the caller, so both are deleted after the pixels are
    // read.
    ASSERT_TRUE(::GetIconInfo(back.GetCursor(), &ii));
    EXPECT_FALSE(ii.fIcon);
    EXPECT_EQ(3u, ii.xHotspot);
    EXPECT_EQ(5u, ii.yHotspot);
    ASSERT_NE((HBITMAP)NULL, ii.hbmColor);
    // At x = 4, y = 2 the pattern gives red 4 * 16 = 64 and green 2 * 16 = 32. In the mask, black
    // at x = 2 is opaque and white at x = 12 is transparent.
    EXPECT_EQ(RGB(64, 32, 0x40), PixelOf(ii.hbmColor, 4, 2));
    EXPECT_EQ(RGB(0, 0, 0), PixelOf(ii.hbmMask, 2, 0));
    EXPECT_EQ(RGB(255, 255, 255), PixelOf(ii.hbmMask, 12, 0));
    ::DeleteObject(ii.hbmColor);
    ::DeleteObject(ii.hbmMask);

    // A stored cell without a cursor takes the loaded one's away.
    {
        CMemFile f((BYTE*)none.data(), (UINT)none.size());
        CArchive ar(&f, CArchive::load);
        back.Serialize(ar);
    }
    EXPECT_EQ((HCURSOR)NULL, back.GetCursor());
}

TEST(GridCell, AProviderStringCellRoundTripsInsideItsProvider)
{
    CExtGridDataProviderMemory provider;
    provider.InsertStoredColumns(0, 1);
    provider.InsertStoredRows(0, 2);
    CExtGridCell* pA = provider.GetStoredCell(0, 0, RUNTIME_CLASS(CExtGridCellStringDM));
    CExtGridCell* pB = provider.GetStoredCell(0, 1, RUNTIME_CLASS(CExtGridCellStringDM));
    pA->SetText(L"kept in the provider");
    // The first text is dropped and replaced before storing, so the archive has to carry the
    // current text and not the earlier one.
    pA->SetEmpty(true);
    pA->SetText(L"again");
    std::string s = Store(*pA, false);
    // The target starts out empty, so loading must also clear that state, not just bring in the
    // text.
    pB->SetEmpty(true);
    CMemFile f((BYTE*)s.data(), (UINT)s.size());
    CArchive ar(&f, CArchive::load);
    pB->Serialize(ar);
    CString t;
    pB->GetText(t);
    EXPECT_EQ(L"again", t);
    EXPECT_FALSE(pB->IsEmpty());
    // The loaded text must lie in the provider's string allocator, as one set through SetText
    // does, because that is where the cell later frees it.
    EXPECT_EQ(1, provider.GetStringAllocator()->DidAlloc((void*)pB->GetTextBuffer()));
}

TEST(GridCell, NullClassReferenceGivesNullOrTheBadClassException)
{
    CExtAlloc alloc(16, NULL, false, true);
    // A null class reference is a zero 16-bit tag in the archive. The length is given because a
    // plain literal would end at its first zero.
    std::string s("\0\0", 2);
    EXPECT_EQ(nullptr, Load(s, &alloc, false));
    int nCause = -1;
    try
    {
        Load(s, &alloc, true);
    }
    catch (CArchiveException* e)
    {
        nCause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(CArchiveException::badClass, nCause);

    // A class that is not a cell is refused like a missing one.
    const std::string wrong = ArchivedBytes([](CArchive& ar) { ar.WriteClass(RUNTIME_CLASS(CExtGridDataSortOrder)); });
    EXPECT_EQ(nullptr, Load(wrong, &alloc, false));

    // Data cut short: the half-made cell is destroyed.
    CExtGridCellString str;
    str.SetText(L"cut");
    std::string full = Store(str, true);
    int nLive = 0;
    // The text comes last in a string cell's data. "cut" takes six bytes, so dropping three ends
    // the archive in the middle of the second character, after the cell has been made and partly
    // filled.
    EXPECT_EQ(nullptr, Load(full.substr(0, full.size() - 3), &alloc, false));
    // Zero blocks after HeapMinimize means that the refused loads left no cell behind in the
    // allocator.
    alloc.HeapMinimize();
    EXPECT_EQ(nLive, alloc.GetBlockCount());
}

TEST(GridCell, ExactBytesOfATextCellWithItsLayers)
{
    CExtGridCellString cell;
    cell.SetText(L"Hi");
    cell.ModifyStyle(0x2, 0);
    cell.SetIconIndex(1);
    cell.SetLParam(0x123456789LL);
    cell.SetStateBkColor(0, RGB(0x10, 0x20, 0x30));
    cell.SetStateTextColor(3, RGB(1, 2, 3));
    cell.SetFontWeight(700);
    cell.SetFontItalic(true);
    cell.SetFontCharset(204);
    cell.SetFontFaceName(L"Arial");
    cell.SetTextLimit(20);

    std::string e;
    // The extended style is 0 because setting a text cleared the initial 0x80. Only the low 32
    // bits of the LPARAM are stored, so 0x123456789 becomes 0x23456789.
    e += Le<DWORD>(0x40000002) + Le<DWORD>(0) + Le<LONG>(1) + Le<LONG>(-1) + Le<DWORD>(0x23456789);
    // Colours go state by state, background before text, with 0xFFFFFFFF for unset. RGB(0x10,
    // 0x20, 0x30) is the COLORREF 0x302010. The loop covers states 1 and 2, and the last pair is
    // state 3.
    e += Le<DWORD>(0x302010) + Le<DWORD>(0xFFFFFFFF);
    for (int i = 0; i < 4; i++)
        e += Le<DWORD>(0xFFFFFFFF);
    e += Le<DWORD>(0xFFFFFFFF) + Le<DWORD>(0x030201);
    // Here a byte of 1 marks an unset override and stands alone, while 0 is followed by the value,
    // as with the weight 700. The SHORT values after it need no such byte: -1 means unset.
    e += "\x01\x01" + std::string("\0", 1) + Le<LONG>(700);
    e += Le<SHORT>(1) + Le<SHORT>(-1) + Le<SHORT>(-1) + Le<SHORT>(204) + Le<SHORT>(-1);
    e += std::string("\0", 1) + ArString(L"Arial");
    // The text limit is followed by a zero byte, since this cell has no cursor.
    e += Le<LONG>(20) + std::string("\0", 1);
    e += ArString(L"Hi");
    EXPECT_EQ(e, Store(cell, false));
}

TEST(GridCell, CompareAndCompareStyles)
{
    struct Row
    {
        const wchar_t *a, *b;
        DWORD sa, sb, mask;
        DWORD xa, xb, xmask;
        int nResult;
    } rows[] = {
        {L"a", L"b", 0, 0, 0x30000, 0, 0, 0, -1},
        {L"b", L"a", 0, 0, 0x30000, 0, 0, 0, 1},
        {L"a", L"ab", 0, 0, 0x30000, 0, 0, 0, -1},
        {L"Z", L"a", 0, 0, 0x30000, 0, 0, 0, -1}, // code-unit order
        {L"x", L"x", 0x10000, 0, 0x30000, 0, 0, 0, 1},
        {L"x", L"x", 0x10000, 0, 0, 0, 0x10, 0x10, 0}, // zero style mask: equal
        {L"x", L"x", 0, 0, 0x30000, 0, 0x10, 0x10, -1},
        {L"x", L"x", 0x80000, 0x80000, 0xB0000, 0, 0, 0, 0},
    };
    // Text is compared first: "Z" is 0x5A and sorts before "a", 0x61. Equal texts fall to the
    // masked styles, so 0x10000 against 0 gives 1. With a zero style mask not even extended styles
    // that differ under their own mask are looked at.
    for (const Row& r : rows)
    {
        CExtGridCellString a, b;
        a.SetText(r.a);
        b.SetText(r.b);
        a.ModifyStyle(r.sa, 0);
        b.ModifyStyle(r.sb, 0);
        a.ModifyStyleEx(r.xa, 0);
        b.ModifyStyleEx(r.xb, 0);
        EXPECT_EQ(r.nResult, a.Compare(b, r.mask, r.xmask)) << (LPCSTR)CStringA(r.a) << " " << (LPCSTR)CStringA(r.b);
    }
    // Two base cells: empty variants are equal and the styles decide.
    CExtGridCell c1, c2;
    c2.ModifyStyle(0x10000, 0);
    EXPECT_EQ(-1, c1.Compare(c2, 0x30000, 0));
    EXPECT_EQ(0, c1.Compare(c2, 0, 0));
    // Colours and font overrides decide before the text.
    CExtGridCellString a, b;
    a.SetText(L"t");
    b.SetText(L"t");
    a.ModifyStyle(0, 0x30000);
    b.ModifyStyle(0x10000, 0); // would make a less if the layers did not decide first
    a.SetFontWeight(700);
    EXPECT_EQ(1, a.Compare(b));
    b.SetFontWeight(700);
    // RGB(0, 0, 9) is 0x090000, far below the 0xFFFFFFFF of b's unset colour, so a becomes the
    // lesser. Read as signed numbers the order would be the reverse.
    a.SetStateBkColor(1, RGB(0, 0, 9));
    EXPECT_EQ(-1, a.Compare(b)) << "colours compare unsigned: unset (-1) is the largest";
    b.SetStateBkColor(0, RGB(0, 0, 9));
    EXPECT_EQ(-1, a.Compare(b)) << "a's state-1 colour against b's state-1 colour";
    b.SetStateBkColor(1, RGB(0, 0, 9));
    EXPECT_EQ(-1, a.Compare(b)) << "equal colours: the styles decide";
    CExtGridCellString c, d;
    c.SetText(L"same");
    d.SetText(L"same");
    c.ModifyStyle(0x20000, 0);
    EXPECT_EQ(1, c.Compare(d)) << "equal texts and no colours fall through to the styles";
}

TEST(GridCell, ColourLayerStatesAndCopy)
{
    CExtGridCellString cell;
    // States run from 0 to 3. For 4 the setter stores nothing and returns -1, the same answer as
    // for a colour not set before; in range it returns the previous colour.
    EXPECT_EQ(COLORREF(-1), cell.SetStateTextColor(4, RGB(1, 1, 1)));
    EXPECT_EQ(COLORREF(-1), cell.GetStateTextColor(4));
    EXPECT_EQ(COLORREF(-1), cell.SetStateTextColor(2, RGB(1, 1, 1)));
    EXPECT_EQ(RGB(1, 1, 1), cell.SetStateTextColor(2, RGB(2, 2, 2)));
    EXPECT_EQ(COLORREF(-1), cell.GetStateBkColor(2));
    CExtGridCell plain;
    // A source without a colour layer clears the target's colours instead of leaving them, so the
    // result does not depend on what the target held before.
    cell.CopyFrom(plain);
    for (INT s = 0; s < 4; s++)
    {
        EXPECT_EQ(COLORREF(-1), cell.GetStateTextColor(s));
        EXPECT_EQ(COLORREF(-1), cell.GetStateBkColor(s));
    }
    CString t;
    cell.GetText(t);
    EXPECT_TRUE(t.IsEmpty()) << "a cell that is not a string cell leaves the text empty";
}

TEST(GridCell, FontLayerBuildsItsFontFromABaseFontAndOverrides)
{
    LOGFONT lf = {};
    lf.lfHeight = -20;
    lf.lfWeight = 400;
    lf.lfCharSet = SYMBOL_CHARSET;
    lstrcpy(lf.lfFaceName, L"Tahoma");
    HFONT hBase = CreateFontIndirect(&lf);

    CExtGridCellString cell;
    EXPECT_FALSE(cell.HasFontOverrides());
    cell.SetFontWeight(700);
    // The result is a new font that the caller must delete. The base font is only read, and stays
    // usable for the second build below.
    HFONT h = cell.BuildOverrideFont(hBase);
    LOGFONT got = {};
    GetObject(h, sizeof(got), &got);
    EXPECT_EQ(-20, got.lfHeight);
    EXPECT_EQ(700, got.lfWeight);
    EXPECT_EQ(DEFAULT_CHARSET, got.lfCharSet) << "only the weight set still forces the default charset";
    EXPECT_STREQ(L"Tahoma", got.lfFaceName);
    DeleteObject(h);

    cell.SetFontItalic(true);
    // Setting false is an override as well, distinct from leaving the value unset; only a reset
    // makes the getter return false.
    cell.SetFontUnderline(false);
    cell.SetFontCharset(RUSSIAN_CHARSET);
    cell.SetFontHeight(-9);
    cell.SetFontQuality(ANTIALIASED_QUALITY);
    // LOGFONT's face name has room for 32 characters with the terminating null, so 31 of these 40
    // remain.
    std::wstring longName(40, L'F');
    cell.SetFontFaceName(longName.c_str());
    h = cell.BuildOverrideFont(hBase);
    GetObject(h, sizeof(got), &got);
    EXPECT_EQ(-9, got.lfHeight);
    EXPECT_EQ(1, got.lfItalic);
    EXPECT_EQ(0, got.lfUnderline);
    EXPECT_EQ(RUSSIAN_CHARSET, got.lfCharSet);
    EXPECT_EQ(ANTIALIASED_QUALITY, got.lfQuality);
    EXPECT_EQ(std::wstring(31, L'F'), got.lfFaceName) << "a long face name is cut to the field";
    DeleteObject(h);
    DeleteObject(hBase);

    bool b = false;
    BYTE by = 0;
    EXPECT_TRUE(cell.GetFontItalic(b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(cell.GetFontCharset(by));
    EXPECT_EQ(RUSSIAN_CHARSET, by);
    cell.FontItalicReset();
    EXPECT_FALSE(cell.GetFontItalic(b));

    // Loading resets all nine before reading.
    CExtGridCellString none;
    // The stored cell has no overrides, so any left in the target after loading would be its own
    // old ones.
    std::string s = Store(none, false);
    CMemFile f((BYTE*)s.data(), (UINT)s.size());
    CArchive ar(&f, CArchive::load);
    cell.Serialize(ar);
    EXPECT_FALSE(cell.HasFontOverrides());
}

TEST(GridCell, ProviderStringCellKeepsItsTextInProviderMemory)
{
    CExtGridDataProviderMemory provider;
    CExtGridCellStringDM cell(&provider);
    EXPECT_EQ(nullptr, cell.GetTextBuffer());
    cell.SetText(L"abc");
    LPCTSTR p = cell.GetTextBuffer();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, provider.GetStringAllocator()->DidAlloc((void*)p));
    // Freeing the old text before copying the new one would read freed memory when both are the
    // same block, so this case must leave the text alone.
    cell.SetProviderString(p);
    EXPECT_EQ(p, cell.GetTextBuffer()) << "its own pointer again does nothing";
    cell.ModifyStyleEx(__EGCS_EX_UNDEFINED_ROLE, 0);
    EXPECT_EQ(nullptr, cell.GetTextBuffer());
    cell.ModifyStyleEx(0, __EGCS_EX_UNDEFINED_ROLE);
    cell.SetProviderString(NULL);
    EXPECT_EQ(0, provider.GetStringAllocator()->DidAlloc((void*)p)) << "null frees the text";

    CExtGridCellStringDM a(&provider), b(&provider);
    a.SetText(L"x");
    b.SetText(L"y");
    // Both masks are zero, so this result comes from the texts alone.
    EXPECT_EQ(-1, a.Compare(b, 0, 0));
    CExtGridCellString plain;
    plain.SetText(L"from a plain cell");
    // The source is not a provider-string cell, so there is no provider block to take over and the
    // copy has to go by the text.
    b.CopyFrom(plain);
    CString t;
    b.GetText(t);
    EXPECT_EQ(L"from a plain cell", t);
    b.SetEmpty(true);
    EXPECT_TRUE(b.IsEmpty());
    VARIANT v;
    VariantInit(&v);
    b.GetVariant(v);
    EXPECT_EQ(VT_BSTR, v.vt);
    EXPECT_EQ(0u, SysStringLen(v.bstrVal));
    // The variant owns its BSTR, even when the text is empty, and must be cleared by the caller.
    VariantClear(&v);

    // Without a provider there is no memory for a text, so a non-empty one raises the memory
    // exception instead of being lost silently. An empty text needs no memory and is accepted, as
    // the round-trip test relies on.
    CExtGridCellStringDM orphan;
    bool bThrown = false;
    try
    {
        orphan.SetText(L"nowhere to go");
    }
    catch (CMemoryException* e)
    {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    orphan.SetEmpty(true); // nothing held: nothing to free
}

TEST(GridCell, StringCellTextVariantAndEmpty)
{
    CExtGridCellString cell;
    VARIANT v;
    VariantInit(&v);
    cell.GetVariant(v);
    EXPECT_EQ(VT_BSTR, v.vt) << "also for an empty text";
    VariantClear(&v);
    // A null text still counts as a value: the cell holds an empty string but no longer reports
    // itself empty.
    cell.SetText(NULL);
    EXPECT_FALSE(cell.IsEmpty());
    cell.SetText(L"value");
    // The undefined role hides the text from both getters without dropping it, so "value" is back
    // once the role is removed.
    cell.ModifyStyleEx(__EGCS_EX_UNDEFINED_ROLE, 0);
    CString t;
    cell.GetText(t);
    EXPECT_TRUE(t.IsEmpty());
    cell.GetInplaceText(t);
    EXPECT_TRUE(t.IsEmpty());
    cell.ModifyStyleEx(0, __EGCS_EX_UNDEFINED_ROLE);
    cell.GetInplaceText(t);
    EXPECT_EQ(L"value", t);
    // Unlike the role, emptying is final: taking the empty state away again does not bring the
    // text back.
    cell.SetEmpty(true);
    cell.SetEmpty(false);
    cell.GetText(t);
    EXPECT_TRUE(t.IsEmpty()) << "SetEmpty drops the text";
}

// Sorting reads a plain string cell's text in place; a derived cell, whose
// GetText may differ (a password shows no text), keeps its text to itself.
TEST(GridCell, OnlyAPlainStringCellLendsItsTextInPlace)
{
    CExtGridCellString plain;
    plain.SetText(L"abc");
    EXPECT_STREQ(L"abc", plain.GetTextBuffer());
    plain.ModifyStyleEx(__EGCS_EX_UNDEFINED_ROLE, 0);
    EXPECT_STREQ(L"", plain.GetTextBuffer()) << "as GetText gives it";
    CExtGridCellPassword password;
    password.SetText(L"abc");
    EXPECT_EQ(nullptr, password.GetTextBuffer());
    // Equal texts read in place: the styles still decide.
    CExtGridCellString a, b;
    a.SetText(L"same");
    b.SetText(L"same");
    b.ModifyStyle(__EGCS_CHECKED, 0);
    // The mask must include the checked bit, the only difference between the two cells. Swapping
    // the operands has to flip the sign, or a sort would have no consistent order.
    EXPECT_EQ(-1, a.Compare(b, __EGCS_CHK_MASK | __EGCS_CHECKED, 0));
    EXPECT_EQ(1, b.Compare(a, __EGCS_CHK_MASK | __EGCS_CHECKED, 0));
    EXPECT_EQ(0, a.Compare(a, __EGCS_CHK_MASK | __EGCS_CHECKED, 0));
}

namespace
{
// The header cells' stack of layers over the provider-string cell.
class HeaderStackCell : public CExtGCF<CExtGCC<CExtGCP<CExtGCE<CExtGridCellStringDM>>>>
{
    DECLARE_SERIAL(HeaderStackCell)
public:
    typedef CExtGCF<CExtGCC<CExtGCP<CExtGCE<CExtGridCellStringDM>>>> Base;
    // The default argument also makes this the default constructor, which DECLARE_SERIAL needs to
    // create the object when loading.
    explicit HeaderStackCell(CExtGridDataProvider* p = NULL) : Base(p) {}
    EXT_GRID_CELL_DECLARE_CLONE()
};
IMPLEMENT_SERIAL(HeaderStackCell, CExtGridCellStringDM, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(HeaderStackCell)
} // namespace

TEST(GridCell, HeaderStackKeepsExtentsProportionAndStoresInLayerOrder)
{
    CExtGridDataProviderMemory provider;
    HeaderStackCell cell(&provider);
    INT n = 0;
    // The second argument picks the extent: 0 the current one, -1 the minimum and 1 the maximum.
    // An untouched cell is one pixel more than the horizontal scroll bar's height, within 0 to
    // 0x7FFF.
    EXPECT_TRUE(cell.GetExtent(n, 0));
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL) + 1, n);
    EXPECT_TRUE(cell.GetExtent(n, -1));
    EXPECT_EQ(0, n);
    EXPECT_TRUE(cell.GetExtent(n, 1));
    EXPECT_EQ(0x7FFF, n);
    double lf = 0;
    EXPECT_TRUE(cell.GetExtentPercent(lf));
    EXPECT_EQ(0.5, lf);

    cell.SetText(L"Hd");
    cell.SetExtent(120, 0);
    cell.SetExtent(20, -1);
    cell.SetExtent(400, 1);
    cell.SetExtraSpace(3, true);
    cell.SetExtraSpace(4, false);
    cell.SetExtentPercent(0.25);
    cell.SetStateTextColor(0, RGB(1, 0, 0));
    cell.SetFontUnderline(true);

    std::string e;
    e += Le<DWORD>(0x40000000) + Le<DWORD>(0) + Le<LONG>(-1) + Le<LONG>(-1) + Le<DWORD>(0);
    // The text comes ahead of the layers here because the string cell is the base of the stack,
    // whereas CExtGridCellString writes its own text last.
    e += ArString(L"Hd");
    // Extents are stored as current, minimum and maximum, then the extra space set with true and
    // the one set with false.
    e += Le<LONG>(120) + Le<LONG>(20) + Le<LONG>(400) + Le<LONG>(3) + Le<LONG>(4);
    e += Le<double>(0.25);
    e += Le<DWORD>(0xFFFFFFFF) + Le<DWORD>(0x000001);
    for (int i = 0; i < 6; i++)
        e += Le<DWORD>(0xFFFFFFFF);
    // Three unset overrides give three 1 bytes. Underline is the second SHORT, and the closing 1
    // is an unset face name, so no string follows.
    e += std::string("\x01\x01\x01", 3);
    e += Le<SHORT>(-1) + Le<SHORT>(1) + Le<SHORT>(-1) + Le<SHORT>(-1) + Le<SHORT>(-1);
    e += std::string("\x01", 1);
    EXPECT_EQ(e, Store(cell, false));

    // A copy takes extents, spaces, proportion, colours and overrides.
    CExtGridCell* pCopy = cell.Clone(provider.GetCellAllocator());
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(e, Store(*pCopy, false));
    EXPECT_EQ(0, cell.Compare(*pCopy));
    CExtGridCell::InstanceDestroy(pCopy, provider.GetCellAllocator());
}
