// The colour cell: the nine text modes written and read as tables, the
// 5-byte record from negative and alpha values, system colours, random
// colours within bounds, the popup's result codes with the colour dialog
// injected, the painted sample and the stored form.
#include <set>

#include "ExtGridCellColor.h"
#include "ExtGridWnd.h"
#include "ValueCellTestUtil.h"
#include "menus/PopupColorMenuWnd.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
typedef CExtGridCellColor C;

// The colour goes straight to the formatter. The cell itself stays empty, so the text depends on
// the mode and the argument alone.
std::wstring Format(int mode, COLORREF clr)
{
    C cell;
    cell.SetTextMode(mode);
    CString text;
    cell.FormatColorText(text, clr);
    return std::wstring(text);
}

// The five bytes are alpha, blue, green, red and a closing flag byte. For example, RGB(1, 2, 3)
// with alpha 0x7F reads 7F 03 02 01 00. The flag is 02 when there is no colour.
std::string Record(const C& cell)
{
    return Hex(std::string((const char*)cell.GetRecord().m_bytes, 5));
}

// The injected colour dialog: what it was given and what it answers.
struct DialogScript
{
    // The hook is a plain function without an object, so what it was given and what it answers
    // must be static. Each test sets the answers it relies on before it triggers the dialog.
    static COLORREF given, answer;
    static bool ok;
    static bool Run(COLORREF initial, CWnd*, COLORREF& chosen)
    {
        given = initial;
        // A cancelled dialog leaves the output untouched, so a caller that used it anyway would
        // not find the scripted answer there.
        if (ok)
            chosen = answer;
        return ok;
    }
};
COLORREF DialogScript::given, DialogScript::answer;
bool DialogScript::ok;

// Swaps the scripted dialog in before each test and puts the earlier function back afterwards. The
// setter returns the function it replaces, and that value has to be kept for the way back. Without
// this a test could open a real dialog and wait for a user.
class DialogInjected : public testing::Test
{
protected:
    ExtGridColorDialogFn before = NULL;
    void SetUp() override { before = ExtGridSetColorDialog(&DialogScript::Run); }
    void TearDown() override { ExtGridSetColorDialog(before); }
};
} // namespace

TEST(ColorCell, FormatsEveryTextModeWithTheLocaleListSeparator)
{
    // The unnamed colour is in no name table, so the name modes must fall back to its numbers: "1,
    // 2, 3" without alpha and "1; 2; 3; 10" with it under German settings.
    const COLORREF orange = RGB(255, 128, 0), red = RGB(255, 0, 0), unnamed = RGB(1, 2, 3);
    struct Case
    {
        WORD language;
        int mode;
        COLORREF clr;
        const wchar_t* text;
    } cases[] = {
        {kEnglishUS, C::MODE_NONE, red, L""},
        {kEnglishUS, C::MODE_RGB, orange, L"255, 128, 0"},
        {kGerman, C::MODE_RGB, orange, L"255; 128; 0"},
        {kEnglishUS, C::MODE_NAME, red, L"WebRed"}, // the first table's name wins over "Red"
        {kEnglishUS, C::MODE_NAME, unnamed, L"1, 2, 3"},
        {kEnglishUS, C::MODE_NAME, red | 0x01000000, L"255, 0, 0"}, // the alpha byte is part of the colour
        {kEnglishUS, C::MODE_HEX, red, L"FF0000"},
        {kEnglishUS, C::MODE_RGBA, red | 0x80000000, L"255, 0, 0, 128"},
        {kEnglishUS, C::MODE_NAME_ALPHA, red | 0x0A000000, L"WebRed, 10"},
        {kGerman, C::MODE_NAME_ALPHA, unnamed | 0x0A000000, L"1; 2; 3; 10"},
        {kEnglishUS, C::MODE_HEX_ALPHA, red | 0x80000000, L"FF000080"},
        {kEnglishUS, C::MODE_INVERTED, red, L"0, 255, 255"},
        {kEnglishUS, 9, red, L""},
    };
    for (const Case& c : cases)
    {
        // The language is pinned for one row and released at the end of the loop body, so a German
        // row with its semicolons does not affect the English one after it.
        PinnedLanguage pinned(c.language);
        // The less obvious rows: inverted red is 255 minus each component, so 0, 255, 255.
        // Hexadecimal text puts alpha last, so red with alpha 0x80 is FF000080. A mode number that
        // does not exist, 9, gives an empty text.
        EXPECT_EQ(Format(c.mode, c.clr), c.text) << c.mode << " " << std::hex << c.clr;
    }
}

TEST(ColorCell, ParsesEveryTextModeAndRefusesShortOrEmptyTexts)
{
    PinnedLanguage pinned(kEnglishUS);
    // The value called no both marks a refused row and fills the output before the parse. A
    // refused text must therefore leave the output exactly as it was.
    const COLORREF red = RGB(255, 0, 0), no = 0xDEADBEEF;
    struct Case
    {
        int mode;
        const wchar_t* text;
        COLORREF clr; // no: refused
    } cases[] = {
        {C::MODE_NONE, L"1,2,3", no},
        {C::MODE_RGB, L"255,128,0", RGB(255, 128, 0)},
        {C::MODE_RGB, L" 255 , 128 , 0 ", RGB(255, 128, 0)},
        {C::MODE_RGB, L"300,0,0", red},
        {C::MODE_RGB, L"-1,0,0", red}, // low eight bits of -1
        {C::MODE_RGB, L"1,2,", RGB(1, 2, 0)},
        {C::MODE_RGB, L"1,2", no},
        {C::MODE_RGB, L",1,2", no},
        {C::MODE_RGB, L"1,,2", no},
        {C::MODE_RGB, L"", no},
        {C::MODE_NAME, L"webred", red},
        {C::MODE_NAME, L"WEB RED", red},
        {C::MODE_NAME, L"red", red},
        {C::MODE_NAME, L"Web Bisque", 0xF0FAFF}, // kept as given: FloralWhite's value
        {C::MODE_NAME, L"1,2,3", RGB(1, 2, 3)},
        {C::MODE_NAME, L"nosuchcolour", no},
        {C::MODE_HEX, L"FF0000", red},
        {C::MODE_HEX, L"ff,00,00", red},
        {C::MODE_HEX, L"FF00GG", no},
        {C::MODE_HEX, L"", no},
        {C::MODE_HEX_ALPHA, L"FF000080", red | 0x80000000},
        {C::MODE_RGBA, L"1,2,3", no},
        {C::MODE_RGBA, L"1,2,3,4", RGB(1, 2, 3) | 0x04000000},
        {C::MODE_NAME_ALPHA, L"WebRed, 10", red | 0x0A000000},
        {C::MODE_NAME_ALPHA, L"webred", red},
        {C::MODE_NAME_ALPHA, L"1,2,3,4", RGB(1, 2, 3) | 0x04000000},
        {C::MODE_INVERTED, L"0,255,255", red},
    };
    for (const Case& c : cases)
    {
        C cell;
        cell.SetTextMode(c.mode);
        COLORREF clr = no;
        // The numbers are not all limited in the same way: 300 is cut to 255, while -1 keeps its
        // low eight bits, which also gives 255. A missing last number counts as 0, but an empty
        // one before it refuses the text.
        EXPECT_EQ(cell.ParseColorText(c.text, clr), c.clr != no) << c.mode << " " << c.text;
        EXPECT_EQ(clr, c.clr) << c.mode << " " << c.text;
        EXPECT_EQ(cell.ParseText(c.text), c.clr != no ? S_OK : E_FAIL) << c.mode << " " << c.text;
        // This grey is the result of no row. If a refused text changed the cell at all, it would
        // show, and an accepted one must replace it.
        cell.SetColor(RGB(9, 9, 9));
        cell.SetText(c.text);
        EXPECT_EQ(cell.GetColor(), c.clr != no ? c.clr : RGB(9, 9, 9)) << c.mode << " " << c.text;
    }
}

TEST(ColorCell, HueSaturationLightnessTextReadsBackWithinRounding)
{
    PinnedLanguage pinned(kEnglishUS);
    // Grey is among the colours because it has no hue of its own: its saturation is 0, and the way
    // back must still find three equal components.
    for (COLORREF clr : {RGB(255, 0, 0), RGB(10, 200, 90), RGB(128, 128, 128), RGB(250, 240, 10)})
    {
        C cell;
        cell.SetTextMode(C::MODE_HSL);
        CString text;
        cell.FormatColorText(text, clr);
        COLORREF back = 0;
        ASSERT_TRUE(cell.ParseColorText(text, back)) << std::wstring(text);
        // Each text number is a 1/255 step, read back from its middle.
        EXPECT_NEAR(GetRValue(back), GetRValue(clr), 5) << std::wstring(text);
        EXPECT_NEAR(GetGValue(back), GetGValue(clr), 5) << std::wstring(text);
        EXPECT_NEAR(GetBValue(back), GetBValue(clr), 5) << std::wstring(text);
    }
    // Red has hue 0, full saturation and half lightness. Half of 255 is 127.5, written as 128.
    EXPECT_EQ(Format(C::MODE_HSL, RGB(255, 0, 0)), L"0, 255, 128");
}

TEST(ColorCell, RecordFromNegativeAlphaAndSystemValues)
{
    C cell;
    EXPECT_TRUE(cell.IsEmpty()) << "empty until a value is set";
    OwnedVariant var;
    cell.GetVariant(var);
    EXPECT_EQ(var.vt, VT_UINT);
    // Even an empty cell fills the variant with a number, 0, and does not leave it as VT_EMPTY.
    EXPECT_EQ(var.uintVal, 0u);
    struct Step
    {
        COLORREF clr;
        bool alpha;
        const char* record;
    } steps[] = {
        {0x80102030, true, "80 10 20 30 00"},
        {0x00A0B0C0, false, "80 A0 B0 C0 00"}, // the alpha byte stays
        {COLORREF(-1), false, "00 00 00 00 02"},
        {0xFFFFFFFF, true, "FF FF FF FF 00"},
    };
    for (const Step& s : steps)
    {
        // The steps build on each other in one cell. The second has no alpha of its own and keeps
        // the 80 left by the first. The last two pass the same 32 bits: without alpha they mean no
        // colour, with alpha they are opaque white.
        cell.SetColor(s.clr, s.alpha);
        EXPECT_EQ(Record(cell), s.record) << std::hex << s.clr;
        // Emptiness is kept in the record here and not in the style: after the -1 step the style
        // bit is still clear, yet IsEmpty answers true.
        EXPECT_EQ(cell.GetStyleEx() & __EGCS_EX_EMPTY, 0u);
        // Character 13 is the second digit of the fifth byte, since each byte before it takes two
        // digits and a space.
        EXPECT_EQ(cell.IsEmpty(), s.record[13] == '2');
    }
    cell.SetSysColorIndex(COLOR_HIGHLIGHT);
    EXPECT_EQ(cell.GetColor(), ::GetSysColor(COLOR_HIGHLIGHT) | 0xFF000000) << "the alpha byte stays";
    cell.SetEmpty();
    EXPECT_EQ(Record(cell), "00 00 00 00 02");
    EXPECT_EQ(CellText(cell), L"");

    // All three switches are on, and the flags equal those that false, true, true gives in the
    // stored-form test below. So the first switch has no effect once the default item is asked
    // for.
    C both(NULL, 0, 20, 13, true, true, true);
    EXPECT_EQ(both.GetItemFlags(), C::ITEM_CUSTOM | C::ITEM_DEFAULT) << "the default item wins";

    C alpha, plain;
    // Black with alpha 1 is set against white with alpha 0. By components alone white would be
    // greater, so a result of 1 has to come from alpha.
    alpha.SetColor(0x01000000, true);
    plain.SetColor(RGB(255, 255, 255), true);
    EXPECT_EQ(alpha.Compare(plain), 1) << "the alpha byte decides first";
    EXPECT_EQ(plain.Compare(alpha), -1);
}

TEST(ColorCell, RandomColoursStayWithinTheirBounds)
{
    C cell;
    std::set<int> reds;
    for (int i = 0; i < 300; ++i)
    {
        // The arguments are pairs of bounds for red, green and blue. Red can be 10 to 19, green is
        // fixed at 30 and blue ends at 254.
        cell.SetRandomColor(10, 20, 30, 30, 0, 255);
        const COLORREF c = cell.GetColor();
        ASSERT_GE(GetRValue(c), 10);
        ASSERT_LT(GetRValue(c), 20) << "the maximum is never reached";
        ASSERT_EQ(GetGValue(c), 30) << "equal bounds give exactly that component";
        ASSERT_LT(GetBValue(c), 255);
        reds.insert(GetRValue(c));
    }
    // Ten reds are possible and 300 are drawn. Asking for more than five different ones catches a
    // generator that stays on one value, without depending on an exact sequence.
    EXPECT_GT(reds.size(), 5u);
}

TEST_F(DialogInjected, PopupResultCodesChangeTheColourOrNothing)
{
    // The start colour has an alpha of 0x40, so the rows can show that a picked colour replaces
    // the three components and keeps that byte.
    const COLORREF start = RGB(1, 2, 3) | 0x40000000;
    struct Case
    {
        UINT code;
        COLORREF chosen;
        bool dialogOk;
        bool changed;
        COLORREF clr; // -100: random
    } cases[] = {
        {0, COLORREF(-1), true, false, start},
        {RGB(0, 0, 255), RGB(0, 0, 255), true, true, RGB(0, 0, 255) | 0x40000000},
        {CExtPopupColorMenuWnd::kResultDefault, COLORREF(-1), true, true, 0}, // the default colour -1: none
        {CExtPopupColorMenuWnd::kResultDefault, C::kRandomColor, true, true, C::kRandomColor},
        {7, C::kRandomColor, true, true, C::kRandomColor},
        {CExtPopupColorMenuWnd::kResultCustom, CExtPopupColorMenuWnd::kResultCustom, true, true,
         RGB(9, 8, 7) | 0x40000000},
        {CExtPopupColorMenuWnd::kResultCustom, CExtPopupColorMenuWnd::kResultCustom, false, false, start},
    };
    for (const Case& c : cases)
    {
        C cell;
        cell.SetColor(start, true);
        DialogScript::ok = c.dialogOk;
        DialogScript::answer = RGB(9, 8, 7);
        // Cleared for each row, so that a colour left from an earlier dialog cannot satisfy the
        // check below.
        DialogScript::given = 0;
        EXPECT_EQ(cell.ApplyPopupResult(c.code, c.chosen, NULL), c.changed) << c.code;
        if (c.code == CExtPopupColorMenuWnd::kResultCustom)
        {
            EXPECT_EQ(DialogScript::given, RGB(1, 2, 3)) << "the dialog starts from the colour without alpha";
        }
        // This has to be asked before the result code is looked at. One row has the default code
        // together with the random colour, and it would otherwise be expected to end up empty.
        if (c.clr == C::kRandomColor)
        {
            const COLORREF got = cell.GetColor();
            for (BYTE channel : {GetRValue(got), GetGValue(got), GetBValue(got)})
            {
                EXPECT_GE(channel, 32);
                EXPECT_LE(channel, 243);
            }
        }
        else if (c.code == CExtPopupColorMenuWnd::kResultDefault)
        {
            EXPECT_TRUE(cell.IsEmpty());
        }
        else
        {
            EXPECT_EQ(cell.GetColor(), c.clr) << c.code;
        }
    }
}

TEST_F(DialogInjected, EllipsisOpensTheColourDialogAndStoresItsChoice)
{
    CExtGridWnd grid; // never created: the hooks have nothing to update
    C cell;
    cell.SetColor(RGB(10, 20, 30) | 0x11000000, true);
    const CRect rc(0, 0, 80, 20);
    DialogScript::ok = false;
    // The press counts as handled even though the dialog was cancelled: true means the button was
    // dealt with, not that the colour changed.
    EXPECT_TRUE(cell.OnButtonPressed(grid, __EBTT_ELLIPSIS, rc, rc, 0, 0, -1, -1));
    EXPECT_EQ(DialogScript::given, RGB(10, 20, 30));
    EXPECT_EQ(cell.GetColor(), RGB(10, 20, 30) | 0x11000000) << "cancel changes nothing";
    DialogScript::ok = true;
    DialogScript::answer = RGB(200, 100, 50);
    EXPECT_TRUE(cell.OnButtonPressed(grid, __EBTT_ELLIPSIS, rc, rc, 0, 0, -1, -1));
    // The dialog knows no alpha, so its choice is joined with the 0x11 the cell had before.
    EXPECT_EQ(cell.GetColor(), RGB(200, 100, 50) | 0x11000000);
}

TEST_F(DialogInjected, TheGridsHookAndOtherButtonsOpenNoDialog)
{
    // Stands in for a grid that answers the press itself. The cell must ask this hook first and
    // stop when it answers true.
    struct HookGrid : CExtGridWnd
    {
        bool take = false;
        bool OnCellButtonPressed(CExtGridCell&, INT, const RECT&, const RECT&, LONG, LONG, INT, INT) override
        {
            return take;
        }
    } grid; // never created
    C cell;
    cell.SetColor(RGB(10, 20, 30), true);
    const CRect rc(0, 0, 80, 20);
    DialogScript::ok = true;
    DialogScript::answer = RGB(200, 100, 50);
    // A marker that differs from the cell's colour. Had the dialog run, it would have been given
    // RGB(10, 20, 30) and the marker would be gone.
    DialogScript::given = RGB(1, 1, 1);
    grid.take = true;
    EXPECT_TRUE(cell.OnButtonPressed(grid, __EBTT_ELLIPSIS, rc, rc, 0, 0, -1, -1)) << "the grid took the press";
    grid.take = false;
    EXPECT_FALSE(cell.OnButtonPressed(grid, __EBTT_UPDOWN_UP, rc, rc, 0, 0, -1, -1)) << "a colour does not step";
    EXPECT_EQ(DialogScript::given, RGB(1, 1, 1));
    EXPECT_EQ(cell.GetColor(), RGB(10, 20, 30));
}

TEST(ColorCell, PaintsTheSampleOrAQuestionMarkInABlackFrame)
{
    CExtGridWnd grid; // never created: painting needs none
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    const CRect rc(0, 0, 20, 13);
    C empty;
    // The bitmap is exactly as large as the rectangle, so the frame lies on its outermost pixels,
    // from 0, 0 to 19, 12.
    PaintDib blank(20, 13);
    empty.PaintIcon(grid, blank.dc(), rc, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(blank.Px(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(blank.Px(19, 12), RGB(0, 0, 0));
    EXPECT_EQ(blank.Px(1, 1), grid.GetThemeColor(COLOR_BTNFACE));
    // Counts black pixels inside the frame only, columns 1 to 18 and rows 1 to 11, so that the
    // frame does not count as ink. The limit is loose because the shape of the mark depends on the
    // font.
    int ink = 0;
    for (int y = 1; y < 12; ++y)
        for (int x = 1; x < 19; ++x)
            ink += blank.Px(x, y) == RGB(0, 0, 0);
    EXPECT_GT(ink, 10) << "the question mark";

    C colour;
    // The alpha of 0x80 must not thin the sample: the pixels checked inside the frame are the
    // plain colour, not a mix with the background.
    colour.SetColor(RGB(10, 200, 90) | 0x80000000, true);
    PaintDib sample(20, 13);
    colour.PaintIcon(grid, sample.dc(), rc, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(sample.Px(0, 6), RGB(0, 0, 0));
    EXPECT_EQ(sample.Px(1, 1), RGB(10, 200, 90));
    EXPECT_EQ(sample.Px(18, 11), RGB(10, 200, 90));
    EXPECT_EQ(colour.GetIconSize(), CSize(20, 13));
    EXPECT_EQ(colour.GetRestMargins(grid, 0, 0, 0, 0), CRect(3, 1, 1, 1));
    g_PaintManagerHolder.InstallPaintManager(NULL);
}

TEST(ColorCell, StoredFormRoundTripsAndRefusesAShortRecord)
{
    C cell(NULL, 0, 16, 9, false, true, true);
    cell.SetTextMode(C::MODE_HEX_ALPHA);
    cell.SetColor(RGB(1, 2, 3) | 0x7F000000, true);
    const std::string bytes = SerializedBytes(cell);
    // Copying into the base class and storing that gives the length of the inherited part. The
    // colour's own bytes start there, so the test needs no fixed offset that a change in the base
    // class would break.
    CExtGridCellEx base;
    base.CopyFrom(cell);
    const size_t head = SerializedBytes(base).size();
    // Thirteen bytes: five for the record, then the icon's width and height as four bytes each,
    // lowest byte first. 10 hexadecimal is 16, followed by 9.
    EXPECT_EQ(Hex(bytes.substr(head, 13)), "7F 03 02 01 00 10 00 00 00 09 00 00 00");
    C loaded;
    DeserializeBytes(loaded, bytes);
    EXPECT_EQ(loaded.GetColor(), RGB(1, 2, 3) | 0x7F000000u);
    EXPECT_EQ(loaded.GetTextMode(), C::MODE_HEX_ALPHA);
    EXPECT_EQ(loaded.GetItemFlags(), C::ITEM_CUSTOM | C::ITEM_DEFAULT);
    EXPECT_EQ(loaded.GetIconSize(), CSize(16, 9));
    EXPECT_EQ(SerializedBytes(loaded), bytes);
    // The first cut falls inside the five-byte record. The second falls after the width, 5 + 4
    // bytes in, so that only the height is missing.
    for (size_t cut : {head + 3, head + 9})
    {
        C truncated;
        bool refused = false;
        try
        {
            DeserializeBytes(truncated, bytes.substr(0, cut));
        }
        catch (CArchiveException* e)
        {
            // MFC throws archive exceptions as pointers that the catcher must free with Delete, so
            // the cause has to be read before that call.
            refused = e->m_cause == CArchiveException::endOfFile;
            e->Delete();
        }
        EXPECT_TRUE(refused) << cut;
    }
}
