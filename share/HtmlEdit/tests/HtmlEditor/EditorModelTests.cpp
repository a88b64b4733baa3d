// The editor view's windowless work: browser settings put back, Enter
// turning paragraphs into DIV lines, and the source pane's text.
#include "EditorTestUtil.h"
#include "HtmlEditorModel.h"

namespace
{

const wchar_t kSettingsKey[] = L"Software\\Microsoft\\Internet Explorer\\Settings";
const wchar_t kMainKey[] = L"Software\\Microsoft\\Internet Explorer\\Main";

// False when the value is missing or is not a DWORD, which lets a test tell a deleted value from
// one that is 0.
bool ReadDword(const wchar_t* key, const wchar_t* name, DWORD& value)
{
    DWORD size = sizeof value;
    return RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS;
}

CString ReadText(const wchar_t* key, const wchar_t* name)
{
    // Zeroed beforehand, so a missing value reads as an empty text. The size passed on is in
    // bytes, not characters.
    wchar_t buf[64] = {};
    DWORD size = sizeof buf;
    RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, buf, &size);
    return buf;
}

// Opened in binary mode, so line ends arrive as they are in the file. A file that cannot be opened
// gives an empty string, as an empty file does.
std::string ReadBytes(const wchar_t* path)
{
    std::string bytes;
    if (FILE* f = _wfopen(path, L"rb"))
    {
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;)
            bytes.append(chunk, n);
        fclose(f);
    }
    return bytes;
}

} // namespace

TEST(HtmlEditorSettings, BrowserSettingsAreWrittenAndPutBackAsTheyWere)
{
    // Three starting points for the round trip: a value that does not exist, a number and a text,
    // the last two set to the opposite of what Apply writes.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kSettingsKey, L"Always Use My Font Size");
    H::cMisc::RegWriteDword(HKEY_CURRENT_USER, kSettingsKey, L"Always Use My Colors", 1);
    H::cMisc::RegWriteString(HKEY_CURRENT_USER, kMainKey, L"Display Inline Images", L"no");

    HtmlEditBrowserSettings settings;
    settings.Apply();
    // Neither the old nor the new setting, so the 0 below must come from the registry.
    DWORD v = 9;
    EXPECT_TRUE(ReadDword(kSettingsKey, L"Always Use My Colors", v));
    EXPECT_EQ(v, 0u);
    EXPECT_TRUE(ReadDword(kSettingsKey, L"Always Use My Font Size", v));
    EXPECT_EQ(ReadText(kMainKey, L"Display Inline Images"), L"yes");

    // Restoring also means deleting: a value that was missing before Apply must be missing again,
    // not left at 0.
    settings.Restore();
    EXPECT_TRUE(ReadDword(kSettingsKey, L"Always Use My Colors", v));
    EXPECT_EQ(v, 1u);
    EXPECT_FALSE(ReadDword(kSettingsKey, L"Always Use My Font Size", v)); // did not exist before
    EXPECT_EQ(ReadText(kMainKey, L"Display Inline Images"), L"no");
    settings.Restore(); // a second time changes nothing
    EXPECT_EQ(ReadText(kMainKey, L"Display Inline Images"), L"no");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kSettingsKey, L"Always Use My Colors");
    H::cMisc::RegWriteString(HKEY_CURRENT_USER, kMainKey, L"Display Inline Images", L"yes");
}

TEST_F(DomFixture, EnterTurnsParagraphsIntoDivLinesAndEmptyFontsGoLater)
{
    Load(L"<div>a</div><p>one</p><p></p><font size=7> </font><font>k</font>");
    // Both P elements are counted, the empty one included, which becomes a line with a
    // non-breaking space. The second call finds none left.
    EXPECT_EQ(HtmlEditText::ParagraphsToDivLines(doc), 2);
    EXPECT_EQ(HtmlEditText::ParagraphsToDivLines(doc), 0);
    // A FONT with nothing but white space goes, whatever its attributes; the one around "k" stays.
    HtmlEditText::RemoveEmptyFonts(doc);
    EXPECT_EQ(BodyHtml(), L"<DIV>a</DIV><DIV>one</DIV><DIV>&nbsp;</DIV><FONT>k</FONT>");
}

TEST_F(DomFixture, SourceTextAndBackWithBodyOnlyKeepsTheHead)
{
    Load(L"<title>T</title><meta name=k content=v><div>a<br>\u00E9</div>");
    doc.Cleanup(); // entering source view cleans first
    // Taken after the cleanup, so the comparison at the end covers just the trip through the
    // source pane.
    CString head = First(L"HEAD").GetOuterHtml();
    // The source text puts a line end before the BR tag for reading, which is not in the loaded
    // markup.
    EXPECT_EQ(HtmlEditText::SourceText(doc, true), L"<DIV>a\r\n<BR>\u00E9</DIV>");
    EXPECT_EQ(HtmlEditText::SourceText(doc, false).Left(12), L"<HTML><HEAD>");

    // The version-1 pane holds 8-bit text: the letter goes as a reference
    // and comes back as a reference the document model keeps.
    CString text = HtmlEditText::SourceText(doc, true);
    char buf[256];
    // Both counts are passed by address; bytes starts as the room in the buffer.
    int units = text.GetLength(), bytes = sizeof buf;
    H::cMisc::EncodeAscii(text, &units, buf, &bytes);
    EXPECT_STREQ(buf, "<DIV>a\r\n<BR>&#x00E9;</DIV>");
    // The text is pure ASCII by now, so widening it does not depend on the code page. Replacing
    // the inside of the body leaves the head alone.
    EXPECT_TRUE(doc.GetBody(true).SetInnerHtml(CString(buf)));
    doc.Cleanup();
    EXPECT_EQ(First(L"HEAD").GetOuterHtml(), head);
    EXPECT_EQ(First(L"DIV").GetInnerText(), L"a\r\n&#x00E9;");
}

TEST_F(DomFixture, CtrlShortcutsActOnlyInEditModeWithCtrlAlone)
{
    struct Case
    {
        UINT vk;
        bool ctrl, shift, alt, edit;
        bool handled;
        // T puts a 2 by 2 table at the caret, before the "a". N is handled although the body stays
        // the same, and X is left unhandled.
        const wchar_t* body;
    } cases[] = {
        {'T', true, false, false, true, true,
         L"<DIV><TABLE border=\"1\" cellpadding=\"3\"><TR><TD><DIV>&nbsp;</DIV></TD><TD><DIV>&nbsp;</DIV></TD></TR>"
         L"<TR><TD><DIV>&nbsp;</DIV></TD><TD><DIV>&nbsp;</DIV></TD></TR></TABLE>a</DIV>"},
        {'T', true, true, false, true, false, L"<DIV>a</DIV>"},
        {'T', true, false, true, true, false, L"<DIV>a</DIV>"},
        {'T', true, false, false, false, false, L"<DIV>a</DIV>"},
        {'T', false, false, false, true, false, L"<DIV>a</DIV>"},
        {'H', true, false, false, true, true, L"<DIV><HR>a</DIV>"},
        {'N', true, false, false, true, true, L"<DIV>a</DIV>"},
        {'X', true, false, false, true, false, L"<DIV>a</DIV>"},
    };
    for (const auto& c : cases)
    {
        // Loaded anew each round, because a handled key may have changed the document.
        Load(L"<div>a</div>");
        model.SelectCaret(First(L"DIV").GetInterface());
        EXPECT_EQ(HtmlEditText::OnCtrlKey(doc, c.vk, c.ctrl, c.shift, c.alt, c.edit), c.handled) << c.vk;
        EXPECT_EQ(BodyHtml(), c.body) << static_cast<char>(c.vk);
    }
    EXPECT_TRUE(ShownMessages().empty());

    // S saves the document to the quick-save file; a folder in its place
    // makes the save fail, which is said.
    const wchar_t* quick = L"C:\\DhtmlEdit.htm";
    DeleteFileW(quick);
    EXPECT_TRUE(HtmlEditText::OnCtrlKey(doc, 'S', true, false, false, true));
    EXPECT_TRUE(ShownMessages().empty());
    EXPECT_EQ(std::vector<std::wstring>{quick}, SavePromptsAsked().proposed) << "the save dialog opens on it";
    zvdom::Document saved;
    // The file is parsed again and compared as a document, so differences in how the text is
    // written to disk do not matter.
    saved.Load(ReadBytes(quick));
    EXPECT_EQ(saved.HtmlElement()->OuterHtml(), model.HtmlElement()->OuterHtml());
    // The file has to go first: a folder cannot be created while a file has its name.
    ASSERT_TRUE(DeleteFileW(quick));
    ASSERT_TRUE(CreateDirectoryW(quick, nullptr));
    // The key counts as handled even when the save fails; the failure shows up in the message.
    EXPECT_TRUE(HtmlEditText::OnCtrlKey(doc, 'S', true, false, false, true));
    // Removed before the assertions, since a failing ASSERT leaves the test at once and the folder
    // would block later saves.
    RemoveDirectoryW(quick);
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].text, L"Error saving the file");
    EXPECT_EQ(ShownMessages()[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    // A cancelled dialog saves nothing, which is said the same way.
    SavePromptsAsked().answer = L"";
    EXPECT_TRUE(HtmlEditText::OnCtrlKey(doc, 'S', true, false, false, true));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(quick));
    // The list was not emptied, so this message follows the one from the failed save.
    ASSERT_EQ(ShownMessages().size(), 2u);
    EXPECT_EQ(ShownMessages()[1].text, L"Error saving the file");
    SavePromptsAsked().answer = L"=";

    // O and R work on the caret cell, and ask for one outside a table.
    Load(L"<table><tr><td id=c>x</td></tr></table>");
    model.SelectCaret(doc.GetElementById(L"c").GetInterface());
    // One of the two keys adds a row and the other a column, so a single cell grows to 2 by 2. The
    // old cell keeps its place at the top left, as both are added after it.
    EXPECT_TRUE(HtmlEditText::OnCtrlKey(doc, 'O', true, false, false, true));
    EXPECT_TRUE(HtmlEditText::OnCtrlKey(doc, 'R', true, false, false, true));
    H::cHtmlTable t(First(L"TABLE"));
    EXPECT_EQ(t.GetRowCount(), 2);
    EXPECT_EQ(t.GetColumnCount(), 2);
    EXPECT_EQ(t.GetRow(0).GetCell(0).GetAttribute(L"id"), L"c");
}
