// Construction of the theme classes: the members each constructor sets, the
// palette, the grid-button images, the theme ids and the skins of the
// Office 2007 looks with their metrics and fixed colours. Skins are loaded
// once here and never again (system changes rebuild colours and fonts only).
#include "PaintGlyphs.h"
#include "PaintManager.h"
#include "ResourceManager.h"

namespace
{
// Stands for "no colour set". RGB() leaves the top byte zero, so no colour built with it can equal
// this value.
const COLORREF kNone = COLORREF(-1);

// Loads a bitmap resource through the resource manager; empty when missing.
bool LoadSkinResource(CExtBitmap& bitmap, UINT id)
{
    return g_ResourceManagerHolder->LoadBitmap(bitmap, id);
}

// Loaded, made 32-bit, magenta transparent: the grid buttons and many skins.
void LoadKeyed(CExtBitmap& bitmap, UINT id, COLORREF key = RGB(255, 0, 255))
{
    // The order matters: the colour key is applied only after the bitmap has loaded and been made
    // 32-bit, because the transparency is stored as alpha per pixel. A missing resource skips the
    // keying and is not reported to the caller.
    if (LoadSkinResource(bitmap, id) && bitmap.Make32())
        bitmap.SetAlphaForColorRange(key, 0, 0);
}

RECT Margins(int l, int t, int r, int b)
{
    RECT rc = {l, t, r, b};
    return rc;
}

// Margins of a copy turned clockwise by the angle.
RECT TurnMargins(const RECT& m, int angle)
{
    // The edges move with the picture: at 90 degrees the old bottom becomes the left edge and the
    // old left becomes the top. Margins {1, 2, 3, 4} in left, top, right, bottom order turn into
    // {4, 1, 2, 3} at 90, {3, 4, 1, 2} at 180 and {2, 3, 4, 1} at 270. Another angle gives the
    // margins back unturned.
    switch (angle)
    {
    case 90:
        return Margins(m.bottom, m.left, m.top, m.right);
    case 180:
        return Margins(m.right, m.bottom, m.left, m.top);
    case 270:
        return Margins(m.top, m.right, m.bottom, m.left);
    default:
        return m;
    }
}

void SetBits(UINT& flags, UINT set, UINT clear = 0)
{
    // Clearing comes before setting, so a bit named in both masks ends up set. Flags 3 with set 4
    // and clear 3 give 4.
    flags = (flags & ~clear) | set;
}

// N is deduced from both arguments, so a braced list with too few or too many values for the
// member array does not compile.
template <typename T, size_t N> void Fill(T (&dst)[N], const T (&src)[N])
{
    for (size_t i = 0; i < N; ++i)
        dst[i] = src[i];
}
} // namespace

// ---------------------------------------------------------------------------
// CExtPaintManager

void CExtPaintManager::InitThemeMembers()
{
    // Derived constructors add bits to these two flag words with SetBits instead of assigning
    // them, so the zeros must be in place before their bodies run. A later call would wipe what
    // they added.
    m_backgroundFlags = 0;
    m_pageContainerFlags = 0;
    m_clrBarAreaOverride = kNone;
    m_clrBackgroundOverride = kNone;
    m_nDockMarkerStyle = 3;
    // Red levels r * 255 / 6 (42, not 43, for the second), green and blue in steps of 51.
    const int count = 7 * 6 * 6;
    // LOGPALETTE already contains one entry, so the buffer has room for 253 where 252 are used. It
    // can live on the stack because GDI copies the entries when the palette is created.
    BYTE storage[sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY)] = {};
    LOGPALETTE* palette = reinterpret_cast<LOGPALETTE*>(storage);
    // The fixed version number GDI requires in a logical palette.
    palette->palVersion = 0x300;
    palette->palNumEntries = count;
    int n = 0;
    for (int r = 0; r < 7; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
            {
                // The entry index works out as r * 36 + g * 6 + b, so blue varies fastest. For r =
                // 1, g = 2, b = 3 that is entry 51 with the colour (42, 102, 153); the last entry,
                // 251, is white.
                PALETTEENTRY& e = palette->palPalEntry[n++];
                e.peRed = BYTE(r * 255 / 6);
                e.peGreen = BYTE(g * 51);
                e.peBlue = BYTE(b * 51);
                e.peFlags = 0;
            }
    m_palette.CreatePalette(palette);
    LoadKeyed(m_bmpGridButton4, 30590);
    LoadKeyed(m_bmpGridButton5, 30591);
}

// The ids returned in this file run from 29901 to 29914 and none is used twice, so they tell the
// looks apart. They do not follow the order of the classes here: native XP has 29907, and Obsidian
// comes before Silver in both releases.
UINT CExtPaintManager::GetThemeId() const
{
    return 29901;
}

// ---------------------------------------------------------------------------
// XP, Office 2003 and the looks that only change ids

CExtPaintManagerXP::CExtPaintManagerXP()
    : m_xpFlags(3), m_pGlyphExpandArrow(&g_glyphDropArrow), m_pGlyphExpandChevron(&g_glyphChevron),
      m_pGlyphExpandArrowV(&g_glyphDropArrow90), m_pGlyphExpandChevronV(&MenuExpandGlyph), m_clrDropArrow(kNone),
      m_clrDropArrowDisabled(kNone)
{
    SetBits(m_pageContainerFlags, 8);
    // Both id arrays start at -1, which none of the colour ids in this file equals. The Office
    // 2003 constructor, whose body runs after this one, overwrites the six gutter ids.
    for (int& id : m_gutterColorIds)
        id = -1;
    for (int& id : m_buttonGradientIds)
        id = -1;
}

UINT CExtPaintManagerXP::GetThemeId() const
{
    return 29902;
}

CExtPaintManagerNativeXP::CExtPaintManagerNativeXP()
{
    SetBits(m_pageContainerFlags, 2 | 4 | 8);
    SetBits(m_backgroundFlags, 2 | 4 | 8);
}

UINT CExtPaintManagerNativeXP::GetThemeId() const
{
    return 29907;
}

CExtPaintManagerOffice2003::CExtPaintManagerOffice2003() : m_nBarOutlineColorId(-1)
{
    SetBits(m_pageContainerFlags, 2 | 4 | 8);
    SetBits(m_backgroundFlags, 2 | 8);
    // Replaces the XP starting flags instead of adding to them: from 3, bits 1 and 2 are cleared
    // and 4 is set, which leaves 4.
    SetBits(m_xpFlags, 4, 1 | 2);
    // These pointers refer to global glyphs and own nothing. PaintRoundedExpandGlyphs dereferences
    // them without a null test, so a derived look may point them elsewhere but must not clear
    // them.
    m_pGlyphExpandArrow = &g_glyphDropArrowLarge;
    m_pGlyphExpandChevron = &g_glyphChevronLarge;
    m_pGlyphExpandArrowV = &g_glyphDropArrowLarge270;
    m_pGlyphExpandChevronV = &g_glyphChevronLarge90;
    // The ids are not in ascending order: index 1 holds 3017, index 2 holds 3016, and the last two
    // are exchanged as well. Computing them as 3015 + i would fill four of the six slots wrongly.
    static const int kGutter[6] = {3015, 3017, 3016, 3018, 3020, 3019};
    for (int i = 0; i < 6; ++i)
        m_gutterColorIds[i] = kGutter[i];
}

UINT CExtPaintManagerOffice2003::GetThemeId() const
{
    return 29903;
}

CExtPaintManagerOffice2003NoThemes::CExtPaintManagerOffice2003NoThemes() {}
UINT CExtPaintManagerOffice2003NoThemes::GetThemeId() const
{
    return 29904;
}

CExtPaintManagerStudio2005::CExtPaintManagerStudio2005() {}
UINT CExtPaintManagerStudio2005::GetThemeId() const
{
    return 29905;
}

CExtPaintManagerStudio2008::CExtPaintManagerStudio2008()
{
    // The position in the list decides the slot: 30619 goes to slot 2 and 30618 to slot 3, so the
    // list must not be sorted.
    static const UINT kParts[5] = {30616, 30617, 30619, 30618, 30620};
    for (int i = 0; i < 5; ++i)
        LoadKeyed(m_dockMarkerParts[i], kParts[i]);
}
UINT CExtPaintManagerStudio2008::GetThemeId() const
{
    return 29906;
}

// ---------------------------------------------------------------------------
// Office 2007: skins

// One row of a look's skin table. Rotated copies go to the slots after the
// skin: three (180, 270, 90) for the tab skins, else one turned by the angle.
struct CExtPaintManagerOffice2007_Impl::SkinLoad
{
    // Indexes m_skins, m_skinIds and m_skinMetrics alike, so a row fills the same slot in all
    // three.
    int skin;
    UINT id;
    // A combination of the bits in the enum below. LoadSkins applies them in its own fixed order,
    // not by value.
    UINT prep;
    // Number of frames stacked from top to bottom in the bitmap. LoadSkins divides the height by
    // it, so it must be at least 1, even for a single picture.
    int frames;
    RECT margins;
    // At most 3, because LoadSkins takes the angles of several copies from a table of three. The
    // copies occupy the slots skin + 1 to skin + copies, so no other row should load into those.
    int copies;
    // Read only when copies is 1; the tab rows, with three copies, leave it 0.
    int angle;
};

namespace
{
// Colour keys and channel multiplication work with the alpha channel, so the rows that ask for
// them ask for kMake32 too. A new row with one of these bits should do the same.
enum
{
    kMake32 = 1,
    kMagenta = 2,          // RGB(255,0,255) made transparent
    kFrameKey = 4,         // the theme's frame transparent colour made transparent
    kPremultiplied = 8,    // the stored pixels are premultiplied already
    kMultiplyChannels = 16 // multiply the pixels by their alpha first
};
typedef CExtPaintManagerOffice2007_Impl O7;
// The values run left, top, right, bottom. The order matters when editing: kMenuArrow differs
// between left and right, and kFrame between top and bottom.
const RECT k0 = {0, 0, 0, 0};
const RECT k1 = {1, 1, 1, 1};
const RECT k2 = {2, 2, 2, 2};
const RECT k3 = {3, 3, 3, 3};
const RECT kStatus = {0, 1, 0, 1};
const RECT kTabItem = {6, 3, 6, 3};
const RECT kTabSeparator = {0, 2, 0, 2};
const RECT kMenuItem = {3, 2, 3, 2};
const RECT kMenuArrow = {1, 2, 3, 2};
const RECT kFrame = {3, 4, 3, 2};

// Shared by every Office 2007 look.
const O7::SkinLoad kSharedSkins[] = {
    {O7::eSkinScreenTip, 29238, kMake32 | kMagenta, 1, k3, 0, 0},
    {O7::eSkinProgressBar, 29515, 0, 1, k0, 1, 270},
    {O7::eSkinProgressFrame, 29516, 0, 1, k2, 1, 270},
    {O7::eSkinUnused1, 29437, kMake32 | kMagenta, 1, k0, 0, 0},
    {O7::eSkinUnused2, 29440, kMake32 | kMagenta, 1, k0, 0, 0},
    {O7::eSkinUnused3, 29517, 0, 1, k0, 0, 0},
    {O7::eSkinUnused4, 29521, 0, 1, k0, 0, 0},
    {O7::eSkinUnused5, 29525, 0, 1, k0, 0, 0},
    {O7::eSkinUnused6, 29529, 0, 1, k0, 0, 0},
    {O7::eSkinSmallDropArrow, 29192, kMake32 | kMagenta, 1, k0, 0, 0},
};

// Luna Blue in the order of its loads; the other looks swap resource ids.
const O7::SkinLoad kLunaBlueSkins[] = {
    {O7::eSkinClientArea, 29321, 0, 1, k0, 0, 0},
    {O7::eSkinFrameActive, 29331, kMake32 | kFrameKey, 1, kFrame, 0, 0},
    {O7::eSkinFrameInactive, 29335, kMake32 | kFrameKey, 1, kFrame, 0, 0},
    {O7::eSkinCaptionButtonHover, 29018, 0, 1, k3, 0, 0},
    {O7::eSkinCaptionButtonPressed, 29021, 0, 1, k3, 0, 0},
    {O7::eSkinGlyphClose, 29006, 0, 5, k0, 0, 0},
    {O7::eSkinGlyphMaximize, 29009, 0, 5, k0, 0, 0},
    {O7::eSkinGlyphRestore, 29015, 0, 5, k0, 0, 0},
    {O7::eSkinGlyphMinimize, 29012, 0, 5, k0, 0, 0},
    {O7::eSkinStatusMessagePane, 29455, 0, 1, kStatus, 0, 0},
    {O7::eSkinStatusIndicatorPane, 29451, 0, 1, kStatus, 0, 0},
    {O7::eSkinStatusSeparator, 29459, 0, 1, kStatus, 0, 0},
    {O7::eSkinTabItem, 29501, kMake32 | kPremultiplied, 5, kTabItem, 3, 0},
    {O7::eSkinTabRibbonItem, 29504, kMake32 | kPremultiplied, 5, kTabItem, 3, 0},
    {O7::eSkinTabClientArea, 29507, kMake32 | kPremultiplied, 1, k3, 3, 0},
    {O7::eSkinTabSeparator, 29511, kMake32 | kMultiplyChannels | kPremultiplied, 1, kTabSeparator, 3, 0},
    {O7::eSkinCheckBox, 29260, 0, 12, k0, 0, 0},
    {O7::eSkinRadioButton, 29087, 0, 8, k0, 0, 0},
    {O7::eSkinRibbonMenuItemLarge, 29554, kPremultiplied, 4, kMenuItem, 0, 0},
    {O7::eSkinRibbonMenuArrowLarge, 29555, kPremultiplied, 4, kMenuArrow, 0, 0},
    {O7::eSkinRibbonMenuItem, 29556, kPremultiplied, 4, kMenuItem, 0, 0},
    {O7::eSkinRibbonMenuArrow, 29557, kPremultiplied, 4, kMenuArrow, 0, 0},
    {O7::eSkinRibbonMenuSubArrow, 29558, 0, 1, k0, 0, 0},
    {O7::eSkinMenuCheckBox, 29046, 0, 2, k1, 0, 0},
    {O7::eSkinMenuCheckFrame, 29048, 0, 2, k2, 0, 0},
    {O7::eSkinComboButton, 29053, 0, 5, k3, 0, 0},
    {O7::eSkinPushButton, 29099, 0, 6, k3, 1, 90},
    {O7::eSkinSplitMain, 29097, 0, 6, k3, 1, 90},
    {O7::eSkinSplitArrow, 29098, 0, 6, k3, 1, 90},
    {O7::eSkinTextField, 29534, 0, 5, k1, 0, 0},
    {O7::eSkinMenuBorder, 29201, kMake32 | kMagenta, 1, k3, 0, 0},
    {O7::eSkinMenuCaption, 29280, 0, 1, k0, 0, 0},
    {O7::eSkinMenuWindowBorder, 29431, kMake32 | kMagenta, 1, k0, 0, 0},
    {O7::eSkinMenuResizeBar, 29262, 0, 1, k0, 0, 0},
    {O7::eSkinMenuResizeBarHeight, 29263, 0, 1, k0, 0, 0},
    {O7::eSkinMenuResizeCorner, 29264, kMake32 | kMagenta, 1, k0, 0, 0},
    {O7::eSkinMenuResizeDots, 29265, kMake32 | kMagenta, 1, k0, 0, 0},
    {O7::eSkinMenuResizeGripper, 29248, kPremultiplied, 1, k0, 0, 0},
};
// Taken here, where the array type is still visible. Inside LoadSkins the table is a bare pointer,
// so its length has to be passed along.
const int kLunaBlueCount = sizeof kLunaBlueSkins / sizeof kLunaBlueSkins[0];

// The Silver and Obsidian looks load the Luna Blue rows with these resources.
const UINT kSilverSwaps[][2] = {{29321, 29323}, {29331, 29333}, {29335, 29337}, {29455, 29457}, {29451, 29453},
                                {29459, 29461}, {29501, 29503}, {29504, 29506}, {29507, 29509}, {29511, 29513},
                                {29260, 29261}, {29053, 29054}, {29099, 29102}, {29097, 29100}, {29098, 29101},
                                {29534, 29536}, {29280, 29281}, {29431, 29433}, {29262, 29266}, {29263, 29267},
                                {29264, 29268}, {29265, 29269}, {29248, 29249}, {0, 0}};
// Each pair holds a Luna Blue id and its replacement; an id without a pair loads unchanged. The
// {0, 0} pair ends the search in LoadSkins and must stay last. This table has six pairs more than
// the Silver one: the caption button backgrounds 29018 and 29021 and the caption glyphs 29006,
// 29009, 29012 and 29015, which Silver shares with Luna Blue.
const UINT kObsidianSwaps[][2] = {{29321, 29322}, {29331, 29332}, {29335, 29336}, {29018, 29019}, {29021, 29022},
                                  {29006, 29007}, {29009, 29010}, {29015, 29016}, {29012, 29013}, {29455, 29456},
                                  {29451, 29452}, {29459, 29460}, {29501, 29502}, {29504, 29505}, {29507, 29508},
                                  {29511, 29512}, {29260, 29261}, {29053, 29054}, {29099, 29102}, {29097, 29100},
                                  {29098, 29101}, {29534, 29535}, {29280, 29281}, {29431, 29432}, {29262, 29266},
                                  {29263, 29267}, {29264, 29268}, {29265, 29269}, {29248, 29249}, {0, 0}};

// Release 1: other sizes and cuts, no tab-strip or ribbon-tab skin, no resize bar.
const O7::SkinLoad kR1Skins[] = {
    {O7::eSkinClientArea, 29320, 0, 1, k0, 0, 0},
    {O7::eSkinFrameActive, 29330, kMake32 | kFrameKey, 1, kFrame, 0, 0},
    {O7::eSkinFrameInactive, 29334, kMake32 | kFrameKey, 1, kFrame, 0, 0},
    {O7::eSkinCaptionButtonHover, 29020, 0, 1, k3, 0, 0},
    {O7::eSkinCaptionButtonPressed, 29023, 0, 1, k3, 0, 0},
    {O7::eSkinGlyphClose, 29008, 0, 4, k0, 0, 0},
    {O7::eSkinGlyphMaximize, 29011, 0, 4, k0, 0, 0},
    {O7::eSkinGlyphRestore, 29017, 0, 4, k0, 0, 0},
    {O7::eSkinGlyphMinimize, 29014, 0, 4, k0, 0, 0},
    {O7::eSkinStatusMessagePane, 29454, 0, 1, kStatus, 0, 0},
    {O7::eSkinStatusIndicatorPane, 29450, 0, 1, kStatus, 0, 0},
    {O7::eSkinStatusSeparator, 29458, 0, 1, kStatus, 0, 0},
    {O7::eSkinTabItem, 29500, kMake32 | kPremultiplied, 4, kTabItem, 3, 0},
    {O7::eSkinTabSeparator, 29510, kMake32 | kMultiplyChannels | kPremultiplied, 1, kTabSeparator, 3, 0},
    {O7::eSkinCheckBox, 29259, 0, 12, k0, 0, 0},
    {O7::eSkinRadioButton, 29086, 0, 8, k0, 0, 0},
    {O7::eSkinRibbonMenuItemLarge, 29550, kPremultiplied, 4, kMenuItem, 0, 0},
    {O7::eSkinRibbonMenuArrowLarge, 29551, kPremultiplied, 4, kMenuArrow, 0, 0},
    {O7::eSkinRibbonMenuItem, 29552, kPremultiplied, 4, kMenuItem, 0, 0},
    {O7::eSkinRibbonMenuArrow, 29553, kPremultiplied, 4, kMenuArrow, 0, 0},
    {O7::eSkinRibbonMenuSubArrow, 29558, 0, 1, k0, 0, 0},
    {O7::eSkinMenuCheckBox, 29045, 0, 2, k0, 0, 0},
    {O7::eSkinMenuCheckFrame, 29047, 0, 2, k0, 0, 0},
    {O7::eSkinComboButton, 29052, 0, 5, k3, 0, 0},
    {O7::eSkinPushButton, 29096, 0, 6, k3, 1, 90},
    {O7::eSkinSplitMain, 29094, 0, 6, k3, 1, 90},
    {O7::eSkinSplitArrow, 29095, 0, 6, k3, 1, 90},
    {O7::eSkinTextField, 29533, 0, 5, k1, 0, 0},
    {O7::eSkinMenuBorder, 29200, kMake32 | kMagenta, 1, k3, 0, 0},
    {O7::eSkinMenuCaption, 29279, 0, 1, k0, 0, 0},
    {O7::eSkinMenuWindowBorder, 29430, kMake32 | kMagenta, 1, k0, 0, 0},
    {O7::eSkinMenuResizeGripper, 29247, kPremultiplied, 1, k0, 0, 0},
};

// The new menu window border of a release-3 look.
O7::SkinLoad MenuWindowBorder(UINT id)
{
    // Apart from the id this equals the border row of the Luna Blue table, so the preparation and
    // the metrics stay the same.
    O7::SkinLoad row = {O7::eSkinMenuWindowBorder, id, kMake32 | kMagenta, 1, k0, 0, 0};
    return row;
}
} // namespace

// Fills one slot per row: resource id and metrics, then the bitmap, then its rotated copies. A
// later call for the same slot replaces what an earlier constructor loaded, which lets a derived
// look change a single skin. With swaps NULL the rows keep their own ids.
void CExtPaintManagerOffice2007_Impl::LoadSkins(const SkinLoad* rows, int count, const UINT (*swaps)[2])
{
    for (int i = 0; i < count; ++i)
    {
        const SkinLoad& row = rows[i];
        UINT id = row.id;
        // The search goes on after a hit and compares the new id with the pairs that follow. In
        // both swap tables no replacement is also the first id of a pair, so an id changes at most
        // once; new pairs must keep it that way. With the Silver table 29501 becomes 29503.
        for (int k = 0; swaps != NULL && swaps[k][0] != 0; ++k)
            if (swaps[k][0] == id)
                id = swaps[k][1];
        CExtBitmapCache& skin = m_skins[row.skin];
        SkinMetrics& metrics = m_skinMetrics[row.skin];
        // The slot may still hold a skin from a base constructor. Emptying it first keeps the old
        // picture from staying under the new id when the load fails.
        skin.Empty();
        m_skinIds[row.skin] = id;
        metrics.m_nFrames = row.frames;
        metrics.m_rcMargins = row.margins;
        // The frame count and margins are already set, so they hold even without a bitmap. The
        // frame size then keeps its earlier value, which may be a default from the constructor,
        // and no rotated copies are made.
        if (!LoadSkinResource(skin, id))
            continue;
        // Must come first: the steps below write or read the alpha channel.
        if ((row.prep & kMake32) != 0)
            skin.Make32();
        if ((row.prep & kMagenta) != 0)
            skin.SetAlphaForColorRange(RGB(255, 0, 255), 0, 0);
        // The inactive frame has its own key colour in entry 1; another skin with this bit takes
        // entry 0. The colours are read at load time, so a look with a different key must set
        // m_clrFrameTransparent before it calls LoadSkins.
        if ((row.prep & kFrameKey) != 0)
            skin.SetAlphaForColorRange(m_clrFrameTransparent[row.skin == eSkinFrameInactive ? 1 : 0], 0, 0);
        // The pixels are multiplied before the bitmap is marked as premultiplied below. A row with
        // kPremultiplied alone skips this step, as multiplying stored premultiplied pixels again
        // would darken them.
        if ((row.prep & kMultiplyChannels) != 0)
            skin.PreMultiplyRGBChannels(true);
        if ((row.prep & kPremultiplied) != 0)
            skin.SetPreMultiplied(true);
        const CSize size = skin.GetSize();
        // Only the height is divided, because the frames are stacked vertically. A sheet of 22 by
        // 132 with 6 frames gives frames of 22 by 22; integer division drops leftover rows.
        const SIZE frame = {size.cx, size.cy / row.frames};
        metrics.m_sizeFrame = frame;
        static const int kTabAngles[3] = {180, 270, 90};
        // The copies are turned from the prepared bitmap, so this loop has to follow the
        // preparation steps.
        for (int k = 0; k < row.copies; ++k)
        {
            // A single copy takes the angle of its row. Otherwise slot skin + 1 is turned by 180,
            // skin + 2 by 270 and skin + 3 by 90, and the order of the skin enumerators must
            // match.
            const int angle = row.copies == 1 ? row.angle : kTabAngles[k];
            SkinMetrics& turned = m_skinMetrics[row.skin + 1 + k];
            m_skinIds[row.skin + 1 + k] = id;
            turned.m_nFrames = row.frames;
            turned.m_rcMargins = TurnMargins(row.margins, angle);
            // A half turn keeps the frame size, a quarter turn swaps width and height: 9 by 22
            // becomes 22 by 9.
            turned.m_sizeFrame = angle == 180 ? frame : SIZE{frame.cy, frame.cx};
            m_skins[row.skin + 1 + k].CreateRotated(skin, angle, row.frames, frame.cx, frame.cy, false, false);
        }
    }
}

CExtPaintManagerOffice2007_Impl::CExtPaintManagerOffice2007_Impl()
    : m_clrSchemeBase(kNone), m_clrSchemeAccent(kNone), m_clrOffice2007Border(RGB(76, 76, 76)), m_clrIconTint(kNone),
      m_dIconAlphaAmount(-0.5), m_bClientAreaBitmapOnTop(false), m_bFrameWorkspace(false), m_clrMenuText(kNone),
      m_clrMenuCaptionText(kNone), m_clrTextField(kNone)
{
    // Starts with variant 0. The Luna Blue constructor later asks for variant 1 and the Silver one
    // for variant 2, while the Release 1 and Obsidian constructors make no further call.
    InitNavigatorColors(0);
    InitRibbonMembers();
    InitGridColors(false);
    Fill(m_clrCaptionButtonInk[0], {kNone, RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255)});
    Fill(m_clrCaptionButtonInk[1], {kNone, RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)});
    // A look need not load all skins: Release 1, for instance, has no resize bar rows. The slots
    // it leaves out must still hold defined values, here id 0 and zero frames. The loop has to run
    // before the defaults and the shared skins, which it would wipe.
    for (int i = 0; i < eSkinCount; ++i)
    {
        m_skinIds[i] = 0;
        m_skinMetrics[i].m_nFrames = 0;
        m_skinMetrics[i].m_sizeFrame = SIZE{0, 0};
        m_skinMetrics[i].m_rcMargins = k0;
    }
    // Default metrics the looks keep or replace.
    const struct
    {
        int skin, frames, cx, cy;
        RECT margins;
    } kDefaults[] = {
        {eSkinPushButton, 6, 22, 22, k3},
        {eSkinPushButtonV, 6, 22, 22, k3},
        {eSkinSplitMain, 6, 22, 22, k3},
        {eSkinSplitMainV, 6, 22, 22, k3},
        {eSkinSplitArrow, 6, 9, 22, k3},
        {eSkinSplitArrowV, 6, 22, 9, k3},
        {eSkinComboButton, 5, 15, 19, k3},
        {eSkinTextField, 5, 15, 20, k1},
        {eSkinRibbonMenuItem, 4, 0, 22, kMenuItem},
        {eSkinRibbonMenuItemLarge, 4, 0, 44, kMenuItem},
        {eSkinRibbonMenuArrow, 4, 0, 22, kMenuArrow},
        {eSkinRibbonMenuArrowLarge, 4, 0, 44, kMenuArrow},
    };
    // These sizes count when a bitmap does not load, since LoadSkins overwrites the size only
    // after a successful load. The menu rows have width 0, so their defaults fix only a height.
    // The two split arrow rows are each other's quarter turn, 9 by 22 and 22 by 9.
    for (const auto& d : kDefaults)
    {
        m_skinMetrics[d.skin].m_nFrames = d.frames;
        m_skinMetrics[d.skin].m_sizeFrame = SIZE{d.cx, d.cy};
        m_skinMetrics[d.skin].m_rcMargins = d.margins;
    }
    m_nPushButtonPartHeight[0] = m_nPushButtonPartHeight[1] = 22;
    m_nPushButtonPartHeight[2] = 9;
    // Must be set before a row with kFrameKey loads. The shared table has none, but the tables of
    // the derived looks do.
    m_clrFrameTransparent[0] = m_clrFrameTransparent[1] = RGB(255, 0, 255);
    m_nFrameCaptionHeight[0] = m_nFrameCaptionHeight[1] = 0;
    // Unlike Fill, this gets a bare pointer and a count, so the compiler cannot check the numbers
    // below against the arrays. Changing the length of an array means changing its count here.
    auto none = [](COLORREF* first, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            first[i] = kNone;
    };
    none(m_clrComboBorder, 4);
    none(m_clrFrameCaptionText, 2);
    none(m_clrClientAreaGradient, 3);
    none(m_clrDockingFrame, 6);
    none(m_clrTabText, 2);
    none(m_clrMenuIconColumnLine, 2);
    none(m_clrPageNavigator, 11);
    none(m_clrGridHeader, 13);
    // -1 names no row of the tab sheet. The looks below keep it for index 0 and give real rows
    // from index 1 on.
    for (int& row : m_nTabStateRow)
        row = -1;
    m_rcTabClientMargins = k0;
    // Status-bar pane text (normal, disabled): the Luna Blue values the other looks keep.
    m_clrStatusPaneText[0] = RGB(0, 0, 0);
    m_clrStatusPaneText[1] = RGB(128, 128, 128);
    m_clrControlFrameBorder = RGB(179, 199, 225);
    // Comes after the loops above, which would reset the slots and metrics it fills. The tables of
    // the derived looks load later still, in their own constructors.
    LoadSkins(kSharedSkins, sizeof kSharedSkins / sizeof kSharedSkins[0]);
}

// ---------------------------------------------------------------------------
// Office 2007: the looks

CExtPaintManagerOffice2007_R2_LunaBlue::CExtPaintManagerOffice2007_R2_LunaBlue()
{
    m_nFrameCaptionHeight[0] = m_nFrameCaptionHeight[1] = 26;
    LoadSkins(kLunaBlueSkins, kLunaBlueCount);
    // Repeats the call of the base constructor with another variant. The fixed colours further
    // down are assigned after these Init calls, so they win over whatever the calls set.
    InitNavigatorColors(1);
    InitGridColors(true);
    LoadScrollBarSkins();
    LoadRibbonSkins();
    Fill(m_clrClientAreaGradient, {RGB(136, 170, 214), RGB(86, 125, 176), RGB(101, 145, 205)});
    m_bClientAreaBitmapOnTop = true;
    Fill(m_clrFrameCaptionText, {RGB(62, 106, 170), RGB(105, 112, 121)});
    m_clrDropArrow = RGB(0, 0, 0);
    m_clrDropArrowDisabled = RGB(141, 141, 141);
    m_nPushButtonPartHeight[0] = 20;
    m_nPushButtonPartHeight[1] = 23;
    m_nPushButtonPartHeight[2] = 10;
    Fill(m_clrDockingFrame, {RGB(49, 101, 165), RGB(49, 101, 165), RGB(21, 74, 147), RGB(21, 74, 147),
                             RGB(255, 255, 255), RGB(255, 255, 255)});
    m_clrSchemeBase = RGB(191, 219, 255);
    m_clrSchemeAccent = RGB(255, 200, 91);
    m_clrIconTint = RGB(191, 219, 255);
    Fill(m_clrTabText, {RGB(22, 22, 100), RGB(22, 22, 100)});
    // Rows count from 0 in the tab sheet, which has five frames in the Luna Blue table. The list
    // names rows 1 to 4 and leaves row 0 out.
    Fill(m_nTabStateRow, {-1, 1, 2, 3, 4});
    m_rcTabClientMargins = k1;
    Fill(m_clrMenuIconColumnLine, {RGB(197, 197, 197), RGB(245, 245, 245)});
    m_clrMenuText = m_clrMenuCaptionText = RGB(20, 20, 90);
    Fill(m_clrPageNavigator,
         {RGB(227, 239, 255), RGB(197, 222, 255), RGB(173, 209, 255), RGB(193, 220, 255), RGB(255, 255, 255),
          RGB(182, 214, 255), RGB(101, 147, 207), RGB(21, 66, 139), RGB(0, 0, 0), RGB(32, 77, 137), RGB(67, 113, 176)});
    Fill(m_clrComboBorder, {RGB(171, 193, 222), RGB(179, 199, 225), RGB(179, 199, 225), RGB(171, 193, 222)});
    Fill(m_clrGridHeader, {RGB(252, 253, 255), RGB(197, 222, 255), RGB(154, 198, 255), RGB(154, 198, 255),
                           RGB(154, 198, 255), RGB(252, 253, 255), RGB(197, 222, 255), RGB(101, 147, 207),
                           RGB(154, 198, 255), RGB(154, 198, 255), RGB(0, 0, 0), RGB(213, 228, 242), RGB(21, 74, 147)});
    m_clrTextField = RGB(234, 242, 251);
    // Adds bit 4 and keeps the bits the base constructors have set.
    SetBits(m_backgroundFlags, 4);
}

UINT CExtPaintManagerOffice2007_R2_LunaBlue::GetThemeId() const
{
    return 29909;
}

CExtPaintManagerOffice2007_R1::CExtPaintManagerOffice2007_R1()
{
    m_nFrameCaptionHeight[0] = m_nFrameCaptionHeight[1] = 26;
    LoadSkins(kR1Skins, sizeof kR1Skins / sizeof kR1Skins[0]);
    // Assigned after the base constructor has called InitNavigatorColors(0), so this value stands
    // whatever that call gave the member.
    m_clrNavPaneCaptionText = RGB(51, 51, 51);
    LoadScrollBarSkins();
    LoadRibbonSkins();
    Fill(m_clrClientAreaGradient, {RGB(172, 180, 198), RGB(113, 125, 152), RGB(132, 141, 166)});
    m_bClientAreaBitmapOnTop = true;
    // The other looks in this file leave this at the false of the base constructor.
    m_bFrameWorkspace = true;
    m_clrDropArrow = RGB(0, 0, 0);
    m_clrDropArrowDisabled = RGB(141, 141, 141);
    Fill(m_clrTabText, {RGB(8, 32, 100), RGB(8, 32, 100)});
    // One less than in Luna Blue, because the Release 1 tab sheet has four frames. Its last row is
    // 3, and a 4 here would point past the end of the sheet.
    Fill(m_nTabStateRow, {-1, 0, 1, 2, 3});
    m_rcTabClientMargins = k1;
    m_clrMenuText = m_clrMenuCaptionText = RGB(0, 0, 128);
    m_clrSchemeBase = RGB(205, 205, 205);
    m_clrSchemeAccent = RGB(156, 193, 234);
    m_clrIconTint = RGB(114, 121, 138);
    Fill(m_clrComboBorder, {RGB(177, 187, 198), RGB(148, 168, 198), RGB(148, 168, 198), RGB(177, 187, 198)});
    Fill(m_clrDockingFrame, {RGB(113, 125, 152), RGB(113, 125, 152), RGB(8, 32, 100), RGB(8, 32, 100),
                             RGB(255, 255, 255), RGB(255, 255, 255)});
    SetBits(m_backgroundFlags, 4);
}

UINT CExtPaintManagerOffice2007_R1::GetThemeId() const
{
    return 29908;
}

CExtPaintManagerOffice2007_R2_Silver::CExtPaintManagerOffice2007_R2_Silver()
{
    m_nFrameCaptionHeight[0] = m_nFrameCaptionHeight[1] = 26;
    // Only the resource ids change; preparation, frame counts and margins come from the Luna Blue
    // rows. A replacement bitmap must therefore have the same layout, such as five stacked frames
    // for the tab skin 29503.
    LoadSkins(kLunaBlueSkins, kLunaBlueCount, kSilverSwaps);
    InitNavigatorColors(2);
    LoadScrollBarSkins();
    LoadRibbonSkins();
    // Colours this constructor does not assign, such as m_clrClientAreaGradient, start from the
    // kNone of the base constructor.
    m_clrDropArrow = RGB(76, 83, 92);
    m_clrDropArrowDisabled = RGB(141, 141, 141);
    Fill(m_clrTabText, {RGB(84, 84, 84), RGB(128, 128, 128)});
    Fill(m_nTabStateRow, {-1, 1, 2, 3, 4});
    m_rcTabClientMargins = k1;
    m_clrMenuText = RGB(0, 0, 0);
    m_clrMenuCaptionText = RGB(20, 20, 90);
    m_clrSchemeBase = RGB(244, 247, 251);
    m_clrSchemeAccent = RGB(255, 227, 140);
    m_clrIconTint = kNone;
    Fill(m_clrComboBorder, {RGB(169, 177, 184), RGB(169, 177, 184), RGB(169, 177, 184), RGB(169, 177, 184)});
    Fill(m_clrDockingFrame, {RGB(111, 119, 130), RGB(111, 119, 130), RGB(76, 83, 92), RGB(76, 83, 92),
                             RGB(255, 255, 255), RGB(255, 255, 255)});
    SetBits(m_backgroundFlags, 4);
}

UINT CExtPaintManagerOffice2007_R2_Silver::GetThemeId() const
{
    return 29911;
}

CExtPaintManagerOffice2007_R2_Obsidian::CExtPaintManagerOffice2007_R2_Obsidian()
{
    m_nFrameCaptionHeight[0] = m_nFrameCaptionHeight[1] = 26;
    // No InitNavigatorColors call follows here, so the variant 0 chosen by the base constructor is
    // not replaced as it is for Luna Blue and Silver.
    LoadSkins(kLunaBlueSkins, kLunaBlueCount, kObsidianSwaps);
    LoadScrollBarSkins();
    LoadRibbonSkins();
    m_clrDropArrow = RGB(0, 0, 0);
    m_clrDropArrowDisabled = RGB(141, 141, 141);
    Fill(m_clrTabText, {RGB(255, 255, 255), RGB(0, 0, 0)});
    Fill(m_nTabStateRow, {-1, 1, 2, 3, 4});
    m_rcTabClientMargins = k1;
    m_clrMenuText = RGB(0, 0, 0);
    m_clrMenuCaptionText = RGB(20, 20, 90);
    m_clrSchemeBase = RGB(173, 174, 189);
    m_clrSchemeAccent = RGB(255, 227, 140);
    m_clrIconTint = kNone;
    Fill(m_clrComboBorder, {RGB(137, 137, 137), RGB(137, 137, 137), RGB(137, 137, 137), RGB(137, 137, 137)});
    Fill(m_clrDockingFrame,
         {RGB(83, 83, 83), RGB(83, 83, 83), RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255)});
    SetBits(m_backgroundFlags, 4);
}

UINT CExtPaintManagerOffice2007_R2_Obsidian::GetThemeId() const
{
    return 29910;
}

CExtPaintManagerOffice2007_R3_LunaBlue::CExtPaintManagerOffice2007_R3_LunaBlue()
{
    // The base constructors have finished their loads by now. This one-row table replaces a single
    // slot and leaves the others as they are.
    const SkinLoad border = MenuWindowBorder(29434);
    LoadSkins(&border, 1);
    // A virtual call made while this body runs resolves to this class, whereas the same call from
    // a base constructor would still reach the base version.
    LoadRibbonSkins();
}
UINT CExtPaintManagerOffice2007_R3_LunaBlue::GetThemeId() const
{
    return 29912;
}

CExtPaintManagerOffice2007_R3_Silver::CExtPaintManagerOffice2007_R3_Silver()
{
    // Silver uses 29436 and Obsidian 29435, in the same order as their theme ids 29914 and 29913.
    // Exchanging them would give each look the other's border.
    const SkinLoad border = MenuWindowBorder(29436);
    LoadSkins(&border, 1);
    LoadRibbonSkins();
}
UINT CExtPaintManagerOffice2007_R3_Silver::GetThemeId() const
{
    return 29914;
}

CExtPaintManagerOffice2007_R3_Obsidian::CExtPaintManagerOffice2007_R3_Obsidian()
{
    const SkinLoad border = MenuWindowBorder(29435);
    LoadSkins(&border, 1);
    LoadRibbonSkins();
}
UINT CExtPaintManagerOffice2007_R3_Obsidian::GetThemeId() const
{
    return 29913;
}

// This constructor and the two after it set nothing themselves; the state of these looks comes
// from the base constructors that run first.
CExtPaintManagerOffice2007_Blue::CExtPaintManagerOffice2007_Blue() {}
CExtPaintManagerOffice2007_Silver::CExtPaintManagerOffice2007_Silver() {}
CExtPaintManagerOffice2007_Black::CExtPaintManagerOffice2007_Black() {}
