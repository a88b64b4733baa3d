// The document model without any window: parsing and writing, tree edits,
// tables, style sheets, selection and the two editing commands.
#include "zvhtmldom.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

using namespace zvdom;

namespace
{

// front() needs a non-empty list, so this relies on the model supplying a BODY even when the
// loaded text is a bare fragment without one.
NodePtr Body(Document& d)
{
    return d.getElementsByTagName(L"BODY").front();
}

} // namespace

// The body strings fix the writer's spelling: upper-case tags, lower-case attribute names, quoted
// values, and a value-less attribute such as disabled left bare. End tags missing from the source
// are treated in two ways: an open P is written back without one, while TD and TR get theirs. The
// stray </i> vanishes, script text passes through unparsed, and the slash in src=a.png/ belongs to
// the unquoted value.
TEST(HtmlDom, MarkupIsReadAndWrittenInTheModelsOwnSpelling)
{
    struct Case
    {
        const wchar_t* in;
        const wchar_t* body;
    } cases[] = {
        {L"<div class=x ID='a b'>t&nbsp;<br>u</div>", L"<DIV class=\"x\" id=\"a b\">t&nbsp;<BR>u</DIV>"},
        {L"<p>open<p>two", L"<P>open<P>two"},
        {L"<p>shut</p>", L"<P>shut</P>"},
        {L"<table><tr><td>a<td>b<tr><td>c</table>x",
         L"<TABLE><TR><TD>a</TD><TD>b</TD></TR><TR><TD>c</TD></TR></TABLE>x"},
        {L"<b>bold</i></b><!--c-->", L"<B>bold</B><!--c-->"},
        {L"<script>if (a<b) x='</div>';</script>", L"<SCRIPT>if (a<b) x='</div>';</SCRIPT>"},
        {L"<img src=a.png/><input disabled>", L"<IMG src=\"a.png/\"><INPUT disabled>"},
    };
    for (const auto& c : cases)
    {
        // A fresh document per case keeps markup from one case out of the next.
        Document d;
        d.LoadText(c.in);
        EXPECT_EQ(Body(d)->InnerHtml(), c.body) << c.in;
    }
}

// The source has no HEAD or BODY tag, yet TITLE and STYLE must land in HEAD and the DIV must open
// BODY. The line break between them leaves no text node, and the DOCTYPE is not part of what the
// HTML element writes.
TEST(HtmlDom, HeadElementsBeforeTheContentGoToHead)
{
    Document d;
    d.LoadText(L"<!DOCTYPE html><title>T &amp; U</title><style>BODY { color: red }</style>\r\n<div>x</div>");
    EXPECT_EQ(d.HtmlElement()->OuterHtml(), L"<HTML><HEAD><TITLE>T &amp; U</TITLE><STYLE>BODY { color: red "
                                            L"}</STYLE></HEAD><BODY><DIV>x</DIV></BODY></HTML>");
    // Title() gives the decoded text, while the markup above keeps the ampersand escaped.
    EXPECT_EQ(d.Title(), L"T & U");
    // Reading back the written text must give the same text again, so saving and loading
    // repeatedly does not drift.
    Document again;
    again.LoadText(d.HtmlElement()->OuterHtml());
    EXPECT_EQ(again.HtmlElement()->OuterHtml(), d.HtmlElement()->OuterHtml());
}

// The four positions are told apart by where the text ends up: beforebegin and afterEnd make
// siblings of the SPAN, afterBegin and beforeEnd go inside it, around its existing children.
TEST(HtmlDom, AdjacentInsertionAndRemovalKeepTheTreeConsistent)
{
    Document d;
    d.LoadText(L"<div id=a><span>1<b>2</b></span></div>");
    NodePtr span = d.getElementsByTagName(L"SPAN").front();
    EXPECT_TRUE(span->insertAdjacentHTML(L"beforebegin", L"<i>0</i>"));
    EXPECT_TRUE(span->insertAdjacentHTML(L"afterBegin", L"["));
    EXPECT_TRUE(span->insertAdjacentHTML(L"beforeEnd", L"]"));
    EXPECT_TRUE(span->insertAdjacentHTML(L"afterEnd", L"<u>3</u>"));
    // An unknown position word is refused, and the markup check below shows that it left nothing
    // behind.
    EXPECT_FALSE(span->insertAdjacentHTML(L"inside", L"x"));
    NodePtr div = d.GetElementById(L"a");
    EXPECT_EQ(div->InnerHtml(), L"<I>0</I><SPAN>[1<B>2</B>]</SPAN><U>3</U>");
    // With false just the SPAN goes. Its children move up into its place in the DIV, so B's parent
    // becomes the DIV.
    EXPECT_TRUE(span->removeNode(false));
    EXPECT_EQ(div->InnerHtml(), L"<I>0</I>[1<B>2</B>]<U>3</U>");
    NodePtr b = d.getElementsByTagName(L"B").front();
    EXPECT_EQ(b->ParentElement(), div);
    // With true the whole subtree leaves the tree, here B together with its text.
    EXPECT_TRUE(b->removeNode(true));
    EXPECT_FALSE(b->removeNode(true)); // already out of the tree
    EXPECT_EQ(div->InnerHtml(), L"<I>0</I>[1]<U>3</U>");
    EXPECT_EQ(div->Children().size(), 2u);
    EXPECT_EQ(b->InnerHtml(), L"2"); // a removed node stays readable
}

// Names are matched without regard to case, and className is another name for the class attribute
// when reading and removing. The written markup below shows that the removed attributes are really
// gone.
TEST(HtmlDom, AttributesAndInlineStyle)
{
    Document d;
    d.LoadText(L"<font SIZE=5 class=c style='color: red;FONT-SIZE:12pt'>x</font>");
    NodePtr f = d.getElementsByTagName(L"font").front();
    EXPECT_EQ(f->getAttribute(L"Size"), L"5");
    EXPECT_EQ(f->getAttribute(L"className"), L"c");
    EXPECT_EQ(f->GetStyle(L"font-size"), L"12pt");
    // Setting an empty value removes the declaration, so font-size is absent from the style text
    // below, while width is appended after color.
    f->SetStyle(L"font-size", L"");
    f->SetStyle(L"width", L"3px");
    EXPECT_EQ(f->getAttribute(L"style"), L"color: red; width: 3px");
    EXPECT_TRUE(f->removeAttribute(L"className"));
    EXPECT_FALSE(f->removeAttribute(L"className"));
    // Inline declarations live and die with the style attribute: once it is removed, GetStyle has
    // nothing left to report.
    EXPECT_TRUE(f->removeAttribute(L"Style"));
    EXPECT_EQ(f->GetStyle(L"color"), L"");
    EXPECT_EQ(f->OuterHtml(), L"<FONT size=\"5\">x</FONT>");
}

TEST(HtmlDom, TableRowsAndCellsAreInsertedAndDeletedByIndex)
{
    Document d;
    d.LoadText(L"<table><tbody><tr><td colspan=2>a</td><td rowspan=x>b</td></tr></tbody></table>");
    NodePtr t = d.getElementsByTagName(L"TABLE").front();
    ASSERT_EQ(t->Rows().size(), 1u);
    NodePtr row = t->Rows()[0];
    EXPECT_EQ(row->Cells()[0]->ColSpan(), 2);
    EXPECT_EQ(row->Cells()[1]->RowSpan(), 1); // unreadable counts as 1
    // Index 0 inserts before the existing row and -1 appends, which gives r0, row, r2. An index
    // beyond the end, such as 9 with three rows, yields null.
    NodePtr r0 = t->insertRow(0);
    NodePtr r2 = t->insertRow(-1);
    EXPECT_EQ(t->insertRow(9), nullptr);
    EXPECT_EQ(r0->rowIndex(), 0);
    EXPECT_EQ(row->rowIndex(), 1);
    EXPECT_EQ(r2->rowIndex(), 2);
    // The new cell takes index 1 and pushes b from index 1 to 2. Deleting cell 0 afterwards
    // removes a, so the new empty cell comes first in the final markup.
    NodePtr c = row->insertCell(1);
    EXPECT_EQ(c->cellIndex(), 1);
    EXPECT_EQ(row->Cells()[2]->InnerHtml(), L"b");
    EXPECT_TRUE(row->deleteCell(0));
    EXPECT_FALSE(row->deleteCell(5));
    // Row 0 is r0, so the original row and the empty r2 remain. The unreadable rowspan is still
    // written as it was read, though it counts as 1.
    EXPECT_TRUE(t->deleteRow(0));
    EXPECT_EQ(t->OuterHtml(), L"<TABLE><TBODY><TR><TD></TD><TD rowspan=\"x\">b</TD></TR><TR></TR></TBODY></TABLE>");

    Document empty;
    // A table without a TBODY gets one as soon as a row is inserted.
    empty.LoadText(L"<table></table>");
    NodePtr e = empty.getElementsByTagName(L"TABLE").front();
    e->insertRow(0)->insertCell(0);
    EXPECT_EQ(e->OuterHtml(), L"<TABLE><TBODY><TR><TD></TD></TR></TBODY></TABLE>");
}

// Sheets come in document order, so the LINK is sheet 0 and the STYLE element is sheet 1. Adding a
// rule to the linked sheet is refused.
TEST(HtmlDom, StyleSheetRulesAreReadAddedAndChanged)
{
    Document d;
    d.LoadText(L"<link rel=stylesheet href=a.css><style>/* c */ body, TD { font-size: 12pt } </style>");
    auto sheets = d.StyleSheets();
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].Href(), L"a.css");
    EXPECT_FALSE(sheets[0].addRule(L"P", L"color:red", -1));
    // The selector list "body, TD" is read as two rules with their own declarations. That is why
    // changing rule 0 below gives body 10px and leaves TD at 12pt.
    auto rules = sheets[1].Rules();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[1].selector, L"TD");
    EXPECT_TRUE(sheets[1].addRule(L"P", L"color:red", -1));
    EXPECT_TRUE(sheets[1].SetRuleProperty(0, L"font-size", L"10px"));
    rules = sheets[1].Rules();
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].decls[0].second, L"10px");
    EXPECT_EQ(rules[2].selector, L"P");
    EXPECT_EQ(rules[2].decls[0].first, L"color");
    // A change rewrites the text of the STYLE element from its rules: one rule per line, the
    // selector list split and the CSS comment gone.
    EXPECT_EQ(sheets[1].Owner()->InnerHtml(),
              L"\r\nbody { font-size: 10px }\r\nTD { font-size: 12pt }\r\nP { color: red }\r\n");
}

TEST(HtmlDom, SelectionPasteAndFontSizeCommand)
{
    Document d;
    d.LoadText(L"<div>a<b>b</b>c</div>");
    NodePtr div = d.getElementsByTagName(L"DIV").front();
    EXPECT_FALSE(d.pasteHTML(L"x")); // no selection
    // first and end are child positions in parent, with end exclusive. In a, B, c the range 1 to 2
    // therefore covers just the B element, and RangeParent names that element instead of the DIV.
    d.Sel().type = Selection::Text;
    d.Sel().parent = div;
    d.Sel().first = 1;
    d.Sel().end = 2;
    EXPECT_EQ(d.RangeHtml(), L"<B>b</B>");
    EXPECT_EQ(d.RangeParent()->TagName(), L"B");
    // A size of 8 and the unknown command 99 both fail, and neither may mark the document as
    // changed.
    EXPECT_FALSE(d.Exec(19, L"8"));
    EXPECT_FALSE(d.Exec(99, L"1"));
    EXPECT_FALSE(d.IsDirty());
    EXPECT_TRUE(d.Exec(19, L"7"));
    EXPECT_EQ(div->InnerHtml(), L"a<FONT size=\"7\"><B>b</B></FONT>c");
    EXPECT_EQ(d.RangeHtml(), L"<B>b</B>"); // the selection now lies inside the FONT
    EXPECT_TRUE(d.IsDirty());
    d.SelectCaret(div);
    d.SetClipboardHtml(L"<i>p</i>");
    EXPECT_TRUE(d.Exec(26, L""));
    EXPECT_TRUE(d.pasteHTML(L"q"));
    EXPECT_EQ(div->InnerHtml(), L"<I>p</I>qa<FONT size=\"7\"><B>b</B></FONT>c");
}

TEST(HtmlDom, SaveAsWritesTheDocumentAsSevenBitText)
{
    wchar_t dir[MAX_PATH];
    // GetTempPathW returns a path that ends in a backslash, so the file name can be appended
    // directly.
    GetTempPathW(MAX_PATH, dir);
    const std::wstring path = std::wstring(dir) + L"zvdom-save.htm";
    Document d;
    // The accented letter lies outside seven bits and must come out as a numeric character
    // reference, &#x00E9;.
    d.LoadText(L"<div>a\u00e9</div>");
    ASSERT_TRUE(d.Exec(71, path));
    FILE* f = _wfopen(path.c_str(), L"rb");
    ASSERT_NE(f, nullptr);
    // The buffer starts as zeros and the read stops one byte short of its end, so it is a
    // terminated string whatever the file holds.
    char buf[256] = {};
    fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    DeleteFileW(path.c_str());
    EXPECT_STREQ(buf, "<HTML><HEAD></HEAD><BODY><DIV>a&#x00E9;</DIV></BODY></HTML>");
    // A folder that does not exist: the save fails and leaves nothing.
    const std::wstring lost = std::wstring(dir) + L"zvdom-missing\\x.htm";
    EXPECT_FALSE(d.Exec(71, lost));
    EXPECT_EQ(GetFileAttributesW(lost.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The cases cover a base without a hierarchy, where the address stays as it is, a path relative to
// the page's folder, a path from the host root, a base with no path at all, which gains the slash,
// and an address that is already absolute.
TEST(HtmlDom, ImageAddressesResolveAgainstTheDocument)
{
    struct Case
    {
        const wchar_t* url;
        const wchar_t* src;
        const wchar_t* resolved;
    } cases[] = {
        {L"about:blank", L"a.png", L"a.png"},
        {L"http://h/dir/page.htm", L"img/a.png", L"http://h/dir/img/a.png"},
        {L"http://h/dir/page.htm", L"/a.png", L"http://h/a.png"},
        {L"http://h", L"a.png", L"http://h/a.png"},
        {L"file:///C:/x/y.htm", L"https://o/p.png", L"https://o/p.png"},
    };
    for (const auto& c : cases)
    {
        Document d;
        d.SetUrl(c.url);
        EXPECT_EQ(d.ResolveUrl(c.src), c.resolved) << c.url << L" " << c.src;
    }
}
