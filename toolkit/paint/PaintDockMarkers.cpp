// Docking markers: the marker model and its three looks, the operations that
// create markers and their windows, adjust marker images, and paint the
// translucent highlight of the place a dragged bar would dock.
#include "PaintDockMarkers.h"

#include "PaintDib32.h"
#include "bars/ExtControlBar.h"
#include "bars/ExtDynDockMarkerWnd.h"

namespace
{

// Builds a tree of markers, turns it into windows, and colours the docking highlight. Kinds 0 to 3
// are the top, bottom, left and right markers, 4 the centre and 8 the tab, while 5, 6 and 7 are
// groups holding them as children. Create picks the resource ids, loads the images, makes the
// region and positions each marker. CreateMarkerWindows then hands the results to the windows,
// after which the tree can go. Both highlight painters ask HighlightShape what each pixel is, and
// m_nDockMarkerStyle steers looks, margins and colours throughout.
typedef CExtPaintManager::DockMarkerBase Marker;

// A COLORREF keeps red in its low byte, a 32-bit DIB pixel keeps blue there. RGB(0, 64, 196) is
// 0x00C44000 as a COLORREF and becomes 0x000040C4.
DWORD DibOf(COLORREF c)
{
    return ((DWORD)GetRValue(c) << 16) | ((DWORD)GetGValue(c) << 8) | GetBValue(c);
}

COLORREF ColorOfDib(DWORD d)
{
    return RGB((d >> 16) & 0xFF, (d >> 8) & 0xFF, d & 0xFF);
}

bool IsSideKind(int kind)
{
    return kind >= 0 && kind <= 3;
}

void OffsetRect(RECT& r, int dx, int dy)
{
    ::OffsetRect(&r, dx, dy);
}

// An odd pixel left over goes to the right or bottom: a width of 31 in 0..100 starts at 69 / 2 =
// 34 and ends at 65, leaving 34 before and 35 after.
RECT CentredRect(const RECT& target, int width, int height)
{
    RECT r;
    r.left = target.left + (target.right - target.left - width) / 2;
    r.top = target.top + (target.bottom - target.top - height) / 2;
    r.right = r.left + width;
    r.bottom = r.top + height;
    return r;
}

// Grouped side markers of the 2008 looks touch the centre marker's edges,
// centred along them; the tab marker lies over the centre.
void AdjoinCentre(RECT& r, int kind, const RECT& c)
{
    // The size is read first because left and top are overwritten below, and right and bottom are
    // rebuilt from it.
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (kind == 0 || kind == 1)
    {
        r.left = c.left + (c.right - c.left - w) / 2;
        r.top = kind == 0 ? c.top - h : c.bottom;
    }
    else if (kind == 2 || kind == 3)
    {
        r.top = c.top + (c.bottom - c.top - h) / 2;
        r.left = kind == 2 ? c.left - w : c.right;
    }
    else
        return;
    r.right = r.left + w;
    r.bottom = r.top + h;
}

// Resource ids of the 2008 looks: per side (top, bottom, left, right) the
// standalone normal and hover, then the grouped normal and hover; then centre
// and tab, normal and hover.
const UINT k2008XPIds[] = {30637, 30633, 30645, 30641, 30634, 30630, 30642, 30638, 30635, 30631,
                           30643, 30639, 30636, 30632, 30644, 30640, 30648, 30649, 30646, 30647};
const UINT k2008VistaIds[] = {30657, 30653, 30665, 30661, 30654, 30650, 30662, 30658, 30655, 30651,
                              30663, 30659, 30656, 30652, 30664, 30660, 30668, 30669, 30666, 30667};

// Each side owns four entries and a hover id follows its normal id. The grouped left marker gives
// 2 * 4 + 2 = 10, so entries 10 and 11. Kinds without images yield 0, which makes Create fail.
void Ids2008(const UINT* table, int kind, bool standalone, UINT& normalId, UINT& hoverId)
{
    int i = -1;
    if (IsSideKind(kind))
        i = kind * 4 + (standalone ? 0 : 2);
    else if (kind == 4)
        i = 16;
    else if (kind == 8)
        i = 18;
    normalId = i < 0 ? 0 : table[i];
    hoverId = i < 0 ? 0 : table[i + 1];
}

// What each pixel of the dock highlight is: outside, fill or border.
enum HighlightPixel
{
    kOutside,
    kFill,
    kBorder
};

// Sorts pixels of the highlight in top-down coordinates with exclusive right and bottom edges.
// With a border of 3 on 0..100, x values 0 to 2 and 97 to 99 are border; with a border of 0 none
// are.
struct HighlightShape
{
    bool twoRectangles, tabAtTop;
    RECT main, tab;
    int border;

    static bool In(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
    bool NearSides(const RECT& r, int x) const { return x < r.left + border || x >= r.right - border; }
    bool NearTop(const RECT& r, int y) const { return y < r.top + border; }
    bool NearBottom(const RECT& r, int y) const { return y >= r.bottom - border; }

    HighlightPixel Classify(int x, int y) const
    {
        // With a single rectangle nothing is classed as outside: a pixel beyond main counts as
        // fill.
        if (!twoRectangles)
        {
            const bool edge = In(main, x, y) && (NearSides(main, x) || NearTop(main, y) || NearBottom(main, y));
            return edge ? kBorder : kFill;
        }
        // Main is tested before the tab, so where the two overlap main decides.
        if (In(main, x, y))
        {
            const bool outer = NearSides(main, x) || (tabAtTop ? NearBottom(main, y) : NearTop(main, y));
            // The edge the tab sits on stays open over the tab's width.
            const bool meeting =
                (tabAtTop ? NearTop(main, y) : NearBottom(main, y)) && (x < tab.left || x >= tab.right);
            return outer || meeting ? kBorder : kFill;
        }
        // The tab has no border on the edge facing main, which together with the gap in main's
        // edge joins both into one outline.
        if (In(tab, x, y))
            return NearSides(tab, x) || (tabAtTop ? NearTop(tab, y) : NearBottom(tab, y)) ? kBorder : kFill;
        return kOutside;
    }
};

// Fill -1: the highlight colour; the 2008-style markers always fill in blue.
void ResolveHighlightColors(const CExtPaintManager& pm, COLORREF& fill, COLORREF& border, int borderWidth)
{
    if (fill == COLORREF(-1))
        fill = ::GetSysColor(COLOR_HIGHLIGHT);
    // This replaces a fill passed by the caller too, not just the default one.
    if (pm.m_nDockMarkerStyle == 2 || pm.m_nDockMarkerStyle == 3)
        fill = RGB(0, 64, 196);
    // With no border width the colour may stay at -1, since Classify then reports no border pixel.
    if (border == COLORREF(-1) && borderWidth > 0)
        border = ::GetSysColor(COLOR_ACTIVEBORDER);
}

// Office 2003 family: a default fill takes the colour of the XP scheme.
COLORREF SchemeHighlightFill(const CExtPaintManager& pm, COLORREF fill)
{
    // An explicit colour passes through unchanged. A default that no scheme replaces stays -1, for
    // ResolveHighlightColors to turn into the system highlight colour.
    if (fill != COLORREF(-1) || pm.IsHighContrast() || CExtPaintManager::GetDisplayBitsPerPixel() <= 8)
        return fill;
    switch (pm.GetThemeScheme())
    {
    case 1:
        return RGB(0, 0, 128);
    case 2:
        return RGB(170, 187, 131);
    case 3:
        return RGB(96, 96, 144);
    }
    return fill;
}

} // namespace

// ---------------------------------------------------------------------------
// The marker model

CExtPaintManager::DockMarkerBase::DockMarkerBase(CExtPaintManager* pm, int type)
    : markerType(-1), plateOffset(), markerSize(), markerRect(), standaloneMarker(false), paintManager(pm),
      styleType(type)
{
    CExtPaintManagerAutoPtr& holder = g_PaintManagerHolder;
    // Type 4 means choose by system, and must be settled before the next test, because its result
    // 2 can still drop to 1. Without composition on a 16-bit display, 4 becomes 2 and then 1.
    if (styleType == 4)
        styleType = holder.m_bOsVistaLater && holder.m_dwmApi.IsCompositionEnabled() ? 3 : 2;
    if (styleType == 2 && !(holder.m_bOsWin2000Later && GetDisplayBitsPerPixel() >= 24))
        styleType = 1;
}

CExtPaintManager::DockMarkerBase::~DockMarkerBase()
{
    Empty();
}

// A marker owns its children, so they are deleted here and not just dropped from the array.
void CExtPaintManager::DockMarkerBase::RemoveChildren()
{
    for (INT_PTR i = 0; i < childMarkers.GetSize(); ++i)
        delete childMarkers[i];
    childMarkers.RemoveAll();
}

// Lets the region handle go without deleting it, because the new window owns it by then. Use it
// only after such a handover, or the region leaks.
void CExtPaintManager::DockMarkerBase::DetachResources()
{
    markerRegion.Detach();
    normalBitmap.Empty();
    hoverBitmap.Empty();
    plateBitmap.Empty();
}

// A group has no image of its own, so its children have to be counted as well.
bool CExtPaintManager::DockMarkerBase::IsEmpty() const
{
    return normalBitmap.IsEmpty() && childMarkers.GetSize() == 0;
}

// Keeps standaloneMarker: a group sets it before the member's Create.
void CExtPaintManager::DockMarkerBase::Empty()
{
    RemoveChildren();
    normalBitmap.Empty();
    hoverBitmap.Empty();
    plateBitmap.Empty();
    // Deleted here, unlike in DetachResources, because a region still held at this point belongs
    // to the marker.
    markerRegion.DeleteObject();
    markerType = -1;
    markerSize = SIZE{0, 0};
    plateOffset = POINT{0, 0};
    ::SetRectEmpty(&markerRect);
}

bool CExtPaintManager::DockMarkerBase::LoadMarkerBitmaps(const RECT& target, int kind, COLORREF key, UINT normalId,
                                                         UINT hoverId, LPCTSTR normalType, LPCTSTR hoverType,
                                                         HINSTANCE normalModule, HINSTANCE hoverModule)
{
    CExtBitmap normal, hover;
    if (!normal.LoadFromResource(MAKEINTRESOURCE(normalId), normalType, normalModule))
        return false;
    // With no hover id the normal image is loaded a second time. AdjustDockMarkerBitmaps can later
    // make the two differ.
    const bool loaded = hoverId != 0 ? hover.LoadFromResource(MAKEINTRESOURCE(hoverId), hoverType, hoverModule)
                                     : hover.LoadFromResource(MAKEINTRESOURCE(normalId), normalType, normalModule);
    return loaded && SetMarkerBitmaps(target, kind, key, normal, hover);
}

// Every check comes before the first change, so a failure leaves the marker as it was. Both images
// must have the same size, because one region and one rectangle serve them both.
bool CExtPaintManager::DockMarkerBase::SetMarkerBitmaps(const RECT& target, int kind, COLORREF key,
                                                        const CExtBitmap& normal, const CExtBitmap& hover)
{
    if (normal.IsEmpty() || normal.GetSize() != hover.GetSize())
        return false;
    HRGN region = normal.GenerateRgn(false, DibOf(key));
    if (region == NULL)
        return false;
    markerRegion.DeleteObject();
    markerRegion.Attach(region);
    // Position reads markerSize and may swap the region for that of a plate, so the size and
    // region must be in place before it is called.
    markerSize = normal.GetSize();
    normalBitmap = normal;
    hoverBitmap = hover;
    markerType = kind;
    Position(kind, target, NULL);
    paintManager->AdjustDockMarkerBitmaps(kind, normalBitmap, key, hoverBitmap, key);
    return true;
}

void CExtPaintManager::DockMarkerBase::GetMarkerIds(int kind, UINT& normalId, UINT& hoverId) const
{
    // Indexed by kind. The zeros at 5 to 7 are the groups, which have no image.
    static const UINT ids[] = {30347, 30343, 30344, 30345, 30348, 0, 0, 0, 30346};
    normalId = kind >= 0 && kind <= 8 ? ids[kind] : 0;
    hoverId = 0;
}

// The groups nest: 7 first builds 6, which first builds 5. A finished tab group therefore holds
// centre, tab, top, bottom, left, right, and its windows are made in that order. Kind -1 succeeds
// with an empty marker, and an unknown kind fails for want of an id.
bool CExtPaintManager::DockMarkerBase::Create(bool grouped, int kind, const RECT& target)
{
    Empty();
    switch (kind)
    {
    case -1:
        return true;
    case 5:
        return CreateSideGroup(grouped, target);
    case 6:
        return CreateCentreGroup(target);
    case 7:
        return CreateTabGroup(target);
    }
    UINT normalId = 0, hoverId = 0;
    GetMarkerIds(kind, normalId, hoverId);
    return normalId != 0 && LoadMarkerBitmaps(target, kind, GetKeyColor(), normalId, hoverId);
}

// Makes one child in the look CreateDockMarker selects and returns NULL on any failure, including
// a thrown MFC exception. The caller owns the result until it puts it into childMarkers.
Marker* CExtPaintManager::DockMarkerBase::CreateMember(bool grouped, bool standalone, int kind, const RECT& target)
{
    Marker* member = NULL;
    try
    {
        member = paintManager->CreateDockMarker(styleType);
        if (member == NULL)
            return NULL;
        // Must precede Create, because the choice of image ids and of a backing plate depends on
        // this flag.
        member->standaloneMarker = standalone;
        if (member->Create(grouped, kind, target))
            return member;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    delete member;
    return NULL;
}

bool CExtPaintManager::DockMarkerBase::CreateSideGroup(bool grouped, const RECT& target)
{
    // The four sides wait here until all exist, so a failure on the third deletes the first two
    // and leaves childMarkers untouched.
    Marker* sides[4] = {};
    for (int kind = 0; kind < 4; ++kind)
        if ((sides[kind] = CreateMember(grouped, !grouped, kind, target)) == NULL)
        {
            for (Marker* made : sides)
                delete made;
            return false;
        }
    for (Marker* side : sides)
        childMarkers.Add(side);
    markerType = 5;
    return true;
}

bool CExtPaintManager::DockMarkerBase::CreateCentreGroup(const RECT& target)
{
    if (!Create(true, 5, target))
        return false;
    Marker* centre = CreateMember(true, false, 4, target);
    if (centre == NULL)
    {
        Empty();
        return false;
    }
    // The group square reaches 6 pixels beyond the centre marker on each side. In a target of
    // 0..100, a centre 41 wide starts at 29 and the group, 53 wide, at 23.
    const RECT group = CentredRect(target, centre->markerSize.cx + 12, centre->markerSize.cy + 12);
    for (INT_PTR i = 0; i < childMarkers.GetSize(); ++i)
    {
        childMarkers[i]->standaloneMarker = false;
        // The sides were first placed at the edges of the whole target. This second call moves
        // them around the centre marker, whose rectangle is final by now.
        childMarkers[i]->Position(childMarkers[i]->markerType, group, centre);
    }
    childMarkers.InsertAt(0, centre);
    markerType = 6;
    return true;
}

bool CExtPaintManager::DockMarkerBase::CreateTabGroup(const RECT& target)
{
    if (!Create(true, 6, target))
        return false;
    Marker* tab = CreateMember(true, false, 8, target);
    if (tab == NULL)
    {
        Empty();
        return false;
    }
    // The tab goes in behind the centre at index 0. It keeps the place it got from its own Create,
    // in the middle of the target.
    childMarkers.InsertAt(1, tab);
    markerType = 7;
    return true;
}

// Makes a window for this marker if it has an image, then does the same for its children. A
// failure does not stop the rest: the result is false, but windows already made stay in the array
// for the caller to release.
bool CExtPaintManager::DockMarkerBase::CreateMarkerWindows(LPARAM owner,
                                                           CTypedPtrArray<CPtrArray, CExtDynDockMarkerWnd*>& windows,
                                                           CExtControlBar* bar)
{
    bool all = true;
    if (!normalBitmap.IsEmpty())
    {
        // The window takes the region in every case; the images are copied.
        HRGN region = (HRGN)markerRegion.Detach();
        CExtDynDockMarkerWnd* wnd =
            new CExtDynDockMarkerWnd(bar, (HWND)owner, markerType, hoverBitmap, normalBitmap, region, markerRect,
                                     &plateBitmap, plateOffset.x, plateOffset.y, NULL, standaloneMarker);
        // The images and region are given up now, so a second call on this marker would make no
        // window for it.
        DetachResources();
        if (wnd->GetSafeHwnd() != NULL)
            windows.Add(wnd);
        else
        {
            delete wnd;
            all = false;
        }
    }
    for (INT_PTR i = 0; i < childMarkers.GetSize(); ++i)
        if (!childMarkers[i]->CreateMarkerWindows(owner, windows, bar))
            all = false;
    return all;
}

// Centres the marker, then moves a side marker flush to its edge. In a target 600 by 400, a right
// marker of 30 by 30 gets left = 570 and top = 185. Kinds 4 and 8 stay in the middle.
void CExtPaintManager::DockMarkerBase::PlaceInTarget(int kind, const RECT& target)
{
    const int w = markerSize.cx, h = markerSize.cy;
    RECT& r = markerRect;
    r = CentredRect(target, w, h);
    if (kind == 0 || kind == 1)
        r.top = kind == 0 ? target.top : target.bottom - h;
    else if (kind == 2 || kind == 3)
        r.left = kind == 2 ? target.left : target.right - w;
    r.right = r.left + w;
    r.bottom = r.top + h;
}

void CExtPaintManager::DockMarkerBase::Position(int kind, const RECT& target, const DockMarkerBase* centre)
{
    (void)centre;
    PlaceInTarget(kind, target);
}

// ---------------------------------------------------------------------------
// The three looks

void CExtPaintManager::DockMarkerBeta2::GetMarkerIds(int kind, UINT& normalId, UINT& hoverId) const
{
    static const UINT ids[] = {30392, 30393, 30390, 30391, 30394, 0, 0, 0, 30395};
    normalId = kind >= 0 && kind <= 8 ? ids[kind] : 0;
    hoverId = 0;
}

void CExtPaintManager::DockMarkerBeta2::Position(int kind, const RECT& target, const DockMarkerBase* centre)
{
    PlaceInTarget(kind, target);
    // Only a side marker standing alone gets a plate behind it. If the plate or its region cannot
    // be made, the marker keeps its plain place and shape.
    if (standaloneMarker && IsSideKind(kind))
    {
        static const UINT plates[] = {30398, 30399, 30396, 30397};
        // Position may run more than once, so a plate already loaded is reused.
        if (plateBitmap.IsEmpty())
            plateBitmap.LoadFromResource(MAKEINTRESOURCE(plates[kind]));
        HRGN plateRegion = plateBitmap.IsEmpty() ? NULL : plateBitmap.GenerateRgn(false, DibOf(RGB(0, 255, 0)));
        if (plateRegion != NULL)
        {
            const CSize plate = plateBitmap.GetSize();
            RECT margins;
            paintManager->GetDockMarkerPlateMargins(margins);
            // A copy is needed because r refers to markerRect itself, which the next steps
            // overwrite with the plate's rectangle.
            const RECT old = markerRect;
            RECT& r = markerRect;
            const bool horizontalEdge = kind <= 1;
            r = CentredRect(old, plate.cx, plate.cy);
            if (horizontalEdge)
                r.top = kind == 0 ? old.top + margins.top : old.bottom - margins.bottom - plate.cy;
            else
                r.left = kind == 2 ? old.left + margins.left : old.right - margins.right - plate.cx;
            r.right = r.left + plate.cx;
            r.bottom = r.top + plate.cy;
            // Across the edge centred (one pixel past), along it 4 or 3 pixels in.
            const int along = (kind == 0 || kind == 2) ? 4 : 3;
            // The marker image's place inside the plate. A plate 60 wide with a marker 40 wide
            // gives 20 / 2 + 1 = 11 across. markerSize still holds the image's size here, while
            // markerRect already describes the plate.
            if (horizontalEdge)
                plateOffset = POINT{(plate.cx - markerSize.cx) / 2 + 1, along};
            else
                plateOffset = POINT{along, (plate.cy - markerSize.cy) / 2 + 1};
            // The window will cover the whole plate, so the plate's outline replaces the marker's.
            markerRegion.DeleteObject();
            markerRegion.Attach(plateRegion);
        }
    }
    // These shifts pull the sides inwards over the centre. The top marker starts 6 pixels above
    // the centre's top edge, and moving down 10 puts it 4 pixels below that edge.
    static const POINT onCentre[] = {{1, 10}, {1, -8}, {10, 1}, {-8, 1}};
    if (centre != NULL && IsSideKind(kind))
        OffsetRect(markerRect, onCentre[kind].x, onCentre[kind].y);
    else if (kind == 8)
        OffsetRect(markerRect, 1, 1);
}

void CExtPaintManager::DockMarker2008XP::GetMarkerIds(int kind, UINT& normalId, UINT& hoverId) const
{
    Ids2008(k2008XPIds, kind, standaloneMarker, normalId, hoverId);
}

void CExtPaintManager::DockMarker2008XP::Position(int kind, const RECT& target, const DockMarkerBase* centre)
{
    PlaceInTarget(kind, target);
    // With a centre given, a side's place depends on the centre alone and the target no longer
    // matters. Without one, the marker stays at the target's edge.
    if (centre != NULL)
        AdjoinCentre(markerRect, kind, centre->markerRect);
}

void CExtPaintManager::DockMarker2008Vista::GetMarkerIds(int kind, UINT& normalId, UINT& hoverId) const
{
    Ids2008(k2008VistaIds, kind, standaloneMarker, normalId, hoverId);
}

void CExtPaintManager::DockMarker2008Vista::Position(int kind, const RECT& target, const DockMarkerBase* centre)
{
    PlaceInTarget(kind, target);
    if (centre != NULL)
        AdjoinCentre(markerRect, kind, centre->markerRect);
}

// ---------------------------------------------------------------------------
// Paint-manager operations

Marker* CExtPaintManager::CreateDockMarker(int markerType)
{
    if (markerType == 2)
        return new DockMarker2008XP(this, markerType);
    if (markerType == 3)
        return new DockMarker2008Vista(this, markerType);
    if (m_nDockMarkerStyle == 1)
        return new DockMarkerBase(this, markerType);
    if (m_nDockMarkerStyle == 2 || m_nDockMarkerStyle == 3)
        return new DockMarkerBeta2(this, markerType);
    AfxThrowNotSupportedException();
}

bool CExtPaintManager::CreateDockMarkerWindows(LPARAM owner, int groupKind, const RECT& targetRect,
                                               CTypedPtrArray<CPtrArray, CExtDynDockMarkerWnd*>& windows,
                                               int markerType, CExtControlBar* bar)
{
    // The previous set is cleared before the new one is built, so it is gone even when creation
    // fails.
    CExtControlBar::ClearDockMarkerSet(windows, false);
    // For kinds 5 to 7 this object only holds the members, whose look CreateDockMarker picks. As a
    // local it frees whatever was not handed to windows.
    DockMarkerBase group(this, markerType);
    return group.Create(false, groupKind, targetRect) && group.CreateMarkerWindows(owner, windows, bar);
}

RECT& CExtPaintManager::GetDockMarkerPlateMargins(RECT& margins)
{
    const int m = m_nDockMarkerStyle == 2 || m_nDockMarkerStyle == 3 ? 5 : 0;
    ::SetRect(&margins, m, m, m, m);
    return margins;
}

bool CExtPaintManager::IsDockMarkerHoverAdjusted(int markerKind)
{
    (void)markerKind;
    return m_nDockMarkerStyle == 1;
}

void CExtPaintManager::AdjustDockMarkerBitmaps(int markerKind, CExtBitmap& normalImage, COLORREF normalKey,
                                               CExtBitmap& hoverImage, COLORREF hoverKey)
{
    // The centre marker, kind 4, keeps its images as loaded.
    if (!IsDockMarkerHoverAdjusted(markerKind) || markerKind == 4)
        return;
    if (GetDisplayBitsPerPixel() > 8)
    {
        hoverImage.AdjustHLS(hoverKey, 0, 0.0, 0.35, 0.0);
        return;
    }
    // At 8 bits or fewer both images lose their saturation, and lightness alone tells them apart:
    // the hover image goes up, the normal one down.
    hoverImage.AdjustHLS(hoverKey, 0, 0.0, 0.3, -1.0);
    normalImage.AdjustHLS(normalKey, 0, 0.0, -0.15, -1.0);
}

void CExtPaintManagerOffice2003::AdjustDockMarkerBitmaps(int markerKind, CExtBitmap& normalImage, COLORREF normalKey,
                                                         CExtBitmap& hoverImage, COLORREF hoverKey)
{
    const int scheme = GetThemeScheme();
    if (IsHighContrast() || !IsDockMarkerHoverAdjusted(markerKind) || scheme == 0 || GetDisplayBitsPerPixel() <= 8)
    {
        CExtPaintManagerXP::AdjustDockMarkerBitmaps(markerKind, normalImage, normalKey, hoverImage, hoverKey);
        return;
    }
    if (markerKind == 4)
        return;
    // Hover is lightened first. Schemes 2 and 3 then apply one shift to both images, so hover
    // stays the lighter of the two unless the values hit a limit.
    hoverImage.AdjustHLS(hoverKey, 0, 0.0, 0.35, 0.0);
    if (scheme == 2 || scheme == 3)
    {
        const double lightness = scheme == 2 ? -0.45 : -0.85, saturation = scheme == 2 ? 0.6 : 0.0;
        normalImage.AdjustHLS(normalKey, 0, 0.0, lightness, saturation);
        hoverImage.AdjustHLS(hoverKey, 0, 0.0, lightness, saturation);
    }
}

// Blends the highlight into captured pixels in place. The buffer must be bottom-up, 32 bits a
// pixel and width pixels a row, so for a height of 10 the top line y = 0 is row 9.
void CExtPaintManager::ColorizeDockHighlightBits(COLORREF* pixels, int width, int height, bool twoRectangles,
                                                 bool tabAtTop, const RECT& mainRect, const RECT& tabRect,
                                                 COLORREF fillColor, COLORREF borderColor, int borderWidth)
{
    if (pixels == NULL || width <= 0 || height <= 0)
        return;
    const HighlightShape shape = {twoRectangles, tabAtTop, mainRect, tabRect, borderWidth};
    DWORD* bits = reinterpret_cast<DWORD*>(pixels);
    if (GetDisplayBitsPerPixel() <= 8)
    {
        const DWORD shadow = DibOf(GetColor(COLOR_BTNSHADOW));
        for (int y = 0; y < height; ++y)
        {
            DWORD* row = bits + (size_t)(height - 1 - y) * width;
            // Few colours allow no blending, so every second pixel is painted in the shadow
            // colour. Odd lines start one pixel later, which makes a checkerboard without a
            // separate border.
            for (int x = (y & 1); x < width; x += 2)
                if (shape.Classify(x, y) != kOutside)
                    row[x] = (row[x] & 0xFF000000) | shadow;
        }
        return;
    }
    ResolveHighlightColors(*this, fillColor, borderColor, borderWidth);
    // Captured screens repeat colours in runs: remember the last answer.
    DWORD lastIn = 0, lastOut = 0;
    // No resolved colour equals -1, so the first pixel misses the cache even when it is black and
    // matches lastIn.
    COLORREF lastWith = COLORREF(-1);
    for (int y = 0; y < height; ++y)
    {
        DWORD* row = bits + (size_t)(height - 1 - y) * width;
        for (int x = 0; x < width; ++x)
        {
            const HighlightPixel kind = shape.Classify(x, y);
            if (kind == kOutside)
                continue;
            const COLORREF with = kind == kBorder ? borderColor : fillColor;
            const DWORD in = row[x] & 0x00FFFFFF;
            if (in != lastIn || with != lastWith)
            {
                const COLORREF a = ColorOfDib(in);
                // Works on ints because the difference can be negative: from 200 towards 100 it
                // gives 200 - 50 = 150.
                const auto mid = [](int p, int q) { return p + (q - p) / 2; };
                const COLORREF avg = RGB(mid(GetRValue(a), GetRValue(with)), mid(GetGValue(a), GetGValue(with)),
                                         mid(GetBValue(a), GetBValue(with)));
                lastIn = in;
                lastWith = with;
                lastOut = DibOf(AdjustColorHLS(avg, 0.0, 0.1, 0.0));
            }
            // The top byte is kept as captured; only the colour changes.
            row[x] = (row[x] & 0xFF000000) | lastOut;
        }
    }
}

void CExtPaintManagerOffice2003::ColorizeDockHighlightBits(COLORREF* pixels, int width, int height, bool twoRectangles,
                                                           bool tabAtTop, const RECT& mainRect, const RECT& tabRect,
                                                           COLORREF fillColor, COLORREF borderColor, int borderWidth)
{
    CExtPaintManagerXP::ColorizeDockHighlightBits(pixels, width, height, twoRectangles, tabAtTop, mainRect, tabRect,
                                                  SchemeHighlightFill(*this, fillColor), borderColor, borderWidth);
}

void CExtPaintManager::PaintDockHighlight(HWND highlightWnd, int width, int height, bool twoRectangles, bool tabAtTop,
                                          const RECT& mainRect, const RECT& tabRect, COLORREF fillColor,
                                          COLORREF borderColor, int borderWidth)
{
    CExtPaintManagerAutoPtr& holder = g_PaintManagerHolder;
    // Without the layered window function there is no way to show the highlight, so nothing is
    // drawn.
    if (holder.m_pfnUpdateLayeredWindow == NULL || width <= 0 || height <= 0)
        return;
    DWORD* bits = NULL;
    HDC mem = ::CreateCompatibleDC(NULL);
    HBITMAP dib = mem != NULL ? zvpaint::CreateDib32(mem, width, height, &bits) : NULL;
    if (dib == NULL || bits == NULL)
    {
        if (dib != NULL)
            ::DeleteObject(dib);
        if (mem != NULL)
            ::DeleteDC(mem);
        return;
    }
    ResolveHighlightColors(*this, fillColor, borderColor, borderWidth);
    // Premultiplied at 50 %: each channel halved, alpha 0x80.
    const auto half = [](COLORREF c)
    {
        // Alpha blending expects colours already multiplied by their alpha. RGB(0, 64, 196)
        // becomes 0x80002062.
        return 0x80000000u | ((DWORD)(GetRValue(c) >> 1) << 16) | ((DWORD)(GetGValue(c) >> 1) << 8) |
               (DWORD)(GetBValue(c) >> 1);
    };
    const DWORD fill = half(fillColor), border = half(borderColor);
    const HighlightShape shape = {twoRectangles, tabAtTop, mainRect, tabRect, borderWidth};
    for (int y = 0; y < height; ++y)
    {
        DWORD* row = bits + (size_t)(height - 1 - y) * width;
        for (int x = 0; x < width; ++x)
        {
            const HighlightPixel kind = shape.Classify(x, y);
            // An outside pixel is 0 in all four bytes and so fully transparent.
            row[x] = kind == kOutside ? 0 : kind == kBorder ? border : fill;
        }
    }
    HGDIOBJ old = ::SelectObject(mem, dib);
    RECT window = {};
    ::GetWindowRect(highlightWnd, &window);
    // The window's current position is passed back, so it stays where it is while its size becomes
    // width by height.
    POINT at = {window.left, window.top}, origin = {0, 0};
    SIZE size = {width, height};
    // The constant alpha of 255 leaves the transparency to each pixel's own alpha.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    holder.m_pfnUpdateLayeredWindow(highlightWnd, NULL, &at, &size, mem, &origin, 0, &blend, ULW_ALPHA);
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
}

void CExtPaintManagerOffice2003::PaintDockHighlight(HWND highlightWnd, int width, int height, bool twoRectangles,
                                                    bool tabAtTop, const RECT& mainRect, const RECT& tabRect,
                                                    COLORREF fillColor, COLORREF borderColor, int borderWidth)
{
    // Only the default fill changes here; with marker styles 2 and 3 the called method still puts
    // its blue over it.
    CExtPaintManagerXP::PaintDockHighlight(highlightWnd, width, height, twoRectangles, tabAtTop, mainRect, tabRect,
                                           SchemeHighlightFill(*this, fillColor), borderColor, borderWidth);
}
