// The static helpers and the node, element, style, sheet, image and rule
// wrappers.
#include "EditorTestUtil.h"

// Both counts go in and out: units is the source length and then the units used, bytes the
// capacity and then the length written without the terminator. A step needs room for a full 8-byte
// reference below the capacity, even for a plain letter. With 9, "a" fits as 0 + 8 < 9, but "b"
// does not as 1 + 8 = 9; with 8 nothing fits.
TEST(HtmlEditMisc, EncodeAsciiStopsWhereTheNextReferenceCouldNotFit)
{
    struct Case
    {
        const wchar_t* src;
        int units, capacity;
        const char* out;
        int used;
    } cases[] = {
        {L"A\u00E9", 2, 16, "A&#x00E9;", 2},
        {L"~\x7F", 2, 17, "~&#x007F;", 2},
        {L"\xD83D\xDE00", 2, 17, "&#xD83D;&#xDE00;", 2}, // a surrogate pair is two references
        {L"abc", 3, 9, "a", 1},                          // 8 more bytes must stay below capacity
        {L"abc", 2, 64, "ab", 2},
        {L"a\0b", 3, 64, "a", 1},
        {L"abc", 3, 8, "", 0},
    };
    for (const auto& c : cases)
    {
        char buf[64];
        // Filled with a letter, so the string comparison holds just if EncodeAscii writes its own
        // terminator, also for empty output.
        memset(buf, 'x', sizeof buf);
        int units = c.units, bytes = c.capacity;
        H::cMisc::EncodeAscii(c.src, &units, buf, &bytes);
        EXPECT_STREQ(buf, c.out);
        EXPECT_EQ(bytes, static_cast<int>(strlen(c.out)));
        EXPECT_EQ(units, c.used) << c.out;
    }
}

TEST(HtmlEditMisc, VariantToStringKnowsIntegersBooleansAndStrings)
{
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(H::cMisc::VariantToString(v), L"");
    v.vt = VT_BOOL;
    // VARIANT_TRUE is -1, and the number is what comes out, not a word.
    v.boolVal = VARIANT_TRUE;
    EXPECT_EQ(H::cMisc::VariantToString(v), L"-1");
    v.vt = VT_I4;
    v.lVal = -42;
    EXPECT_EQ(H::cMisc::VariantToString(v), L"-42");
    v.vt = VT_BSTR;
    // A null BSTR counts as an empty string, so it must not be read through.
    v.bstrVal = nullptr;
    EXPECT_EQ(H::cMisc::VariantToString(v), L"");
    v.bstrVal = SysAllocString(L"red");
    EXPECT_EQ(H::cMisc::VariantToString(v), L"red");
    // The conversion left the string with the variant, so it is freed here. It also has to happen
    // before the union is reused for the real number, a type that gives empty text.
    VariantClear(&v);
    v.vt = VT_R8;
    v.dblVal = 1.5;
    EXPECT_EQ(H::cMisc::VariantToString(v), L"");
    EXPECT_EQ(H::cMisc::BstrToString(SysAllocString(L"x y")), L"x y");
    EXPECT_EQ(H::cMisc::BstrToString(nullptr), L"");
}

TEST(HtmlEditMisc, RemoveEnclosingTagAndCutAffix)
{
    // White space around the element is dropped and the tag matches in either case, with or
    // without attributes. The first opening and the last closing tag are cut without pairing them,
    // so two DIVs in a row give a</DIV><DIV>b. In <DIVx the name does not end after DIV, so the
    // text comes back unchanged.
    struct Tag
    {
        const wchar_t *html, *tag, *out;
    } tags[] = {
        {L"  <div class=a>x</div>\r\n", L"DIV", L"x"},
        {L"<div id=q>abc</DIV>", L"div", L"abc"},
        {L"<P>x</P>", L"DIV", L"<P>x</P>"},
        {L"<DIV>a</DIV><DIV>b</DIV>", L"DIV", L"a</DIV><DIV>b"},
        {L"<DIV></DIV>", L"DIV", L""},
        {L"<DIVx</DIV>", L"DIV", L"<DIVx</DIV>"},
    };
    for (const auto& t : tags)
        EXPECT_EQ(H::cMisc::RemoveEnclosingTag(t.html, t.tag), t.out) << t.html;

    // The affix is compared without regard to case and cut at the chosen end. Text shorter than
    // the affix, or with it at the other end, stays as it is, and so does text with an empty
    // affix.
    struct Affix
    {
        const wchar_t *text, *affix;
        bool atEnd;
        const wchar_t* out;
    } affixes[] = {
        {L"&nbsp;", L"&NBSP;", true, L""},    {L"a&nbsp;", L"&nbsp;", true, L"a"},
        {L"&nbsp;a", L"&nbsp;", false, L"a"}, {L"&nbsp;a", L"&nbsp;", true, L"&nbsp;a"},
        {L"nb", L"&nbsp;", true, L"nb"},      {L"abc", L"", true, L"abc"},
    };
    for (const auto& a : affixes)
        EXPECT_EQ(H::cMisc::CutAffix(a.text, a.affix, a.atEnd), a.out) << a.text;
}

TEST(HtmlEditMisc, RegistryWritersCreateTheKey)
{
    const wchar_t key[] = L"Software\\ZentrovaTests\\HtmlEditMisc";
    // Removed first, so the writers have to create the key themselves.
    RegDeleteKeyW(HKEY_CURRENT_USER, key);
    H::cMisc::RegWriteString(HKEY_CURRENT_USER, key, L"s", L"text");
    H::cMisc::RegWriteDword(HKEY_CURRENT_USER, key, L"d", 7);
    wchar_t s[16] = {};
    DWORD d = 0, size = sizeof s;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key, L"s", RRF_RT_REG_SZ, nullptr, s, &size), ERROR_SUCCESS);
    // RegGetValueW replaces the size with the bytes it stored, so it is set again for the next
    // value.
    size = sizeof d;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key, L"d", RRF_RT_REG_DWORD, nullptr, &d, &size), ERROR_SUCCESS);
    EXPECT_STREQ(s, L"text");
    EXPECT_EQ(d, 7u);
    RegDeleteKeyW(HKEY_CURRENT_USER, key);
}

TEST_F(DomFixture, ElementWrappersWalkTheTree)
{
    Load(L"<div id=d>t<!--c--><i>x<b id=b>y</b></i>z<table><tr><td id=c>q</td></tr></table></div>");
    H::cHtmlElement b = doc.GetElementById(L"b");
    EXPECT_EQ(b.SkipParents(L"<A><B><U><I><EM><STRONG><NOBR>").GetAttribute(L"id"), L"d");
    // The search begins with the element itself, so a TD finds itself.
    EXPECT_EQ(doc.GetElementById(L"c").FindParent(L"TD").GetAttribute(L"id"), L"c");
    EXPECT_FALSE(b.FindParent(L"td").Valid()); // tags compare exactly
    H::cHtmlElement i = First(L"I");
    EXPECT_EQ(i.GetNextSibling().GetTagName(), L"TABLE");
    EXPECT_FALSE(i.GetPreviousSibling().Valid()); // text and comment are stepped over
    EXPECT_EQ(i.GetInnerText(), L"xy");
    H::cHtmlCollection kids;
    EXPECT_EQ(First(L"DIV").GetChildren(kids), 2);
    EXPECT_FALSE(H::cHtmlElement::GetCollectionItem(kids, 2).Valid());
    EXPECT_TRUE(i.InsertHtml(L"<u>0</u>", true, false));
    H::cHtmlElement span = i.AppendNewChild(L"span");
    EXPECT_EQ(span.GetTagName(), L"SPAN");
    EXPECT_TRUE(i.RemoveKeepChildren());
    EXPECT_EQ(First(L"DIV").GetInnerHtml(),
              L"t<!--c--><U>0</U>x<B id=\"b\">y</B><SPAN></SPAN>z<TABLE><TR><TD id=\"c\">q</TD></TR></TABLE>");

    // A wrapper without an element may still be called: it gives empty text, false or another
    // empty wrapper.
    H::cHtmlElement empty;
    EXPECT_EQ(empty.GetTagName(), L"");
    EXPECT_FALSE(empty.SetAttribute(L"a", L"b"));
    EXPECT_FALSE(empty.AppendNewChild(L"DIV").Valid());
    EXPECT_FALSE(empty.GetStyle().SetProperty(1, L"red"));
}

TEST_F(DomFixture, StylePropertiesByIndex)
{
    Load(L"<font style='font-size:12pt'>a</font>");
    H::cHtmlStyle style = First(L"FONT").GetStyle();
    EXPECT_EQ(style.GetProperty(5), L"12pt");
    // Index 0 is background-color and 5 is font-size. The new property is added after the existing
    // one, and index 10 lies outside the table, so it is refused.
    EXPECT_TRUE(style.SetProperty(0, L"#ff0000"));
    EXPECT_FALSE(style.SetProperty(10, L"x"));
    EXPECT_EQ(style.GetProperty(10), L"");
    EXPECT_EQ(First(L"FONT").GetAttribute(L"style"), L"font-size: 12pt; background-color: #ff0000");

    // The loaded text brings no style sheet, yet a valid one is expected here.
    H::cHtmlStyleSheet sheet = doc.GetStyleSheet();
    ASSERT_TRUE(sheet.Valid());
    EXPECT_TRUE(sheet.SetProperty(L"TD", 1, L"red"));
    // Selectors match in any case, so this changes the TD rule instead of adding a second.
    EXPECT_TRUE(sheet.SetProperty(L"td", 1, L"blue"));
    EXPECT_EQ(model.StyleSheets()[0].Rules().size(), 1u);
    EXPECT_EQ(sheet.GetRule(L"Td").GetProperty(1), L"blue");
    EXPECT_FALSE(sheet.GetRule(L"P").Valid());
}

TEST_F(DomFixture, ImagesAndRules)
{
    Load(L"<img src=a.png><hr color=red><hr noshade size=5 width=50%><p>");
    model.SetUrl(L"http://h/d/page.htm");
    H::cHtmlImg img(First(L"IMG"));
    // GetSource resolves a.png against the folder of the document's address, while the attribute
    // keeps the text as written.
    EXPECT_EQ(img.GetSource(), L"http://h/d/a.png");
    EXPECT_TRUE(img.SetSource(L"b.png"));
    EXPECT_EQ(img.GetAttribute(L"src"), L"b.png");
    // Wrapping an element of another tag gives an invalid wrapper.
    EXPECT_FALSE(H::cHtmlImg(First(L"P")).Valid());

    H::cHtmlHR plain(First(L"HR")), shaded(First(L"HR", 1));
    // Property 0 is the colour, returned in capitals; 1 and 2 are size and width, with 2 and 100%
    // when the attribute is missing.
    EXPECT_EQ(plain.GetProperty(0), L"RED");
    EXPECT_EQ(plain.GetProperty(1), L"2");
    EXPECT_EQ(plain.GetProperty(2), L"100%");
    EXPECT_EQ(shaded.GetProperty(2), L"50%");
    EXPECT_TRUE(plain.GetShade());
    EXPECT_FALSE(shaded.GetShade());
    // Shading is the absence of noshade, so true removes the attribute and false adds it. Index 3
    // is no property, and setting it leaves the element unchanged.
    shaded.SetShade(true);
    plain.SetShade(false);
    plain.SetProperty(3, L"x");
    EXPECT_EQ(plain.GetOuterHtml(), L"<HR color=\"red\" noshade>");
    EXPECT_EQ(shaded.GetOuterHtml(), L"<HR size=\"5\" width=\"50%\">");
}
