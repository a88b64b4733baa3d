// The ribbon's measuring and drawing with the probe art: metric answers of
// the base, Office 2007 and release-1 looks, button sizes, skin frames by
// state, caption regions, the three-piece caption text and the base look in
// high contrast. Buttons, groups and pages are real ribbon objects made
// from nodes; galleries are real gallery windows with tool box items.
#include "RibbonPaintFixture.h"

#include "paint/PaintGlyphs.h"

namespace
{
// Puts the same questions to four themes, so a changed metric shows up with the look it belongs
// to. The group height row holds the difference from the base theme, so it states offsets such as
// -3 for Luna Blue and no absolute height.
TEST_F(Ribbon, MetricsOfTheBaseOffice2007AndRelease1LooksAndHighContrast)
{
    Base base;
    Luna luna;
    Release1 r1;
    LunaHighContrast hc;
    // The order here is the column order of `answers` below: themes[t] is checked against
    // answers[t]. A theme added or moved needs the same change in each row and in both array
    // sizes.
    CExtPaintManager* themes[4] = {&base, &luna, &r1, &hc};
    // A button of a page that shows one collapsed group (page state 1).
    CExtBarButton* button = Make(Node(L""), RECT{0, 0, 42, 66}, 0, NULL, &m_collapsedPage);
    const struct
    {
        // `what` names the row in the failure message. `ask` is a std::function because two rows
        // capture the button and one captures the base theme.
        const char* what;
        std::function<int(CExtPaintManager&)> ask;
        int answers[4]; // base, Luna Blue, release 1, Luna Blue in high contrast (its chain: the XP answers)
    } rows[] = {
        {"page collapsed height",
         [](CExtPaintManager& pm) { return pm.GetRibbonPageCollapsedHeight(NULL); },
         {0, 2, 2, 0}},
        {"tool group top inset",
         [](CExtPaintManager& pm) { return pm.GetRibbonToolGroupTopInset(NULL); },
         {-1, 0, 0, -1}},
        {"tool group row gap", [](CExtPaintManager& pm) { return pm.GetRibbonToolGroupRowGap(NULL); }, {1, 1, 0, 1}},
        {"page option", [](CExtPaintManager& pm) { return (int)pm.QueryRibbonPageOption(0, 0); }, {1, 1, 0, 1}},
        {"caption at top", [](CExtPaintManager& pm) { return (int)pm.IsRibbonGroupCaptionAtTop(NULL); }, {1, 0, 0, 1}},
        {"group caption", [](CExtPaintManager& pm) { return (int)pm.HasRibbonGroupCaption(NULL); }, {0, 1, 0, 0}},
        {"tab strip height", [](CExtPaintManager& pm) { return pm.GetRibbonTabStripHeight(NULL); }, {24, 26, 24, 24}},
        {"page value", [](CExtPaintManager& pm) { return pm.GetRibbonPageValue(NULL); }, {0, -1, 0, 0}},
        {"bar style flag", [](CExtPaintManager& pm) { return pm.GetRibbonBarStyleFlag(NULL); }, {0, 1, 1, 0}},
        {"caption text flags",
         [](CExtPaintManager& pm) { return (int)pm.GetRibbonFrameCaptionTextFlags(NULL); },
         {37, 37, 36, 37}},
        {"frame integrated", [](CExtPaintManager& pm) { return (int)pm.IsRibbonFrameIntegrated(); }, {0, 0, 0, 0}},
        {"popup menu margin left",
         [](CExtPaintManager& pm)
         {
             // The margins are not initialised here: the call fills the rectangle it is given, and
             // the value is read from what it returns.
             RECT m;
             return (int)pm.GetRibbonPopupMenuMargins(m).left;
         },
         {2, -1, 1, 1}},
        {"popup menu margin bottom",
         [](CExtPaintManager& pm)
         {
             RECT m;
             return (int)pm.GetRibbonPopupMenuMargins(m).bottom;
         },
         {2, -2, 1, 1}},
        {"page margin left",
         [](CExtPaintManager& pm)
         {
             RECT m;
             return (int)pm.GetRibbonPageMargins(m).left;
         },
         {3, 4, 4, 3}},
        {"page margin bottom",
         [](CExtPaintManager& pm)
         {
             RECT m;
             return (int)pm.GetRibbonPageMargins(m).bottom;
         },
         {3, 4, 4, 3}},
        {"launcher width",
         [](CExtPaintManager& pm)
         {
             SIZE s;
             return (int)pm.GetRibbonDialogLauncherSize(s).cx;
         },
         {17, 15, 15, 17}},
        {"launcher height",
         [](CExtPaintManager& pm)
         {
             SIZE s;
             return (int)pm.GetRibbonDialogLauncherSize(s).cy;
         },
         {15, 14, 14, 15}},
        {"launcher shown on a page with state 1",
         [button](CExtPaintManager& pm) { return (int)pm.IsRibbonDialogLauncherShown(button); },
         {0, 1, 0, 0}},
        {"group height over the base",
         [&base](CExtPaintManager& pm) { return pm.GetRibbonGroupHeight(NULL) - base.GetRibbonGroupHeight(NULL); },
         {0, -3, -2, 0}},
        {"drop part top",
         [button](CExtPaintManager& pm)
         {
             // The button is 66 pixels high. The drop part starts at 39 in all four looks, which
             // leaves the lower 27 pixels for it.
             RECT r;
             return (int)pm.GetRibbonButtonDropDownPartRect(r, button).top;
         },
         {39, 39, 39, 39}},
    };
    // A mismatch does not stop the loops, so one run reports all the wrong answers with the row's
    // name and the theme's index.
    for (const auto& row : rows)
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(row.answers[t], row.ask(*themes[t])) << row.what << ", theme " << t;
}

// Measures one group on two pages. The base look answers 0 on the collapsed-group page and a full
// caption height on the minimised one, while Luna Blue keeps a caption on the first page too.
TEST_F(Ribbon, CollapsedCaptionStateDropsTheCaptionOnlyWhereGroupsHaveNoCaption)
{
    Base base;
    Luna luna;
    // A group on a page that shows one collapsed group (page state 1).
    CExtRibbonButtonGroup* g =
        Make<CExtRibbonButtonGroup>(Node<CExtRibbonNodeGroup>(L"Clipboard"), RECT{}, 0, NULL, &m_collapsedPage);
    // The group has the text "Clipboard", so the 0 comes from the page's state and not from a
    // missing caption.
    EXPECT_EQ(0, base.GetRibbonGroupCaptionHeight(g));
    EXPECT_GT(luna.GetRibbonGroupCaptionHeight(g), 4);
    // The minimised ribbon's page (state bit 1 set) leaves the state: the base caption comes back.
    CExtRibbonPage minimized;
    // The last argument makes the difference to the fixture's m_collapsedPage, which passes false
    // there.
    minimized.SetPopupHost(NULL, NULL, true);
    g->SetBar(&minimized);
    EXPECT_EQ(luna.GetRibbonGroupCaptionHeight(g), base.GetRibbonGroupCaptionHeight(g));
    // The group belongs to the fixture and outlives `minimized`, a local page, so it has to be
    // moved to a fixture page before this scope ends.
    g->SetBar(&m_page);
}

// Lays out two visible groups and a hidden one, paints the page background and then looks at one
// row of pixels on both sides of the second group's right edge.
TEST_F(Ribbon, Release1PageUnderlinesItsVisibleGroupsWithTheCaptionSkin)
{
    Release1 r1;
    const COLORREF band = RGB(10, 200, 30);
    // The skin has three frames of 40 rows in one colour, so the band is recognised whichever
    // frame the theme picks.
    SetSolidSkin(r1.m_ribbonSkins[O7::eRibbonGroupCaption], 12, 40, {band, band, band});
    CExtRibbonPage page; // owns the groups inserted
    // The hidden group lies furthest right. If the painting counted it, the band would run on past
    // the second group and the check at right + 3 would fail.
    const struct
    {
        RECT rect;
        bool hidden;
    } groups[] = {{{4, 2, 60, 80}, false}, {{62, 2, 110, 80}, false}, {{112, 2, 150, 80}, true}};
    for (const auto& g : groups)
    {
        CExtRibbonButtonGroup* group = new CExtRibbonButtonGroup(&page, 0);
        // The later lookups rely on insertion order: index 1 is the last visible group and index 2
        // the hidden one.
        ASSERT_TRUE(page.InsertSpecButton(-1, group, false));
        group->SetRect(g.rect);
        if (g.hidden)
            group->ModifyStyle(CExtBarButton::kStyleHidden);
    }
    ASSERT_EQ(3, page.GetGroupButtonCount());
    // Placing a group measures it: the rectangles keep their left edges.
    const int right = page.GetGroupButton(1)->Rect().right;
    // Without this the last pixel check would prove nothing: the hidden group has to reach beyond
    // the column that is probed.
    ASSERT_LT(right + 3, page.GetGroupButton(2)->Rect().right);
    RECT margins;
    r1.GetRibbonPageMargins(margins, NULL);
    // The row lies two pixels above the bottom margin. With release 1's margin of 4 that is 100 -
    // 4 - 2 = 94.
    const int y = 100 - margins.bottom - 2;
    PaintDib dib(200, 100, RGB(255, 255, 255));
    r1.PaintRibbonPageBackground(dib.dc(), RECT{0, 0, 200, 100}, &page);
    // The band runs to the right edge of the last visible group.
    EXPECT_EQ(band, dib.Px(20, y));
    EXPECT_EQ(band, dib.Px(right - 3, y));
    EXPECT_NE(band, dib.Px(right + 3, y));
    // A page in a popup draws nothing.
    page.SetPopupHost(NULL, NULL, true);
    // A fresh white bitmap, since the first one already holds the band. The groups are still on
    // the page, so the popup state is what keeps it empty.
    PaintDib popup(200, 100, RGB(255, 255, 255));
    r1.PaintRibbonPageBackground(popup.dc(), RECT{0, 0, 200, 100}, &page);
    EXPECT_EQ(0, ChangedPixelsIn(popup, RECT{0, 0, 200, 100}, RGB(255, 255, 255)));
}

// With NULL for the second argument the mode alone decides: -1 and 2 give 32 pixels, 1 gives 16.
TEST_F(Ribbon, IconSizesTreatANegativeModeAsLarge)
{
    Base pm;
    SIZE s;
    EXPECT_EQ(32, pm.GetRibbonButtonIconSize(s, NULL, -1).cx);
    EXPECT_EQ(32, pm.GetRibbonButtonIconSize(s, NULL, 2).cy);
    EXPECT_EQ(16, pm.GetRibbonButtonIconSize(s, NULL, 1).cx);
}

// Compares measured sizes with sums of fixed paddings and text widths. The text parts are taken
// from the theme's own ribbon font at run time, so the rows do not depend on the font's actual
// metrics.
TEST_F(Ribbon, ButtonSizesOverModesIconsCaptionsArrowsAndParents)
{
    Luna pm;
    PaintDib dib(8, 8);
    const int h = zvpaint::RibbonFontHeight(pm);
    // The smallest height of a small or medium button: a font height of 13 gives max(19, 22) = 22,
    // one of 20 gives 26.
    const int least = std::max(h + 6, 22);
    const int paste = TextWidth(pm, L"Paste") + 4;
    // The expected width of "Paste\nall" in a medium button: the line break becomes a space and
    // the caption is measured as one line.
    const int wrapped = TextWidth(pm, L"Paste all", DT_SINGLELINE) + 4;
    CExtRibbonButtonGroup* group = Make<CExtRibbonButtonGroup>(Node<CExtRibbonNodeGroup>(L"Clipboard"));
    CExtRibbonButtonToolGroup* tools = Make<CExtRibbonButtonToolGroup>(Node<CExtRibbonNodeToolGroup>(L""));
    enum
    {
        kSeparator,
        kNoNode,
        kWithNode
    };
    const struct
    {
        // The cx of a row leaves out the drop-down width, which `drops` adds. In the medium row a
        // text of 30 pixels makes `paste` 34, so cx is 3 + 16 + 4 + 34 + 10 + 2 + 3 = 72. Its
        // caption has spaces and a line break around it, yet is expected to measure like plain
        // "Paste".
        const char* what;
        int make, mode;
        const wchar_t* text;
        bool icons, dropDown;
        CExtBarButton* parent;
        int asked; // the mode asked for
        int cx, cy;
        int drops; // the button's drop-down width is added this often
    } rows[] = {
        {"separator", kSeparator, 0, L"", false, false, NULL, 0, 2, 2, 0},
        {"no node", kNoNode, 0, L"", false, false, NULL, 0, 0, 0, 0},
        {"small icon, no parent", kWithNode, 0, L"Cut", true, false, NULL, 0, least, least, 0},
        {"small icon in a tool group", kWithNode, 0, L"Cut", true, false, tools, 0, std::max(16 + 8, least), least, 0},
        {"small icon in a tool group with a drop part", kWithNode, 0, L"Cut", true, true, tools, 0,
         std::max(16 + 8, least), least, 1},
        {"medium with caption and arrow, mode from the button", kWithNode, 1, L"  Paste\r\n", true, true, NULL, -1,
         3 + 16 + 4 + paste + 10 + 2 + 3, least, 1},
        {"medium caption folds line breaks", kWithNode, 1, L"Paste\nall", false, false, group, 1, 2 + 4 + wrapped + 2,
         least, 0},
        {"large icon without caption", kWithNode, 2, L"", true, false, NULL, 2, 42, 2 * h + 40, 0},
        {"large in a tool group with a drop part", kWithNode, 2, L"", true, true, tools, 2, 42, 2 * h + 40, 1},
    };
    for (const auto& row : rows)
    {
        // The separator and the bare button both come without a node. The style added below is
        // what sets them apart: 2 by 2 against 0 by 0.
        CExtBarButton* button = row.make == kWithNode
                                    ? Make(Node(row.text, row.mode, row.icons, row.dropDown), RECT{}, 0, row.parent)
                                    : Make(NULL);
        if (row.make == kSeparator)
            button->ModifyStyle(CExtBarButton::kStyleSeparator);
        // Starts from a size no row expects, so a measurement that returned without writing would
        // fail even in the row that expects 0 by 0.
        SIZE s = {-5, -5};
        pm.MeasureRibbonButton(s, dib.dc(), row.asked, button);
        // The drop-down width is asked for this very button because it depends on the parent: 10
        // in a tool group and 13 without one, as checked at the end of this test.
        EXPECT_EQ(row.cx + row.drops * pm.GetDropDownButtonWidth(button), s.cx) << row.what;
        EXPECT_EQ(row.cy, s.cy) << row.what;
    }
    // A collapsed group drops down (its arrow counts), yet no group adds a drop part's width: tool groups neither.
    const int clip = TextWidth(pm, L"Clipboard") + 4;
    CExtRibbonButtonGroup* collapsed[2] = {
        Make<CExtRibbonButtonGroup>(Node<CExtRibbonNodeGroup>(L"Clipboard", 1)),
        Make<CExtRibbonButtonToolGroup>(Node<CExtRibbonNodeToolGroup>(L"Clipboard", 1))};
    for (int i = 0; i < 2; ++i)
    {
        // Collapsing comes before measuring, since the expected width includes the 10 pixels for
        // the arrow. With a caption of 54 the sum is 2 + 4 + 54 + 10 + 2 = 72, and no drop-down
        // width is added on top.
        collapsed[i]->SetGroupCollapsed(true);
        SIZE s = {-5, -5};
        pm.MeasureRibbonButton(s, dib.dc(), 1, collapsed[i]);
        EXPECT_EQ(std::max(least, 2 + 4 + clip + 10 + 2), s.cx) << (i == 0 ? "group" : "tool group");
    }
    // A ribbon button's drop part: narrower than a tool bar's, narrowest in a tool group.
    CExtBarButton* inTools = Make(Node(L"Cut", 0), RECT{}, 0, tools);
    EXPECT_EQ(10, pm.GetDropDownButtonWidth(inTools));
    EXPECT_EQ(13, pm.GetDropDownButtonWidth(Make(Node(L"Cut", 0))));
}

// Paints buttons with the probe skins, where frame n has the colour ProbeColor(n), so one pixel
// from each half tells which frame was drawn there.
TEST_F(Ribbon, ButtonSkinFramesFollowEachPartsState)
{
    Luna pm;
    const COLORREF normal = ProbeColor(0), hot = ProbeColor(1), pushed = ProbeColor(2);
    const struct
    {
        const char* what;
        int mode;
        bool split, hover, pushed, dropActive;
        // Where the halves are probed: a medium split button has its drop part at the right (55,
        // 5), a large one at the bottom (20, 60).
        POINT mainAt, dropAt;
        COLORREF mainColor, dropColor; // -1: not drawn
    } rows[] = {
        {"small normal", 0, false, false, false, false, {20, 11}, {0, 0}, normal, COLORREF(-1)},
        {"small hot", 0, false, true, false, false, {20, 11}, {0, 0}, hot, COLORREF(-1)},
        {"small pushed", 0, false, true, true, false, {20, 11}, {0, 0}, pushed, COLORREF(-1)},
        // The idle half of a hot split button shows the skin's last frame.
        {"split, main hot", 1, true, true, false, false, {20, 11}, {55, 5}, hot, ProbeColor(4)},
        {"split, drop pushed", 1, true, true, true, true, {20, 11}, {55, 5}, ProbeColor(5), pushed},
        {"large split, lower part pushed", 2, true, true, true, true, {20, 20}, {20, 60}, ProbeColor(5), pushed},
    };
    for (const auto& row : rows)
    {
        PaintDib dib(60, 80, RGB(255, 255, 255));
        const RECT rect = {0, 0, 60, row.mode == 2 ? 80 : 22};
        CExtBarButton* button = Make(Node(L"", row.mode), rect);
        // Hover and pushed go in through the record. The button itself is made without states, so
        // a row needs no SetStates call.
        CExtPaintManager::PushButtonPaintRec rec(button, true, rect, L"", NULL, true, row.hover, row.pushed, false,
                                                 true, true, false, false, 9, NULL, row.split, 0, false);
        rec.separateDropDown = row.split;
        // Tells which half of a pushed split button is down: when set, the drop part shows the
        // pushed frame 2 and the main part frame 5.
        rec.dropDownPushed = row.dropActive;
        pm.PaintRibbonButton(dib.dc(), rec);
        EXPECT_EQ(row.mainColor, dib.Px(row.mainAt.x, row.mainAt.y)) << row.what;
        // COLORREF(-1) marks rows without a drop part; their second point is a dummy and must not
        // be compared.
        if (row.dropColor != COLORREF(-1))
        {
            EXPECT_EQ(row.dropColor, dib.Px(row.dropAt.x, row.dropAt.y)) << row.what;
        }
    }
}

// Goes through four painters in turn on one shared bitmap. Each check reads a pixel right after
// its own painting, so what earlier steps left behind does not matter.
TEST_F(Ribbon, GroupLauncherGalleryAndFileButtonSkinFrames)
{
    Luna pm;
    PaintDib dib(100, 100);
    const RECT whole = {0, 0, 100, 100};
    CExtRibbonButtonGroup* group = Make<CExtRibbonButtonGroup>(Node<CExtRibbonNodeGroup>(L"Font"), whole);

    // Expanded group: frame 0, hot frame 1; the caption band sits at the bottom.
    pm.PaintRibbonGroup(dib.dc(), whole, group);
    EXPECT_EQ(ProbeColor(0), dib.Px(50, 30));
    SetStates(group, kHover);
    pm.PaintRibbonGroup(dib.dc(), whole, group);
    EXPECT_EQ(ProbeColor(1), dib.Px(50, 30));
    // The row is half a caption height above 98, inside the band: a caption of 16 gives y = 90.
    // The band is expected to turn hot together with the group's body.
    EXPECT_EQ(ProbeColor(1), dib.Px(90, 98 - pm.GetRibbonGroupCaptionHeight(group) / 2));

    // Collapsed group: one bitmap per state (probe skins tell them apart).
    const COLORREF states[4] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12)};
    // The four states use consecutive skin slots starting at eRibbonCollapsedGroup. A colour of
    // its own for each makes the pixel name the slot that was used.
    for (int i = 0; i < 4; ++i)
        SetSolidSkin(pm.m_ribbonSkins[O7::eRibbonCollapsedGroup + i], 20, 85, {states[i]});
    // The states rank: an open popup gives 3 even when the group is also pushed and hot, and
    // pushed gives 2 even when hot.
    const struct
    {
        bool hover, pushed, open;
        int index;
    } collapsed[] = {{false, false, false, 0}, {true, false, false, 1}, {true, true, false, 2}, {true, true, true, 3}};
    group->SetGroupCollapsed(true);
    for (const auto& c : collapsed)
    {
        SetStates(group, (c.hover ? kHover : 0) | (c.pushed ? kPushed : 0));
        group->SetPopupOpen(c.open);
        EXPECT_TRUE(pm.PaintRibbonCollapsedGroup(dib.dc(), RECT{0, 0, 60, 90}, group));
        EXPECT_EQ(states[c.index], dib.Px(2, 80)) << c.index;
    }
    pm.m_ribbonSkins[O7::eRibbonCollapsedGroup + 1].Empty();
    // The last row left the popup open, which would select slot 3, whose skin is still there.
    // Closing it and setting hover leads to the emptied slot 1, where the painter has to return
    // false.
    group->SetPopupOpen(false);
    SetStates(group, kHover);
    EXPECT_FALSE(pm.PaintRibbonCollapsedGroup(dib.dc(), RECT{0, 0, 60, 90}, group));

    // Launcher: frame by state from the member table (disabled 3, normal 0, hot 1, pushed 2).
    CExtRibbonButtonDialogLauncher* launcher = Make<CExtRibbonButtonDialogLauncher>(NULL, RECT{0, 0, 15, 14}, 0, group);
    // The first row is disabled and hot at once and expects frame 3, so disabled wins over hover.
    const struct
    {
        bool enabled, hover, pushed;
        int frame;
    } launchers[] = {{false, true, false, 3}, {true, false, false, 0}, {true, true, false, 1}, {true, true, true, 2}};
    for (const auto& l : launchers)
    {
        // SetStates sets or clears all three states, so nothing carries over from the row before.
        SetStates(launcher, (l.enabled ? 0 : kDisabled) | (l.hover ? kHover : 0) | (l.pushed ? kPushed : 0));
        pm.PaintRibbonDialogLauncher(dib.dc(), launcher);
        EXPECT_EQ(ProbeColor(l.frame), dib.Px(7, 7)) << l.frame;
    }

    // File button: pushed 2, hot or menu open 1, else 0; its rectangle is stored by the layout.
    CExtRibbonButtonFile* file = Make<CExtRibbonButtonFile>(NULL, RECT{0, 0, 46, 45});
    const struct
    {
        bool hover, pushed, open;
        int frame;
    } files[] = {{false, false, false, 0}, {true, false, false, 1}, {false, false, true, 1}, {true, true, false, 2}};
    for (const auto& fb : files)
    {
        SetStates(file, (fb.hover ? kHover : 0) | (fb.pushed ? kPushed : 0));
        // Tracking stands for the open menu. It is reset in the other rows because the same button
        // is used throughout.
        fb.open ? file->SetTracking() : file->ResetTracking();
        EXPECT_TRUE(pm.PaintRibbonFileButton(dib.dc(), file, NULL));
        EXPECT_EQ(ProbeColor(fb.frame), dib.Px(23, 22)) << fb.frame;
    }
    // The rectangle is emptied first, so the 46 by 45 found afterwards can come from the layout
    // call alone: it writes to the button as well as returning success.
    file->SetRect(RECT{});
    EXPECT_TRUE(pm.GetRibbonFileButtonLayout(NULL, file, NULL));
    EXPECT_EQ(CSize(46, 45), file->Rect().Size());
}

// Covers item frames, text that does not fit, sizes and fonts. Captions and items differ in the
// last two, so the test keeps one of each.
TEST_F(Ribbon, GalleryItemsFramesCaptionSizesAndTinyItems)
{
    Luna pm;
    Base base;
    PaintDib dib(80, 60);
    CExtRibbonGalleryWnd* gallery = MakeGallery();
    // Group items are the gallery's group captions.
    CExtToolBoxWnd::Item* caption = gallery->ItemInsert(NULL, L"Recent");
    // The text stays empty for the frame checks, so that no letter covers the pixel probed in the
    // middle.
    CExtToolBoxWnd::Item* item = gallery->ItemInsert(caption, L"");
    ASSERT_NE(nullptr, item);
    // Index 1 selected, 2 hot or pressed, 3 both; the member table maps them to frames.
    const struct
    {
        // The index is 1 for selected plus 2 for hot or pressed, so a hot selected item gives 1 +
        // 2 = 3. Hot and pressed share index 2.
        bool hot, pressed, selected;
        int index;
    } rows[] = {{false, false, true, 1}, {true, false, false, 2}, {false, true, false, 2}, {true, false, true, 3}};
    for (const auto& r : rows)
    {
        SetItemStates(item, r.hot, r.pressed, r.selected);
        EXPECT_TRUE(pm.PaintRibbonGalleryItem(dib.dc(), gallery, RECT{0, 0, 72, 56}, item));
        EXPECT_EQ(ProbeColor(pm.m_ribbon.galleryItemFrames[r.index]), dib.Px(36, 28)) << r.index;
    }
    // A 6-pixel-high item with text gets its background but no text.
    SetItemStates(item, false, false, false);
    item->SetText(L"WWWW");
    dib.Fill(RGB(255, 255, 255));
    pm.PaintRibbonGalleryItem(dib.dc(), gallery, RECT{0, 0, 72, 6}, item);
    // An idle item leaves the white bitmap unchanged at this height, so changed pixels would have
    // to be letters. The same item at a height of 20 does change some.
    EXPECT_EQ(0, ChangedPixelsIn(dib, RECT{0, 0, 72, 6}, RGB(255, 255, 255)));
    pm.PaintRibbonGalleryItem(dib.dc(), gallery, RECT{0, 0, 72, 20}, item);
    EXPECT_GT(ChangedPixelsIn(dib, RECT{0, 0, 72, 20}, RGB(255, 255, 255)), 0);

    // Sizes: the base lets the gallery measure; Office 2007 measures group captions only.
    SIZE s;
    // A size of -1 says that the theme did not measure and leaves it to the gallery. Luna Blue
    // answers this for the plain item in the next line, too.
    EXPECT_EQ(-1, base.MeasureRibbonGalleryItem(s, dib.dc(), gallery, caption, L"Recent").cx);
    EXPECT_EQ(-1, pm.MeasureRibbonGalleryItem(s, dib.dc(), gallery, item, L"Recent").cy);
    pm.MeasureRibbonGalleryItem(s, dib.dc(), gallery, caption, L"Recent");
    EXPECT_GT(s.cx, 20);
    EXPECT_GT(s.cy, 8);
    EXPECT_EQ(&pm.m_fontNormalBold, pm.GetRibbonGalleryItemFont(gallery, caption));
    EXPECT_EQ(&pm.m_fontNormal, pm.GetRibbonGalleryItemFont(gallery, item));
    // With captions hidden the theme still measures them, but as 0 by 0 and not as -1, so they
    // take up no room.
    gallery->ModifyToolBoxWndStyle(CExtToolBoxWnd::kHiddenCaptions, 0);
    pm.MeasureRibbonGalleryItem(s, dib.dc(), gallery, caption, L"Recent");
    EXPECT_EQ(0, s.cx);
    EXPECT_EQ(0, s.cy);
}

// One skin serves both regions: the normal one leaves out magenta, the mirrored one green. Each
// treats the other's key colour as an ordinary pixel.
TEST_F(Ribbon, CaptionRegionsLeaveOutTheirKeyColour)
{
    Luna pm;
    // Columns 0-1 magenta, 8-9 green, the rest a face colour.
    SetSolidSkin(pm.m_ribbonSkins[O7::eRibbonCaptionRegion], 10, 4, {RGB(200, 200, 200)});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
        {
            const COLORREF c = x < 2 ? RGB(255, 0, 255) : x >= 8 ? RGB(0, 255, 0) : RGB(200, 200, 200);
            // RGBQUAD is laid out as blue, green, red, the reverse of the order in RGB(), and 255
            // makes the pixel opaque.
            RGBQUAD q = {GetBValue(c), GetGValue(c), GetRValue(c), 255};
            pm.m_ribbonSkins[O7::eRibbonCaptionRegion].SetPixel(x, y, q);
        }
    HRGN normal = pm.GetRibbonCaptionRegion(NULL, 0);
    ASSERT_NE(nullptr, normal);
    EXPECT_FALSE(::PtInRegion(normal, 1, 1));
    EXPECT_TRUE(::PtInRegion(normal, 2, 1));
    // Column 9 is green, which is not the normal region's key, so it belongs to the region.
    EXPECT_TRUE(::PtInRegion(normal, 9, 3));
    EXPECT_EQ(normal, pm.GetRibbonCaptionRegion(NULL, 0)) << "built once, kept by the theme";
    HRGN mirrored = pm.GetRibbonCaptionRegionMirrored(NULL, 0);
    ASSERT_NE(nullptr, mirrored);
    // The mirrored region still uses the skin's own columns: magenta column 0 is inside and green
    // column 8 is outside. It is not flipped.
    EXPECT_TRUE(::PtInRegion(mirrored, 0, 0));
    EXPECT_FALSE(::PtInRegion(mirrored, 8, 0));

    // A maximized frame has no caption region.
    CWnd frame;
    // Needs a real window, because the theme has to find it maximized. The expected null comes
    // although the region for no frame was already built above.
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, 0));
    frame.ShowWindow(SW_MAXIMIZE);
    EXPECT_EQ(nullptr, pm.GetRibbonCaptionRegion(&frame, 0));
    frame.DestroyWindow();
    pm.m_ribbonSkins[O7::eRibbonCaptionRegion].Empty();
    // `pm` keeps the region it has built, so the answer for an empty skin needs a theme that has
    // not built one yet.
    Luna fresh;
    fresh.m_ribbonSkins[O7::eRibbonCaptionRegion].Empty();
    EXPECT_EQ(nullptr, fresh.GetRibbonCaptionRegion(NULL, 0));
}

// Finds the pieces of the caption by their colours. The document name opens this text, so the
// piece before it is empty and two colours remain to be found.
TEST_F(Ribbon, CaptionTextComesInThreePiecesAroundTheDocumentName)
{
    Luna pm;
    PaintDib dib(400, 30);
    pm.PaintRibbonFrameCaptionText(dib.dc(), L"Trip 12 - Zentrova", L"Trip 12", 0, 0, 400, 30, NULL, NULL);
    const COLORREF first = pm.m_ribbon.frameCaptionText[0], second = pm.m_ribbon.frameCaptionText[1];
    // The minima start past the right edge and the maxima at -1, so a colour that is never found
    // leaves its maximum at -1 and the assertions below stop the test.
    int firstMin = 400, firstMax = -1, secondMin = 400, secondMax = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 400; ++x)
        {
            const COLORREF c = dib.Px(x, y);
            // Matches exact colours only. Letter edges blended with the background are skipped, so
            // the extents found can be a little narrower than the text.
            if (c == first)
                firstMin = std::min(firstMin, x), firstMax = std::max(firstMax, x);
            if (c == second)
                secondMin = std::min(secondMin, x), secondMax = std::max(secondMax, x);
        }
    ASSERT_GE(firstMax, 0);
    ASSERT_GE(secondMax, 0);
    EXPECT_LT(firstMax, secondMin) << "document name first, then the rest";
    // Centred as one block.
    EXPECT_NEAR(firstMin, 399 - secondMax, 6);

    // Nothing for an empty text or in high contrast.
    LunaHighContrast hc;
    // One white bitmap takes both calls, the high contrast one and the one with empty text, so a
    // single count covers them.
    dib.Fill(RGB(255, 255, 255));
    hc.PaintRibbonFrameCaptionText(dib.dc(), L"Trip 12 - Zentrova", L"Trip 12", 0, 0, 400, 30, NULL, NULL);
    pm.PaintRibbonFrameCaptionText(dib.dc(), L"", L"", 0, 0, 400, 30, NULL, NULL);
    EXPECT_EQ(0, ChangedPixelsIn(dib, RECT{0, 0, 400, 30}, RGB(255, 255, 255)));
}

// Gives the same hot button record to the high contrast theme and to plain Luna Blue. The second
// shows that the record and the probed pixel do reveal a skin frame when one is drawn.
TEST_F(Ribbon, HighContrastDrawsTheBaseLook)
{
    LunaHighContrast hc;
    Luna luna;
    PaintDib dib(60, 40);
    const RECT rect = {0, 0, 60, 22};
    CExtBarButton* button = Make(Node(L"", 0), rect);
    CExtPaintManager::PushButtonPaintRec rec(button, true, rect, L"", NULL, true, true, false, false, true, true, false,
                                             false, 9, NULL, false, 0, false);
    hc.PaintRibbonButton(dib.dc(), rec);
    for (int frame = 0; frame < 6; ++frame)
        EXPECT_NE(ProbeColor(frame), dib.Px(30, 11));
    luna.PaintRibbonButton(dib.dc(), rec);
    EXPECT_EQ(ProbeColor(1), dib.Px(30, 11));

    CExtRibbonGalleryWnd* gallery = MakeGallery();
    CExtToolBoxWnd::Item* item = gallery->ItemInsert(gallery->ItemInsert(NULL, L"Group"), L"x");
    // False means the theme drew nothing itself, matching the -1 it answers for the item's size
    // below.
    EXPECT_FALSE(hc.PaintRibbonGalleryItem(dib.dc(), gallery, RECT{0, 0, 20, 20}, item));
    SIZE s;
    EXPECT_EQ(-1, hc.MeasureRibbonGalleryItem(s, dib.dc(), gallery, item, L"x").cx);
    // The base gallery background: the window colour.
    dib.Fill(RGB(1, 2, 3));
    EXPECT_TRUE(hc.PaintRibbonGalleryBackground(dib.dc(), RECT{0, 0, 60, 40}, 0, 0, gallery));
    EXPECT_EQ(hc.GetColor(COLOR_WINDOW), dib.Px(30, 20));
}

// Follows one gallery through idle, popup open and hot item, and then checks a gallery that has no
// ribbon button.
TEST_F(Ribbon, GalleryBackgroundInAMenuFillsAndFramesByFocusAndHover)
{
    Luna pm;
    PaintDib dib(40, 30);
    // The strip inside the ribbon: lighter while its popup is open, the hot
    // colours while an item is hot.
    CExtRibbonGalleryWnd* gallery = MakeGallery(true);
    CExtToolBoxWnd::Item* item = gallery->ItemInsert(gallery->ItemInsert(NULL, L"Group"), L"x");
    const RECT r = {0, 0, 40, 30};
    pm.PaintRibbonGalleryBackground(dib.dc(), r, 0, 0, gallery);
    EXPECT_EQ(RGB(212, 230, 248), dib.Px(20, 15));
    // The corner pixel belongs to the frame, which has a colour of its own; the other checks read
    // the fill in the middle.
    EXPECT_EQ(RGB(185, 208, 237), dib.Px(0, 0));
    m_galleryButton->SetPopupOpen(true);
    pm.PaintRibbonGalleryBackground(dib.dc(), r, 0, 0, gallery);
    // The open colour is the idle fill with its lightness raised by 0.5, so a change to the idle
    // colour has to be made here as well.
    EXPECT_EQ(CExtPaintManager::AdjustColorHLS(RGB(212, 230, 248), 0, 0.5, 0), dib.Px(20, 15));
    // The hot item is set by hand because the host window is off the screen, out of the cursor's
    // reach. The popup is still open, so this also shows that a hot item wins over an open popup.
    gallery->m_pHoverItem = item;
    pm.PaintRibbonGalleryBackground(dib.dc(), r, 0, 0, gallery);
    EXPECT_EQ(RGB(236, 243, 251), dib.Px(20, 15));
    gallery->m_pHoverItem = NULL;
    // A gallery outside the ribbon fills with the window colour.
    pm.PaintRibbonGalleryBackground(dib.dc(), r, 0, 0, MakeGallery());
    EXPECT_EQ(pm.GetColor(COLOR_WINDOW), dib.Px(20, 15));
}

// Both answers come back through the object passed in: the button's own size and the record's
// width.
TEST_F(Ribbon, QuickAccessCustomizeButtonSizeAndFileMenuCommandWidths)
{
    Base base;
    Luna luna;
    CExtBarButton* button = Make(NULL);
    base.MeasureRibbonQuickAccessCustomizeButton(NULL, button);
    EXPECT_EQ(CSize(13, 22), button->Size());
    // The skin's width and frame height, with no offset outside an integrated caption.
    button->SetSize(CSize(0, 0));
    // The size was cleared just before, so the 13 by 22 is Luna Blue's own answer and not the one
    // left by the base theme.
    luna.MeasureRibbonQuickAccessCustomizeButton(NULL, button);
    EXPECT_EQ(CSize(13, 22), button->Size());

    CExtPaintManager::RibbonFileMenuCommandRec rec;
    base.PaintRibbonFileMenuCommand(rec, &m_small, L"");
    // The icon's 16 pixels plus 10 and 5 make 31.
    EXPECT_EQ(16 + 10 + 5, rec.width);
    luna.PaintRibbonFileMenuCommand(rec, NULL, L"");
    // The record is used again, so Luna Blue has to overwrite the 31 and not add to it. Without
    // icon and text the width is 20.
    EXPECT_EQ(20, rec.width);
}

// Columns of `dib` in [from, to) that hold any dark pixel.
int DarkColumns(PaintDib& dib, int from, int to)
{
    int n = 0;
    for (int x = from; x < to; ++x)
        for (int y = 0; y < dib.height(); ++y)
            if (GetRValue(dib.Px(x, y)) < 128)
            {
                ++n;
                break;
            }
    return n;
}

// Looks for the arrow's ink in two strips to the right of the centred text: the gap after the
// text, and the last columns, as wide as the arrow.
TEST_F(Ribbon, ADropArrowSitsAtTheRightEdgeOfOneLineAndAfterTheLastOfSeveral)
{
    Base base;
    const int arrow = CExtPaintManager::g_glyphDropArrow.GetSize().cx;
    const struct
    {
        const wchar_t* text;
        bool atEdge;
    } rows[] = {{L"Ab", true}, {L"Ab\nAb", false}};
    for (const auto& row : rows)
    {
        PaintDib dib(100, 40);
        HGDIOBJ old = ::SelectObject(dib.dc(), base.m_fontRibbon.GetSafeHandle());
        dib.dc().SetBkMode(TRANSPARENT);
        // A large button's caption: centred, not single-line.
        base.PaintRibbonText(dib.dc(), row.text, RECT{0, 0, 100, 40}, DT_CENTER | DT_TOP, true, NULL, NULL);
        ::SelectObject(dib.dc(), old);
        // Both texts have "Ab" as their widest line, so one formula fits both. A width of 18 puts
        // the text's right end at 50 + 9 + 1 = 60.
        const int textRight = 50 + TextWidth(base, L"Ab") / 2 + 1;
        const int edge = 100 - arrow;
        // Two pixels right of the text, or at the rectangle's right edge.
        EXPECT_EQ(!row.atEdge, DarkColumns(dib, textRight + 1, edge) > 0) << row.text;
        EXPECT_EQ(row.atEdge, DarkColumns(dib, edge, 100) > 0) << row.text;
    }
}

TEST_F(Ribbon, LauncherSizeFallsBackToTheBaseWhenAFrameIndexIsNotSet)
{
    Luna luna;
    SIZE size;
    EXPECT_EQ(CSize(15, 14), CSize(luna.GetRibbonDialogLauncherSize(size)));
    // One unset index is enough to change the whole answer: the size goes from the skin's 15 by 14
    // to the base look's 17 by 15.
    luna.m_ribbon.launcherFrames[2] = -1;
    EXPECT_EQ(CSize(17, 15), CSize(luna.GetRibbonDialogLauncherSize(size)));
}
} // namespace
