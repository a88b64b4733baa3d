// IP address, hot-key and password cells: address parsing over a table of
// texts, texts and comparisons, hot keys refusing text, and the password
// cell painting its mask while its text stays readable.
#include "ExtGridCellAddress.h"
#include "ExtGridWnd.h"
#include "ValueCellTestUtil.h"
#include "controls/ExtEditHotKeyBase.h"
#include "paint/tests/PaintTestHarness.h"

// Checks three cell kinds whose text isn't simply what was typed. Address cells turn text into a
// packed number, hot-key cells only show text made from a key and its flags, and password cells
// paint something other than what they hold. The painting test compares pixels against reference
// bitmaps drawn by hand.
TEST(IPAddressCell, ParseIPAddressOverBlanksMissingExtraAndOutOfRangeParts)
{
    // Three dots decide whether a text is accepted, not the parts between them. A blank or
    // non-numeric part counts as 0, parts are clamped to 0 to 255 and a fifth part is ignored: "10
    // .0.300.-5" becomes 0A 00 FF 00, with the first part in the highest byte.
    struct Case
    {
        const wchar_t* text;
        bool ok;
        DWORD address;
    } cases[] = {
        {L"  192. 168 .1.10  ", true, 0xC0A8010A},
        {L"300.1.2.3", true, 0xFF010203},
        {L"1.2.3.", true, 0x01020300},
        {L"1.2.3.4.5", true, 0x01020304},
        {L"10 .0.300.-5", true, 0x0A00FF00},
        {L"1.2", false, 0},
        {L"1.2.", false, 0},
        {L"1.2.3", false, 0},
        {L"", false, 0},
        {L"a.b.c.d", true, 0},
        {L"1..2.3", true, 0x01000203},
    };
    for (const Case& c : cases)
    {
        DWORD address = 0xDEADBEEF;
        EXPECT_EQ(CExtGridCellIPAddress::ParseAddress(c.text, address), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(address, c.address) << c.text;
        }
        CExtGridCellIPAddress cell;
        // A known address goes in first, so that a refused text can be seen to leave it unchanged.
        cell.SetAddress(0x7F000001);
        cell.SetText(c.text);
        EXPECT_EQ(cell.GetAddress(), c.ok ? c.address : 0x7F000001u) << c.text;
        EXPECT_EQ(SUCCEEDED(cell.ParseText(c.text)), c.ok) << c.text;
    }
    CExtGridCellIPAddress fresh;
    EXPECT_EQ(CellText(fresh), L"") << "a new cell is empty";
    // Address 0 is a value of its own and differs from an empty cell.
    fresh.SetAddress(0);
    EXPECT_EQ(CellText(fresh), L"0.0.0.0");
    CExtGridCellIPAddress high;
    // The top bit is set here, so a signed comparison would put this address below 0.
    high.SetAddress(0xC0000001);
    EXPECT_EQ(fresh.Compare(high), -1) << "addresses compare unsigned";
    // The address ends the serialized bytes, lowest byte first.
    EXPECT_EQ(Hex(SerializedBytes(high).substr(SerializedBytes(high).size() - 4)), "01 00 00 C0");
}

TEST(HotKeyCell, ShowsTheKeyNamesAndRefusesText)
{
    CExtGridCellHotKey cell;
    cell.SetAccelValue(MAKELONG(0x41, FCONTROL | FVIRTKEY));
    ACCEL accel = {FCONTROL | FVIRTKEY, 0x41, 0};
    EXPECT_EQ(CellText(cell), std::wstring(CExtEditHotKeyBase::FormatAccelText(accel)));
    EXPECT_NE(CellText(cell).find(L"+"), std::wstring::npos);
    cell.SetText(_T("Alt+B"));
    EXPECT_EQ(cell.GetAccelValue(), (DWORD)MAKELONG(0x41, FCONTROL | FVIRTKEY)) << "text sets nothing";
    CExtGridCellHotKey shift;
    shift.SetAccelValue(MAKELONG(0x30, FSHIFT | FVIRTKEY));
    EXPECT_EQ(shift.Compare(cell), -1) << "the flags decide before the key";
    VARIANT v;
    ::VariantInit(&v);
    cell.GetVariant(v);
    EXPECT_EQ(v.vt, VT_UI4);
    cell.SetEmpty();
    EXPECT_EQ(CellText(cell), L"");
    EXPECT_EQ(cell.GetAccelValue(), 0u);
}

TEST(PasswordCell, PaintsTheMaskWhileTheTextStaysReadable)
{
    CExtGridWnd grid; // never created: painting needs none
    CExtGridCellPassword cell;
    cell.SetText(_T("secret"));
    EXPECT_EQ(CellText(cell), L"secret");
    const CRect rc(0, 0, 120, 20);
    PaintDib painted(120, 20), expected(120, 20), plain(120, 20);
    cell.PaintText(grid, painted.dc(), 0, 0, 0, 0, rc, 0, 0);
    // Both references use the cell's own font, colour and flags, so only the characters can make
    // the pixels differ.
    for (PaintDib* dib : {&expected, &plain})
    {
        HGDIOBJ old = ::SelectObject(dib->dc().GetSafeHdc(), grid.GetGridFont());
        CRect r(rc);
        dib->dc().SetBkMode(TRANSPARENT);
        dib->dc().SetTextColor(cell.GetTextColor(grid, 0, 0, 0, 0, 0, 0));
        dib->dc().DrawText(dib == &expected ? _T("******") : _T("secret"), &r,
                           cell.GetDrawTextFlags(grid, 0, 0, 0, 0, 0, 0, false));
        ::SelectObject(dib->dc().GetSafeHdc(), old);
    }
    const size_t bytes = 120 * 20 * 4;
    EXPECT_EQ(memcmp(painted.bits(), expected.bits(), bytes), 0) << "six mask characters";
    EXPECT_NE(memcmp(painted.bits(), plain.bits(), bytes), 0) << "not the text";

    CExtGridCellPassword shorter;
    shorter.SetText(_T("zz"));
    // By letters "zz" would come after "secret"; length 2 against 6 puts it first.
    EXPECT_EQ(shorter.Compare(cell), -1) << "the shorter text sorts first";
    CExtGridCellString text;
    // A cell of another class compares as equal.
    EXPECT_EQ(cell.Compare(text), 0);
}
