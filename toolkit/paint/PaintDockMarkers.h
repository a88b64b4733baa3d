// Docking markers: the arrow buttons and the cross-shaped centre group shown
// while a bar is dragged. A marker (or group) loads its images, makes its
// window region and places itself; CreateMarkerWindows hands everything to
// the marker windows of the bar drag, which live for the drag. Kinds: 0 top,
// 1 bottom, 2 left, 3 right, 4 centre, 8 centre tab; groups 5 (four sides),
// 6 (sides around a centre), 7 (6 plus the tab); -1 makes nothing.
#pragma once

#include <afxtempl.h>

#include "PaintManager.h"

class CExtPaintManager::DockMarkerBase
{
public:
    // `type`: 1 basic, 2 2008 XP, 3 2008 Vista, 4 automatic.
    DockMarkerBase(CExtPaintManager* pm, int type);
    virtual ~DockMarkerBase();

    virtual void RemoveChildren();
    // Forgets the images and the region without freeing them: a window took them.
    virtual void DetachResources();
    virtual bool IsEmpty() const;
    virtual void Empty();
    virtual bool LoadMarkerBitmaps(const RECT& target, int kind, COLORREF key, UINT normalId, UINT hoverId,
                                   LPCTSTR normalType = RT_BITMAP, LPCTSTR hoverType = RT_BITMAP,
                                   HINSTANCE normalModule = NULL, HINSTANCE hoverModule = NULL);
    virtual bool SetMarkerBitmaps(const RECT& target, int kind, COLORREF key, const CExtBitmap& normal,
                                  const CExtBitmap& hover);
    // `grouped`: the markers of group kind 5 are part of a centre group (else
    // they stand alone at the frame's edges). Never throws.
    virtual bool Create(bool grouped, int kind, const RECT& target);
    // The marker windows of this marker and its members, in group order;
    // `owner` is the target window (0: the frame's edges), `bar` the target
    // bar. False when any window could not be made.
    virtual bool CreateMarkerWindows(LPARAM owner, CTypedPtrArray<CPtrArray, CExtDynDockMarkerWnd*>& windows,
                                     CExtControlBar* bar);
    virtual void Position(int kind, const RECT& target, const DockMarkerBase* centre);

    int markerType;
    CExtBitmapCache normalBitmap, hoverBitmap, plateBitmap;
    POINT plateOffset;
    CRgn markerRegion;
    SIZE markerSize;
    CTypedPtrArray<CPtrArray, DockMarkerBase*> childMarkers;
    RECT markerRect;
    bool standaloneMarker : 1;
    CExtPaintManager* paintManager;
    int styleType;

protected:
    // Resource ids of a single kind in this look: normal and hover (0: the normal one).
    virtual void GetMarkerIds(int kind, UINT& normalId, UINT& hoverId) const;
    virtual COLORREF GetKeyColor() const { return RGB(0, 255, 0); }
    // Group steps; members already made are deleted when one fails.
    bool CreateSideGroup(bool grouped, const RECT& target);
    bool CreateCentreGroup(const RECT& target);
    bool CreateTabGroup(const RECT& target);
    // A new member of this marker's look and `kind`, or NULL.
    DockMarkerBase* CreateMember(bool grouped, bool standalone, int kind, const RECT& target);
    // The image in the target: at its edge, centred along it, or centred.
    void PlaceInTarget(int kind, const RECT& target);

private:
    DockMarkerBase(const DockMarkerBase&) = delete;
    void operator=(const DockMarkerBase&) = delete;
};

// Markers on plates at the frame edges, grouped markers on the 88 x 88 cross.
class CExtPaintManager::DockMarkerBeta2 : public CExtPaintManager::DockMarkerBase
{
public:
    DockMarkerBeta2(CExtPaintManager* pm, int type) : DockMarkerBase(pm, type) {}
    void Position(int kind, const RECT& target, const DockMarkerBase* centre) override;

protected:
    void GetMarkerIds(int kind, UINT& normalId, UINT& hoverId) const override;
};

// The 2008 looks: magenta key, hover images of their own, one image set for
// standalone and one for grouped side markers; grouped side markers touch
// the centre marker's edges.
class CExtPaintManager::DockMarker2008XP : public CExtPaintManager::DockMarkerBase
{
public:
    DockMarker2008XP(CExtPaintManager* pm, int type) : DockMarkerBase(pm, type) {}
    void Position(int kind, const RECT& target, const DockMarkerBase* centre) override;

protected:
    void GetMarkerIds(int kind, UINT& normalId, UINT& hoverId) const override;
    COLORREF GetKeyColor() const override { return RGB(255, 0, 255); }
};

class CExtPaintManager::DockMarker2008Vista : public CExtPaintManager::DockMarkerBase
{
public:
    DockMarker2008Vista(CExtPaintManager* pm, int type) : DockMarkerBase(pm, type) {}
    void Position(int kind, const RECT& target, const DockMarkerBase* centre) override;

protected:
    void GetMarkerIds(int kind, UINT& normalId, UINT& hoverId) const override;
    COLORREF GetKeyColor() const override { return RGB(255, 0, 255); }
};
