/*
 * Tests drive the parser through real files: a document is written as UTF-16 into a temporary
 * directory, parsed, and then checked through the returned tree and the complete error text. Rule
 * tables come with the tests, some valid and some to be refused, and a null table reads without
 * validation. Writer tests save the tree and compare the file byte for byte with the expected
 * layout, so encoding and line ends count too. Memory figures are checked against node sizes, and
 * the last group expects the process to stop when the wrapper is called without a tokenizer.
 */
#include "icXML.h"
#include "kivStringPool.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// The project file's one-row table.
const DtdTableRow kProjectTable[] = {
    {L"nvPROJECT", 0, nullptr, 3, L"name:S;language:S;poi:S", 0},
    {nullptr, 0, nullptr, 0, nullptr, 0},
};

// A nested table: items live in the root, notes in items; only notes hold text.
const DtdTableRow kCatalogTable[] = {
    {L"catalog", 0, nullptr, 1, L"version:N", 0},
    {L"item", 1, L"catalog", 3, L"id:N;kind:O:car:bike;unit:F:km", 0},
    {L"note", 2, L" item:catalog ", 0, nullptr, 1},
    {nullptr, 0, nullptr, 0, nullptr, 0},
};

// Splits each 16-bit unit into low byte, then high byte: 0x4E2D becomes 2D 4E. Surrogate pairs
// pass through as two units. The mark FF FE comes first unless switched off, and it makes even an
// empty text a two-byte file.
std::string ToUtf16Bytes(const std::wstring& text, bool mark = true)
{
    std::string bytes;
    if (mark)
        bytes += "\xFF\xFE";
    for (wchar_t c : text)
    {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

// Turns LF into CR LF, as the writer puts lines on disk.
std::wstring Crlf(const std::wstring& text)
{
    // Input must hold bare LF only: a text that already has CR LF would come out as CR CR LF.
    std::wstring out;
    for (wchar_t c : text)
    {
        if (c == L'\n')
            out += L'\r';
        out += c;
    }
    return out;
}

// Gives each test its own directory and removes it afterwards. Files have to be named through
// Path, because the clean-up deletes only the names recorded there.
class XmlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        // The counter separates the tests of one process and the process id separates test
        // programs running at the same time, so they don't share a directory.
        static int counter = 0;
        dir_ = std::wstring(tmp) + L"icXML_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
               std::to_wstring(++counter) + L"\\";
        CreateDirectoryW(dir_.c_str(), nullptr);
    }

    void TearDown() override
    {
        // The files go first, since RemoveDirectoryW removes only an empty directory.
        for (const std::wstring& f : files_)
            DeleteFileW(f.c_str());
        RemoveDirectoryW(dir_.c_str());
    }

    // Records the name for deletion before the file exists. A name that never becomes a file is
    // harmless: its deletion fails and the result is ignored.
    std::wstring Path(const wchar_t* name)
    {
        std::wstring p = dir_ + name;
        files_.push_back(p);
        return p;
    }

    std::wstring WriteBytes(const wchar_t* name, const std::string& bytes)
    {
        std::wstring p = Path(name);
        // Binary mode keeps the C runtime from putting a CR byte before each 0A byte, which would
        // break the two-byte units.
        FILE* f = _wfopen(p.c_str(), L"wb");
        // A fatal ASSERT can't be used in a function that returns a value, so the failure is
        // recorded here and the block below is skipped for a null file.
        EXPECT_NE(f, nullptr);
        if (f)
        {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        return p;
    }

    // Takes the text as it stands, without line-end conversion; callers that want CR LF write it
    // themselves or pass the text through Crlf first.
    std::wstring WriteXml(const wchar_t* name, const std::wstring& text)
    {
        return WriteBytes(name, ToUtf16Bytes(text));
    }

    // A file that can't be opened gives an empty string, the same as an empty file, so a
    // comparison with non-empty expected bytes still fails.
    static std::string ReadBytes(const std::wstring& path)
    {
        std::string bytes;
        FILE* f = _wfopen(path.c_str(), L"rb");
        if (!f)
            return bytes;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, n);
        fclose(f);
        return bytes;
    }

    std::wstring dir_;
    std::vector<std::wstring> files_;
};

// Each attribute stands on its own line and the body holds only line breaks. The table allows no
// text in this tag, so the file also shows that blank text is accepted there.
std::wstring ProjectFileText(const wchar_t* language)
{
    return Crlf(std::wstring(L"<nvPROJECT\n    name=\"nvuser\"\n    language=\"") + language +
                L"\"\n    poi=\"nvuser.poi\"\n    >\n\n</nvPROJECT>\n");
}

TEST_F(XmlTest, ProjectTableAcceptsTheProjectFile)
{
    // Declared before the parser so that it is destroyed after it: the parser works on this pool
    // and the tree's names point into it.
    kivStringPool_C pool(4096);
    icXParser_C parser(&pool, kProjectTable);
    EXPECT_TRUE(parser.IsValidating());
    EXPECT_FALSE(parser.IsTableRefused());
    std::wstring path = WriteXml(L"nvuser.nvx", ProjectFileText(L"EN"));

    ASSERT_EQ(parser.ParseFile(path.c_str()), 1) << parser.GetErrorText();
    // The spelling and the blank before the line feed are part of the expected text. The
    // comparison covers the whole text, so a stray earlier message would fail it too.
    EXPECT_EQ(std::wstring(parser.GetErrorText()), L"--- Parsing " + path + L" successed. \n");

    const icXmlElement_S* root = parser.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->kind, icXmlNode_S::kElement);
    EXPECT_EQ(root->name, pool.Intern(L"nvPROJECT")); // interned in the caller's pool
    EXPECT_EQ(root->depth, 0);
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_EQ(root->attrCount, 3);
    EXPECT_EQ(root->childCount, 0);
    EXPECT_EQ(root->textCount, 0);

    // In document order, because the loop below also checks that the attribute list keeps that
    // order.
    const wchar_t* names[] = {L"name", L"language", L"poi"};
    const wchar_t* values[] = {L"nvuser", L"EN", L"nvuser.poi"};
    int i = 0;
    for (const icXmlAttr_S* a = root->firstAttr; a; a = a->Next(), ++i)
    {
        // Stops before names and values would be read past their three entries if the parser
        // delivered too many attributes.
        ASSERT_LT(i, 3);
        EXPECT_EQ(a->kind, icXmlNode_S::kAttribute);
        // An attribute lies one level below its element: the root has depth 0, so its attributes
        // have depth 1.
        EXPECT_EQ(a->depth, 1);
        EXPECT_EQ(a->parent, root);
        EXPECT_EQ(a->name, pool.Intern(names[i]));
        // Compares addresses, not letters: equal texts interned in the same pool give the same
        // pointer.
        EXPECT_EQ(a->value, pool.Intern(values[i]));
    }
    EXPECT_EQ(i, 3);
    EXPECT_EQ(root->lastAttr->value, pool.Intern(L"nvuser.poi"));
    ASSERT_NE(root->FindAttr(L"language"), nullptr);
    EXPECT_STREQ(root->FindAttr(L"language")->value, L"EN");
    // The look-up is case sensitive.
    EXPECT_EQ(root->FindAttr(L"Language"), nullptr);
}

// One document that must fail, with the rule table to read it under; a null table leaves only the
// tokenizer's own checks.
struct BadDoc
{
    const char* label;
    const DtdTableRow* table;
    const wchar_t* text;
    const wchar_t* message; // the error line before the "--- Parsing" line
};

// Takes the temporary directory and file helpers from XmlTest and adds the document as the
// parameter.
class XmlErrorTest : public XmlTest, public ::testing::WithParamInterface<BadDoc>
{
};

// Each case has a fresh parser, so the error text holds one error line and the closing line and
// nothing else. The closing line names the path and is therefore added here, not in the table.
TEST_P(XmlErrorTest, ReportsTheExactMessage)
{
    const BadDoc& d = GetParam();
    icXParser_C parser(nullptr, d.table);
    std::wstring path = WriteXml(L"bad.xml", d.text);
    EXPECT_EQ(parser.ParseFile(path.c_str()), 0);
    EXPECT_EQ(std::wstring(parser.GetErrorText()), std::wstring(d.message) + L"--- Parsing " + path + L" failed. \n");
}

// Lines count from 1 and columns from 0. A refused tag is reported where its "<" stands: in
// WrongParent, "<catalog>" takes 9 units and "<item>" 6, so the inner catalog is at column 15. A
// tokenizer error points at the offending place: in "<a><b></a>" the mismatched name starts at
// column 8. In TextOutsideTextTag the text arrives as x, the ampersand and y; y stands at column
// 21 and its message replaces the earlier ones.
const BadDoc kBadDocs[] = {
    {"OtherRootName", kProjectTable, L"<nvProject name=\"a\"/>", L"Error: Invalid tag name nvProject (ln:1, col:0).\n"},
    {"RootNamePosition", kProjectTable, L"<?xml version=\"1.0\"?>\r\n\r\n   <root/>",
     L"Error: Invalid tag name root (ln:3, col:3).\n"},
    {"UndeclaredAttribute", kProjectTable, L"<nvPROJECT name=\"a\" extra=\"b c\"/>",
     L"Error: Invalid tag (nvPROJECT) attribute extra=b c (ln:1, col:0).\n"},
    // The text is reported as exactly its own units, not what follows it.
    {"TextInRoot", kProjectTable, L"<nvPROJECT name=\"a\">\r\n  hello</nvPROJECT>",
     L"Error: invalid characters   hello in tag (nvPROJECT) (ln:2, col:0).\n"},
    {"ChildOfProject", kProjectTable, L"<nvPROJECT>\r\n <x/></nvPROJECT>",
     L"Error: Invalid tag name x (ln:2, col:1).\n"},
    {"ChildTagAsRoot", kCatalogTable, L"<item id=\"1\"/>", L"Error: Invalid tag name item (ln:1, col:0).\n"},
    {"WrongParent", kCatalogTable, L"<catalog><item><catalog/></item></catalog>",
     L"Error: Invalid tag name catalog (ln:1, col:15).\n"},
    // Each piece of text after a stop is checked again: the last message wins.
    {"TextOutsideTextTag", kCatalogTable, L"<catalog><item>x&amp;y</item></catalog>",
     L"Error: invalid characters y in tag (item) (ln:1, col:21).\n"},
    // The end of the refused tag closes its parent, so the text after it
    // stands outside every element.
    {"TextAfterARefusedTag", kCatalogTable, L"<catalog><bogus/>z</catalog>",
     L"Error: invalid characters z (ln:1, col:17).\n"},
    {"EmptyFile", nullptr, L"", L"Error: no element found (ln:1, col:0).\n"},
    {"BlanksOnly", kProjectTable, L"  \r\n ", L"Error: no element found (ln:2, col:1).\n"},
    {"MismatchedTag", nullptr, L"<a><b></a>", L"Error: mismatched tag (ln:1, col:8).\n"},
    {"Unclosed", nullptr, L"<a><b>", L"Error: no element found (ln:1, col:6).\n"},
    {"BrokenAttribute", nullptr, L"<a x=1/>", L"Error: not well-formed (invalid token) (ln:1, col:5).\n"},
    {"TwoRoots", nullptr, L"<a/><b/>", L"Error: junk after document element (ln:1, col:4).\n"},
    {"UndefinedEntity", nullptr, L"<a>\r\n&foo;</a>", L"Error: undefined entity (ln:2, col:0).\n"},
};

// The label becomes part of the test's name, so labels must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Docs, XmlErrorTest, ::testing::ValuesIn(kBadDocs),
                         [](const ::testing::TestParamInfo<BadDoc>& info) { return std::string(info.param.label); });

TEST_F(XmlTest, AValidationStopInALongDocumentEndsWithTheTokenizersMessage)
{
    // The bad tag sits in the first chunk of a document far longer than one:
    // the feeding stops there, and the final call finds the document cut.
    std::wstring text = L"<catalog version=\"1\">\n<item id=\"0\"/><bogus/>\n";
    for (int i = 1; i < 2000; ++i)
        text += L"<item id=\"" + std::to_wstring(i) + L"\" kind=\"car\"/>\n";
    text += L"</catalog>\n";
    std::wstring path = WriteXml(L"long.xml", text);
    icXParser_C parser(nullptr, kCatalogTable);
    EXPECT_EQ(parser.ParseFile(path.c_str()), 0);
    // The message about the bogus tag no longer appears, because the tokenizer's message from the
    // final call takes its place.
    EXPECT_EQ(std::wstring(parser.GetErrorText()),
              L"Error: unclosed token (ln:151, col:0).\n--- Parsing " + path + L" failed. \n");
}

// Reads a document of 1500 items, each with one note, and checks links, order, depths and memory
// figures.
TEST_F(XmlTest, LongValidDocumentBuildsTheWholeTree)
{
    std::wstring text = L"<catalog version=\"2\">\n";
    // The escapes and the character reference make the tokenizer deliver a note's text in pieces.
    // The unit "mi" differs from the table's "km" and is still accepted. The line feeds and
    // indents between tags are blank text in tags that allow none.
    for (int i = 0; i < 1500; ++i)
        text += L"  <item id=\"" + std::to_wstring(i) + L"\" unit=\"mi\"><note>n" + std::to_wstring(i) +
                L" &lt;&#x4E2D;&gt;</note></item>\n";
    text += L"</catalog>\n";
    std::wstring path = WriteXml(L"big.xml", text);
    icXParser_C parser(nullptr, kCatalogTable);
    ASSERT_EQ(parser.ParseFile(path.c_str()), 1) << parser.GetErrorText();

    const icXmlElement_S* root = parser.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->childCount, 1500);
    int i = 0;
    for (const icXmlElement_S* item = root->firstChild; item; item = item->Next(), ++i)
    {
        ASSERT_EQ(item->parent, root);
        EXPECT_EQ(item->depth, 1);
        EXPECT_EQ(std::wstring(item->FindAttr(L"id")->value), std::to_wstring(i));
        ASSERT_EQ(item->childCount, 1);
        const icXmlElement_S* note = item->firstChild;
        EXPECT_EQ(note->depth, 2);
        // Pieces of one text may arrive separately; together they are the text.
        std::wstring joined;
        for (const icXmlNode_S* t = note->firstText; t; t = t->next)
        {
            EXPECT_EQ(t->kind, icXmlNode_S::kText);
            // A text node's depth is its element's depth plus two: the note is at 2, its text at
            // 4.
            EXPECT_EQ(t->depth, 4);
            EXPECT_EQ(t->parent, note);
            joined += t->name;
        }
        // For item 7 the joined text is "n7 <", the character 4E2D and ">", with all references
        // resolved.
        EXPECT_EQ(joined, L"n" + std::to_wstring(i) + L" <\x4E2D>");
    }
    EXPECT_EQ(i, 1500);
    // This parser was given no pool, so the pointer has to be looked up in the one it made itself.
    EXPECT_EQ(root->lastChild->FindAttr(L"id")->value, parser.GetStringPool()->Intern(L"1499"));

    // Must start at zero, because GetMemoryUsage adds to the value it is given.
    uint32_t total = 0;
    uint32_t used = parser.GetMemoryUsage(total);
    // A loose lower bound: the tree holds 3001 elements, besides attributes and text nodes.
    EXPECT_GT(used, 1500u * sizeof(icXmlElement_S));
    EXPECT_LE(used, total);
    EXPECT_EQ(total % 4096, 0u); // node blocks and the own pool's blocks
}

// A rule table that must be refused, with the exact report expected from the constructor.
struct BadTable
{
    const char* label;
    // Room for two rules and the closing row. An empty initializer leaves tagName null, which ends
    // the table, so at least one row must stay empty.
    DtdTableRow rows[3];
    const wchar_t* report;
};

class DtdRefusalTest : public XmlTest, public ::testing::WithParamInterface<BadTable>
{
};

// The refusal is reported by the constructor, before any file is read. Every later ParseFile
// returns 0 and appends one line of its own, so two calls leave the report followed by two
// identical lines, and no root is ever set.
TEST_P(DtdRefusalTest, RefusesTheTableAndEveryParse)
{
    const BadTable& t = GetParam();
    icXParser_C parser(nullptr, t.rows);
    EXPECT_TRUE(parser.IsTableRefused());
    EXPECT_EQ(std::wstring(parser.GetErrorText()), t.report);
    std::wstring path = WriteXml(L"ok.xml", L"<a/>");
    EXPECT_EQ(parser.ParseFile(path.c_str()), 0);
    EXPECT_EQ(parser.ParseFile(path.c_str()), 0);
    EXPECT_EQ(std::wstring(parser.GetErrorText()), std::wstring(t.report) +
                                                       L"--- Parsing failed on init DTD table. \n"
                                                       L"--- Parsing failed on init DTD table. \n");
    EXPECT_EQ(parser.GetRoot(), nullptr);
}

// The attribute reports quote only the entry that failed: in "name:S;size:SS" the first entry is
// good and just "size:SS" is named. Counts are compared with the entries found, so 3 against "a:a"
// is refused although both names exist. The AttributeCount case also shows that blanks around a
// list are stripped before it is quoted.
const BadTable kBadTables[] = {
    {"UnknownTypeLetter",
     {{L"a", 0, nullptr, 1, L"name:X", 0}, {}},
     L"Error: (DTD table), wrong attribute data (name:X).\n"},
    {"LongTypePart",
     {{L"a", 0, nullptr, 2, L"name:S;size:SS", 0}, {}},
     L"Error: (DTD table), wrong attribute data (size:SS).\n"},
    {"MissingType", {{L"a", 0, nullptr, 1, L"name", 0}, {}}, L"Error: (DTD table), wrong attribute data (name).\n"},
    {"ParentCount",
     {{L"a", 0, nullptr, 0, nullptr, 0}, {L"b", 3, L"a:a", 0, nullptr, 0}, {}},
     L"Error: (DTD table) parent no (3), and list (a:a) are not consistent in tag (b)\n"},
    {"UnknownParent",
     {{L"a", 0, nullptr, 0, nullptr, 0}, {L"b", 2, L"a:c", 0, nullptr, 0}, {}},
     L"Error: (DTD table) can not find the parent tag (c) of tag (b)\n"},
    {"AttributeCount",
     {{L"a", 0, nullptr, 3, L" x:S;y:S ", 0}, {}},
     L"Error: (DTD table) attribute no (3), and list (x:S;y:S) are not consistent in tag (a)\n"},
};

INSTANTIATE_TEST_SUITE_P(Tables, DtdRefusalTest, ::testing::ValuesIn(kBadTables),
                         [](const ::testing::TestParamInfo<BadTable>& info) { return std::string(info.param.label); });

// Also covers a tag with two allowed parents: one note stands in the item and one directly in the
// catalog. The blanks around the note's parent list in the table don't disturb the match.
TEST_F(XmlTest, EveryDeclaredTypeAcceptsEveryValue)
{
    // kind lists car and bike, unit is fixed to km: neither list is consulted.
    std::wstring path =
        WriteXml(L"types.xml", L"<catalog version=\"x\"><item id=\"-\" kind=\"plane\" unit=\"mi\"><note>a</note></item>"
                               L"<note>b</note></catalog>");
    icXParser_C parser(nullptr, kCatalogTable);
    ASSERT_EQ(parser.ParseFile(path.c_str()), 1) << parser.GetErrorText();
    const icXmlElement_S* root = parser.GetRoot();
    EXPECT_EQ(root->childCount, 2);
    EXPECT_STREQ(root->firstChild->FindAttr(L"kind")->value, L"plane");
    EXPECT_STREQ(root->lastChild->firstText->name, L"b");
}

// The line break, tab and blank before "<c/>" make no node. The text after "</d>" becomes " z "
// with its blanks kept, while the line break behind it is dropped, so the root counts two text
// nodes; y belongs to d.
TEST_F(XmlTest, WithoutTableBuildsTextNodesAndSkipsBlankText)
{
    std::wstring path = WriteXml(L"free.xml", L"<r a=\"1\">\r\n\t <c/>x<d>y</d> z \r\n</r>");
    icXParser_C parser(nullptr, nullptr);
    EXPECT_FALSE(parser.IsValidating());
    ASSERT_EQ(parser.ParseFile(path.c_str()), 1) << parser.GetErrorText();
    const icXmlElement_S* r = parser.GetRoot();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->childCount, 2);
    EXPECT_EQ(r->textCount, 2);
    EXPECT_STREQ(r->firstText->name, L"x");
    EXPECT_STREQ(r->lastText->name, L" z ");
    EXPECT_EQ(r->firstText->depth, 2);
    EXPECT_EQ(r->firstChild->Next(), r->lastChild);
    EXPECT_STREQ(r->lastChild->firstText->name, L"y");
    EXPECT_EQ(r->lastChild->firstText->depth, 3);
}

// Both failures leave just the one line about opening, without a closing "--- Parsing" line. The
// second message replaces the first, as the exact comparison on the same parser shows.
TEST_F(XmlTest, OpenFailures)
{
    icXParser_C parser(nullptr, nullptr);
    std::wstring missing = Path(L"missing.xml");
    EXPECT_EQ(parser.ParseFile(missing.c_str()), 0);
    EXPECT_EQ(std::wstring(parser.GetErrorText()), L"Error: open " + missing + L" file failed.\n");

    // Only UTF-16 with its mark is read.
    std::wstring utf8 = WriteBytes(L"utf8.xml", "<a/>");
    EXPECT_EQ(parser.ParseFile(utf8.c_str()), 0);
    EXPECT_EQ(std::wstring(parser.GetErrorText()), L"Error: open " + utf8 + L" file failed.\n");
    EXPECT_EQ(parser.GetRoot(), nullptr);
}

TEST_F(XmlTest, ZeroUnitDoesNotHideTheRest)
{
    // The length 8 is needed: without it the string would end at the zero unit and the file would
    // hold a valid "<a/>" alone.
    std::wstring path = WriteXml(L"zero.xml", std::wstring(L"<a/>\0<b>", 8));
    icXParser_C parser(nullptr, nullptr);
    EXPECT_EQ(parser.ParseFile(path.c_str()), 0);
    // Finding the text at position 0 means the message starts with it; the position that follows
    // is left open.
    EXPECT_EQ(std::wstring(parser.GetErrorText()).rfind(L"Error: junk after document element", 0), 0u)
        << parser.GetErrorText();
}

// The first file ends inside b, so the parser is left with an open element. The second parse must
// start again at depth 0 with no parent, or c would hang below the old tree. The error text isn't
// cleared in between: a success only appends its line to the earlier messages.
TEST_F(XmlTest, ParsingAgainStartsANewTree)
{
    icXParser_C parser(nullptr, nullptr);
    std::wstring first = WriteXml(L"first.xml", L"<a><b>"); // left open
    std::wstring second = WriteXml(L"second.xml", L"<c/>");
    EXPECT_EQ(parser.ParseFile(first.c_str()), 0);
    ASSERT_EQ(parser.ParseFile(second.c_str()), 1) << parser.GetErrorText();
    ASSERT_NE(parser.GetRoot(), nullptr);
    EXPECT_STREQ(parser.GetRoot()->name, L"c");
    EXPECT_EQ(parser.GetRoot()->depth, 0);
    EXPECT_EQ(parser.GetRoot()->parent, nullptr);
    EXPECT_EQ(std::wstring(parser.GetErrorText()), L"Error: no element found (ln:1, col:6).\n--- Parsing " + first +
                                                       L" failed. \n--- Parsing " + second + L" successed. \n");
}

// An element with attributes gets one line for each attribute and a separate line for the closing
// ">"; one without keeps ">" behind its name. "<child/>" comes back as a start and an end tag. The
// expected file starts with the mark and the root, with no XML declaration.
TEST_F(XmlTest, SaveFileWritesTheIndentedLayout)
{
    icXParser_C parser(nullptr, nullptr);
    EXPECT_FALSE(parser.SaveFile(Path(L"none.xml").c_str())); // no root yet

    std::wstring in = WriteXml(L"in.xml", L"<root a=\"1\"><child/></root>");
    ASSERT_EQ(parser.ParseFile(in.c_str()), 1);
    std::wstring out = Path(L"out.xml");
    ASSERT_TRUE(parser.SaveFile(out.c_str()));
    EXPECT_EQ(ReadBytes(out), ToUtf16Bytes(Crlf(L"<root\n"
                                                L"  a=\"1\"\n"
                                                L"  >\n"
                                                L"  <child>\n"
                                                L"  </child>\n"
                                                L"</root>\n")));
}

// The input is built in exactly the writer's layout, so the saved file must equal it. Tab, LF and
// CR are given as character references because raw ones in an attribute value would be read as
// blanks, and they must be written as references again. The ">" in the value stays unescaped.
TEST_F(XmlTest, WriterOutputRoundTripsByteForByte)
{
    // Deep enough to reach the 40-blank indentation cap; values that need
    // escaping; characters beyond Latin-1.
    std::wstring text = L"<project\n  name=\"Z\x00FCrich \x4E2D\xD83D\xDE00\"\n  note=\"a &amp; b &lt;c> "
                        L"&quot;q&quot; tab&#9;nl&#10;cr&#13;end\"\n  >\n";
    std::wstring close;
    for (int d = 1; d <= 24; ++d)
    {
        // Two blanks a level, at most 40: level 20 reaches 40 and level 21 stays there. Attributes
        // are indented one level deeper, so theirs stops growing from level 19 on.
        std::wstring pad(d > 20 ? 40 : 2 * d, L' ');
        std::wstring attrPad((d + 1) > 20 ? 40 : 2 * (d + 1), L' ');
        text += pad + L"<level" + std::to_wstring(d) + L"\n" + attrPad + L"n=\"" + std::to_wstring(d) + L"\"\n" +
                attrPad + L">\n";
        // Put in front of what is there, so that the deepest level closes first.
        close = pad + L"</level" + std::to_wstring(d) + L">\n" + close;
    }
    text += close + L"</project>\n";
    std::string original = ToUtf16Bytes(Crlf(text));
    // WriteBytes, not WriteXml, because the mark and the encoding are already in these bytes.
    std::wstring in = WriteBytes(L"orig.xml", original);

    icXParser_C parser(nullptr, nullptr);
    ASSERT_EQ(parser.ParseFile(in.c_str()), 1) << parser.GetErrorText();
    EXPECT_STREQ(parser.GetRoot()->firstAttr->value, L"Z\x00FCrich \x4E2D\xD83D\xDE00");
    EXPECT_STREQ(parser.GetRoot()->lastAttr->value, L"a & b <c> \"q\" tab\tnl\ncr\rend");
    std::wstring out = Path(L"copy.xml");
    ASSERT_TRUE(parser.SaveFile(out.c_str()));
    EXPECT_EQ(ReadBytes(out), original);

    // And once more through a fresh parser.
    icXParser_C again(nullptr, nullptr);
    ASSERT_EQ(again.ParseFile(out.c_str()), 1) << again.GetErrorText();
    std::wstring out2 = Path(L"copy2.xml");
    ASSERT_TRUE(again.SaveFile(out2.c_str()));
    EXPECT_EQ(ReadBytes(out2), original);
}

// Builds the input on a single line and, alongside it, the layout expected from the writer. The
// tree is then saved, compared, read back and saved again.
TEST_F(XmlTest, AHostileDepthIsSavedWithoutOverflowingTheStack)
{
    // 20,000 levels with siblings on the way back up: the saved file is the
    // writer's layout of the same tree and reads back to the same bytes.
    const int kDepth = 20000;
    std::wstring in, expect;
    for (int d = 0; d < kDepth; ++d)
    {
        in += L"<e>";
        expect += std::wstring(d > 20 ? 40 : 2 * d, L' ') + L"<e>\n";
    }
    // A sibling s follows the end tag at depths 1, 1001 and so on up to 19001, with the same
    // indent as the element just closed. The remainder is 1 and not 0 because at depth 0 the
    // sibling would be a second root, which the tokenizer rejects.
    for (int d = kDepth - 1; d >= 0; --d)
    {
        std::wstring pad(d > 20 ? 40 : 2 * d, L' ');
        in += d % 1000 == 1 ? L"</e><s/>" : L"</e>";
        expect += pad + L"</e>\n";
        if (d % 1000 == 1)
            expect += pad + L"<s>\n" + pad + L"</s>\n";
    }

    icXParser_C parser(nullptr, nullptr);
    ASSERT_EQ(parser.ParseFile(WriteXml(L"deep.xml", in).c_str()), 1) << parser.GetErrorText();
    std::wstring out = Path(L"deep-out.xml");
    ASSERT_TRUE(parser.SaveFile(out.c_str()));
    std::string saved = ReadBytes(out);
    // A plain truth check keeps a failure from printing both long texts, as EXPECT_EQ would.
    EXPECT_TRUE(saved == ToUtf16Bytes(Crlf(expect)));

    icXParser_C again(nullptr, nullptr);
    ASSERT_EQ(again.ParseFile(out.c_str()), 1) << again.GetErrorText();
    std::wstring out2 = Path(L"deep-out2.xml");
    ASSERT_TRUE(again.SaveFile(out2.c_str()));
    EXPECT_TRUE(ReadBytes(out2) == saved);
}

// Parses one file with a shared and with an own pool, so the two results differ only by the pool's
// figures.
TEST_F(XmlTest, MemoryFiguresCountNodeBlocksAndOnlyAnOwnPool)
{
    std::wstring path = WriteXml(L"m.xml", L"<a x=\"1\"><b/></a>");
    kivStringPool_C pool(4096);
    icXParser_C shared(&pool, nullptr);
    icXParser_C own(nullptr, nullptr);
    ASSERT_EQ(shared.ParseFile(path.c_str()), 1);
    ASSERT_EQ(own.ParseFile(path.c_str()), 1);

    uint32_t totalShared = 0, totalOwn = 0;
    uint32_t usedShared = shared.GetMemoryUsage(totalShared);
    uint32_t usedOwn = own.GetMemoryUsage(totalOwn);
    EXPECT_EQ(totalShared, 4096u);
    // Two elements, a and b, and the attribute x: the used figure is exactly the sum of the node
    // sizes, while the total counts the whole 4096-byte block.
    EXPECT_EQ(usedShared, 2 * sizeof(icXmlElement_S) + sizeof(icXmlAttr_S));
    EXPECT_EQ(totalOwn, 4096u + own.GetStringPool()->GetReservedBytes());
    EXPECT_EQ(usedOwn, usedShared + own.GetStringPool()->GetUsedBytes());
    EXPECT_GT(own.GetStringPool()->GetUsedBytes(), 0u);
}

// The tokenizer wrapper's calls without a tokenizer are broken invariants.
struct NoTokenizerCall
{
    const char* label;
    void (*call)(icXml_T&);
    const char* message;
};

// EXPECT_DEATH matches only what the child process writes to the error stream, so standard output
// is pointed there as well. Flushing first sends text already buffered to its old destination.
void RedirectStdoutToStderr()
{
    fflush(stdout);
    _dup2(2, 1);
}

// Needs no files, so it derives from the plain test class instead of XmlTest.
class NoTokenizerTest : public ::testing::TestWithParam<NoTokenizerCall>
{
};

TEST_P(NoTokenizerTest, StopsTheProcess)
{
    // In this style the child starts the test program anew and runs only this test, so the
    // statement doesn't depend on threads of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const NoTokenizerCall& c = GetParam();
    // Create is never called, so there is no tokenizer when the call under test runs.
    icXml_T t;
    EXPECT_DEATH(
        {
            RedirectStdoutToStderr();
            c.call(t);
        },
        c.message);
}

const NoTokenizerCall kNoTokenizerCalls[] = {
    {"Parse", [](icXml_T& t) { t.Parse("", 0, true); }, "icXML, line 63\\."},
    {"StartHandler", [](icXml_T& t) { t.SetStartElementHandler(nullptr); }, "icXML, line 91\\."},
    {"EndHandler", [](icXml_T& t) { t.SetEndElementHandler(nullptr); }, "icXML, line 97\\."},
    {"CharHandler", [](icXml_T& t) { t.SetCharacterDataHandler(nullptr); }, "icXML, line 110\\."},
    {"ErrorCode", [](icXml_T& t) { t.GetErrorCode(); }, "icXML, line 225\\."},
    {"Line", [](icXml_T& t) { t.GetCurrentLine(); }, "icXML, line 237\\."},
    {"Column", [](icXml_T& t) { t.GetCurrentColumn(); }, "icXML, line 243\\."},
};

INSTANTIATE_TEST_SUITE_P(Calls, NoTokenizerTest, ::testing::ValuesIn(kNoTokenizerCalls),
                         [](const ::testing::TestParamInfo<NoTokenizerCall>& info)
                         { return std::string(info.param.label); });

} // namespace
