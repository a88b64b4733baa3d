// Colours and brushes of the themes: the colour table, the id map, the twelve
// half-tone brushes, the colour set-up of the base, XP, Office 2003 and
// Office 2007 looks and the scheme queries they answer.
#include "ExtBitmap.h"
#include "ExtCmdIcon.h"
#include "PaintManager.h"
#include "ResourceManager.h"

namespace
{
// First id and slot count of each colour-id group; the slots lie end to end
// in the dense map.
struct ColorIdGroup
{
    int first, count;
};
// The groups hold 33, 14, 45, 3 and 2 ids, 97 slots in all, starting at slots 0, 33, 47, 92 and
// 95. Changing a count moves the slots of the groups after it, and m_translatedColors must be long
// enough for the sum.
const ColorIdGroup kColorIdGroups[] = {{1000, 33}, {2000, 14}, {3000, 45}, {4000, 3}, {5000, 2}};

// Turns a colour id into its place in the dense map by adding up the sizes of the groups before
// it. Id 3004 gives 33 + 14 + 4 = 51; id 1033 lies in no group and gives -1.
int ColorIdSlot(int id)
{
    int base = 0;
    for (const ColorIdGroup& g : kColorIdGroups)
    {
        if (id >= g.first && id < g.first + g.count)
            return base + id - g.first;
        base += g.count;
    }
    return -1;
}

COLORREF Hls(COLORREF c, double h, double l, double s)
{
    return CExtBitmap::AdjustColorHLS(c, h, l, s);
}

// The ratios passed here go up to 550, so they are neither percentages nor byte weights.
COLORREF Blend(COLORREF a, COLORREF b, int ratio)
{
    return CExtBitmap::BlendColorsByRatio(a, b, ratio);
}

// a mixed toward b: halves truncate toward zero, fifths go through MulDiv.
int MixChannel(int a, int b, int fifths)
{
    // Zero fifths means one half, not "unchanged". From 200 to 255 it gives 200 + 27 = 227. MulDiv
    // rounds to the nearest: from 128 to 212 with 2 fifths, 33.6 becomes 34 and the result is 162.
    return fifths == 0 ? a + (b - a) / 2 : a + ::MulDiv(b - a, fifths, 5);
}

COLORREF Mix(COLORREF a, COLORREF b, int fifths)
{
    return RGB(MixChannel(GetRValue(a), GetRValue(b), fifths), MixChannel(GetGValue(a), GetGValue(b), fifths),
               MixChannel(GetBValue(a), GetBValue(b), fifths));
}

// Group-pane colours of the schemes 1 to 3: 1021, 1022, 1023 (and 1025), 1024
// (and 1026), 1027 (and 1030), 1028 (and 1029).
const COLORREF kGroupPanes[3][6] = {
    {RGB(221, 236, 254), RGB(74, 122, 201), RGB(0, 45, 134), RGB(0, 45, 134), RGB(196, 219, 249), RGB(101, 143, 224)},
    {RGB(243, 242, 231), RGB(190, 198, 152), RGB(90, 107, 70), RGB(90, 107, 70), RGB(210, 223, 174),
     RGB(161, 176, 128)},
    {RGB(238, 238, 244), RGB(177, 176, 195), RGB(92, 91, 121), RGB(92, 91, 121), RGB(207, 207, 222),
     RGB(169, 168, 191)}};

// Table entries the set-ups read by name.
enum
{
    FACE = COLOR_BTNFACE,
    WINDOW = COLOR_WINDOW,
    SHADOW = COLOR_3DSHADOW,
    DKSHADOW = COLOR_3DDKSHADOW,
    // HIGHLIGHT is the selection colour, entry 13, while HILIGHT is the light button edge, entry
    // 20. The two names differ by little and are not interchangeable.
    HIGHLIGHT = COLOR_HIGHLIGHT,
    HILIGHT = COLOR_BTNHIGHLIGHT,
    BTNTEXT = COLOR_BTNTEXT
};
} // namespace

// ---------------------------------------------------------------------------
// Tables

void CExtPaintManager::InitColorTables()
{
    ClearColorIdMap();
    // The handles are set to NULL without being deleted, so this suits a new manager. On one that
    // already holds brushes, DeleteStockBrushes has to come first or the handles are lost.
    for (HBRUSH& b : m_stockBrushes)
        b = NULL;
    m_nDisabledTextState = DSS_DISABLED;
}

// Only the stock brushes are deleted. m_brushes holds brushes from GetSysColorBrush, which belong
// to the system, so that list is just cleared. After this GetColor and GetBrush throw until a new
// set-up fills the tables.
void CExtPaintManager::FreeColorTables()
{
    DeleteStockBrushes();
    m_colors.clear();
    m_brushes.clear();
}

// -1 marks an id as unmapped, and GetColor then answers with the button face.
void CExtPaintManager::ClearColorIdMap()
{
    for (int& index : m_translatedColors)
        index = -1;
}

// Stores an index, not a colour: ids mapped to one index change together when that entry changes.
// An id outside the groups is ignored without an error.
void CExtPaintManager::MapColorId(int id, int index)
{
    int slot = ColorIdSlot(id);
    if (slot >= 0)
        m_translatedColors[slot] = index;
}

// The result -1 does not tell an unknown id from one that has no mapping yet.
int CExtPaintManager::GetColorIndex(int id) const
{
    int slot = ColorIdSlot(id);
    return slot >= 0 ? m_translatedColors[slot] : -1;
}

// Each set-up starts from the system entries, so relayed system changes
// never grow the table: no caller can see the entries of an earlier set-up.
void CExtPaintManager::ResetColorTable()
{
    // Shrinking to the system entries drops the colours that AddColor appended, which leaves their
    // old indexes pointing at nothing. The base set-up therefore clears the id map right after
    // this call.
    m_colors.resize(kSystemColorCount);
    m_brushes.resize(kSystemColorCount);
    for (int i = 0; i < kSystemColorCount; ++i)
    {
        m_colors[i] = ::GetSysColor(i);
        m_brushes[i] = ::GetSysColorBrush(i);
    }
}

// Replaces a colour in place, so ids already mapped to this index show the new colour at once. The
// brush of the same index is not touched, and GetBrush goes on returning the system's.
void CExtPaintManager::SetSystemEntry(int index, COLORREF color)
{
    if (index < 0 || index >= (int)m_colors.size())
        AfxThrowInvalidArgException();
    m_colors[index] = color;
}

// An index inside the table overwrites that entry; any other value appends and returns the new
// index. Equal colours are not merged, so two appended ids with the same colour can later be
// changed apart.
int CExtPaintManager::AddColor(COLORREF color, int index)
{
    if (index >= 0 && index < (int)m_colors.size())
    {
        m_colors[index] = color;
        return index;
    }
    m_colors.push_back(color);
    return (int)m_colors.size() - 1;
}

// Ids up to 999 are direct table indexes; larger ones go through the id map. In the base look 2001
// has no mapping, so it reads entry 15, the face. An override that answers by source or param has
// to do so itself, as both are ignored here.
COLORREF CExtPaintManager::GetColor(int id, CObject* source, LPARAM param)
{
    (void)source;
    (void)param;
    int index = id;
    if (id > 999)
    {
        index = GetColorIndex(id);
        if (index < 0)
            index = COLOR_BTNFACE;
    }
    return m_colors[TableIndex(index, (int)m_colors.size())];
}

// AddColor does not extend the brush list, so the index of an appended colour falls back to the
// face brush here.
HBRUSH CExtPaintManager::GetBrush(int index)
{
    return m_brushes[TableIndex(index, (int)m_brushes.size())];
}

// An index inside the table stands; any other reads entry 15, which a table
// too short to hold it cannot give.
int CExtPaintManager::TableIndex(int index, int count)
{
    if (index >= 0 && index < count)
        return index;
    // This is reached with an empty table, before the first set-up or after FreeColorTables, where
    // not even the fallback entry exists.
    if (count <= COLOR_BTNFACE)
        AfxThrowInvalidArgException();
    return COLOR_BTNFACE;
}

// NULL stands both for an index out of range and for a brush that could not be made. The manager
// keeps ownership, and the handle ends with the next SyncSysColors, so a caller should fetch it
// again and not store it.
HBRUSH CExtPaintManager::GetStockBrush(int index) const
{
    return (index >= 0 && index < kStockBrushCount) ? m_stockBrushes[index] : NULL;
}

// Each handle is reset after deletion, so a second call does nothing.
void CExtPaintManager::DeleteStockBrushes()
{
    for (HBRUSH& b : m_stockBrushes)
    {
        if (b != NULL)
            ::DeleteObject(b);
        b = NULL;
    }
}

// Rebuilds the twelve half-tone brushes from the current tables. It reads entries that a set-up
// may have replaced through SetSystemEntry, so it has to run after InitTranslatedColors for the
// brushes to match the look.
void CExtPaintManager::SyncSysColors()
{
    DeleteStockBrushes();
    // Even brushes follow the theme's table, odd ones the system.
    COLORREF face = GetColor(FACE), hilight = GetColor(HILIGHT), shadow = GetColor(SHADOW), dk = GetColor(DKSHADOW);
    COLORREF sFace = ::GetSysColor(FACE), sHilight = ::GetSysColor(HILIGHT), sShadow = ::GetSysColor(SHADOW),
             sDk = ::GetSysColor(DKSHADOW);
    // Above 8 bits a half-tone can be one solid colour. On a palette display that mix may not be
    // available, so a pattern of two existing colours imitates it.
    if (GetDisplayBitsPerPixel() > 8)
    {
        // The order must match the pattern table below, since callers ask by index on either kind
        // of display. With a face channel of 240 and a highlight of 255, brush 0 gets 247 (one
        // half) and brush 8 gets 252 (four fifths).
        const COLORREF solid[kStockBrushCount] = {
            Mix(face, hilight, 0), Mix(sFace, sHilight, 0), Mix(shadow, face, 0), Mix(sShadow, sFace, 0),
            Mix(face, hilight, 3), Mix(sFace, sHilight, 3), Mix(shadow, face, 2), Mix(sShadow, sFace, 2),
            Mix(face, hilight, 4), Mix(sFace, sHilight, 4), Mix(shadow, face, 1), Mix(sShadow, sFace, 1)};
        for (int i = 0; i < kStockBrushCount; ++i)
            m_stockBrushes[i] = ::CreateSolidBrush(solid[i]);
        return;
    }
    // Background, foreground, skip masks and skip colour (-1: the background).
    const struct
    {
        COLORREF background, foreground;
        int skipMask;
        COLORREF skip;
    } pattern[kStockBrushCount] = {
        {face, hilight, 0, COLORREF(-1)},  {sFace, sHilight, 0, COLORREF(-1)}, {shadow, face, 0, COLORREF(-1)},
        {sShadow, sFace, 0, COLORREF(-1)}, {face, hilight, 1, hilight},        {sFace, sHilight, 1, sHilight},
        {shadow, face, 1, COLORREF(-1)},   {sShadow, sFace, 1, COLORREF(-1)},  {face, hilight, 2, hilight},
        {sFace, sHilight, 2, sHilight},    {dk, shadow, 0, COLORREF(-1)},      {sDk, sShadow, 0, COLORREF(-1)}};
    for (int i = 0; i < kStockBrushCount; ++i)
    {
        const auto& p = pattern[i];
        // One mask serves both directions of the pattern.
        HBITMAP bitmap = CreatePatternBitmap(p.background, p.foreground, 1, 1, p.skipMask, p.skipMask, p.skip);
        // CreatePatternBrush takes its own copy of the bitmap, so the bitmap can be deleted at
        // once. If it could not be made, the slot stays NULL.
        m_stockBrushes[i] = bitmap != NULL ? ::CreatePatternBrush(bitmap) : NULL;
        if (bitmap != NULL)
            ::DeleteObject(bitmap);
    }
}

// ---------------------------------------------------------------------------
// Colour set-up

void CExtPaintManager::InitTranslatedColors()
{
    // The table comes first and the map second: a derived look calls up to this method and then
    // adds its entries to a fresh table. Any colour it added before the call would be lost.
    ResetColorTable();
    ClearColorIdMap();
    // Entry i belongs to id 1000 + i. The ids 1018, 1019 and 1020, for example, get entries 8, 14
    // and 17. Ids of the other groups stay unmapped and read as the face until a derived look maps
    // them.
    static const int kBase[33] = {FACE,   FACE,   FACE,   22,       22,       22,       HILIGHT, HILIGHT, HILIGHT,
                                  SHADOW, SHADOW, SHADOW, DKSHADOW, DKSHADOW, DKSHADOW, 8,       8,       17,
                                  8,      14,     17,     5,        5,        8,        8,       14,      14,
                                  FACE,   13,     FACE,   13,       5,        SHADOW};
    for (int i = 0; i < 33; ++i)
        MapColorId(1000 + i, kBase[i]);
}

COLORREF CExtPaintManager::GetMenuBackgroundColor(CObject* source, LPARAM param)
{
    return GetColor(1000, source, param);
}

COLORREF CExtPaintManagerXP::GetMenuBackgroundColor(CObject* source, LPARAM param)
{
    return GetColor(2001, source, param);
}

bool CExtPaintManagerXP::UseThemeSchemeColors()
{
    return g_PaintManagerHolder.m_themeApi.IsAppThemed() && GetThemeScheme() != 0;
}

// Builds the XP colours on top of the base set-up. High contrast and palette displays are kept to
// unblended system colours, black and white; otherwise the colours are blends of a few system
// entries, worked out first and then given to the ids.
void CExtPaintManagerXP::InitTranslatedColors()
{
    m_nDisabledTextState = DSS_MONO;
    CExtPaintManager::InitTranslatedColors();
    // Each call appends an entry of its own. An id that should follow a system entry, even one
    // replaced later by SetSystemEntry, is mapped with MapColorId to that index instead.
    auto put = [this](int id, COLORREF c) { MapColorId(id, AddColor(c)); };
    // High contrast leaves before the blends, so the user's strong colours are not softened. Ids
    // not listed here, such as 1003 to 1014, keep their base mapping.
    if (IsHighContrast())
    {
        MapColorId(1001, 13);
        MapColorId(2011, 15);
        MapColorId(2012, 16);
        MapColorId(2007, 14);
        MapColorId(2000, 15);
        MapColorId(2001, 15);
        MapColorId(2002, 16);
        MapColorId(2006, 15);
        MapColorId(2003, 13);
        put(2004, RGB(255, 255, 255));
        put(2005, RGB(0, 0, 0));
        put(2008, RGB(255, 255, 255));
        MapColorId(2009, 15);
        MapColorId(2010, 15);
        MapColorId(2013, 16);
        return;
    }
    // This refers to the vector, not to its storage, so it stays usable while put makes the table
    // grow.
    const std::vector<COLORREF>& t = m_colors;
    COLORREF L, D, V, T, O, M, U, F, H;
    bool palette = GetDisplayBitsPerPixel() <= 8;
    if (palette)
    {
        // A palette display may not be able to show blended colours, so each one is replaced by a
        // plain system entry.
        L = D = t[FACE];
        V = t[WINDOW];
        T = O = M = U = F = t[SHADOW];
        H = t[BTNTEXT];
    }
    else
    {
        L = Blend(t[WINDOW], t[FACE], 165);
        D = Blend(t[HIGHLIGHT], t[WINDOW], 30);
        V = Blend(t[FACE], t[WINDOW], 143);
        T = Blend(t[HIGHLIGHT], t[WINDOW], 50);
        O = Blend(t[FACE], t[SHADOW], 90);
        M = Blend(t[SHADOW], t[WINDOW], 70);
        F = Blend(t[SHADOW], t[WINDOW], 50);
        H = t[HIGHLIGHT];
        COLORREF s = t[SHADOW], d = t[DKSHADOW];
        // Three parts shadow to one part dark shadow: channels of 160 and 105 give (480 + 105) >>
        // 2 = 146.
        U = RGB((3 * GetRValue(s) + GetRValue(d)) >> 2, (3 * GetGValue(s) + GetGValue(d)) >> 2,
                (3 * GetBValue(s) + GetBValue(d)) >> 2);
    }
    put(1000, L);
    put(1001, D);
    MapColorId(1002, 15);
    // One entry serves the twelve ids 1003 to 1014, so they share a colour and the table does not
    // grow by twelve.
    int u = AddColor(U);
    for (int id = 1003; id <= 1014; ++id)
        MapColorId(id, u);
    MapColorId(1015, 8);
    if (palette)
        MapColorId(1016, HILIGHT);
    else
        put(1016, RGB(0, 0, 0));
    MapColorId(2011, 15);
    put(2012, M);
    MapColorId(2007, 14);
    put(2000, L);
    put(2001, V);
    put(2002, M);
    put(2006, O);
    MapColorId(1017, 17);
    MapColorId(1018, 8);
    // Takes the index that 1016 has just received, so it must come after both branches above.
    MapColorId(1019, GetColorIndex(1016));
    MapColorId(1020, 17);
    put(2003, T);
    put(2004, H);
    put(2005, H);
    put(2008, Blend(m_colors[BTNTEXT], m_colors[SHADOW], 20));
    put(2009, V);
    // Copies the present colour of 1000 into a new entry. A derived look that maps 1000 anew does
    // not change 2010 by doing so.
    put(2010, GetColor(1000));
    put(2013, F);
    put(1021, V);
    put(1022, V);
    for (int id = 1023; id <= 1026; ++id)
        MapColorId(id, 8);
}

// ---------------------------------------------------------------------------
// Office 2003 family

bool CExtPaintManagerOffice2003::UseThemeSchemeColors()
{
    // High contrast uses the XP rule. Otherwise taskband colours must have been read and the
    // scheme must be 1 to 3; any other scheme gets colours derived from the system entries.
    if (IsHighContrast())
        return CExtPaintManagerXP::UseThemeSchemeColors();
    const CExtPaintManagerAutoPtr& h = g_PaintManagerHolder;
    int scheme = GetThemeScheme();
    return g_PaintManagerHolder.m_themeApi.IsAppThemed() && h.m_bTaskbandColorsValid && scheme >= 1 && scheme <= 3;
}

// Forms the base from the taskband: hue and saturation of entry 5, lightness halfway between
// entries 0 and 2, so 0.9 and 0.5 give 0.7. Either pointer may be NULL. On false neither is
// written, so callers set their variables beforehand.
bool CExtPaintManagerOffice2003::GetSchemeBaseColors(COLORREF* base, COLORREF* accent)
{
    if (!UseThemeSchemeColors())
        return false;
    // TASKBAND: 0 edge light, 2 edge shadow, 5 fill-colour hint, 6 accent hint.
    const COLORREF* tb = g_PaintManagerHolder.m_clrTaskband;
    double fillH, fillS, fillL, lightH, lightS, lightL, shadowH, shadowS, shadowL;
    // RGBToHLS is used here with its results in the order hue, saturation, lightness, while
    // HLSToRGB takes hue, lightness, saturation.
    CExtBitmap::RGBToHLS(tb[5], &fillH, &fillS, &fillL);
    CExtBitmap::RGBToHLS(tb[0], &lightH, &lightS, &lightL);
    CExtBitmap::RGBToHLS(tb[2], &shadowH, &shadowS, &shadowL);
    if (base != NULL)
        *base = CExtBitmap::HLSToRGB(fillH, (lightL + shadowL) / 2.0, fillS);
    if (accent != NULL)
        *accent = Hls(tb[6], 0.01, 0, 0);
    return true;
}

// Darkens the scheme base for the shadow and answers -1 when there is no scheme colour to work
// from. The const_cast is there because the queries it needs are not const.
COLORREF CExtPaintManagerOffice2003::GetMenuShadowColor() const
{
    if (IsHighContrast())
        return COLORREF(-1);
    CExtPaintManagerOffice2003* self = const_cast<CExtPaintManagerOffice2003*>(this);
    COLORREF base = 0;
    if (self->UseThemeSchemeColors() && self->GetSchemeBaseColors(&base, NULL))
        return Hls(base, 0, -0.6, 0.5);
    return COLORREF(-1);
}

COLORREF CExtPaintManagerOffice2003::GetIconTintColor() const
{
    if (IsHighContrast())
        return COLORREF(-1);
    // Read from the table and not from the system, so after a themed set-up this is the scheme
    // base written to the face entry.
    return const_cast<CExtPaintManagerOffice2003*>(this)->GetColor(COLOR_BTNFACE);
}

// In high contrast GetIconTintColor answers -1, and SyncIconStateImages then uses a fixed amount
// without asking this method.
double CExtPaintManagerOffice2003::GetIconAlphaAmount() const
{
    return IsHighContrast() ? 0.0 : -0.5;
}

COLORREF CExtPaintManagerOffice2003NoThemes::GetIconTintColor() const
{
    // Unlike its parent, this look does not ask for high contrast, so the tint is never the -1
    // that would switch SyncIconStateImages to its plain branch.
    return const_cast<CExtPaintManagerOffice2003NoThemes*>(this)->GetColor(COLOR_BTNFACE);
}

double CExtPaintManagerOffice2003NoThemes::GetIconAlphaAmount() const
{
    return -0.7;
}

// This look keeps its own colours whatever visual style is on.
bool CExtPaintManagerOffice2003NoThemes::UseThemeSchemeColors()
{
    // The answer sends the Office 2003 set-up into its branch for system colours, which leaves the
    // gradient ids at -1.
    return false;
}

// Refreshes the theme data, lets the XP set-up fill the tables, then takes one of three ways: a
// minimal one for palette displays, one derived from system colours, or one built on the scheme
// base B and accent A. Derived looks call this first and then replace single ids.
void CExtPaintManagerOffice2003::InitTranslatedColors()
{
    // Cleared on each run because only the themed branch sets these ids. After a change to an
    // unthemed desktop the old gradients would otherwise stay in use.
    for (int& id : m_buttonGradientIds)
        id = -1;
    m_nBarOutlineColorId = -1;
    // Cleared before the detection, so colours of an earlier theme do not count as valid if this
    // run finds none. UseThemeSchemeColors reads the flag further down.
    g_PaintManagerHolder.m_bTaskbandColorsValid = false;
    g_PaintManagerHolder.DetectWindowsTheme();
    CExtPaintManagerXP::InitTranslatedColors();

    auto put = [this](int id, COLORREF c) { MapColorId(id, AddColor(c)); };
    // put gives an id its own entry, same shares the entry of another id, and gc reads the colour
    // an id has at that moment. Lines that use same or gc therefore depend on those above them.
    auto same = [this](int id, int other) { MapColorId(id, GetColorIndex(other)); };
    auto gc = [this](int id) { return GetColor(id); };
    if (GetDisplayBitsPerPixel() <= 8)
    {
        // The other ids of the 3000 group stay unmapped on a palette display and read as the face.
        put(3014, m_colors[SHADOW]);
        return;
    }
    if (!UseThemeSchemeColors())
    {
        const std::vector<COLORREF>& t = m_colors;
        put(3000, Blend(t[FACE], t[WINDOW], 222));
        MapColorId(3001, 15);
        put(3010, RGB(255, 255, 255));
        put(3011, Hls(t[WINDOW], 0, -0.36, -0.8));
        put(3003, Hls(t[SHADOW], 0, 0.2, 0));
        MapColorId(3002, 5);
        put(3004, Hls(t[SHADOW], 0, 0.7, 0.1));
        put(3005, Hls(t[SHADOW], 0, -0.05, 0));
        put(3006, Hls(gc(2003), 0, 0.3, 0));
        same(3007, 3006);
        put(3008, Hls(gc(2003), 0, 0.6, 0));
        same(3009, 3008);
        MapColorId(3012, 5);
        MapColorId(3013, 18);
        MapColorId(3014, 16);
        put(3015, gc(2001));
        put(3016, Hls(gc(2000), 0, 0.4, 0));
        // 3019, 3020 and 3044 are derived from 3017, so it has to be set before them.
        put(3017, Hls(gc(2000), 0, -0.04, 0));
        put(3018, Blend(t[WINDOW], gc(2000), 500));
        put(3019, Hls(gc(3017), 0, 0.3, 0));
        put(3020, Hls(gc(3017), 0, -0.04, 0));
        same(3043, 3015);
        same(3044, 3017);
        // Four separate entries, so a derived look can change one end of a gradient without the
        // others.
        for (int id = 3021; id <= 3024; ++id)
            put(id, gc(1001));
        put(3025, gc(2003));
        put(3026, gc(2003));
        put(3027, m_colors[16]);
        put(3028, m_colors[22]);
        put(3029, m_colors[16]);
        put(3030, m_colors[20]);
        put(3031, m_colors[22]);
        same(3032, 3030);
        same(3033, 3031);
        same(3034, 3027);
        put(3035, m_colors[20]);
        put(3036, m_colors[22]);
        put(3037, gc(2001));
        put(3038, Blend(m_colors[WINDOW], m_colors[FACE], 550));
        put(1021, Blend(m_colors[FACE], m_colors[WINDOW], 50));
        put(1022, m_colors[FACE]);
        MapColorId(1023, 8);
        MapColorId(1025, 8);
        MapColorId(1024, 8);
        MapColorId(1026, 8);
        put(1027, Blend(m_colors[FACE], m_colors[WINDOW], 39));
        same(1030, 1027);
        put(1028, Blend(m_colors[FACE], m_colors[WINDOW], 70));
        same(1029, 1028);
        // Returning here leaves the system entries as Windows gave them; only the themed branch
        // below overwrites them.
        return;
    }

    COLORREF B = 0, A = 0;
    // UseThemeSchemeColors has already agreed. A derived look supplies its own base and accent
    // through its override, and the colours below follow them.
    GetSchemeBaseColors(&B, &A);
    int scheme = GetThemeScheme();
    put(1000, Hls(B, 0, 0.2, 0));
    put(1001, Hls(A, 0.02, 0.6, 0.45));
    MapColorId(1002, 15);
    int light = AddColor(Hls(B, 0, -0.25, 0));
    for (int id = 1003; id <= 1014; ++id)
        MapColorId(id, light);
    MapColorId(1015, 8);
    MapColorId(1016, 8);
    MapColorId(1017, 17);
    MapColorId(2007, 18);
    put(1018, RGB(0, 0, 0));
    put(1019, RGB(0, 0, 0));
    MapColorId(1020, 17);
    MapColorId(2011, 15);
    // Reads 2002 before its new value is set a few lines down, so 2012 gets the colour from the XP
    // set-up. Swapping the two would change 2012.
    put(2012, gc(2002));
    put(2000, gc(1000));
    COLORREF P = Hls(B, 0, 0.95, -0.05);
    // Warms the light tone: red goes 40 percent and green 20 percent of the way to 255, blue
    // stays. From (200, 210, 240) this makes (222, 219, 240).
    COLORREF Q = RGB(GetRValue(P) + ::MulDiv(255 - GetRValue(P), 40, 100),
                     GetGValue(P) + ::MulDiv(255 - GetGValue(P), 20, 100), GetBValue(P));
    put(2001, Hls(Q, 0, 0.06, 0.05));
    // Integer thousandths, cut off and not rounded: a channel of 200 becomes 171.
    put(2002, RGB(GetRValue(B) * 857 / 1000, GetGValue(B) * 857 / 1000, GetBValue(B) * 857 / 1000));
    put(2003, Hls(A, 0, -0.3, 0.45));
    COLORREF border = Hls(Hls(Hls(B, 0, 0.2, 0), 0, -0.25, 0.1), 0, -0.5, 0);
    put(2004, border);
    put(2005, border);
    put(2006, RGB(GetRValue(B) * 999 / 1000, GetGValue(B) * 995 / 1000, GetBValue(B) * 995 / 1000));
    put(2010, Hls(B, 0, 0.5, 0));

    // Scheme 3 needs its own lightness and saturation steps here; the other schemes share one
    // formula.
    put(3000, scheme == 3 ? Hls(B, 0, 0.845, 0.1) : Hls(B, 0, 0.43, 0));
    put(3001, scheme == 3 ? Hls(B, 0, 0.45, 0.1) : Hls(B, 0.02, 0.07, 0));
    put(3010, Hls(B, 0, 0.98, 0));
    put(3011, Hls(B, 0, -0.45, 0));
    put(3003, Hls(B, 0, -0.6, 0));
    put(3002, Hls(B, 0, 0.95, 0));
    put(3004, Hls(B, 0, -0.1, 0));
    put(3005, Hls(B, 0, -0.6, 0));
    put(3006, Hls(A, 0, 0.85, 0));
    put(3007, Hls(A, 0, -0.05, 0));
    put(3008, Hls(A, 0, 0.3, 0));
    put(3009, Hls(A, 0, -0.3, 0));
    put(3012, Hls(B, 0, 0.97, 0));
    put(3013, Hls(B, 0, -0.97, 0));
    MapColorId(3014, 16);

    // The scheme block: 3043, 3044, 3039 to 3042, 3015 to 3020, 2008.
    static const int kSchemeIds[13] = {3043, 3044, 3039, 3040, 3041, 3042, 3015, 3016, 3017, 3018, 3019, 3020, 2008};
    // One row for each scheme 1 to 3, with columns in the order of kSchemeIds. Reordering one list
    // without the other gives colours to the wrong ids.
    static const COLORREF kSchemes[3][13] = {
        {RGB(227, 239, 255), RGB(123, 164, 224), RGB(221, 236, 254), RGB(202, 225, 252), RGB(110, 155, 216),
         RGB(59, 97, 156), RGB(227, 239, 255), RGB(202, 225, 252), RGB(135, 173, 228), RGB(203, 221, 246),
         RGB(161, 196, 248), RGB(121, 161, 220), RGB(0, 45, 150)},
        {RGB(237, 239, 214), RGB(181, 196, 143), RGB(244, 247, 222), RGB(206, 220, 167), RGB(177, 192, 139),
         RGB(96, 128, 88), RGB(255, 255, 237), RGB(206, 219, 167), RGB(184, 199, 146), RGB(230, 230, 209),
         RGB(186, 200, 143), RGB(164, 180, 120), RGB(117, 141, 94)},
        {RGB(231, 233, 241), RGB(172, 170, 194), RGB(243, 244, 250), RGB(225, 226, 236), RGB(134, 130, 166),
         RGB(124, 124, 148), RGB(249, 249, 255), RGB(225, 226, 236), RGB(159, 157, 185), RGB(215, 215, 226),
         RGB(184, 185, 202), RGB(128, 126, 158), RGB(124, 124, 148)}};
    // The Office 2007 looks use this branch under any visual style or none, so the scheme may lie
    // outside 1 to 3. The colours are then computed from B and from the value 2000 has received
    // above.
    if (scheme >= 1 && scheme <= 3)
    {
        for (int i = 0; i < 13; ++i)
            put(kSchemeIds[i], kSchemes[scheme - 1][i]);
    }
    else
    {
        COLORREF D = Hls(gc(2000), 0, -0.1, 0), E = Hls(B, 0, -0.25, 0);
        put(3043, Hls(B, 0, 0.75, 0));
        put(3044, Hls(gc(2000), 0, -0.1, 0));
        put(3039, Hls(B, 0, 0.75, 0.15));
        put(3040, Hls(B, 0, 0.65, 0.15));
        put(3041, Hls(B, 0, -0.22, -0.25));
        put(3042, Hls(B, 0, -0.6, 0));
        put(3015, Hls(B, 0, 0.75, 0));
        put(3016, Hls(D, 0, 0.55, 0));
        put(3017, D);
        put(3018, Hls(B, 0, 0.3, 0));
        put(3019, Hls(E, 0, 0.55, 0));
        put(3020, E);
        put(2008, Hls(B, 0, -0.68, 0));
    }
    put(3021, Hls(A, 0.05, 0.75, 0));
    put(3022, Hls(A, -0.05, -0.02, 0));
    put(3023, Hls(A, 0.02, 0.4, 0));
    put(3024, Hls(A, -0.07, -0.31, 0));
    put(3025, Hls(A, -0.07, -0.31, 0));
    put(3026, Hls(A, 0.02, 0.4, 0));
    put(3027, Hls(B, 0.1, -0.55, 0));
    put(3028, Hls(B, 0.02, -0.23, -0.25));
    put(3029, Hls(B, 0.05, -0.6, 0));
    put(3030, Hls(B, 0, 0.45, 0));
    put(3031, Hls(B, 0, 0, 0));
    same(3032, 3030);
    same(3033, 3031);
    same(3034, 3027);
    put(3035, Hls(B, 0, 0.55, 0.2));
    put(3036, Hls(B, 0, -0.13, -0.15));
    // 3037 and 3038 copy the two ends 3015 and 3017, so they come after the scheme block.
    put(3037, gc(3015));
    put(3038, gc(3017));
    // Ids are stored, not table indexes. When an Office 2007 look later maps 3021 to 3026 to its
    // own colours, the button gradients follow.
    for (int i = 0; i < 6; ++i)
        m_buttonGradientIds[i] = 3021 + i;
    m_nBarOutlineColorId = 3042;

    // Replacing these entries also recolours ids mapped straight to them, such as 1002 and 2011 on
    // entry 15 and 3014 on entry 16. It comes late, but before the group panes, which blend from
    // the new face.
    SetSystemEntry(FACE, B);
    SetSystemEntry(22, Hls(B, 0, 0.45, 0.1));
    SetSystemEntry(HILIGHT, Hls(B, 0, 0.75, 0));
    SetSystemEntry(SHADOW, Hls(B, 0, -0.45, 0.1));
    SetSystemEntry(DKSHADOW, Hls(B, 0, -0.75, 0));

    // Group panes, after the face has become the scheme base.
    COLORREF panes[6];
    if (scheme >= 1 && scheme <= 3)
    {
        for (int i = 0; i < 6; ++i)
            panes[i] = kGroupPanes[scheme - 1][i];
    }
    else
    {
        panes[0] = Blend(m_colors[FACE], m_colors[WINDOW], 50);
        panes[1] = m_colors[FACE];
        panes[2] = panes[3] = m_colors[8];
        panes[4] = Blend(m_colors[FACE], m_colors[WINDOW], 39);
        panes[5] = Blend(m_colors[FACE], m_colors[WINDOW], 70);
    }
    put(1021, panes[0]);
    put(1022, panes[1]);
    // 1025 shares the entry of 1023, as 1026 does with 1024, 1030 with 1027 and 1029 with 1028.
    // Each first id must be set before its partner.
    put(1023, panes[2]);
    same(1025, 1023);
    put(1024, panes[3]);
    same(1026, 1024);
    put(1027, panes[4]);
    same(1030, 1027);
    put(1028, panes[5]);
    same(1029, 1028);
}

// ---------------------------------------------------------------------------
// Office 2007 family

bool CExtPaintManagerOffice2007_Impl::UseThemeSchemeColors()
{
    // Outside high contrast the answer does not depend on the visual style, because these looks
    // bring their own base and accent and need no taskband.
    return IsHighContrast() ? CExtPaintManagerXP::UseThemeSchemeColors() : true;
}

// Hands out the look's own members, so they must hold their values before InitTranslatedColors
// runs.
bool CExtPaintManagerOffice2007_Impl::GetSchemeBaseColors(COLORREF* base, COLORREF* accent)
{
    if (base != NULL)
        *base = m_clrSchemeBase;
    if (accent != NULL)
        *accent = m_clrSchemeAccent;
    return true;
}

COLORREF CExtPaintManagerOffice2007_Impl::GetMenuShadowColor() const
{
    return COLORREF(-1);
}

COLORREF CExtPaintManagerOffice2007_Impl::GetIconTintColor() const
{
    return IsHighContrast() ? COLORREF(-1) : m_clrIconTint;
}

double CExtPaintManagerOffice2007_Impl::GetIconAlphaAmount() const
{
    return IsHighContrast() ? 0.0 : m_dIconAlphaAmount;
}

void CExtPaintManagerOffice2007_Impl::InitTranslatedColors()
{
    // The parent set-up resets the table, so the look's own entries can only be added after it.
    CExtPaintManagerOffice2003::InitTranslatedColors();
    static const COLORREF kExpand[4] = {RGB(255, 251, 214), RGB(255, 195, 115), RGB(255, 219, 148), RGB(255, 150, 82)};
    // Replaces the parent's accent shades for 3006 to 3009. SetUpLookColors does not list these
    // ids, so the four looks share them.
    for (int i = 0; i < 4; ++i)
        MapColorId(3006 + i, AddColor(kExpand[i]));
    // A neutral grey that stands until SetUpLookColors gives the border its final colour.
    m_clrOffice2007Border = RGB(76, 76, 76);
}

namespace
{
// The ids each Office 2007 look fixes, in the order it appends them; 2005
// shares the entry of 2004 and 2011, 2012, 3001, 3000 follow (combo frame
// and scheme base).
const int kLookIds[] = {3030, 3031, 3032, 3033, 3034, 3035, 3036, 3028, 3029, 3027, 1031, 1032, 3004, 3005, 3039, 3040,
                        3041, 3042, 3002, 3003, 3010, 3011, 3015, 3016, 3017, 3018, 3019, 3020, 3043, 3044, 3021, 3022,
                        3023, 3024, 3025, 3026, 1001, 2008, 2004, 3037, 3038, 1017, 2009, 2010, 3001, 3000};
// Each look's table is declared with this count, 46. An extra value would not compile, but a
// missing one would be filled with 0 and show as black, so a new id needs a value in all four
// tables.
const int kLookCount = sizeof kLookIds / sizeof kLookIds[0];
// Leaves an id with the mapping the parent set-up gave it. -1 cannot clash with a colour, because
// RGB leaves the top byte at 0.
const COLORREF kKeep = COLORREF(-1);
// 3001 and 3000: kKeep here means the look's scheme base.
const COLORREF kLunaBlue[kLookCount] = {RGB(226, 239, 255),
                                        RGB(214, 232, 255),
                                        RGB(255, 255, 255),
                                        RGB(227, 239, 255),
                                        RGB(173, 209, 255),
                                        RGB(216, 233, 255),
                                        RGB(216, 233, 255),
                                        RGB(227, 239, 255),
                                        RGB(175, 210, 255),
                                        RGB(101, 147, 207),
                                        RGB(21, 66, 139),
                                        RGB(101, 147, 207),
                                        RGB(215, 232, 255),
                                        RGB(111, 157, 217),
                                        RGB(227, 239, 255),
                                        RGB(227, 239, 255),
                                        RGB(167, 205, 255),
                                        RGB(111, 157, 217),
                                        RGB(255, 255, 255),
                                        RGB(111, 157, 217),
                                        RGB(255, 255, 255),
                                        RGB(154, 198, 255),
                                        RGB(233, 238, 238),
                                        RGB(233, 238, 238),
                                        RGB(233, 238, 238),
                                        RGB(215, 227, 234),
                                        RGB(215, 227, 234),
                                        RGB(215, 227, 234),
                                        RGB(227, 239, 254),
                                        RGB(131, 176, 236),
                                        RGB(255, 245, 204),
                                        RGB(255, 219, 117),
                                        RGB(255, 245, 204),
                                        RGB(255, 219, 117),
                                        RGB(252, 151, 61),
                                        RGB(255, 184, 94),
                                        RGB(255, 231, 162),
                                        RGB(101, 147, 207),
                                        RGB(255, 189, 105),
                                        RGB(231, 239, 255),
                                        RGB(140, 182, 239),
                                        RGB(141, 141, 141),
                                        RGB(194, 220, 255),
                                        RGB(194, 220, 255),
                                        kKeep,
                                        kKeep};
// This look keeps the parent's colours for 1001, 2009 and 2010, and takes its scheme base for 3001
// and 3000.
const COLORREF kR1[kLookCount] = {RGB(240, 241, 242),
                                  RGB(221, 224, 227),
                                  RGB(255, 255, 255),
                                  RGB(232, 234, 236),
                                  RGB(199, 203, 209),
                                  RGB(223, 226, 229),
                                  RGB(225, 227, 230),
                                  RGB(240, 241, 242),
                                  RGB(189, 194, 201),
                                  RGB(119, 130, 153),
                                  RGB(51, 51, 51),
                                  RGB(140, 140, 140),
                                  RGB(178, 183, 191),
                                  RGB(76, 83, 92),
                                  RGB(242, 242, 242),
                                  RGB(224, 224, 224),
                                  RGB(186, 186, 186),
                                  RGB(83, 96, 125),
                                  RGB(255, 255, 255),
                                  RGB(130, 135, 146),
                                  RGB(255, 255, 255),
                                  RGB(130, 135, 146),
                                  RGB(239, 239, 239),
                                  RGB(239, 239, 239),
                                  RGB(239, 239, 239),
                                  RGB(242, 242, 242),
                                  RGB(224, 224, 224),
                                  RGB(186, 186, 186),
                                  RGB(239, 239, 239),
                                  RGB(239, 239, 239),
                                  RGB(255, 247, 206),
                                  RGB(255, 219, 115),
                                  RGB(255, 150, 57),
                                  RGB(255, 186, 90),
                                  RGB(255, 150, 57),
                                  RGB(255, 186, 90),
                                  kKeep,
                                  RGB(83, 96, 125),
                                  RGB(83, 96, 125),
                                  RGB(242, 242, 242),
                                  RGB(186, 186, 186),
                                  RGB(141, 141, 141),
                                  kKeep,
                                  kKeep,
                                  kKeep,
                                  kKeep};
// Has a value in each place, so the scheme base is not used for 3001 and 3000; both get the same
// dark grey.
const COLORREF kObsidian[kLookCount] = {
    RGB(240, 241, 242), RGB(221, 224, 227), RGB(255, 255, 255), RGB(232, 234, 236), RGB(199, 203, 209),
    RGB(223, 226, 229), RGB(225, 227, 230), RGB(240, 241, 242), RGB(189, 194, 201), RGB(76, 83, 92),
    RGB(0, 0, 0),       RGB(132, 132, 132), RGB(178, 183, 191), RGB(76, 83, 92),    RGB(205, 208, 213),
    RGB(187, 192, 198), RGB(138, 147, 157), RGB(76, 83, 92),    RGB(255, 255, 255), RGB(55, 60, 67),
    RGB(221, 224, 227), RGB(145, 153, 164), RGB(239, 239, 239), RGB(239, 239, 239), RGB(239, 239, 239),
    RGB(210, 213, 218), RGB(187, 192, 199), RGB(197, 201, 207), RGB(145, 153, 164), RGB(97, 106, 118),
    RGB(255, 245, 204), RGB(255, 219, 117), RGB(255, 245, 204), RGB(255, 219, 117), RGB(252, 151, 61),
    RGB(255, 184, 94),  RGB(255, 231, 162), RGB(145, 153, 164), RGB(255, 189, 105), RGB(148, 154, 165),
    RGB(99, 109, 123),  RGB(141, 141, 141), RGB(115, 130, 140), RGB(115, 130, 140), RGB(83, 83, 83),
    RGB(83, 83, 83)};
const COLORREF kSilver[kLookCount] = {
    RGB(243, 245, 245), RGB(213, 219, 231), RGB(255, 255, 255), RGB(231, 234, 238), RGB(197, 199, 199),
    RGB(223, 226, 229), RGB(225, 227, 230), RGB(246, 247, 248), RGB(218, 223, 231), RGB(111, 112, 116),
    RGB(21, 66, 139),   RGB(169, 177, 184), RGB(179, 178, 200), RGB(118, 116, 146), RGB(243, 244, 250),
    RGB(225, 226, 236), RGB(134, 130, 166), RGB(124, 124, 148), RGB(255, 255, 255), RGB(84, 84, 117),
    RGB(255, 255, 255), RGB(110, 109, 143), RGB(239, 239, 239), RGB(239, 239, 239), RGB(239, 239, 239),
    RGB(215, 215, 226), RGB(184, 185, 202), RGB(128, 126, 158), RGB(232, 233, 241), RGB(172, 170, 194),
    RGB(255, 245, 204), RGB(255, 219, 117), RGB(255, 245, 204), RGB(255, 219, 117), RGB(252, 151, 61),
    RGB(255, 184, 94),  RGB(255, 238, 194), RGB(124, 124, 148), RGB(255, 189, 105), RGB(249, 249, 255),
    RGB(159, 157, 185), RGB(141, 141, 141), RGB(219, 218, 228), RGB(219, 218, 228), RGB(215, 215, 229),
    RGB(243, 243, 247)};
} // namespace

// Lays one look's table over the ids the parent set-up has mapped. New entries are appended, so
// ids that shared an entry before, such as 3032 with 3030, now have separate ones. The values must
// stand in the order of kLookIds.
void CExtPaintManagerOffice2007_Impl::SetUpLookColors(const COLORREF* values)
{
    for (int i = 0; i < kLookCount; ++i)
    {
        int id = kLookIds[i];
        if (id == 3001 || id == 3000)
        {
            // 3001 comes before 3000 in the list, so the border and the two combo frame colours
            // are set once, on the first of the two.
            if (id == 3001)
            {
                m_clrOffice2007Border = RGB(101, 147, 207);
                MapColorId(2011, AddColor(m_clrComboBorder[0]));
                MapColorId(2012, AddColor(m_clrComboBorder[3]));
            }
            MapColorId(id, AddColor(values[i] != kKeep ? values[i] : m_clrSchemeBase));
            continue;
        }
        if (values[i] != kKeep)
            MapColorId(id, AddColor(values[i]));
        // Runs after the value above is mapped, so 2005 follows the new 2004. If the table keeps
        // 2004, 2005 still joins whatever entry it has.
        if (id == 2004)
            MapColorId(2005, GetColorIndex(2004));
    }
}

void CExtPaintManagerOffice2007_R2_LunaBlue::InitTranslatedColors()
{
    // The base call must come first: it rebuilds the table and the map, and the look's values
    // would be wiped if they were set before it.
    CExtPaintManagerOffice2007_Impl::InitTranslatedColors();
    SetUpLookColors(kLunaBlue);
}

void CExtPaintManagerOffice2007_R1::InitTranslatedColors()
{
    CExtPaintManagerOffice2007_Impl::InitTranslatedColors();
    SetUpLookColors(kR1);
}

void CExtPaintManagerOffice2007_R2_Obsidian::InitTranslatedColors()
{
    CExtPaintManagerOffice2007_Impl::InitTranslatedColors();
    SetUpLookColors(kObsidian);
}

void CExtPaintManagerOffice2007_R2_Silver::InitTranslatedColors()
{
    CExtPaintManagerOffice2007_Impl::InitTranslatedColors();
    SetUpLookColors(kSilver);
}

// ---------------------------------------------------------------------------
// Generated disabled icon images, in the look of each family

namespace
{
// The normal image as a 32-bit disabled image; NULL when the disabled image
// is the icon's own.
CExtBitmap* StartDisabledImage(CExtCmdIcon* icon)
{
    // A NULL icon or one with its own disabled image is left alone, so a supplied image is not
    // overwritten by a generated one.
    if (icon == NULL || (icon->m_dwFlags & CExtCmdIcon::eFlagDisabledExplicit) != 0)
        return NULL;
    // Starts again from the normal image on each call, so a second theme change does not dim an
    // already dimmed image. The 32-bit form provides the alpha channel the callers adjust.
    icon->m_bmpDisabled.Empty();
    icon->m_bmpDisabled.AssignFromOther(icon->m_bmpNormal);
    icon->m_bmpDisabled.Make32();
    return &icon->m_bmpDisabled;
}
} // namespace

// Returns true only when a disabled image was generated. The image stays inside the icon, which
// owns it.
bool CExtPaintManager::SyncIconStateImages(CExtCmdIcon* icon)
{
    CExtBitmap* image = StartDisabledImage(icon);
    if (image == NULL)
        return false;
    image->MakeMono(COLORREF(-1));
    image->AdjustAlpha(-0.75);
    return true;
}

bool CExtPaintManagerXP::SyncIconStateImages(CExtCmdIcon* icon)
{
    CExtBitmap* image = StartDisabledImage(icon);
    if (image == NULL)
        return false;
    double h = 0, s = 0, l = 0;
    // The tint is taken from the current table, so the images have to be generated again after the
    // colours change.
    CExtBitmap::RGBToHLS(GetColor(2001), &h, &s, &l);
    COLORREF tint = CExtBitmap::HLSToRGB(h, l, s);
    // The white range is looked up while the image still has its original colours; after MakeMono
    // it could no longer be picked out.
    image->SetAlphaForColorRange(RGB(255, 255, 255), RGB(32, 32, 32), 0);
    image->AdjustHLS(COLORREF(-1), 0, 0, -1, -1);
    image->MakeMono(tint);
    image->AdjustHLS(COLORREF(-1), 0, 0, 0.5, 0);
    image->AdjustAlpha(-0.5);
    return true;
}

bool CExtPaintManagerOffice2003::SyncIconStateImages(CExtCmdIcon* icon)
{
    CExtBitmap* image = StartDisabledImage(icon);
    if (image == NULL)
        return false;
    COLORREF tint = GetIconTintColor();
    // No tint, as in high contrast: the image is built from the plain face colour with a fixed
    // fade.
    if (tint == COLORREF(-1))
    {
        image->MakeMono(GetColor(COLOR_BTNFACE));
        image->AdjustAlpha(-0.7);
        return true;
    }
    double h = 0, s = 0, l = 0;
    CExtBitmap::RGBToHLS(tint, &h, &s, &l);
    // Keeps the hue and lightness of the tint but fixes the saturation at 0.3, so disabled icons
    // look equally muted in strong and weak schemes.
    image->MakeMono(CExtBitmap::HLSToRGB(h, l, 0.3));
    image->AdjustAlpha(GetIconAlphaAmount());
    return true;
}

// ---------------------------------------------------------------------------
// NativeXP: the system colours, group panes from the visual style's scheme

bool CExtPaintManagerNativeXP::UseThemeSchemeColors()
{
    return g_PaintManagerHolder.m_themeApi.IsAppThemed() && GetThemeScheme() != 0;
}

COLORREF CExtPaintManagerNativeXP::GetMenuBackgroundColor(CObject* source, LPARAM param)
{
    // Asks the system directly, so the themed menu colour does not pass through the table. Without
    // themed controls the base answer, colour 1000, is used.
    if (g_PaintManagerHolder.m_themeApi.IsControlsThemed())
        return ::GetSysColor(COLOR_MENU);
    return CExtPaintManager::GetMenuBackgroundColor(source, param);
}

void CExtPaintManagerNativeXP::InitTranslatedColors()
{
    CExtPaintManager::InitTranslatedColors();
    // On a palette display or without a scheme, the group panes keep the system entries from the
    // base set-up.
    if (GetDisplayBitsPerPixel() > 8 && UseThemeSchemeColors())
    {
        const int scheme = GetThemeScheme();
        COLORREF panes[10];
        if (scheme >= 1 && scheme <= 3)
        {
            const COLORREF* p = kGroupPanes[scheme - 1];
            // Spreads six colours over the ids 1021 to 1030 with the same pairs the Office 2003
            // look makes: 1023 and 1025, 1024 and 1026, 1027 and 1030, 1028 and 1029.
            const COLORREF fixed[10] = {p[0], p[1], p[2], p[3], p[2], p[3], p[4], p[5], p[5], p[4]};
            memcpy(panes, fixed, sizeof panes);
        }
        else
        {
            auto gc = [this](int id) { return GetColor(id); };
            const COLORREF window = m_colors[WINDOW], highlight = m_colors[13];
            // Ten values, one for each id from 1021 on. The ids passed to gc are below 1000 and so
            // read system entries directly.
            const COLORREF computed[10] = {CExtBitmap::BlendColors(gc(3), window, 128),
                                           CExtBitmap::BlendColors(gc(2), window, 192),
                                           CExtBitmap::BlendColors(highlight, gc(8), 192),
                                           CExtBitmap::BlendColors(highlight, gc(8), 240),
                                           gc(14),
                                           CExtBitmap::BlendColors(gc(14), highlight, 128),
                                           window,
                                           gc(2),
                                           CExtBitmap::BlendColors(gc(3), window, 92),
                                           CExtBitmap::BlendColors(gc(2), window, 92)};
            memcpy(panes, computed, sizeof panes);
        }
        for (int i = 0; i < 10; ++i)
            MapColorId(1021 + i, AddColor(panes[i]));
    }
    m_clrBarAreaOverride = GetColor(18);
}

// ---------------------------------------------------------------------------
// Office 2003 bar gradients

void CExtPaintManagerOffice2003::PaintBarGradient(CDC& dc, const RECT& rect, bool vertical, CObject* source,
                                                  LPARAM param, COLORREF first, COLORREF second)
{
    (void)source;
    (void)param;
    // Explicit colours count only as a pair; if one is -1, both are ignored. A themed look runs
    // through three colours, 3039 to 3041. Without a theme there are two, and the vertical case
    // swaps 3015 and 3017.
    if (first != COLORREF(-1) && second != COLORREF(-1))
        PaintGradientRect(dc, rect, first, second, vertical, 256);
    else if (UseThemeSchemeColors())
        PaintGradientRect2(dc, rect, GetColor(3039), GetColor(3040), GetColor(3041), vertical, 5, 11, 256);
    else if (vertical)
        PaintGradientRect(dc, rect, GetColor(3017), GetColor(3015), true, 256);
    else
        PaintGradientRect(dc, rect, GetColor(3015), GetColor(3017), false, 256);
}

// ---------------------------------------------------------------------------
// Studio 2005 and 2008

bool CExtPaintManagerStudio2005::GetSchemeBaseColors(COLORREF* base, COLORREF* accent)
{
    // The parent fills both values first. Schemes 1 and 2 then replace them with fixed ones, while
    // scheme 3 keeps those from the taskband.
    bool answer = CExtPaintManagerOffice2003::GetSchemeBaseColors(base, accent);
    const int scheme = GetThemeScheme();
    if (!UseThemeSchemeColors() || (scheme != 1 && scheme != 2))
        return answer;
    if (base != NULL)
        *base = RGB(225, 224, 210);
    if (accent != NULL)
        *accent = scheme == 2 ? RGB(147, 160, 112) : RGB(49, 106, 197);
    return true;
}

COLORREF CExtPaintManagerStudio2005::GetMenuShadowColor() const
{
    return IsHighContrast() ? COLORREF(-1) : CExtPaintManagerOffice2003::GetMenuShadowColor();
}

COLORREF CExtPaintManagerStudio2005::GetIconTintColor() const
{
    if (IsHighContrast())
        return COLORREF(-1);
    // Without a scheme the tint is the parent's face colour. Scheme 2 has its own muted tint and
    // the other schemes share a dark blue.
    const int scheme = GetThemeScheme();
    if (scheme == 0)
        return CExtPaintManagerOffice2003::GetIconTintColor();
    return scheme == 2 ? RGB(164, 164, 144) : RGB(0, 0, 128);
}

double CExtPaintManagerStudio2005::GetIconAlphaAmount() const
{
    if (IsHighContrast())
        return 0.0;
    return GetThemeScheme() != 0 ? -0.7 : CExtPaintManagerOffice2003::GetIconAlphaAmount();
}

namespace
{
// The factors are thousandths and the result is cut off. With 857 for each channel, the base (225,
// 224, 210) becomes (192, 191, 179).
COLORREF ScaleChannels(COLORREF c, int red, int green, int blue)
{
    return RGB(GetRValue(c) * red / 1000, GetGValue(c) * green / 1000, GetBValue(c) * blue / 1000);
}
} // namespace

// Runs the Office 2003 set-up and then adjusts it by scheme: none adds three mappings, scheme 3
// adds three colours, the others replace most of the parent's ids. The group panes at the end
// apply to all of these. A palette display keeps the parent's result.
void CExtPaintManagerStudio2005::InitTranslatedColors()
{
    CExtPaintManagerOffice2003::InitTranslatedColors();
    if (GetDisplayBitsPerPixel() <= 8)
        return;
    auto put = [this](int id, COLORREF c) { MapColorId(id, AddColor(c)); };
    auto same = [this](int id, int other) { MapColorId(id, GetColorIndex(other)); };
    auto gc = [this](int id) { return GetColor(id); };
    const int scheme = GetThemeScheme();
    COLORREF B = 0, A = 0;
    // When the first test fails, B and A stay 0, but the unthemed branch does not read them.
    const bool themed = UseThemeSchemeColors() && GetSchemeBaseColors(&B, &A);
    if (!themed)
    {
        MapColorId(4000, 3);
        MapColorId(4001, 2);
        MapColorId(4002, 2);
    }
    else if (scheme == 3)
    {
        put(4000, RGB(240, 240, 245));
        put(4001, RGB(211, 212, 221));
        put(4002, RGB(166, 165, 191));
    }
    else
    {
        const COLORREF P = Hls(B, 0, 0.95, -0.05);
        // The same warming as in the Office 2003 set-up, but Q is used as it is for the twelve-id
        // group's replacement and for 2001.
        const COLORREF Q = RGB(GetRValue(P) + ::MulDiv(255 - GetRValue(P), 40, 100),
                               GetGValue(P) + ::MulDiv(255 - GetGValue(P), 20, 100), GetBValue(P));
        put(1000, B);
        put(1001, Hls(A, 0, 0.7, 0));
        MapColorId(1002, 15);
        const int q = AddColor(Q);
        // 1009, 1010 and 1011 are left out and keep the entry the parent gave them.
        for (int id : {1003, 1004, 1005, 1006, 1007, 1008, 1012, 1013, 1014})
            MapColorId(id, q);
        MapColorId(1015, 8);
        MapColorId(1016, 8);
        MapColorId(1017, 17);
        MapColorId(2011, 15);
        put(2012, ScaleChannels(B, 857, 857, 857));
        put(2002, ScaleChannels(B, 857, 857, 857));
        MapColorId(2007, 18);
        put(2000, B);
        put(2001, Q);
        put(2003, Hls(A, 0, 0.5, 0));
        put(2004, A);
        put(2005, A);
        put(2006, ScaleChannels(B, 999, 995, 995));
        put(2010, B);
        put(3000, Hls(B, 0, 0.8, 0));
        put(3001, Hls(B, 0, 0.15, 0));
        put(3010, Hls(B, 0, 0.98, 0));
        put(3011, Hls(B, 0, -0.4, 0));
        put(3003, Hls(B, 0, -0.2, 0));
        put(3002, Hls(B, 0, 0.95, 0));
        put(3004, Hls(B, 0, 0.6, 0));
        put(3005, Hls(B, 0, -0.4, -0.4));
        // 3006 and 3007 get one colour, as do 3008 and 3009, where the parent sets a lighter and a
        // darker one. They read 1001 and 2003, which must already hold this look's values.
        put(3006, gc(1001));
        put(3007, gc(1001));
        put(3008, gc(2003));
        put(3009, gc(2003));
        put(3012, Hls(B, 0, 0.97, 0));
        put(3013, Hls(B, 0, -0.97, 0));
        MapColorId(3014, 16);
        static const int kIds[13] = {3043, 3044, 3039, 3040, 3041, 3042, 3015, 3016, 3017, 3018, 3019, 3020, 2008};
        static const COLORREF kLight[13] = {
            RGB(251, 251, 249), RGB(247, 245, 239), RGB(250, 249, 245), RGB(235, 231, 224), RGB(180, 182, 153),
            RGB(163, 163, 124), RGB(252, 252, 249), RGB(246, 244, 236), RGB(186, 186, 160), RGB(245, 245, 241),
            RGB(222, 222, 209), RGB(165, 165, 127), RGB(138, 134, 122)};
        // Schemes 1 and 2 share one table, since GetSchemeBaseColors gives them the same base;
        // they differ in the accent.
        if (scheme == 1 || scheme == 2)
        {
            for (int i = 0; i < 13; ++i)
                put(kIds[i], kLight[i]);
        }
        else
        {
            // X and Y are two darker steps of 2000. They are worked out once because 3016 and 3019
            // are lightened again from them.
            const COLORREF X = Hls(gc(2000), 0, -0.2, -0.1), Y = Hls(gc(2000), 0, -0.4, -0.1);
            put(3043, Hls(B, 0, 0.98, 0));
            put(3044, X);
            put(3039, Hls(B, 0, 0.75, 0.15));
            put(3040, Hls(B, 0, 0.65, 0.15));
            put(3041, Hls(B, 0, -0.22, -0.25));
            put(3042, Hls(B, 0, -0.6, 0));
            put(3015, Hls(B, 0, 0.98, 0));
            put(3016, Hls(X, 0, 0.55, 0));
            put(3017, X);
            put(3018, Hls(B, 0, 0.98, 0));
            put(3019, Hls(Y, 0, 0.55, 0));
            put(3020, Y);
            put(2008, Hls(B, 0, -0.5, 0));
        }
        put(3021, gc(1001));
        put(3022, gc(1001));
        for (int id = 3023; id <= 3026; ++id)
            put(id, gc(2003));
        put(3037, gc(3015));
        put(3038, gc(3017));
        for (int i = 0; i < 6; ++i)
            m_buttonGradientIds[i] = 3021 + i;
        // The outline is 3005 here; the parent's 3042 would otherwise remain in force.
        m_nBarOutlineColorId = 3005;
        // Done after the colours above are computed; the group panes below then blend from the new
        // face and shadow.
        SetSystemEntry(FACE, B);
        SetSystemEntry(22, Hls(B, 0, 0.1, 0));
        SetSystemEntry(HILIGHT, Hls(B, 0, 0.95, 0));
        SetSystemEntry(SHADOW, Hls(B, 0, -0.3, -0.5));
        SetSystemEntry(DKSHADOW, Hls(B, 0, -0.7, -0.5));
        // One row for scheme 1 and one for scheme 2, giving 4000, 4001 and 4002 in that order.
        static const COLORREF kCaptions[2][3] = {{RGB(204, 199, 186), RGB(59, 128, 237), RGB(49, 106, 197)},
                                                 {RGB(204, 199, 186), RGB(182, 195, 146), RGB(145, 160, 117)}};
        if (scheme == 1 || scheme == 2)
        {
            for (int i = 0; i < 3; ++i)
                put(4000 + i, kCaptions[scheme - 1][i]);
        }
        else
        {
            put(4000, Hls(B, 0, 0.8, 0));
            put(4001, Hls(B, 0, 0.4, 0));
            put(4002, Hls(B, 0, -0.15, 0));
        }
    }
    // Group panes, in every branch above 8 bits.
    const std::vector<COLORREF>& t = m_colors;
    // Replaces the parent's group panes in each branch. In the themed one, t already holds the
    // face and shadow written by SetSystemEntry.
    put(1021, Blend(t[FACE], t[WINDOW], 50));
    put(1022, Blend(t[SHADOW], t[WINDOW], 60));
    put(1023, t[8]);
    put(1024, t[8]);
    same(1025, 1023);
    same(1026, 1024);
    put(1027, Blend(t[FACE], t[WINDOW], 39));
    put(1029, Blend(t[SHADOW], t[WINDOW], 60));
    // 1028 takes its entry from 1029, the reverse of the parent's order, so 1029 has to be set
    // first.
    same(1028, 1029);
    same(1030, 1027);
}

void CExtPaintManagerStudio2008::InitTranslatedColors()
{
    // Loaded again by every set-up: the classic look recolours it below.
    CExtBitmapCache& marker = m_dockMarkerParts[5];
    marker.Empty();
    // Loaded before the first return, so the marker is present on palette displays too.
    g_ResourceManagerHolder->LoadBitmap(marker, 30621);
    CExtPaintManagerStudio2005::InitTranslatedColors();
    if (GetDisplayBitsPerPixel() <= 8)
    {
        // Mapped to the system shadow and window entries, with no appended colours on a palette
        // display.
        MapColorId(5000, 16);
        MapColorId(5001, 5);
        return;
    }
    auto put = [this](int id, COLORREF c) { MapColorId(id, AddColor(c)); };
    const int scheme = GetThemeScheme();
    static const COLORREF kSchemes[4][4] = {
        {RGB(241, 241, 241), RGB(241, 241, 241), RGB(241, 241, 241), RGB(197, 194, 184)},
        {RGB(247, 246, 239), RGB(242, 240, 229), RGB(233, 230, 214), RGB(197, 194, 184)},
        {RGB(232, 233, 242), RGB(216, 216, 227), RGB(193, 193, 211), RGB(110, 109, 143)},
        {RGB(247, 246, 248), RGB(241, 240, 242), RGB(241, 240, 242), RGB(193, 193, 196)}};
    // Scheme 4 is accepted here, though the parents treat only 1 to 3 as known. The first three
    // colours go to 3015 to 3017, the same three slightly darker to 3018 to 3020, and the fourth
    // to 5000.
    if (scheme >= 1 && scheme <= 4)
    {
        const COLORREF* c = kSchemes[scheme - 1];
        for (int i = 0; i < 3; ++i)
            put(3015 + i, c[i]);
        for (int i = 0; i < 3; ++i)
            put(3018 + i, Hls(c[i], 0, -0.1, 0));
        put(5000, c[3]);
        put(5001, RGB(255, 255, 255));
    }
    else
    {
        put(5000, GetColor(16));
        put(5001, GetColor(5));
    }
    // The rest is for the classic desktop before Vista: there the hot glyph ink 1019 becomes entry
    // 14 and the marker is recoloured. In other cases 1019 is entry 8 and the marker keeps its
    // loaded colours.
    if (g_PaintManagerHolder.m_bOsVistaLater || scheme != 0)
    {
        MapColorId(1019, 8);
        return;
    }
    MapColorId(1019, 14);
    const COLORREF text = GetColor(13);
    // RGBQUAD stores blue first and COLORREF red first, so the channels are passed one by one;
    // copying the value whole would swap red and blue.
    const RGBQUAD q = {GetBValue(text), GetGValue(text), GetRValue(text), 0};
    const CSize size = marker.GetSize();
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            marker.SetPixel(x, y, q, true, true, true, false);
}
