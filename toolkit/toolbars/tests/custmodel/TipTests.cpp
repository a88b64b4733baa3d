// Screen tips and key tips: key editing and matching, equality, emptiness,
// copies through memory archives, damaged archives, and the paint manager
// reached by Measure and Paint.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "paint/PaintManager.h"
#include "toolbars/ExtCustomizeTips.h"
#include "TreeTestUtil.h"

namespace
{

CExtCustomizeCmdKeyTip KeyTip(LPCTSTR text)
{
    CExtCustomizeCmdKeyTip tip;
    tip.SetKeyText(text);
    return tip;
}

// Makes a 4 x 3 image in plain red, small enough to check by size and by one pixel after a copy.
CExtBitmap RedBitmap()
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 4;
    // A negative height stores the top row first. At 32 bits per pixel the rows need no padding,
    // so the image is exactly 4 * 3 = 12 DWORDs.
    info.bmiHeader.biHeight = -3;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP handle = ::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    for (int i = 0; i < 12; i++)
        static_cast<DWORD*>(bits)[i] = 0x00FF0000;
    CExtBitmap bmp;
    // The handle is deleted right after this call, so the bitmap has to hold its own copy of the
    // pixels.
    EXPECT_TRUE(bmp.FromHBITMAP(handle));
    ::DeleteObject(handle);
    return bmp;
}

} // namespace

TEST(KeyTipTest, KeyTextGivesOneKeyPerCharacter)
{
    CExtCustomizeCmdKeyTip tip = KeyTip(_T("FX"));
    ASSERT_EQ(2, tip.GetKeyCount());
    EXPECT_EQ((DWORD)_T('F'), tip.GetKeyAt(0));
    EXPECT_EQ(CString(_T("X")), tip.GetKeyText(1));
    // The text runs from the given index to the end, and a negative index counts as 0. An index at
    // or past the count gives an empty text or key 0 instead of an error.
    EXPECT_EQ(CString(_T("FX")), tip.GetKeyText(-3));
    EXPECT_EQ(CString(), tip.GetKeyText(2));
    EXPECT_EQ(0u, tip.GetKeyAt(2));

    tip.SetKeyText(NULL);
    EXPECT_TRUE(tip.IsEmpty());
    tip.SetKeyText(_T(""));
    EXPECT_TRUE(tip.IsEmpty());
}

TEST(KeyTipTest, StartsWithComparesTheOthersKeys)
{
    struct Case
    {
        LPCTSTR mine;
        LPCTSTR other;
        // The number of the other tip's keys to compare, where -1 means all of them. With FX
        // against FY, n = 1 stops after F and matches, while -1 goes on to X against Y and fails.
        int n;
        bool expected;
    } cases[] = {
        {_T("FX"), _T("F"), -1, true},    // the other holds my first key
        {_T("FX"), _T("FY"), -1, false},  // its second key differs
        {_T("FX"), _T(""), -1, true},     // no keys: nothing to differ
        {_T("FX"), _T("FXZ"), -1, false}, // longer than me
        {_T("FX"), _T("FY"), 1, true},    // only the first key asked
        {_T("FX"), _T("F"), 2, false},    // n past the other's keys
        {_T(""), _T(""), 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, KeyTip(c.mine).StartsWith(KeyTip(c.other), c.n))
            << (LPCSTR)CStringA(c.mine) << " / " << (LPCSTR)CStringA(c.other) << " n=" << c.n;
}

TEST(KeyTipTest, RemoveAndInsertClipToTheKeys)
{
    struct Case
    {
        // Only the end of the range is clipped: {1, 10} removes the two keys B and C. A negative
        // start or count removes nothing, unlike the command tree's RemoveNodes, where a count of
        // -1 means the rest.
        int start, count, removed;
        LPCTSTR left;
    } cases[] = {
        {1, 10, 2, _T("A")},   {0, 1, 1, _T("BC")},  {3, 1, 0, _T("ABC")},
        {-1, 2, 0, _T("ABC")}, {1, 0, 0, _T("ABC")}, {0, -1, 0, _T("ABC")},
    };
    for (const Case& c : cases)
    {
        CExtCustomizeCmdKeyTip tip = KeyTip(_T("ABC"));
        EXPECT_EQ(c.removed, tip.RemoveKeys(c.start, c.count)) << c.start << "," << c.count;
        EXPECT_EQ(CString(c.left), tip.GetKeyText(0));
    }
    CExtCustomizeCmdKeyTip tip = KeyTip(_T("AC"));
    // The text grows from AC to ABC, then ABCD, then ABCDE. Positions 7 and -2 both append, so a
    // negative index does not mean the front.
    tip.InsertKeyAt(1, _T('B'));
    tip.InsertKeyAt(7, _T('D'));
    tip.InsertKeyAt(-2, _T('E'));
    EXPECT_EQ(CString(_T("ABCDE")), tip.GetKeyText(0));
    // Setting a key past the end neither fails nor extends the tip, which the count of 5 on the
    // next line confirms.
    tip.SetKeyAt(9, _T('Z'));
    EXPECT_EQ(5, tip.RemoveAllKeys());
}

TEST(KeyTipTest, EqualityIgnoresFlagsAndEmptyKeepsThem)
{
    CExtCustomizeCmdKeyTip a = KeyTip(_T("AB")), b = KeyTip(_T("AB"));
    // Changes a different flag word on each side, so equality has to disregard both. The order of
    // the keys does count, as AB against BA shows.
    a.ModifyFlags(4);
    b.ModifyFlags2(8);
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_FALSE(a.IsEqual(KeyTip(_T("BA"))));
    a.Empty();
    EXPECT_TRUE(a.IsEmpty());
    // Empty drops the keys only. A screen tip behaves differently: its Empty also puts the flags
    // back to their initial values.
    EXPECT_EQ(4u, a.GetFlags());
}

TEST(KeyTipTest, ArchiveFormIsFlagsCountAndKeys)
{
    CExtCustomizeCmdKeyTip tip = KeyTip(_T("Q"));
    tip.ModifyFlags(0x11);
    // Two flag words of 4 bytes, a 2-byte count and 4 bytes per key, low byte first, make 14
    // bytes. They are spelled out because a changed layout could still survive a round trip
    // through the new code while older stored data no longer loads.
    const std::vector<BYTE> expected = {0x11, 0, 0, 0, 0, 0, 0, 0, 1, 0, 'Q', 0, 0, 0};
    EXPECT_EQ(expected, StoreObject(tip));

    // Clone returns a CObject that the caller must delete, and the cast relies on the class being
    // kept.
    CExtCustomizeCmdKeyTip* copy = static_cast<CExtCustomizeCmdKeyTip*>(tip.Clone());
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CExtCustomizeCmdKeyTip)));
    EXPECT_TRUE(copy->IsEqual(tip));
    EXPECT_EQ(0x11u, copy->GetFlags());
    delete copy;
}

TEST(KeyTipTest, DamagedArchiveFailsAndLeavesTheTip)
{
    CExtCustomizeCmdKeyTip source = KeyTip(_T("XYZ"));
    // Three keys take 4 + 4 + 2 + 3 * 4 = 22 bytes. The first damaged form lacks the last byte of
    // the last key, and the second ends in the middle of the count.
    const std::vector<BYTE> good = StoreObject(source);
    std::vector<BYTE> hugeCount = good;
    hugeCount[8] = 0xFE;
    hugeCount[9] = 0xFF; // 65534 keys announced, 3 present
    for (const std::vector<BYTE>& bytes : {std::vector<BYTE>(good.begin(), good.end() - 1),
                                           std::vector<BYTE>(good.begin(), good.begin() + 9), hugeCount})
    {
        CExtCustomizeCmdKeyTip target = KeyTip(_T("keep"));
        target.ModifyFlags(2);
        EXPECT_TRUE(LoadObjectFails(target, bytes));
        EXPECT_EQ(CString(_T("keep")), target.GetKeyText(0));
        // The flags come before the keys in the archive. A load that wrote them straight into the
        // tip would leave the source's 0 here, so the target may change only once everything has
        // been read.
        EXPECT_EQ(2u, target.GetFlags());
    }
}

TEST(ScreenTipTest, NewAndEmptiedTipsAreEmptyWithTheSeparatorFlag)
{
    CExtCustomizeCmdScreenTip tip;
    EXPECT_TRUE(tip.IsEmpty());
    EXPECT_EQ(1u, tip.GetFlags());
    EXPECT_STREQ(_T(""), tip.GetCaptionMain());

    // The second argument names the bits to clear, so this takes away the flag a new tip starts
    // with. Empty must then bring it back and reset the second flag word to 0.
    tip.ModifyFlags(0, 1);
    tip.ModifyFlags2(6);
    tip.SetTextSecondary(_T("more"));
    EXPECT_FALSE(tip.IsEmpty());
    tip.Empty();
    EXPECT_TRUE(tip.IsEmpty());
    EXPECT_EQ(1u, tip.GetFlags());
    EXPECT_EQ(0u, tip.GetFlags2());

    // Flags do not count; an image alone does.
    tip.ModifyFlags(0x40);
    EXPECT_TRUE(tip.IsEmpty());
    tip.SetBmpSecondary(RedBitmap());
    EXPECT_FALSE(tip.IsEmpty());
    tip.SetCaptionMain(NULL);
    EXPECT_STREQ(_T(""), tip.GetCaptionMain());
}

TEST(ScreenTipTest, EqualityIgnoresImagesButNotTextsOrFlags)
{
    CExtCustomizeCmdScreenTip a, b;
    a.SetCaptionMain(_T("Open"));
    b.SetCaptionMain(_T("Open"));
    a.SetBmpMain(RedBitmap());
    EXPECT_TRUE(a.IsEqual(b));
    // The tips differ first in one text only. Setting that text to NULL makes them match again, so
    // the second flag word alone causes the last mismatch.
    b.SetTextMain(_T("Opens a log"));
    EXPECT_FALSE(a.IsEqual(b));
    b.SetTextMain(NULL);
    b.ModifyFlags2(1);
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(ScreenTipTest, CloneCopiesTextsAndImages)
{
    CExtCustomizeCmdScreenTip tip;
    // Replaces the initial flag with 0x100, so a clone that kept the constructor's flags would be
    // noticed.
    tip.ModifyFlags(0x100, 1);
    tip.ModifyFlags2(0x20);
    tip.SetCaptionMain(_T("Open"));
    tip.SetCaptionSecondary(_T("Öffnen"));
    tip.SetTextMain(_T("Line one\nline two"));
    tip.SetTextSecondary(_T("Second"));
    tip.SetBmpMain(RedBitmap());

    std::unique_ptr<CObject> copy(tip.Clone());
    ASSERT_TRUE(copy != nullptr);
    CExtCustomizeCmdScreenTip* back = static_cast<CExtCustomizeCmdScreenTip*>(copy.get());
    EXPECT_TRUE(back->IsEqual(tip));
    EXPECT_EQ(0x100u, back->GetFlags());
    EXPECT_STREQ(_T("Öffnen"), back->GetCaptionSecondary());
    // IsEqual does not look at images, so size, one pixel and the image that was never set are
    // checked separately.
    ASSERT_FALSE(back->GetBmpMain()->IsEmpty());
    EXPECT_EQ(CSize(4, 3), back->GetBmpMain()->GetSize());
    EXPECT_EQ(RGB(255, 0, 0), back->GetBmpMain()->GetPixelColor(1, 1));
    EXPECT_TRUE(back->GetBmpSecondary()->IsEmpty());
}

TEST(ScreenTipTest, DamagedArchiveFailsAndLeavesTheTip)
{
    CExtCustomizeCmdScreenTip source;
    source.SetCaptionMain(_T("Caption"));
    source.SetBmpSecondary(RedBitmap());
    const std::vector<BYTE> good = StoreObject(source);
    // Cuts from the first few bytes up to one byte short of the end, so that the load breaks off
    // at different depths.
    for (size_t cut : {size_t(3), size_t(12), good.size() / 2, good.size() - 1})
    {
        CExtCustomizeCmdScreenTip target;
        target.SetTextMain(_T("keep"));
        EXPECT_TRUE(LoadObjectFails(target, std::vector<BYTE>(good.begin(), good.begin() + cut))) << cut;
        EXPECT_STREQ(_T("keep"), target.GetTextMain());
        // The source has a caption and a second image, the target neither. Finding both still
        // empty shows that nothing read before the break got into the tip.
        EXPECT_STREQ(_T(""), target.GetCaptionMain());
        EXPECT_TRUE(target.GetBmpSecondary()->IsEmpty());
    }
}

namespace
{

// A theme that records the screen tips it is asked to measure and draw.
class TipRecordingTheme : public CExtPaintManager
{
public:
    // Both overrides write to this one list, so it also records the order of the calls.
    std::vector<CString> m_calls;
    // Returns a fixed 120 x 40 without touching the DC, so the expected size does not depend on
    // fonts or the screen.
    SIZE& MeasureScreenTip(SIZE& size, CDC&, CExtCustomizeCmdScreenTip& tip, CObject*, LPARAM) override
    {
        m_calls.push_back(CString(_T("measure ")) + tip.GetCaptionMain());
        size.cx = 120;
        size.cy = 40;
        return size;
    }
    void PaintScreenTip(CDC&, const RECT& rect, CExtCustomizeCmdScreenTip& tip, CObject*, LPARAM) override
    {
        CString call;
        call.Format(_T("paint %s %d,%d"), tip.GetCaptionMain(), rect.right, rect.bottom);
        m_calls.push_back(call);
    }
};

} // namespace

TEST(ScreenTipTest, MeasureAndPaintGoToTheGivenPaintManager)
{
    TipRecordingTheme theme;
    CExtCustomizeCmdScreenTip tip;
    tip.SetCaptionMain(_T("Trips"));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));

    SIZE size = {1, 1};
    // Measure hands back the pointer it was given, and the size behind it must be the theme's and
    // not the initial 1 x 1.
    EXPECT_EQ(&size, tip.Measure(&size, &dc, &theme));
    EXPECT_EQ(120, size.cx);
    EXPECT_EQ(40, size.cy);
    const RECT rect = {0, 0, 120, 40};
    tip.Paint(&dc, &rect, &theme);
    const std::vector<CString> expected = {_T("measure Trips"), _T("paint Trips 120,40")};
    EXPECT_EQ(expected, theme.m_calls);

    // Without a DC nothing is asked and the size reads 0 x 0.
    size.cx = size.cy = 5;
    tip.Measure(&size, NULL, &theme);
    tip.Paint(NULL, &rect, &theme);
    EXPECT_EQ(0, size.cx);
    // Still two entries, so neither call without a DC reached the theme.
    EXPECT_EQ(2u, theme.m_calls.size());
}
