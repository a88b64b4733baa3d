// Font cells: the text for positive and negative heights at the screen's
// pixels per inch, comparison, the font dialog's flags and results through
// the stand-in's hook, and the face list's properties (Wine's fonts differ
// from Windows': no list is expected, only its rules).
#include <afxdlgs.h>

#include <set>

#include "ExtGridCellFont.h"
#include "ExtGridWnd.h"
#include "ValueCellTestUtil.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
// A negative height asks for the character height and a positive one for the cell height. lstrcpyn
// cuts a long face name so that it fits the array with its terminator.
LOGFONT Font(LPCTSTR face, LONG height)
{
    LOGFONT lf = {};
    lstrcpyn(lf.lfFaceName, face, LF_FACESIZE);
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    return lf;
}

int ScreenDpi()
{
    HDC dc = ::GetDC(NULL);
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(NULL, dc);
    return dpi;
}

// What the scripted font dialog saw and answers.
struct FontScript
{
    // All members are static because the hook is a plain function pointer without a context
    // argument. A test sets result and the answers before the dialog opens and reads the recorded
    // values afterwards.
    static DWORD flags;
    static COLORREF shownColor;
    static CString shownFace;
    static INT_PTR result;
    static LOGFONT answer;
    static COLORREF answerColor;
    static INT_PTR Run(CFontDialog& dialog)
    {
        // What the cell offered is recorded first, since an accepted answer overwrites the same
        // dialog fields below.
        flags = dialog.m_cf.Flags;
        shownColor = dialog.m_cf.rgbColors;
        shownFace = dialog.m_cf.lpLogFont->lfFaceName;
        // Cancel leaves the dialog's fields as the cell filled them, so a cell that stored them
        // after a cancel would be noticed only by what it does with the result code.
        if (result == IDOK)
        {
            dialog.m_lf = answer;
            dialog.m_cf.rgbColors = answerColor;
        }
        return result;
    }
};
DWORD FontScript::flags;
COLORREF FontScript::shownColor, FontScript::answerColor;
CString FontScript::shownFace;
INT_PTR FontScript::result;
LOGFONT FontScript::answer;
} // namespace

TEST(FontCell, TextIsFaceAndPointsAtTheScreenResolution)
{
    // Expected sizes are computed from the real resolution, so the test passes on any screen. At
    // 96 pixels per inch, height -16 is 16 * 72 / 96 = 12 points, and the positive height 16 gives
    // -12.
    const int dpi = ScreenDpi();
    struct Case
    {
        LONG height;
        int points;
    } cases[] = {{-16, ::MulDiv(16, 72, dpi)}, {16, -::MulDiv(16, 72, dpi)}, {-32, ::MulDiv(32, 72, dpi)}};
    for (const Case& c : cases)
    {
        CExtGridCellFont cell;
        cell.SetLogFont(Font(_T("Arial"), c.height));
        CString expected;
        expected.Format(_T("Arial; %d pt"), c.points);
        EXPECT_EQ(CellText(cell), std::wstring(expected)) << c.height;
    }
    // A literal result for the common resolution, so that the check does not rest solely on the
    // formula used above.
    if (dpi == 96)
    {
        CExtGridCellFont cell;
        cell.SetLogFont(Font(_T("Arial"), -16));
        EXPECT_EQ(CellText(cell), L"Arial; 12 pt");
    }
    CExtGridCellFont fresh;
    EXPECT_EQ(CellText(fresh), L"");
    // A font without a face name still counts as a value: the cell is no longer empty although it
    // has nothing to show.
    fresh.SetLogFont(Font(_T(""), -16));
    EXPECT_FALSE(fresh.IsEmpty());
    EXPECT_EQ(CellText(fresh), L"") << "no face, no text";
    fresh.SetText(_T("Arial; 12 pt"));
    EXPECT_EQ(CellText(fresh), L"") << "text sets nothing";
}

TEST(FontCell, ComparesFaceIgnoringCaseThenSizeThenColour)
{
    CExtGridCellFont small, large, noColour, black;
    // The faces differ only in case, so the size decides. It goes by magnitude: as plain numbers
    // -16 is below -13, yet the -13 font sorts first.
    small.SetLogFont(Font(_T("Arial"), -13));
    large.SetLogFont(Font(_T("arial"), -16));
    EXPECT_EQ(small.Compare(large), -1);
    EXPECT_EQ(large.Compare(small), 1);
    noColour.SetLogFont(Font(_T("Arial"), -13));
    black.SetLogFont(Font(_T("Arial"), -13));
    black.SetFontColor(RGB(0, 0, 0));
    // A font without a colour sorts before a black one, even though black is the COLORREF 0.
    EXPECT_EQ(noColour.Compare(black), -1);
    CExtGridCellFont tahoma;
    // Tahoma is smaller than the Arial it is compared with but still sorts after it, because the
    // face outranks the size.
    tahoma.SetLogFont(Font(_T("Tahoma"), -8));
    EXPECT_EQ(large.Compare(tahoma), -1);
    OwnedVariant var;
    small.GetVariant(var);
    EXPECT_EQ(var.vt, VT_DISPATCH) << "an OLE font object";
}

TEST(FontCell, DialogOffersColourOnlyWithAColourAndStoresANamedChoice)
{
    CFontDialog::DoModalHook before = CFontDialog::SetDoModalHook(&FontScript::Run);
    CExtGridWnd grid; // never created: the hooks have nothing to update
    const CRect rc(0, 0, 80, 20);
    // One cell serves all cases, so each starts with the font the previous one left. The third
    // case expects Tahoma because the second stored it.
    CExtGridCellFont cell;
    cell.SetLogFont(Font(_T("Arial"), -16));
    struct Case
    {
        // COLORREF(-1) stands for no colour. The dialog then opens without CF_EFFECTS, and the
        // colour it answers with is ignored even after OK.
        COLORREF colour;
        INT_PTR result;
        // An OK with an empty face name changes nothing: neither the font nor the answered colour
        // RGB(4, 5, 6) is stored.
        LPCTSTR face;
        DWORD flags;
        LPCTSTR storedFace;
        COLORREF storedColour;
    } cases[] = {
        {COLORREF(-1), IDCANCEL, _T("Tahoma"), CF_SCREENFONTS, _T("Arial"), COLORREF(-1)},
        {COLORREF(-1), IDOK, _T("Tahoma"), CF_SCREENFONTS, _T("Tahoma"), COLORREF(-1)},
        {RGB(1, 2, 3), IDOK, _T(""), CF_SCREENFONTS | CF_EFFECTS, _T("Tahoma"), RGB(1, 2, 3)},
        {RGB(1, 2, 3), IDOK, _T("Courier New"), CF_SCREENFONTS | CF_EFFECTS, _T("Courier New"), RGB(4, 5, 6)},
    };
    for (const Case& c : cases)
    {
        cell.SetFontColor(c.colour);
        FontScript::result = c.result;
        FontScript::answer = Font(c.face, -20);
        FontScript::answerColor = RGB(4, 5, 6);
        // Taken before the button is pressed, because an accepted dialog replaces the cell's font.
        LOGFONT shown = {};
        cell.GetLogFont(shown);
        EXPECT_TRUE(cell.OnButtonPressed(grid, __EBTT_ELLIPSIS, rc, rc, 0, 0, -1, -1));
        // Other flags may be set as well, so just the two that matter here are compared.
        EXPECT_EQ(FontScript::flags & (CF_SCREENFONTS | CF_EFFECTS), c.flags) << c.face;
        EXPECT_EQ(FontScript::shownFace, CString(shown.lfFaceName)) << "the dialog starts from the cell's font";
        if (c.colour != COLORREF(-1))
        {
            EXPECT_EQ(FontScript::shownColor, c.colour);
        }
        LOGFONT stored = {};
        cell.GetLogFont(stored);
        EXPECT_EQ(CString(stored.lfFaceName), CString(c.storedFace)) << c.face;
        EXPECT_EQ(cell.GetFontColor(), c.storedColour) << c.face;
    }
    // The hook is shared by the whole program and must be put back. The checks above are EXPECTs,
    // which do not leave the function, so a failed one still gets here.
    CFontDialog::SetDoModalHook(before);
}

TEST(FontFaceCell, ListsEachFamilyOnceWithoutVerticalFacesAndPacksItsData)
{
    CExtGridCellFontFaceName cell;
    // Fatal, because with an empty list the loop would check nothing and the item 0 used further
    // down would not exist.
    ASSERT_GT(cell.GetItemCount(), 0);
    std::set<CString> seen;
    for (INT i = 0; i < cell.GetItemCount(); ++i)
    {
        CString face = cell.GetItemText(i);
        // Windows marks the vertical variant of a face with a leading @.
        EXPECT_NE(face.Left(1), _T("@")) << std::wstring(face);
        // Face names are the same in any case, so they are lowered before the set looks for
        // duplicates.
        face.MakeLower();
        EXPECT_TRUE(seen.insert(face).second) << "listed twice: " << std::wstring(face);
        EXPECT_EQ(cell.GetItemData(i) & 1, 0u) << "data is doubled";
        EXPECT_NE(cell.GetFontTypeGlyph(i), nullptr);
    }
    const DWORD data = CExtGridCellFontFaceName::PackFaceData(SYMBOL_CHARSET, OUT_STRING_PRECIS, 0x22);
    EXPECT_EQ(CExtGridCellFontFaceName::DataCharSet(data), SYMBOL_CHARSET);
    EXPECT_EQ(CExtGridCellFontFaceName::DataOutPrecision(data), OUT_STRING_PRECIS);
    EXPECT_EQ(CExtGridCellFontFaceName::DataPitchAndFamily(data), 0x22);
    // The character set sits in the eight bits from bit 17 up, one place higher than whole bytes
    // would put it, because the packed value is doubled. SYMBOL_CHARSET is 2, and 2 << 17 is
    // 0x40000.
    EXPECT_EQ(data & 0x1FE0000, 0x40000u) << "the symbol test of the list drawing";

    // The same family reported again, or a vertical variant, adds nothing.
    const INT count = cell.GetItemCount();
    LOGFONT again = Font(cell.GetItemText(0), 0), vertical = Font(_T("@Vertical Face"), 0);
    // A skipped face must still return 1, since a zero from the callback ends the GDI enumeration.
    EXPECT_EQ(cell.OnEnumFontFace(&again, NULL, TRUETYPE_FONTTYPE), 1);
    EXPECT_EQ(cell.OnEnumFontFace(&vertical, NULL, TRUETYPE_FONTTYPE), 1);
    EXPECT_EQ(cell.GetItemCount(), count);
}

TEST(FontFaceCell, SampleBoxShowsACrossWhenEmptyAndTheFaceOtherwise)
{
    CExtGridWnd grid; // never created: painting needs none
    CExtGridCellFontFaceName cell;
    const CRect rc(0, 0, 24, 15);
    EXPECT_EQ(cell.GetIconSize(), CSize(24, 15));
    PaintDib cross(24, 15), sample(24, 15);
    cell.PaintIcon(grid, cross.dc(), rc, 0, 0, 0, 0, 0, 0);
    const COLORREF face = grid.GetThemeColor(COLOR_BTNFACE);
    EXPECT_EQ(cross.Px(0, 0), RGB(0, 0, 0));
    // The middle of the first row inside the edge, where neither diagonal passes, so the
    // background must show there.
    EXPECT_EQ(cross.Px(12, 1), face);
    int crossInk = 0;
    // The outermost pixels are left out so that a frame does not count as ink. One diagonal covers
    // about 22 of the inner columns, so 30 black pixels need both.
    for (int y = 1; y < 14; ++y)
        for (int x = 1; x < 23; ++x)
            crossInk += cross.Px(x, y) == RGB(0, 0, 0);
    EXPECT_GE(crossInk, 30) << "two diagonals";
    ASSERT_TRUE(cell.SetCurSel(0));
    cell.PaintIcon(grid, sample.dc(), rc, 0, 0, 0, 0, 0, 0);
    // Any pixel that differs from the background counts, because smoothed text need not contain
    // pure black and its shape depends on the installed font.
    int ink = 0;
    for (int y = 1; y < 14; ++y)
        for (int x = 1; x < 23; ++x)
            ink += sample.Px(x, y) != face;
    EXPECT_GT(ink, 0) << "the sample text";
}
