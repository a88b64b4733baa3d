// The ribbon parts of the Office 2007 looks: the skin rows each look loads,
// the ribbon members the constructors set, and the skin-frame drawing the
// ribbon bodies share. Silver and Obsidian load the Luna Blue ids.
#include "PaintManager.h"

#include "ResourceManager.h"

namespace
{
// A skin slot number indexes three parallel arrays: bitmaps, resource ids and metrics.
// InitRibbonMembers clears ids and metrics and sets the default colours, margins and frame tables;
// LoadRibbonSkins then fills the slots and adjusts some members for release 1 and release 3. That
// order is required, because running the first one later would wipe what the second has set. For
// drawing, PaintRibbonSkin has RibbonSkinFrame cut one frame out of a slot's bitmap and reports
// false when there is none, so that callers can draw something else.
typedef CExtPaintManagerOffice2007_Impl O7;

// One bitmap holds its frames stacked from top to bottom, all of the same height.
struct RibbonSkinRow
{
    int skin;
    UINT id;
    // Divides the bitmap's height when loading, so it must be at least 1.
    int frames;
    // Stored in the slot's metrics. PaintRibbonSkin does not read them there but takes its margins
    // from the caller.
    RECT margins;
    bool keepAlpha; // 24-bit art made 32-bit so it can be alpha-blended
};

const RECT k0 = {0, 0, 0, 0};
const RECT k2 = {2, 2, 2, 2};
const RECT k3 = {3, 3, 3, 3};
const RECT k4 = {4, 4, 4, 4};

// Each row names its own slot, so the order is free. Slots written as a base plus a number form a
// run, which the enumeration has to keep reserved.
const RibbonSkinRow kLunaBlueRibbon[] = {
    {O7::eRibbonPage, 29371, 1, k4, false},
    {O7::eRibbonGroup, 29367, 2, k4, false},
    {O7::eRibbonGroupCaption, 29363, 2, k3, false},
    {O7::eRibbonCollapsedGroup + 0, 29355, 1, k3, true},
    {O7::eRibbonCollapsedGroup + 1, 29351, 1, k3, true},
    {O7::eRibbonCollapsedGroup + 2, 29329, 1, k3, true},
    {O7::eRibbonCollapsedGroup + 3, 29237, 1, k3, true},
    {O7::eRibbonCollapsedIconPlate, 29202, 1, k0, false},
    {O7::eRibbonSeparatorH, 29145, 1, {3, 0, 3, 0}, true},
    {O7::eRibbonSeparatorV, 29148, 1, {0, 3, 0, 3}, true},
    {O7::eRibbonQuickAccessCustomize, 29227, 4, k3, false},
    {O7::eRibbonCaptionLeftActive, 29400, 1, k3, false},
    {O7::eRibbonCaptionLeftInactive, 29401, 1, k3, false},
    {O7::eRibbonCaptionRightActive, 29402, 1, k3, false},
    {O7::eRibbonCaptionRightInactive, 29403, 1, k3, false},
    {O7::eRibbonCaptionRegion, 29220, 1, k0, false},
    {O7::eRibbonFileButton, 29290, 3, k0, false},
    {O7::eRibbonRebar, 29426, 1, k2, true},
    {O7::eRibbonLauncher, 29230, 4, k2, false},
    {O7::eRibbonGalleryDown, 29271, 5, k2, false},
    {O7::eRibbonGalleryUp, 29277, 5, k2, false},
    {O7::eRibbonGalleryMenu, 29274, 5, k2, false},
    {O7::eRibbonFileMenuCommand, 29164, 5, k3, false},
    {O7::eRibbonFileMenuPart + 0, 29165, 5, k3, false},
    {O7::eRibbonFileMenuPart + 1, 29166, 5, k3, false},
    {O7::eRibbonFileMenuPart + 2, 29167, 5, k3, false},
    {O7::eRibbonButtonSmall, 29174, 6, k3, false},
    {O7::eRibbonButtonSmallDrop, 29175, 5, k3, false},
    {O7::eRibbonGalleryItem, 29179, 4, k3, false},
    {O7::eRibbonButtonLarge, 29180, 6, k3, false},
    {O7::eRibbonButtonLargeDrop, 29181, 5, k3, false},
    {O7::eRibbonButtonPart + 0, 29189, 6, k3, false},
    {O7::eRibbonButtonPart + 1, 29190, 5, k3, false},
    {O7::eRibbonButtonPart + 2, 29185, 6, k3, false},
    {O7::eRibbonButtonPart + 3, 29186, 5, k3, false},
};

// Loaded on top of the Luna Blue rows, not in place of them.
const RibbonSkinRow kRelease1Ribbon[] = {
    {O7::eRibbonTabDecoration, 29296, 1, k0, true},
    {O7::eRibbonFileButtonR1, 29295, 2, k3, false},
};

// Ids of the release-3 additions, in slot order from eRibbonRelease3.
const UINT kRelease3Ids[21] = {29570, 29571, 29572, 29573, 29574, 29575, 29412, 29413, 29414, 29415, 29416,
                               29417, 29418, 29419, 29420, 29421, 29422, 29423, 29292, 29293, 29294};
// The first six ids, 29570 to 29575, also go through AdjustAlpha after loading.
const int kRelease3AlphaAdjusted = 6;

// IsKindOf also accepts classes derived from these three.
bool IsRelease3(const CObject* pm)
{
    return pm->IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_LunaBlue)) ||
           pm->IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Silver)) ||
           pm->IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Obsidian));
}

void SetRect4(RECT& r, int l, int t, int rr, int b)
{
    ::SetRect(&r, l, t, rr, b);
}
} // namespace

namespace
{
// The caption skins take the height of the system's caption (their art is 26 high).
void RescaleCaptionSkins(O7& pm)
{
    const int height = ::GetSystemMetrics(SM_CYCAPTION);
    const int skins[4] = {O7::eRibbonCaptionLeftActive, O7::eRibbonCaptionLeftInactive, O7::eRibbonCaptionRightActive,
                          O7::eRibbonCaptionRightInactive};
    for (int skin : skins)
    {
        CExtBitmapCache& bitmap = pm.m_ribbonSkins[skin];
        const CSize size = bitmap.GetSize();
        // Skins that failed to load or already fit are left alone, as is everything when the
        // system reports no height.
        if (bitmap.IsEmpty() || height <= 0 || size.cy == height)
            continue;
        bitmap.Scale(size.cx, height, CExtBitmap::Filter(CExtBitmap::Filter::Bilinear));
        // The frame height must follow the bitmap. If art scaled from 26 to 22 rows still had 26
        // in its metrics, RibbonSkinFrame would find frame 0 ending past the bitmap and nothing
        // would be drawn.
        pm.m_ribbonSkinMetrics[skin].m_sizeFrame = SIZE{size.cx, height};
    }
}
} // namespace

void CExtPaintManagerOffice2007_Impl::InitRibbonMembers()
{
    // Gives every slot a defined state, including those that no table loads for the current look.
    for (int i = 0; i < eRibbonSkinCount; ++i)
    {
        m_ribbonSkinIds[i] = 0;
        m_ribbonSkinMetrics[i] = SkinMetrics{1, {0, 0}, {0, 0, 0, 0}};
    }
    RibbonMembers& m = m_ribbon;
    m.pageCollapsedHeight = 2;
    m.pageValue = -1;
    m.barStyleFlag = 1;
    // The program's frames keep their own caption: not integrated.
    m.integratedFlags = 0;
    m.integratedCaptionHeight = 0;
    m.bottomLines[0] = RGB(213, 226, 243);
    m.bottomLines[1] = RGB(155, 187, 227);
    m.groupCaptionAtTop = false;
    m.collapsedCaptionText = RGB(65, 115, 175);
    m.collapsedCaptionShift = 0;
    m.groupMargins = k4;
    m.groupCaptionMargins = k3;
    SetRect4(m.pageMargins, 4, 3, 3, 4);
    m.pageSkinMargins = k4;
    m.rebarMargins = k2;
    m.captionMargins = k3;
    m.groupCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    m.frameCaptionTextFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    m.groupCaptionOffset = POINT{0, 0};
    m.quickAccessOffset = POINT{0, 2};
    m.groupCaptionText = RGB(62, 106, 170);
    m.frameCaptionText[0] = RGB(100, 100, 100);
    m.frameCaptionText[1] = RGB(65, 115, 175);
    // For these two parts, index and frame number are the same.
    for (int i = 0; i < 3; ++i)
        m.fileMenuFrames[i] = m.quickAccessFrames[i] = i;
    m.fileMenuMargins = k3;
    m.fileMenuText = RGB(45, 83, 144);
    m.buttonText[0] = RGB(45, 83, 144);
    m.buttonText[1] = RGB(128, 128, 128);
    m.fileButtonFrameHeight = 45;
    m.largePartHeights[0] = 39;
    m.largePartHeights[1] = 27;
    // Margins are left, top, right, bottom: the first separator keeps 3 pixels at its left and
    // right ends, the second at its top and bottom. They match the margins in the skin table.
    SetRect4(m.separatorMargins[0], 3, 0, 3, 0);
    SetRect4(m.separatorMargins[1], 0, 3, 0, 3);
    m.separatorType = 2;
    m.quickAccessFrameHeight = 22;
    m.quickAccessMargins = k3;
    m.launcherFrameHeight = 14;
    // By state: disabled, normal, hot, pushed.
    const int launcher[4] = {3, 0, 1, 2};
    // By index: (unused), selected, hot or pressed, hot or pressed and selected.
    const int gallery[4] = {3, 2, 0, 1};
    // By scroll-button state: disabled, normal, hot, pushed.
    const int scroll[4] = {4, 1, 2, 3};
    for (int i = 0; i < 4; ++i)
    {
        // These tables turn a state or index into a frame number, so a change in the order of the
        // art is made here and not in the painters. A disabled scroll button, state 0, takes frame
        // 4.
        m.launcherFrames[i] = launcher[i];
        m.galleryItemFrames[i] = gallery[i];
        m.galleryScrollFrames[i] = scroll[i];
    }
    m.launcherMargins = k2;
    // Passed along with each item, so it takes precedence over the height worked out at loading. A
    // selected item has index 1 and frame 2, rows 112 to 167; all four frames need art at least
    // 224 rows high.
    m.galleryItemFrameHeight = 56;
    m.galleryItemMargins = k3;
    m.galleryItemText = RGB(20, 20, 90);
    m.galleryFill = RGB(212, 230, 248);
    m.galleryHotFill = RGB(236, 243, 251);
    m.galleryHotBorder = RGB(185, 208, 237);
    m.galleryBorder = RGB(185, 208, 237);
    m.galleryScrollFill = RGB(212, 230, 248);
    // -1 leaves the height to the scroll-button painter's own table of 21, 19 and 20.
    for (int i = 0; i < 3; ++i)
        m.galleryScrollFrameHeights[i] = -1;
    m.galleryScrollMargins = k2;
    SetRect4(m.popupMenuMargins, -1, 0, -1, -2);
}

void CExtPaintManagerOffice2007_Impl::LoadRibbonSkins()
{
    // IsKindOf goes by the virtual runtime class. While a base constructor runs, the object still
    // answers as that base, so the release 1 and release 3 branches only take effect when this is
    // called from the release class's own constructor or later.
    const bool release1 = IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R1));
    auto load = [this](const RibbonSkinRow* rows, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const RibbonSkinRow& row = rows[i];
            CExtBitmapCache& skin = m_ribbonSkins[row.skin];
            SkinMetrics& metrics = m_ribbonSkinMetrics[row.skin];
            // Slot and metrics are reset before the load, so a failed one leaves an empty skin
            // with a zero frame size instead of a mix of old and new. The id stays recorded even
            // then.
            skin.Empty();
            m_ribbonSkinIds[row.skin] = row.id;
            metrics.m_nFrames = row.frames;
            metrics.m_rcMargins = row.margins;
            metrics.m_sizeFrame = SIZE{0, 0};
            if (!g_ResourceManagerHolder->LoadBitmap(skin, row.id))
                continue;
            if (row.keepAlpha)
                skin.Make32();
            const CSize size = skin.GetSize();
            // Whole-number division: a bitmap 100 rows high with 3 frames gives 33 per frame, and
            // the last row is never used.
            metrics.m_sizeFrame = SIZE{size.cx, size.cy / row.frames};
        }
    };
    load(kLunaBlueRibbon, sizeof kLunaBlueRibbon / sizeof kLunaBlueRibbon[0]);
    if (release1)
    {
        load(kRelease1Ribbon, sizeof kRelease1Ribbon / sizeof kRelease1Ribbon[0]);
        RibbonMembers& m = m_ribbon;
        // These replace defaults from InitRibbonMembers, which therefore has to have run before.
        m.pageValue = 0;
        m.frameCaptionTextFlags = DT_VCENTER | DT_SINGLELINE;
        m.collapsedCaptionShift = -5;
        SetRect4(m.popupMenuMargins, 1, 1, 1, 1);
    }
    // Has to follow the table loads, which set the frame size from the unscaled bitmap and would
    // undo the scaling.
    RescaleCaptionSkins(*this);
    if (IsRelease3(this))
    {
        // The release-3 application button sits level with the quick-access
        // bar, so the bar needs no drop, and captions and collapsed pages sit
        // one pixel tighter.
        RibbonMembers& m = m_ribbon;
        m.quickAccessOffset = POINT{0, 0};
        m.groupCaptionOffset = POINT{0, -1};
        m.pageCollapsedHeight = 3;
        // The count must equal the length of kRelease3Ids; entry i goes to slot eRibbonRelease3 +
        // i, with three frames each.
        for (int i = 0; i < 21; ++i)
        {
            const RibbonSkinRow row = {eRibbonRelease3 + i, kRelease3Ids[i], 3, k3, false};
            load(&row, 1);
            // Calling the loader again does not apply this twice, because load empties the slot
            // and reads the bitmap afresh.
            if (i < kRelease3AlphaAdjusted)
                m_ribbonSkins[row.skin].AdjustAlpha(-0.25);
        }
    }
}

// An empty rectangle is the answer for "no such frame". The slot number is used as an index
// directly, so it must be a valid one.
RECT CExtPaintManagerOffice2007_Impl::RibbonSkinFrame(int skin, int index, int frameHeight)
{
    RECT r = {0, 0, 0, 0};
    CExtBitmap& bitmap = m_ribbonSkins[skin];
    if (bitmap.IsEmpty() || index < 0)
        return r;
    const CSize size = bitmap.GetSize();
    // A positive height from the caller wins; zero or less falls back to the height found at
    // loading.
    const int h = frameHeight > 0 ? frameHeight : m_ribbonSkinMetrics[skin].m_sizeFrame.cy;
    // A frame must lie wholly inside the bitmap. With 100 rows and a height of 21, index 3 ends at
    // 84 and is accepted, while index 4 would end at 105 and is refused.
    if (h <= 0 || (index + 1) * h > size.cy)
        return r;
    ::SetRect(&r, 0, index * h, size.cx, (index + 1) * h);
    return r;
}

// Draws nothing and returns false when the frame or the target is empty, so a caller can use the
// result to choose a fallback.
bool CExtPaintManagerOffice2007_Impl::PaintRibbonSkin(CDC& dc, int skin, int index, const RECT& rect,
                                                      const RECT& margins, int frameHeight)
{
    const RECT src = RibbonSkinFrame(skin, index, frameHeight);
    if (::IsRectEmpty(&src) || ::IsRectEmpty(&rect))
        return false;
    return m_ribbonSkins[skin].AlphaBlendSkinPartsEx(dc.GetSafeHdc(), rect, src, margins, 2, true, true, 255);
}
