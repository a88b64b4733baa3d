// The document wrapper: loading through the stream, font sizes, selection,
// table commands at the caret and the embedded style sheet.
#include "EditorTestUtil.h"

#include <functional>

namespace
{
// VARIANT_TRUE is -1, not 1, so a bool cannot be stored directly. The result owns no memory and
// needs no VariantClear.
VARIANT BoolValue(bool on)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}
} // namespace

namespace
{

// Counts requests for a cleanup instead of running it, so a test sees that it was scheduled while
// the document stays as loaded.
struct RecordingOwner : HtmlEditOwner
{
    void Notify(int code, bool post) override { notes.push_back(post ? -code : code); }
    void ScheduleCleanup() override { ++cleanups; }
    std::vector<int> notes;
    int cleanups = 0;
};

VARIANT Int(int n)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

} // namespace

TEST(HtmlEditStream, ReadDeliversSevenBitTextInChunksAndRewindsOnAZeroRead)
{
    struct Case
    {
        // A character above seven bits becomes a reference with four hex digits, so the two
        // letters here turn into 16 bytes.
        const wchar_t* text;
        const char* bytes;
    } cases[] = {{L"x", "x"}, {L"\u00E4\u00F6", "&#x00E4;&#x00F6;"}, {L"", ""}};
    for (const auto& c : cases)
    {
        H::cStreamReader reader;
        reader.SetText(c.text);
        std::string got;
        // Three bytes are fewer than one reference, so the reader has to carry on in the middle of
        // it: "&#x", "00E", "4;&" and so on.
        char chunk[3];
        // A value Read would not produce here, so the 0 expected after the loop must have been
        // written by the last call.
        ULONG n = 99;
        HRESULT hr;
        while ((hr = reader.Read(chunk, sizeof chunk, &n)) == S_OK)
            got.append(chunk, n);
        EXPECT_EQ(hr, S_FALSE);
        EXPECT_EQ(n, 0u);
        EXPECT_EQ(got, c.bytes);
    }
    H::cStreamReader reader;
    reader.SetText(L"abcd");
    char buf[4];
    ULONG n = 0;
    EXPECT_EQ(reader.Read(buf, 3, &n), S_OK);
    // Asking for zero bytes sends the reader back to the start. Three of four characters were
    // already delivered; without the rewind the next read would give just "d".
    EXPECT_EQ(reader.Read(buf, 0, &n), S_FALSE);
    EXPECT_EQ(reader.Read(buf, 4, &n), S_OK);
    EXPECT_EQ(std::string(buf, n), "abcd");
    EXPECT_EQ(reader.Read(nullptr, 4, &n), E_POINTER);
    // Starts out non-null, to show that a refused interface also clears the caller's pointer.
    void* out = &n;
    EXPECT_EQ(reader.QueryInterface(IID_IStream, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // The count does not drop to zero: the reader is a local variable, and releasing it must not
    // delete it.
    EXPECT_EQ(reader.Release(), 1u);
}

TEST_F(DomFixture, LoadHtmlGoesThroughTheStreamAndSchedulesTheCleanup)
{
    RecordingOwner owner;
    doc.Attach(&model, &owner);
    EXPECT_TRUE(doc.LoadHtml(L"<title>T</title><div>\u00E9</div>"));
    EXPECT_EQ(owner.cleanups, 1);
    EXPECT_EQ(doc.GetTitle(), L"T");
    // The letter was turned into a reference on its way through the stream, and the document still
    // shows it in that form.
    EXPECT_EQ(doc.GetHtml(), L"<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><DIV>&#x00E9;</DIV></BODY></HTML>");
    // Without Attach there is no model behind the wrapper, and calls answer with failure or an
    // empty value.
    H::cHtmlDocument detached;
    EXPECT_FALSE(detached.LoadHtml(L"x"));
    EXPECT_FALSE(detached.GetBody(true).Valid());
    EXPECT_EQ(detached.GetUrl(), L"");
}

// The expected values follow from 96 pixels to the inch: 12pt is 12 * 96 / 72 = 16, and 10mm is
// 37.8, which gives 38. A bare number counts as pixels, and text that does not start with a number
// gives 0.
TEST(HtmlEditDocument, CssSizeToPx)
{
    struct Case
    {
        const wchar_t* text;
        int px;
    } cases[] = {{L"12pt", 16}, {L"10mm", 38}, {L"2cm", 76}, {L"1pc", 16}, {L"1in", 96},
                 {L"13px", 13}, {L"13", 13},   {L"", 0},     {L"pt12", 0}, {L"0in", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(H::cHtmlDocument::CssSizeToPx(c.text), c.px) << c.text;
}

TEST_F(DomFixture, FontSizeInPixelsAtTheCaret)
{
    // One element for each source of the size: nothing set, a FONT around the element, a style
    // that wins over the size attribute beside it, and an inner FONT that wins over the outer one.
    Load(L"<div id=plain>p</div><font size=5><b id=bold>w</b></font><font style='font-size:20px' size=1><i "
         L"id=i>x</i></font><font size=9><font size=2 id=inner>y</font></font>");
    struct Case
    {
        const wchar_t* id;
        int px;
    } cases[] = {{L"plain", 16}, {L"bold", 24}, {L"i", 20}, {L"inner", 14}};
    for (const auto& c : cases)
    {
        model.SelectCaret(doc.GetElementById(c.id).GetInterface());
        VARIANT v;
        VariantInit(&v);
        EXPECT_TRUE(doc.QueryValue(5005, v));
        EXPECT_EQ(v.lVal, c.px) << c.id;
    }
    // With no size at the caret, the BODY rule of the style sheet decides: 9pt is 9 * 96 / 72 = 12
    // pixels.
    EXPECT_TRUE(doc.SetStyleSheetProperty(L"BODY", 5, L"9pt"));
    model.SelectCaret(doc.GetElementById(L"plain").GetInterface());
    EXPECT_EQ(doc.GetFontSizePx(), 12);
    EXPECT_TRUE(doc.SetStyleSheetProperty(L"body", 5, L"2px"));
    EXPECT_EQ(doc.GetFontSizePx(), 16); // below 4 counts as missing

    model.SelectContents(doc.GetElementById(L"plain").GetInterface());
    VARIANT bad;
    VariantInit(&bad);
    bad.vt = VT_BSTR;
    // The test owns this string and frees it with VariantClear after the call.
    bad.bstrVal = SysAllocString(L"20");
    // Kept to show that a refused value leaves the document untouched.
    CString before = doc.GetHtml();
    EXPECT_FALSE(doc.ExecCommand(5005, bad, false));
    VariantClear(&bad);
    EXPECT_EQ(doc.GetHtml(), before);
    // The same number as an integer is accepted. It is written as a style on a new FONT, from
    // which GetFontSizePx then reads it back.
    EXPECT_TRUE(doc.ExecCommand(5005, Int(20), false));
    EXPECT_EQ(doc.GetElementById(L"plain").GetInnerHtml(), L"<FONT style=\"font-size: 20px\">p</FONT>");
    EXPECT_EQ(doc.GetFontSizePx(), 20);
}

TEST_F(DomFixture, StyleSheetIsMadeInHeadWhenOnlyALinkedOneExists)
{
    Load(L"<link rel=stylesheet href=x.css><div>a</div>");
    EXPECT_EQ(First(L"HEAD").GetInnerHtml(), L"<LINK rel=\"stylesheet\" href=\"x.css\">");
    // A linked sheet does not count as the document's own, so the first call appends an empty
    // STYLE to the head. The second call finds that one, which is why the count below stays at
    // two.
    EXPECT_TRUE(doc.GetStyleSheet().Valid());
    EXPECT_EQ(First(L"HEAD").GetInnerHtml(), L"<LINK rel=\"stylesheet\" href=\"x.css\"><STYLE></STYLE>");
    EXPECT_TRUE(doc.GetStyleSheet().Valid());
    EXPECT_EQ(model.StyleSheets().size(), 2u);
}

TEST_F(DomFixture, SelectionPasteTablesAndImages)
{
    Load(L"<div id=d>ab</div>");
    EXPECT_FALSE(doc.InsertTable(0, 3));
    EXPECT_FALSE(doc.PasteHtml(L"x")); // no selection yet
    model.SelectCaret(doc.GetElementById(L"d").GetInterface());
    EXPECT_FALSE(doc.GetSelection(false).Valid()); // a caret selects no text
    // With true, a caret yields the element around it, where false yields nothing.
    EXPECT_EQ(doc.GetSelection(true).GetAttribute(L"id"), L"d");
    EXPECT_TRUE(doc.InsertTable(2, 3));
    H::cHtmlTable t(First(L"TABLE"));
    EXPECT_EQ(t.GetRowCount(), 2);
    EXPECT_EQ(t.GetColumnCount(), 3);
    // Indexes start at 0, so this is the last cell of the 2 by 3 table. New cells are filled with
    // a blank line.
    EXPECT_EQ(t.GetRow(1).GetCell(2).GetInnerHtml(), L"<DIV>&nbsp;</DIV>");

    // The table is selected as an object, so the image inserted next takes its place.
    model.SelectControl(t.GetInterface());
    EXPECT_EQ(doc.GetSelection(false).GetTagName(), L"TABLE");
    EXPECT_TRUE(doc.InsertImage(L"a b.png"));
    EXPECT_EQ(doc.GetElementById(L"d").GetInnerHtml(),
              L"<IMG src=\"a b.png\" border=\"0\" hspace=\"3\" vspace=\"3\">ab");

    model.SelectContents(doc.GetElementById(L"d").GetInterface());
    // Wraps what is selected and leaves a caret behind, so repeating the call without a new
    // selection fails.
    EXPECT_TRUE(doc.SurroundSelection(L"<U>", L"</U>"));
    EXPECT_EQ(doc.GetElementById(L"d").GetInnerHtml(),
              L"<U><IMG src=\"a b.png\" border=\"0\" hspace=\"3\" vspace=\"3\">ab</U>");
    EXPECT_FALSE(doc.SurroundSelection(L"<U>", L"</U>")); // the caret after the paste holds nothing

    // A body holding nothing but white space is loaded as one empty DIV.
    Load(L"<body> \r\n\t </body>");
    EXPECT_EQ(doc.GetBody(false).GetInnerHtml(), L"<DIV></DIV>");
}

TEST_F(DomFixture, TableCommandsAtTheCaretNeedOneCell)
{
    Load(L"<div id=out>x</div><table><tr><td id=a colspan=2>a</td></tr><tr><td>b</td><td>c</td></tr></table>");
    model.SelectCaret(doc.GetElementById(L"out").GetInterface());
    // Outside a table there is no cell to work from, so the command changes nothing and shows a
    // message. A caret in the row itself, but in none of its cells, gives the second text.
    doc.InsertRow(true);
    model.SelectCaret(First(L"TR").GetInterface());
    doc.InsertColumn(true);
    ASSERT_EQ(ShownMessages().size(), 2u);
    EXPECT_EQ(ShownMessages()[0].text, L"Please set the cursor into a table cell!");
    EXPECT_EQ(ShownMessages()[1].text, L"A selection spanning over multiple cells is not allowed.");

    model.SelectCaret(doc.GetElementById(L"a").GetInterface());
    // True adds after the caret's cell and false before it: the cell "a" stays first in its row,
    // but that row moves from index 0 to 1.
    doc.InsertColumn(true);
    doc.InsertRow(false);
    H::cHtmlTable t(First(L"TABLE"));
    EXPECT_EQ(t.GetRowCount(), 3);
    EXPECT_EQ(t.GetRow(0).GetCellCount(), 3);
    EXPECT_EQ(t.GetRow(1).GetCell(0).GetAttribute(L"id"), L"a");
    // Two columns and the new one. The cell "a" spans two, so its own row holds fewer cells, yet
    // the row inserted above it gets three.
    EXPECT_EQ(t.GetRow(2).GetCellCount(), 3);
    EXPECT_EQ(ShownMessages().size(), 2u);
}

TEST_F(DomFixture, DesignModeDirtyFlagAndCommandStatus)
{
    Load(L"<div>a</div>");
    EXPECT_FALSE(doc.GetDesignMode());
    EXPECT_TRUE(doc.SetDesignMode(true));
    EXPECT_TRUE(doc.GetDesignMode());
    // Switching to design mode is not a change to the document; the paste below is.
    EXPECT_FALSE(doc.IsDirty());
    model.SelectContents(First(L"DIV").GetInterface());
    EXPECT_TRUE(doc.PasteHtml(L"b"));
    EXPECT_TRUE(doc.IsDirty());
}

// The flags come from the document: editing commands are enabled only in
// design mode, paste only with something to paste, and the two switches
// are latched once set.
TEST_F(DomFixture, CommandStatusFollowsTheDocument)
{
    Load(L"<div>a</div>");
    // The steps build on each other in one document, so the order of the rows matters and each row
    // gives the flags after the steps up to it.
    struct Case
    {
        const char* state;
        std::function<void()> step;
        // Sums of the OLE command flags: 1 supported, 2 enabled, 4 latched. So 3 is a command
        // ready to use, 7 a switch that is on, and 0 a command the document does not know.
        int fontSize, paste, saveAs, rule, urls, keep, unknown;
    } cases[] = {
        {"browse mode", [] {}, 1, 1, 3, 1, 3, 3, 0},
        {"design mode", [&] { doc.SetDesignMode(true); }, 3, 1, 3, 3, 3, 3, 0},
        {"something to paste", [&] { model.SetClipboardHtml(L"<B>x</B>"); }, 3, 3, 3, 3, 3, 3, 0},
        {"switches on",
         [&] { doc.ExecCommand(2400, BoolValue(true), true), doc.ExecCommand(2410, BoolValue(true), true); }, 3, 3, 3,
         3, 7, 7, 0},
        {"one switch off", [&] { doc.ExecCommand(2410, BoolValue(false), true); }, 3, 3, 3, 3, 7, 3, 0},
    };
    for (const Case& c : cases)
    {
        c.step();
        // The commands stand in the same order as the flags in the next line, since they are
        // paired by index.
        const int commands[] = {19, 26, 71, 2150, 2400, 2410, 4711};
        const int flags[] = {c.fontSize, c.paste, c.saveAs, c.rule, c.urls, c.keep, c.unknown};
        for (int i = 0; i < 7; i++)
            EXPECT_EQ(flags[i], doc.QueryStatus(commands[i])) << c.state << ", command " << commands[i];
    }
    // Save as has the flags 3 in every state above, so 0 here comes from the missing document.
    H::cHtmlDocument detached;
    EXPECT_EQ(0, detached.QueryStatus(71));
}

// A value query runs the command with no input: the font size at the
// selection as a number, a switch as a boolean; commands without a value
// answer nothing.
TEST_F(DomFixture, QueryValueAnswersTheCommandsValue)
{
    Load(L"<div id=plain>p</div><font size=5><b id=bold>w</b></font><font size=6><font id=bare>y</font></font>");
    VARIANT v;
    VariantInit(&v);
    EXPECT_FALSE(doc.QueryValue(19, v)) << "no selection";
    // Sizes here are on the FONT scale, not in pixels: 3 where nothing is set, and for a FONT
    // without a size the 6 of the one around it.
    struct Case
    {
        const wchar_t* id;
        int size;
    } cases[] = {{L"plain", 3}, {L"bold", 5}, {L"bare", 6}};
    for (const auto& c : cases)
    {
        model.SelectCaret(doc.GetElementById(c.id).GetInterface());
        ASSERT_TRUE(doc.QueryValue(19, v)) << c.id;
        EXPECT_EQ(VT_I4, v.vt);
        EXPECT_EQ(c.size, v.lVal) << c.id;
    }
    CString text;
    ASSERT_TRUE(doc.ExecCommand(2400, BoolValue(true), false));
    ASSERT_TRUE(doc.QueryValue(2400, v));
    EXPECT_EQ(VT_BOOL, v.vt);
    EXPECT_EQ(VARIANT_TRUE, v.boolVal);
    // Setting the first switch has not touched the second.
    ASSERT_TRUE(doc.QueryValue(2410, v));
    EXPECT_EQ(VARIANT_FALSE, v.boolVal);
    for (int command : {26, 71, 2150, 4711})
        EXPECT_FALSE(doc.QueryValue(command, v)) << command;
    VariantClear(&v);
}

// Save as shows its dialog when asked to, on the proposed file; without the
// dialog it writes the file given; a cancelled dialog saves nothing.
TEST_F(DomFixture, SaveAsAsksForTheFileOnlyWhenShowingItsDialog)
{
    Load(L"<div>saved</div>");
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring given = std::wstring(temp) + L"zvsave-given.htm",
                       chosen = std::wstring(temp) + L"zvsave-chosen.htm";
    // Files left from an earlier run would make the checks for existence meaningless.
    DeleteFileW(given.c_str());
    DeleteFileW(chosen.c_str());
    VARIANT path;
    VariantInit(&path);
    path.vt = VT_BSTR;
    path.bstrVal = SysAllocString(given.c_str());

    EXPECT_TRUE(doc.ExecCommand(71, path, false));
    EXPECT_TRUE(SavePromptsAsked().proposed.empty());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(given.c_str()));
    // Removed so that the next save can be seen to go to the chosen file and not to this one.
    DeleteFileW(given.c_str());

    SavePromptsAsked().answer = chosen;
    EXPECT_TRUE(doc.ExecCommand(71, path, true));
    // The path passed in becomes the dialog's proposal, while the dialog's answer decides where
    // the file goes.
    EXPECT_EQ(std::vector<std::wstring>{given}, SavePromptsAsked().proposed);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(given.c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(chosen.c_str()));
    DeleteFileW(chosen.c_str());

    SavePromptsAsked().answer = L"";
    EXPECT_FALSE(doc.ExecCommand(71, path, true));
    // The prompt is recorded even though it was cancelled: one from the save before, one from
    // this.
    EXPECT_EQ(2u, SavePromptsAsked().proposed.size());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(given.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(chosen.c_str()));
    VariantClear(&path);
}
