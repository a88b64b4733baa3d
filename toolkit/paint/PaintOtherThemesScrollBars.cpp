// Scroll-bar skins of the Office 2007 looks other than Luna Blue: Release 1
// with its own cuts and zoom slider, Silver and Obsidian with their own
// buttons and track backgrounds and no zoom slider.
#include "PaintManager.h"

#include "PaintScrollBarData.h"

namespace
{
// Fills the slots of m_scrollBarSkins for three Office 2007 theme ids and leaves them alone for
// other ids. GetThemeId alone picks the branch, so it must already give the right id when the
// loader runs. In each branch the skins come in two sets that differ only in their pair of track
// ids.
const UINT kR1ThemeId = 29908;
const UINT kObsidianThemeId = 29910;
const UINT kSilverThemeId = 29911;
const RECT kOne = {1, 1, 1, 1};
const RECT kHorizontalEdges = {5, 3, 5, 3}, kVerticalEdges = {3, 5, 3, 5};
const RECT kHorizontalTrack = {0, 2, 0, 2}, kVerticalTrack = {2, 0, 2, 0};
} // namespace

void CExtPaintManagerOffice2007_Impl::LoadOtherScrollBarSkins()
{
    const UINT id = GetThemeId();
    const COLORREF none = COLORREF(-1);
    if (id == kR1ThemeId)
    {
        const UINT docks[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                               AFX_IDW_DOCKBAR_RIGHT};
        // The order of docks must match the order of the zoom slots: i = 2 loads slot
        // kScrollSkinZoomTop + 2 for the left dock bar.
        for (int i = 0; i < 4; ++i)
            m_scrollBarSkins[kScrollSkinZoomTop + i].LoadZoomSkin(29253, 29256, 29250, RGB(222, 226, 236),
                                                                  RGB(163, 175, 203), RGB(213, 218, 231),
                                                                  RGB(185, 194, 215), docks[i], false);
        const UINT tracks[2][2] = {{29082, 29083}, {29084, 29085}};
        for (int set = 0; set < 2; ++set)
        {
            // Slots of one direction lie 2 apart: set 0 fills the base slot with tracks 29082 and
            // 29083, set 1 the slot at base + 2 with 29084 and 29085.
            m_scrollBarSkins[kScrollSkinHorizontal + 2 * set].LoadSkinSameCellHeight(
                29076, 29074, 17, kHorizontalEdges, none, none, 29081, 29080, 29079, 29078, true, tracks[set][0],
                tracks[set][1], kHorizontalTrack, kOne);
            m_scrollBarSkins[kScrollSkinVertical + 2 * set].LoadSkinSameCellHeight(
                29077, 29075, 17, kVerticalEdges, none, none, 29081, 29080, 29079, 29078, false, tracks[set][0],
                tracks[set][1], kVerticalTrack, kOne);
        }
        return;
    }
    if (id != kObsidianThemeId && id != kSilverThemeId)
        return;
    // The first pair serves both looks. Only the second set differs: 29072 and 29073 for Obsidian,
    // 29480 and 29481 for Silver.
    const UINT tracks[2][2] = {{29070, 29071},
                               {id == kObsidianThemeId ? 29072u : 29480u, id == kObsidianThemeId ? 29073u : 29481u}};
    for (int set = 0; set < 2; ++set)
    {
        m_scrollBarSkins[kScrollSkinHorizontal + 2 * set].LoadSkin(29057, 15, 29059, 8, kHorizontalEdges, none, none,
                                                                   29064, 29063, 29062, 29061, true, tracks[set][0],
                                                                   tracks[set][1], kHorizontalTrack, kOne);
        m_scrollBarSkins[kScrollSkinVertical + 2 * set].LoadSkin(29058, 21, 29060, 8, kVerticalEdges, none, none, 29064,
                                                                 29063, 29062, 29061, false, tracks[set][0],
                                                                 tracks[set][1], kVerticalTrack, kOne);
    }
}
