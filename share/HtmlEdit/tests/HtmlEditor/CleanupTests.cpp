// The markup cleanup: documents loaded into the model, compared with the
// expected body and report; a second pass changes nothing.
#include "EditorTestUtil.h"

namespace
{

// Keeps each notification as one signed number: a code sent directly stays positive, a posted one
// is negated, so 5003 and -5003 tell the two ways apart. Scheduling does nothing, because the test
// calls Cleanup itself.
struct NoteOwner : HtmlEditOwner
{
    void Notify(int code, bool post) override { notes.push_back(post ? -code : code); }
    void ScheduleCleanup() override {}
    std::vector<int> notes;
};

} // namespace

TEST_F(DomFixture, CleanupBringsMarkupIntoTheSubsetAndReportsWhatWentOnce)
{
    struct Case
    {
        // Headings become FONT sizes that run against their level: h1 gives 6 and h6 gives 1. A
        // closed P gets a blank line on both sides, an unclosed one only before it. STYLE and META
        // go without a report.
        const wchar_t* in;
        const wchar_t* body;
        // Each tag has a space before it. The order is not that of the source: INPUT is listed
        // before the CENTER and FORM around it.
        const wchar_t* report; // empty: no message
    } cases[] = {
        {L"<script>x()</script><iframe src=a></iframe><div>k</div>", L"<DIV>k</DIV>", L" <IFRAME> <SCRIPT>"},
        {L"<style>B{}</style><meta name=a><div>k</div>", L"<DIV>k</DIV>", L""},
        {L"<meta http-equiv=refresh content=1><div>k</div>", L"<DIV>k</DIV>", L""},
        {L"<h1>Title</h1>", L"<DIV><FONT size=\"6\"><B>Title</B></FONT></DIV>", L""},
        {L"<h6>t</h6>", L"<DIV><FONT size=\"1\"><B>t</B></FONT></DIV>", L""},
        {L"<p>x</p>", L"<DIV>&nbsp;</DIV><DIV>x</DIV><DIV>&nbsp;</DIV>", L""},
        {L"<p>x", L"<DIV>&nbsp;</DIV><DIV>x</DIV>", L""},
        {L"<div>a<center>text</center>b</div>", L"<DIV>atextb</DIV>", L" <CENTER>"},
        {L"<div><span></span><b> </b>k<td></td></div><div></div>", L"<DIV>k<TD></TD></DIV><DIV></DIV>", L""},
        {L"<table style='x:1' class=c><tr><td style='color:red' onclick=f()>a</td></tr></table>"
         L"<img style='y:2' src=a.png><font style='z:3' class=k>f</font>",
         L"<TABLE style=\"x:1\"><TR><TD>a</TD></TR></TABLE><IMG style=\"y:2\" src=\"a.png\"><FONT "
         L"style=\"z:3\">f</FONT>",
         L""},
        {L"<table><tr><th>h</th><th>g</th></tr><tr><td>d</td></tr></table>", L"<TABLE><TR><TD>d</TD></TR></TABLE>",
         L" <TH>"},
        {L"<div>k</div><form><center><input></center></form>", L"<DIV>k</DIV>", L" <INPUT> <CENTER> <FORM>"},
    };
    for (const auto& c : cases)
    {
        // The owner lives for one round, so Attach has to be repeated with the new one before the
        // document is used again.
        NoteOwner owner;
        model.LoadText(c.in);
        doc.Attach(&model, &owner);
        ShownMessages().clear();
        doc.Cleanup();
        EXPECT_EQ(BodyHtml(), c.body) << c.in;
        if (*c.report)
        {
            // One message lists the whole set of removed tags, however many there were.
            ASSERT_EQ(ShownMessages().size(), 1u) << c.in;
            EXPECT_EQ(ShownMessages()[0].text,
                      CString(L"The following tags have been removed as the Editor does not support them:\n") +
                          c.report);
            EXPECT_EQ(ShownMessages()[0].caption, L"Unsupported Tags");
            EXPECT_EQ(ShownMessages()[0].flags, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        }
        else
            EXPECT_TRUE(ShownMessages().empty()) << c.in;
        // One direct notification, checked before the second pass can add another.
        EXPECT_EQ(owner.notes, std::vector<int>{5003});

        CString once = doc.GetHtml();
        // Emptied so that a message from the second pass cannot be confused with the first one.
        ShownMessages().clear();
        doc.Cleanup();
        EXPECT_EQ(doc.GetHtml(), once) << c.in;
        EXPECT_TRUE(ShownMessages().empty()) << c.in;
    }
}

TEST_F(DomFixture, ImageSourcesBecomeAbsoluteUnlessTheDocumentIsBlank)
{
    Load(L"<img src=a.png><img src='http://o/b.png'>");
    // The model has no address yet, so there is nothing to resolve against and a.png stays
    // relative.
    doc.MakeImageSourcesAbsolute();
    EXPECT_EQ(First(L"IMG").GetAttribute(L"src"), L"a.png");
    model.SetUrl(L"file:///C:/docs/page.htm");
    doc.MakeImageSourcesAbsolute();
    // The last part of the document's address is replaced: page.htm gives way to a.png in the same
    // folder.
    EXPECT_EQ(First(L"IMG").GetAttribute(L"src"), L"file:///C:/docs/a.png");
    EXPECT_EQ(First(L"IMG", 1).GetAttribute(L"src"), L"http://o/b.png");
}
