// The cleanup pass that keeps a document inside the editor's HTML subset,
// and the rewriting of image sources to absolute addresses.
#include "HtmlEditDom.h"

using cHtmlDocument = HtmlEditDom::cHtmlDocument;
using cHtmlElement = HtmlEditDom::cHtmlElement;

namespace
{

// Tag lists: a tag is in a list when "<TAG>" occurs in its text.
const wchar_t kRemovedWithContent[] =
    L"<COLGROUP><SCRIPT><NOSCRIPT><FRAMESET><IFRAME><LAYER><SELECT><OBJECT><APPLET><CAPTION><MAP>";
// Tested before kKept, and TR stands in both lists: an empty row is removed, a filled one stays.
const wchar_t kDroppedWhenEmpty[] = L"<A><SPAN><FONT><EM><I><STRONG><B><U><NOBR><THEAD><TFOOT><TR><TITLE>";
const wchar_t kKept[] = L"<HTML><BODY><HEAD><DIV><BR><TABLE><TBODY><TR><TD><OL><UL><LI><HR><IMG><WBR>";
const wchar_t kHeadings[] = L"<H1><H2><H3><H4><H5><H6>";
// FONT has to stay in this list, since ApplyFontSizePx keeps pixel sizes in the inline style of
// FONT elements.
const wchar_t kKeepStyle[] = L"<FONT><TABLE><IMG>";

// The brackets make the match exact: "<B>" is not found in "<BR>". The search is case-sensitive,
// so tags must come in upper case.
bool In(const wchar_t* list, const CString& t)
{
    return CString(list).Find(t) >= 0;
}

} // namespace

void cHtmlDocument::Cleanup()
{
    // Called for its side effect: the filter then starts from a document that has a body with
    // content.
    GetBody(true);
    CString report;
    FilterElement(GetHtmlElement(), report);
    if (m_owner)
        m_owner->Notify(5003, false);
    if (!report.IsEmpty())
        ShowMessage(L"The following tags have been removed as the Editor does not support them:\n" + report,
                    L"Unsupported Tags", MB_OK | MB_ICONWARNING);
}

// Works from the bottom up: children are filtered before their parent is converted, dropped or
// unwrapped. Branches that return early are silent; those that reach the end put the tag into the
// report.
void cHtmlDocument::FilterElement(cHtmlElement e, CString& report)
{
    CString tag = e.GetTagName();
    if (!e.Valid() || tag.IsEmpty())
        return;
    CString t = L"<" + tag + L">";
    if (In(kRemovedWithContent, t))
        e.Remove();
    else if (t == L"<STYLE>")
    {
        e.Remove();
        return;
    }
    else if (t == L"<META>")
    {
        CString outer = e.GetOuterHtml();
        // A match at index 0 is impossible, as the markup begins with "<".
        if (outer.MakeUpper().Find(L"REFRESH") > 0)
            e.Remove();
        return;
    }
    else if (t == L"<TH>")
    {
        // One TH takes its whole row with it, TD cells included.
        HtmlEditDom::cHtmlTableRow row(e.GetParent());
        if (row.Valid())
            row.Remove(); // header rows are dropped
    }
    else
    {
        if (!In(kKeepStyle, t))
            e.RemoveAttribute(L"Style");
        for (const wchar_t* a : {L"className", L"onMousedown", L"onMouseover", L"onMouseout", L"onClick", L"onLoad"})
            e.RemoveAttribute(a);
        HtmlEditDom::cHtmlCollection children;
        // From the last child down, so removals do not shift those still to come.
        for (int i = e.GetChildren(children); i-- > 0;)
            FilterElement(cHtmlElement::GetCollectionItem(children, i), report);
        if (In(kHeadings, t))
        {
            ConvertHeading(t, e);
            return;
        }
        if (t == L"<P>")
        {
            ConvertParagraph(e);
            return;
        }
        if (In(kDroppedWhenEmpty, t))
        {
            if (e.IsInnerHtmlEmpty())
                e.Remove();
            return;
        }
        if (In(kKept, t))
            return;
        // The element goes but its children, already filtered, move up into its place.
        e.RemoveKeepChildren();
    }
    // Each tag is reported once, however often it occurs.
    if (report.Find(t) < 0 && tag[0] != L'/')
        report += L" " + t;
}

// Larger headings get larger fonts: H1 gives size 6, H6 gives size 1. The heading is removed only
// after the insertion has succeeded, so a failure loses no text.
bool cHtmlDocument::ConvertHeading(const CString& bracketedTag, cHtmlElement e)
{
    static const wchar_t* const kHeads[] = {L"<H1>", L"<H2>", L"<H3>", L"<H4>", L"<H5>", L"<H6>"};
    int size = 2;
    for (int i = 0; i < 6; ++i)
        if (bracketedTag == kHeads[i])
            size = 6 - i;
    CString html;
    html.Format(L"<DIV><FONT size=%d><B>%s</B></FONT></DIV>", size, static_cast<LPCWSTR>(e.GetInnerHtml()));
    if (!e.InsertHtml(html, false, false))
        return false;
    return e.Remove();
}

// Blank DIVs stand in for the paragraph's spacing. "<P>a</P>" becomes a blank line, "a" and
// another blank line; without a closing tag the last one is omitted.
bool cHtmlDocument::ConvertParagraph(cHtmlElement e)
{
    CString html = L"<DIV>&nbsp;</DIV><DIV>" + e.GetInnerHtml() + L"</DIV>";
    if (e.GetOuterHtml().Find(L"</P>") >= 1)
        html += L"<DIV>&nbsp;</DIV>";
    if (!e.InsertHtml(html, false, false))
        return false;
    return e.Remove();
}

void cHtmlDocument::MakeImageSourcesAbsolute()
{
    // A blank page has no address against which a relative source could be resolved.
    if (GetUrl() == L"about:blank")
        return;
    HtmlEditDom::cHtmlCollection images;
    int n = GetElementsByTagName(L"IMG", images);
    for (int i = 0; i < n; ++i)
    {
        HtmlEditDom::cHtmlImg img(cHtmlElement::GetCollectionItem(images, i));
        img.SetSource(img.GetSource());
    }
}
