// The image editor without its window: history, colours, tools and the
// press-drag-release cycle in picture pixels, the selection and clipboard
// operations. The window derives from it and overrides the notifications
// (picture changed, selection changed, colour changed) and the hooks for
// capture, focus and cursor, which do nothing here.
#pragma once

#include <afxwin.h>

#include "ImageEditGeometry.h"
#include "ImageEditHistory.h"
#include "ImageEditTools.h"

class CImageEditModel
{
public:
    enum
    {
        IEO_ERASE_ON_MOVE = 0x01,
        IEO_ERASE_ON_RESIZE = 0x02,
        IEO_CLIENT_BACKGROUND = 0x04,
    };

    CImageEditModel();
    virtual ~CImageEditModel() {}

    // Tools.
    int GetTool() const { return CurrentTool; }
    int GetTrackingTool() const { return TrackingTool; }
    virtual int SetTool(int tool);
    bool IsTracking() const { return TrackingTool >= 0 || DragHandle >= 0; }
    int GetDragHandle() const { return DragHandle; }

    // History.
    virtual void PushHistory(UINT reason);
    // 0: the picture changed (a notification); > 0 undo, < 0 redo. Returns the steps moved.
    virtual int StepHistory(int steps);
    virtual void SetHistoryLimit(int undoSteps);
    virtual void ClearHistory();
    int GetUndoCount() const { return m_history.UndoCount(); }
    int GetRedoCount() const { return m_history.RedoCount(); }
    // -1: the shown record.
    UINT GetHistoryReason(int index) const;

    // Picture.
    virtual void SetImageBitmap(HBITMAP bitmap);
    virtual void ClearImage();
    virtual bool ResizeImage(int cx, int cy, HBRUSH brush);
    virtual void SetTransparentColor(COLORREF colour);
    COLORREF GetTransparentColor() const { return Shown().TransparentColor; }
    bool HasTransparentColor() const { return Shown().TransparentColor != CLR_NONE; }
    HBITMAP GetImageBitmap() const { return (HBITMAP)Shown().GetSafeHandle(); }
    CSize GetImageSize() const { return CSize(Shown().Width, Shown().Height); }
    bool IsImageEmpty() const { return Shown().IsEmpty(); }
    const CImageEditRecord& Shown() const { return m_history.Shown(); }
    // The shown picture with its floating selection, at zoom 1.
    void PaintShownImage(HDC dc) const;

    // Colours (CLR_NONE is "none" where the move needs an erase colour).
    COLORREF SetForegroundColor(COLORREF colour);
    COLORREF SetBackgroundColor(COLORREF colour);
    COLORREF GetForegroundColor() const { return ForegroundColor; }
    COLORREF GetBackgroundColor() const { return BackgroundColor; }
    virtual void OnColorChanged(bool foreground, COLORREF oldColour, COLORREF newColour);

    // Selection.
    virtual void SetSelection(const RECT* rect);
    virtual void DropSelection();
    virtual bool DeleteSelection(bool selectionOnly, bool* deleted = NULL);
    virtual void OnSelectionChanged(const CRect& rect, bool tracking);
    // The selection, or the whole picture when there is none.
    CRect GetSelectionOrImageRect(bool* equalsImage = NULL, bool* hasSelection = NULL) const;
    COLORREF GetSelectionKeyColor() const { return SelectionKeyColor; }
    HBITMAP GetBitmapForCopy(bool selectionOnly, bool duplicate);

    // Clipboard; `owner` opens it.
    bool CanCopy(bool selectionOnly) const;
    bool CanCut(bool selectionOnly) const;
    bool CanPaste() const;
    bool CopyToClipboard(HWND owner, bool selectionOnly);
    bool CutToClipboard(HWND owner, bool selectionOnly);
    // `at` is the picture pixel that becomes the pasted bitmap's top-left corner.
    bool PasteFromClipboard(HWND owner, CPoint at);

    // Mouse input in picture pixels. `handle` is the handle hit test at the
    // press (-1 none); `keyFlags` holds MK_LBUTTON or MK_RBUTTON.
    bool PressPixel(CPoint pixel, int handle, UINT keyFlags);
    bool DragPixel(CPoint pixel, UINT keyFlags);
    bool ReleasePixel(UINT keyFlags);
    virtual void EndTracking(bool cancel);
    // One airbrush tick with the buttons that are down; false stops the timer.
    bool AirbrushTick(bool left, bool right);
    // Timer 13 every 50 ms; radius and dots per tick by tool (0 and 0 for
    // other tools). Each output may be null; a derived editor may change them.
    enum
    {
        AIRBRUSH_TIMER = 13,
        AIRBRUSH_INTERVAL = 50,
    };
    virtual void QueryAirbrushParams(UINT* timerId, UINT* interval, int tool, int* radius, int* dotCount);
    // Where a band drag to `pixel` puts the latest tracked point: inside the
    // picture for the selection tool, anywhere for the zoom tool.
    CPoint BandPoint(CPoint pixel) const;
    virtual bool OnEscapeKey();
    virtual bool OnDeleteKey();
    // The rubber band of the selection and zoom tools: (min, min, max + 1,
    // max + 1) of the two tracked points.
    CRect TrackingBand() const;
    CImageEditRandom& Random() { return m_random; }

    virtual void QueryDragOptions(UINT keyFlags, bool wholeImage, bool* stretch, bool* halftone, COLORREF* keyColor,
                                  COLORREF* fillColor);

    DWORD EditStyle;
    BYTE EditOptions;

protected:
    // Hooks of the window; silent here.
    virtual void CaptureMouse(bool capture) { (void)capture; }
    virtual void FocusOnClick() {}
    // True when a cursor was set.
    virtual bool UpdateCursor() { return false; }
    virtual void StartAirbrushTimer() {}
    virtual void StopAirbrushTimer() {}
    virtual void RefreshAll() {}
    virtual void OnPickedColour() {}
    virtual void ReportShapeRect(CPoint a, CPoint b);
    CImageEditRecord& ShownRecord() { return m_history.Shown(); }
    CPoint TrackedPoint(int index) const { return m_points[index]; }
    bool HasTrackedPoints() const { return m_pointCount > 0; }
    int PreviousTool;

private:
    bool BeginMove(CPoint pixel);
    bool BeginResize(int handle);
    void StartToolDrag(CPoint pixel, UINT keyFlags);
    void MoveStep(CPoint pixel, UINT keyFlags);
    void ResizeStep(CPoint pixel, UINT keyFlags);
    void ToolStep(CPoint pixel, UINT keyFlags);
    COLORREF EraseColour(UINT keyFlags) const;
    bool MayEraseVacated() const;
    bool EnsureSelectionBitmap();
    void FillArea(const CRect& area, COLORREF colour);
    bool PutOnClipboard(HWND owner, HBITMAP bitmap);

    CImageEditHistory m_history;
    int CurrentTool;
    int TrackingTool;
    bool m_inEndTracking;
    int m_pointCount;
    CPoint m_points[2];
    COLORREF ForegroundColor;
    COLORREF BackgroundColor;
    int DragHandle;
    CPoint DragAnchor;
    COLORREF SelectionKeyColor;
    CImageEditRandom m_random;
};
