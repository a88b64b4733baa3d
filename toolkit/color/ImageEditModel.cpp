/*
 * Turns mouse, key, clipboard and colour calls into changes of the shown history record. A
 * painting edit pushes a copy of that record and then draws into the copy, so one undo step brings
 * back the state before it. A drag runs from PressPixel through DragPixel to ReleasePixel:
 * m_dragHandle selects a move or a resize, otherwise m_trackingTool selects the tool, and
 * EndTracking sets both back to -1. Moved or pasted content can float, which means that it stays
 * in the selection bitmap, is drawn over the picture by PaintShownImage, and enters the pixels
 * when DropSelection merges it.
 */
#include "ImageEditModel.h"
#include "ImageSurface.h"
#include "paint/ExtBitmap.h"

#include <algorithm>

namespace
{
bool RightButton(UINT keyFlags)
{
    // With both buttons down this is false, so the left button wins.
    return (keyFlags & MK_LBUTTON) == 0;
}

int StretchModeFor(bool halftone)
{
    // HALFTONE exists on the NT family only, which is all this program runs on.
    return halftone ? HALFTONE : COLORONCOLOR;
}
} // namespace

// Tool codes and handle numbers start at 0, so -1 marks "no drag" in m_trackingTool and
// m_dragHandle. A selection key of CLR_NONE means that no colour is left out when the selection is
// drawn.
CImageEditModel::CImageEditModel()
    : m_editStyle(IEWS_DEFAULT), m_editOptions(IEO_ERASE_ON_MOVE | IEO_ERASE_ON_RESIZE), m_previousTool(0),
      m_currentTool(0), m_trackingTool(-1), m_inEndTracking(false), m_pointCount(0), m_foreground(RGB(0, 0, 0)),
      m_background(RGB(255, 255, 255)), m_dragHandle(-1), m_dragAnchor(0, 0), m_selectionKey(CLR_NONE)
{
}

int CImageEditModel::SetTool(int tool)
{
    // Must come before the comparison: when the picker is active, EndTracking puts m_previousTool
    // back into m_currentTool. The picker therefore never becomes the previous tool, and picking
    // cannot return to itself.
    EndTracking(true);
    if (tool == m_currentTool)
        return m_currentTool;
    // Unknown codes fall back to the selection tool instead of failing.
    if (tool < 0 || tool >= IET_COUNT)
        tool = IET_SELECT;
    // Zooming leaves the picture alone, so it is the one tool that keeps the selection. Any other
    // change of tool merges floating content first.
    if (tool != IET_ZOOM && Shown().HasSelection())
    {
        DropSelection();
        RefreshAll();
    }
    int previous = m_currentTool;
    m_previousTool = previous;
    m_currentTool = tool;
    UpdateCursor();
    return previous;
}

// ---- history ----

void CImageEditModel::PushHistory(UINT reason)
{
    m_history.Push(reason);
}

int CImageEditModel::StepHistory(int steps)
{
    // Returns before EndTracking, so a call with 0 in the middle of a drag leaves the drag
    // running.
    if (steps == 0)
        return 0;
    // A drag in progress is cancelled before the position moves, because its steps paint into the
    // shown record. When EndTracking itself calls this method to undo a stroke, its guard makes
    // this nested call return at once.
    EndTracking(true);
    int moved = m_history.Move(steps);
    if (moved != 0)
        RefreshAll();
    return moved;
}

void CImageEditModel::SetHistoryLimit(int undoSteps)
{
    m_history.SetLimit(undoSteps);
}

void CImageEditModel::ClearHistory()
{
    m_history.Clear();
}

UINT CImageEditModel::GetHistoryReason(int index) const
{
    // A negative index means the shown record; others count from the newest record, not from the
    // shown one. An index past the end gives 0.
    const CImageEditRecord* record = index < 0 ? &Shown() : m_history.Record(index);
    return record != NULL ? record->Reason : 0;
}

// ---- picture ----

void CImageEditModel::SetImageBitmap(HBITMAP bitmap)
{
    // NULL leaves the present picture in place. Any other bitmap goes in after ClearImage has cut
    // the history to one record, so loading a picture cannot be undone.
    if (bitmap == NULL)
        return;
    ClearImage();
    ShownRecord().AssignPicture(bitmap);
    RefreshAll();
}

void CImageEditModel::ClearImage()
{
    DropSelection();
    ClearHistory();
    ShownRecord().DeletePicture();
    RefreshAll();
}

bool CImageEditModel::ResizeImage(int cx, int cy, HBRUSH brush)
{
    if (GetImageSize() == CSize(cx, cy))
        return true;
    PushHistory(IER_IMAGE_RESIZE);
    CImageEditRecord& record = ShownRecord();
    HBITMAP resized = brush != NULL && !record.IsEmpty() ? ImageCreateBitmap(cx, cy) : NULL;
    if (resized == NULL)
        return false;
    {
        // The brush covers the whole new area first and the old picture is copied over it at the
        // top left, unscaled. Going from 100 by 50 to 120 by 40 shows the brush in columns 100 to
        // 119 and cuts off the lowest 10 rows. The block ends both DCs before the bitmap is handed
        // to the record.
        CImageSurfaceDC to(resized);
        RECT all = {0, 0, cx, cy};
        ::FillRect(to, &all, brush);
        CImageSurfaceDC from((HBITMAP)record.GetSafeHandle());
        ::BitBlt(to, 0, 0, record.Width, record.Height, from, 0, 0, SRCCOPY);
    }
    record.AssignPicture(resized);
    StepHistory(0);
    RefreshAll();
    return true;
}

void CImageEditModel::SetTransparentColor(COLORREF colour)
{
    if (colour == Shown().TransparentColor)
        return;
    // Without a picture the colour is only a setting, so it changes in place and adds no undo
    // step.
    if (Shown().IsEmpty())
    {
        ShownRecord().TransparentColor = colour;
        return;
    }
    PushHistory(IER_TRANSPARENT_COLOR);
    ShownRecord().TransparentColor = colour;
    StepHistory(0);
    RefreshAll();
}

void CImageEditModel::PaintShownImage(HDC dc) const
{
    const CImageEditRecord& record = Shown();
    if (record.IsEmpty())
        return;
    CRect all = record.ImageRect();
    ImageDrawBitmap(dc, all, (HBITMAP)record.GetSafeHandle(), all.Size(), CLR_NONE, COLORONCOLOR);
    // Floating content is not part of the picture's pixels yet, so it has to be drawn on top. A
    // selection bitmap without the flag is only a copy of pixels and is not drawn.
    if ((record.SelectionFlags & CImageEditRecord::SF_FLOATING) && record.HasSelectionBitmap() && record.HasSelection())
    {
        ImageDrawBitmap(dc, record.SelectionRect, (HBITMAP)record.SelectionBitmap.GetSafeHandle(),
                        record.SelectionRect.Size(), m_selectionKey, COLORONCOLOR);
    }
}

// ---- colours ----

COLORREF CImageEditModel::SetForegroundColor(COLORREF colour)
{
    COLORREF old = m_foreground;
    // OnColorChanged does the actual assignment, so the member changes there and the old value is
    // returned from the local copy.
    if (colour != old)
        OnColorChanged(true, old, colour);
    return old;
}

COLORREF CImageEditModel::SetBackgroundColor(COLORREF colour)
{
    COLORREF old = m_background;
    if (colour != old)
        OnColorChanged(false, old, colour);
    return old;
}

void CImageEditModel::OnColorChanged(bool foreground, COLORREF oldColour, COLORREF newColour)
{
    (void)oldColour;
    (foreground ? m_foreground : m_background) = newColour;
    // The new background also becomes the colour left out of the selection, so floating content
    // must be repainted.
    if (!foreground && Shown().HasSelection())
    {
        m_selectionKey = newColour;
        RefreshAll();
    }
}

// ---- selection ----

void CImageEditModel::OnSelectionChanged(const CRect& rect, bool tracking)
{
    (void)rect;
    (void)tracking;
}

void CImageEditModel::ReportShapeRect(CPoint a, CPoint b)
{
    // The points are inclusive pixels, while right and bottom lie one past the last pixel, hence
    // the + 1. Points (5, 9) and (2, 3) give the rectangle (2, 3, 6, 10).
    OnSelectionChanged(CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1),
                       true);
}

CRect CImageEditModel::GetSelectionOrImageRect(bool* equalsImage, bool* hasSelection) const
{
    const CImageEditRecord& record = Shown();
    CRect rect = record.HasSelection() ? record.SelectionRect : record.ImageRect();
    if (equalsImage != NULL)
        *equalsImage = rect == record.ImageRect();
    if (hasSelection != NULL)
        *hasSelection = record.HasSelection();
    return rect;
}

void CImageEditModel::SetSelection(const RECT* rect)
{
    EndTracking(false);
    DropSelection();
    CImageEditRecord& record = ShownRecord();
    // NULL selects the whole picture.
    CRect selection = record.ImageRect();
    if (rect != NULL)
    {
        CRect wanted(*rect);
        // IntersectRect treats a rectangle with swapped edges as empty, so the edges are put in
        // order first. In a 100 by 80 picture, (90, 70, -10, 20) becomes (-10, 20, 90, 70) and is
        // then clipped to (0, 20, 90, 70). A rectangle wholly outside leaves no selection.
        wanted.NormalizeRect();
        selection.IntersectRect(wanted, selection);
    }
    record.SelectionRect = selection;
    record.VacatedRect.SetRectEmpty();
    RefreshAll();
}

// Ends the selection by merging floating content into the shown record itself, without a history
// step. Callers that want the merge to be undoable push before they call this. They must also read
// SelectionRect beforehand, since it is empty afterwards.
void CImageEditModel::DropSelection()
{
    CImageEditRecord& record = ShownRecord();
    if (record.HasSelectionBitmap())
    {
        if ((record.SelectionFlags & CImageEditRecord::SF_FLOATING) && record.HasSelection() && !record.IsEmpty())
        {
            // The bitmap may differ in size from the rectangle, so its own size is given as the
            // source and the content is scaled to fit. This has to happen before the bitmap is
            // deleted below.
            CImageSurfaceDC dc((HBITMAP)record.GetSafeHandle());
            ImageDrawBitmap(dc, record.SelectionRect, (HBITMAP)record.SelectionBitmap.GetSafeHandle(),
                            record.SelectionBitmapSize(), m_selectionKey, COLORONCOLOR);
        }
        record.DeleteSelectionBitmap();
        StepHistory(0);
    }
    if (record.HasSelection())
    {
        record.SelectionRect.SetRectEmpty();
        OnSelectionChanged(record.SelectionRect, false);
    }
    record.SelectionFlags &= ~CImageEditRecord::SF_FLOATING;
    record.VacatedRect.SetRectEmpty();
}

void CImageEditModel::FillArea(const CRect& area, COLORREF colour)
{
    if (!Shown().IsEmpty())
        ImageFillRect((HBITMAP)Shown().GetSafeHandle(), area, colour);
}

bool CImageEditModel::DeleteSelection(bool selectionOnly, bool* deleted)
{
    // Read before EndTracking resets the tool. `deleted` starts out as this value so that
    // OnDeleteKey can count a key press that merely ended a tool drag as used.
    bool wasTracking = m_trackingTool >= 0;
    if (deleted != NULL)
        *deleted = wasTracking;
    if (m_editStyle & IEWS_READ_ONLY)
    {
        EndTracking(false);
        return false;
    }
    EndTracking(true);
    bool hasSelection = Shown().HasSelection();
    if (!hasSelection && selectionOnly)
        return false;
    // Copied now because DropSelection empties SelectionRect. Without a selection the whole
    // picture is filled with the background colour.
    CRect area = hasSelection ? Shown().SelectionRect : Shown().ImageRect();
    if (deleted != NULL)
        *deleted = true;
    PushHistory(IER_DELETE);
    DropSelection();
    FillArea(area, m_background);
    StepHistory(0);
    RefreshAll();
    return true;
}

// Gives the record a copy of the selected pixels, or of the whole picture when nothing is
// selected. An existing bitmap is kept, so content captured at the start of a drag stays the
// source for all its steps.
bool CImageEditModel::EnsureSelectionBitmap()
{
    CImageEditRecord& record = ShownRecord();
    if (record.HasSelectionBitmap())
        return true;
    CRect area = record.HasSelection() ? record.SelectionRect : record.ImageRect();
    record.AssignSelectionBitmap(DuplicateBitmapHandle((HBITMAP)record.GetSafeHandle(), &area));
    return record.HasSelectionBitmap();
}

// Without `duplicate` the result is the record's own handle, which the caller must not delete.
// Copying a selection may leave a selection bitmap in the record; as it is not floating,
// DropSelection later discards it without drawing.
HBITMAP CImageEditModel::GetBitmapForCopy(bool selectionOnly, bool duplicate)
{
    CImageEditRecord& record = ShownRecord();
    if (record.IsEmpty())
        return NULL;
    HBITMAP bitmap = NULL;
    if (record.HasSelection())
        bitmap = EnsureSelectionBitmap() ? (HBITMAP)record.SelectionBitmap.GetSafeHandle() : NULL;
    else if (!selectionOnly)
        bitmap = (HBITMAP)record.GetSafeHandle();
    return duplicate && bitmap != NULL ? DuplicateBitmapHandle(bitmap) : bitmap;
}

// ---- clipboard ----

bool CImageEditModel::CanCopy(bool selectionOnly) const
{
    return !Shown().IsEmpty() && (!selectionOnly || Shown().HasSelection());
}

bool CImageEditModel::CanCut(bool selectionOnly) const
{
    return (m_editStyle & IEWS_READ_ONLY) == 0 && CanCopy(selectionOnly);
}

bool CImageEditModel::CanPaste() const
{
    // Either format will do, because Windows derives CF_BITMAP from CF_DIB when PasteFromClipboard
    // asks for it.
    return (m_editStyle & IEWS_READ_ONLY) == 0 &&
           (::IsClipboardFormatAvailable(CF_BITMAP) || ::IsClipboardFormatAvailable(CF_DIB));
}

bool CImageEditModel::PutOnClipboard(HWND owner, HBITMAP bitmap)
{
    if (bitmap == NULL || !::OpenClipboard(owner))
        return false;
    HGLOBAL dib = NULL;
    // The order matters: the clipboard is emptied before data is set, and the DIB is built only if
    // that worked. Once SetClipboardData succeeds the system owns the memory, so it is freed below
    // only on failure.
    bool done = ::EmptyClipboard() && (dib = CExtBitmap::HBITMAPToDIB(bitmap)) != NULL &&
                ::SetClipboardData(CF_DIB, dib) != NULL;
    if (!done && dib != NULL)
        ::GlobalFree(dib);
    ::CloseClipboard();
    return done;
}

bool CImageEditModel::CopyToClipboard(HWND owner, bool selectionOnly)
{
    // Passing false is enough here, as CanCopy has already refused a call that needs a selection
    // and has none.
    return CanCopy(selectionOnly) && PutOnClipboard(owner, GetBitmapForCopy(false, false));
}

bool CImageEditModel::CutToClipboard(HWND owner, bool selectionOnly)
{
    // The pixels are erased only after the clipboard has accepted them, so a failed cut leaves the
    // picture as it was.
    if (!CanCut(selectionOnly) || !PutOnClipboard(owner, GetBitmapForCopy(false, false)))
        return false;
    bool hasSelection = Shown().HasSelection();
    CRect area = hasSelection ? Shown().SelectionRect : Shown().ImageRect();
    PushHistory(hasSelection ? IER_CUT_SELECTION : IER_CUT_IMAGE);
    DropSelection();
    FillArea(area, m_background);
    StepHistory(0);
    RefreshAll();
    return true;
}

bool CImageEditModel::PasteFromClipboard(HWND owner, CPoint at)
{
    if (!CanPaste())
        return false;
    EndTracking(true);
    if (m_currentTool != IET_SELECT)
        SetTool(IET_SELECT);
    if (m_currentTool != IET_SELECT || !::OpenClipboard(owner))
        return false;
    // The clipboard owns the handle it returns, so a duplicate is made before the clipboard is
    // closed.
    HBITMAP pasted = DuplicateBitmapHandle((HBITMAP)::GetClipboardData(CF_BITMAP));
    ::CloseClipboard();
    if (pasted == NULL)
        return false;
    // Pushed before the old selection is dropped, so the merge of earlier floating content belongs
    // to the paste and is undone with it.
    PushHistory(IER_PASTE);
    DropSelection();
    CImageEditRecord& record = ShownRecord();
    record.AssignSelectionBitmap(pasted);
    record.SelectionFlags |= CImageEditRecord::SF_FLOATING;
    // The top left corner is kept inside the picture, so some of the pasted content can be
    // reached: at a width of 100, x = 250 becomes 99. The content may still reach past the right
    // and bottom edges.
    at.x = std::max(0, std::min((int)at.x, (int)record.Width - 1));
    at.y = std::max(0, std::min((int)at.y, (int)record.Height - 1));
    record.SelectionRect = CRect(at, record.SelectionBitmapSize());
    // The picture's own transparent colour takes precedence over the background as the colour left
    // out of the pasted content.
    if (record.TransparentColor != CLR_NONE)
        m_selectionKey = record.TransparentColor;
    else if (m_background != CLR_NONE)
        m_selectionKey = m_background;
    StepHistory(0);
    OnSelectionChanged(record.SelectionRect, false);
    RefreshAll();
    return true;
}

// ---- mouse ----

void CImageEditModel::QueryDragOptions(UINT keyFlags, bool wholeImage, bool* stretch, bool* halftone,
                                       COLORREF* keyColor, COLORREF* fillColor)
{
    // Ctrl has two meanings: when the whole picture is resized it stretches the content, and with
    // a selection it leaves out the background colour. Shift asks for halftone scaling. Callers
    // pass NULL for answers they don't need.
    if (stretch != NULL)
        *stretch = wholeImage && (keyFlags & MK_CONTROL) != 0;
    if (halftone != NULL)
        *halftone = (keyFlags & MK_SHIFT) != 0;
    if (keyColor != NULL)
        *keyColor = !wholeImage && (keyFlags & MK_CONTROL) != 0 ? m_background : CLR_NONE;
    if (fillColor != NULL)
        *fillColor = m_background;
}

void CImageEditModel::QueryAirbrushParams(UINT* timerId, UINT* interval, int tool, int* radius, int* dotCount)
{
    int r = 0, dots = 0;
    ImageEditAirbrushParams(tool, r, dots);
    if (timerId != NULL)
        *timerId = AIRBRUSH_TIMER;
    if (interval != NULL)
        *interval = AIRBRUSH_INTERVAL;
    if (radius != NULL)
        *radius = r;
    if (dotCount != NULL)
        *dotCount = dots;
}

CPoint CImageEditModel::BandPoint(CPoint pixel) const
{
    // Only the selection band is held inside the picture: at 100 by 80, (130, -5) becomes (99, 0).
    // A zoom band may run outside.
    if (m_trackingTool == IET_SELECT)
    {
        pixel.x = std::max(0, std::min((int)pixel.x, (int)Shown().Width - 1));
        pixel.y = std::max(0, std::min((int)pixel.y, (int)Shown().Height - 1));
    }
    return pixel;
}

CRect CImageEditModel::GetTrackedRect() const
{
    CPoint a = m_points[0], b = m_points[1];
    // Both points are included, so a click without a drag gives a rectangle of 1 by 1 and never an
    // empty one.
    return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
}

bool CImageEditModel::BeginMove(CPoint pixel)
{
    FocusOnClick();
    CImageEditRecord& record = ShownRecord();
    CSize size = record.SelectionRect.Size();
    // A resize leaves the bitmap at its old size and changes only the rectangle. The bitmap is
    // scaled to match before a move, because MoveStep takes the vacated area from the bitmap size
    // and PaintShownImage uses the rectangle size as the source size.
    if (record.HasSelectionBitmap() && record.SelectionBitmapSize() != size)
    {
        HBITMAP stretched = ImageCreateBitmap(size.cx, size.cy);
        if (stretched != NULL)
        {
            CImageSurfaceDC dc(stretched);
            ImageDrawBitmap(dc, CRect(CPoint(0, 0), size), (HBITMAP)record.SelectionBitmap.GetSafeHandle(),
                            record.SelectionBitmapSize(), CLR_NONE, COLORONCOLOR);
        }
        record.AssignSelectionBitmap(stretched);
    }
    if (!EnsureSelectionBitmap())
    {
        EndTracking(false);
        return false;
    }
    m_dragAnchor = pixel;
    m_dragHandle = IE_HANDLE_BODY;
    CaptureMouse(true);
    // Pushed last, so a move that cannot get its content adds no undo step.
    PushHistory(IER_SELECTION_MOVE);
    return true;
}

bool CImageEditModel::BeginResize(int handle)
{
    bool selection = Shown().HasSelection();
    ShownRecord().SelectionFlags &= ~CImageEditRecord::SF_FLOATING;
    // Without a selection the handles resize the picture, and only 3, 4 and 5 (right, bottom
    // right, bottom) may do so, as the top left corner stays fixed. The mask asks for margin,
    // frame and resize to be set and read-only to be clear: IEWS_DEFAULT gives 0x5D & 0x1E = 0x1C,
    // which passes.
    if (!selection &&
        ((m_editStyle & 0x001E) != (IEWS_MARGIN | IEWS_IMAGE_FRAME | IEWS_IMAGE_RESIZE) || handle < 3 || handle > 5))
    {
        m_dragHandle = -1;
        return false;
    }
    m_dragHandle = handle;
    FocusOnClick();
    CaptureMouse(true);
    PushHistory(selection ? IER_SELECTION_RESIZE : IER_IMAGE_RESIZE);
    if (!EnsureSelectionBitmap())
    {
        EndTracking(true);
        return false;
    }
    return true;
}

bool CImageEditModel::PressPixel(CPoint pixel, int handle, UINT keyFlags)
{
    if (m_editStyle & IEWS_READ_ONLY)
    {
        EndTracking(false);
        return false;
    }
    if ((keyFlags & (MK_LBUTTON | MK_RBUTTON)) == 0 || Shown().IsEmpty())
        return false;
    // Tested before the handles, so a press on a handle that overlaps the selection moves it
    // instead of resizing.
    if (Shown().HasSelection() && Shown().SelectionRect.PtInRect(pixel))
        return BeginMove(pixel);
    if (handle >= 0 && handle < 8)
        return BeginResize(handle);
    m_dragHandle = -1;
    bool tracking = m_trackingTool >= 0;
    // A new action must start on the picture, but a press during a running drag is accepted
    // anywhere. It does not start a second drag.
    if (!tracking && !Shown().ImageRect().PtInRect(pixel))
        return false;
    bool right = RightButton(keyFlags);
    FocusOnClick();
    if (m_currentTool == IET_FILL)
    {
        // Pushed first, so that the fill below paints into the new copy and the older record keeps
        // the picture without it.
        PushHistory(IER_FILL);
        {
            CImageSurfaceDC dc((HBITMAP)Shown().GetSafeHandle());
            ImageEditFloodFill(dc, pixel, right ? m_background : m_foreground);
        }
        StepHistory(0);
        RefreshAll();
    }
    else if (m_currentTool == IET_PICK)
    {
        COLORREF picked = ImageGetPixel((HBITMAP)Shown().GetSafeHandle(), pixel.x, pixel.y);
        right ? SetBackgroundColor(picked) : SetForegroundColor(picked);
        // Picking works once and then returns to the tool used before.
        m_currentTool = m_previousTool;
        OnPickedColour();
    }
    else if (!tracking)
        StartToolDrag(pixel, keyFlags);
    UpdateCursor();
    return true;
}

void CImageEditModel::StartToolDrag(CPoint pixel, UINT keyFlags)
{
    // Comes first because it clears the points, the tracking tool and the mouse capture that are
    // set up below.
    EndTracking(false);
    CaptureMouse(true);
    m_points[0] = m_points[1] = pixel;
    m_pointCount = 2;
    m_trackingTool = m_currentTool;
    if (m_trackingTool == IET_SELECT)
        DropSelection();
    // Select and zoom only drag a band and change no pixels, so they get no history step.
    if (m_trackingTool == IET_SELECT || m_trackingTool == IET_ZOOM)
        return;
    // Must precede the first ToolStep: lines and shapes restore the next older record at each
    // step, and cancelling steps back to it.
    PushHistory(ImageEditToolReason(m_trackingTool));
    // The airbrush paints from timer ticks; other tools draw at once, so a single click leaves a
    // mark.
    if (m_trackingTool >= IET_AIRBRUSH_FIRST && m_trackingTool <= IET_AIRBRUSH_LAST)
        StartAirbrushTimer();
    else
        ToolStep(pixel, keyFlags);
}

bool CImageEditModel::DragPixel(CPoint pixel, UINT keyFlags)
{
    if (m_editStyle & IEWS_READ_ONLY)
    {
        EndTracking(false);
        return false;
    }
    if ((keyFlags & (MK_LBUTTON | MK_RBUTTON)) == 0)
        return false;
    if (m_dragHandle == IE_HANDLE_BODY)
        MoveStep(pixel, keyFlags);
    else if (m_dragHandle >= 0)
        ResizeStep(pixel, keyFlags);
    else if (m_trackingTool >= 0)
        ToolStep(pixel, keyFlags);
    else
        return false;
    return true;
}

COLORREF CImageEditModel::EraseColour(UINT keyFlags) const
{
    // The reverse of drawing: the left button erases with the background, the right with the
    // foreground. If that colour is CLR_NONE the other is used, and if both are, callers skip
    // erasing.
    COLORREF first = RightButton(keyFlags) ? m_foreground : m_background;
    COLORREF second = RightButton(keyFlags) ? m_background : m_foreground;
    return first != CLR_NONE ? first : second;
}

// Allows the old place of a selection to be filled only on the first move since it was made. Moves
// are counted from the shown record backwards, as Older(0) is the shown one. A fill followed by
// one move counts 1 and allows it; a second move counts 2 and does not, since the content was
// already floating by then.
bool CImageEditModel::MayEraseVacated() const
{
    int moves = 0;
    for (int i = 0; const CImageEditRecord* record = m_history.Older(i); ++i)
    {
        if (record->Reason == IER_NONE)
            continue;
        // Pasted content came from outside the picture, so moving it uncovers nothing that needs
        // erasing.
        if (record->Reason == IER_PASTE)
            return false;
        if (record->Reason != IER_SELECTION_MOVE || (record->SelectionFlags & CImageEditRecord::SF_FRESH_SELECTION))
            break;
        ++moves;
    }
    const BYTE flags = Shown().SelectionFlags;
    // Stops later steps of the same drag from filling the area again.
    bool erasedAlready =
        (flags & CImageEditRecord::SF_VACATED_ERASED) && !(flags & CImageEditRecord::SF_FRESH_SELECTION);
    return moves == 1 && !erasedAlready;
}

void CImageEditModel::MoveStep(CPoint pixel, UINT keyFlags)
{
    CImageEditRecord& record = ShownRecord();
    m_selectionKey = CLR_NONE;
    QueryDragOptions(keyFlags, false, NULL, NULL, &m_selectionKey, NULL);
    // Has to be a copy, as `sel` refers to the same rectangle and is shifted next.
    CRect before = record.SelectionRect;
    CRect& sel = record.SelectionRect;
    sel.OffsetRect(pixel - m_dragAnchor);
    CPoint fix(0, 0);
    // At least one column and one row stay on the picture so that the selection can be grabbed
    // again. A right edge of -4 is shifted by 5 to 1; in a width of 100, a left edge of 120 goes
    // back to 99.
    if (sel.right <= 0)
        fix.x = 1 - sel.right;
    else if (sel.left >= record.Width)
        fix.x = record.Width - 1 - sel.left;
    if (sel.bottom <= 0)
        fix.y = 1 - sel.bottom;
    else if (sel.top >= record.Height)
        fix.y = record.Height - 1 - sel.top;
    sel.OffsetRect(fix);
    // The correction goes into the anchor too, so after hitting the limit the selection waits
    // until the pointer has come back to the spot where it was grabbed.
    m_dragAnchor = pixel + fix;
    // Set on the first step only. Push and EndTracking empty it, so it keeps the starting place
    // throughout one drag.
    if (record.VacatedRect.IsRectEmpty())
    {
        record.VacatedRect = CRect(before.TopLeft(), record.SelectionBitmapSize());
        record.VacatedRect.right += std::min(0L, sel.left);
        record.VacatedRect.bottom += std::min(0L, sel.top);
    }
    COLORREF erase = EraseColour(keyFlags);
    HBITMAP content = (HBITMAP)record.SelectionBitmap.GetSafeHandle();
    // Without erasing, the content is painted into the picture at every step, which leaves a trail
    // of copies. Otherwise the content floats and the picture is changed only by the one fill of
    // the vacated area.
    if (!(m_editOptions & IEO_ERASE_ON_MOVE) || record.VacatedRect.IsRectEmpty() || erase == CLR_NONE)
    {
        CImageSurfaceDC dc((HBITMAP)record.GetSafeHandle());
        ImageDrawBitmap(dc, sel, content, record.SelectionBitmapSize(), m_selectionKey, COLORONCOLOR);
    }
    else
    {
        if (MayEraseVacated())
        {
            record.SelectionFlags |= CImageEditRecord::SF_VACATED_ERASED;
            FillArea(record.VacatedRect, erase);
        }
        record.SelectionFlags |= CImageEditRecord::SF_FLOATING;
    }
    StepHistory(0);
    OnSelectionChanged(sel, false);
    RefreshAll();
}

void CImageEditModel::ResizeStep(CPoint pixel, UINT keyFlags)
{
    bool wholeImage = !Shown().HasSelection();
    CRect r = wholeImage ? Shown().ImageRect() : Shown().SelectionRect;
    const int h = m_dragHandle;
    // Handles run clockwise from the top left, so 0, 6 and 7 move the left edge. Each edge stops
    // one pixel short of the opposite one: with right at 50, dragging to x = 80 gives left = 49,
    // so the rectangle neither flips nor becomes empty.
    if (h == 0 || h == 6 || h == 7)
        r.left = std::min(pixel.x, r.right - 1);
    if (h == 2 || h == 3 || h == 4)
        r.right = std::max(pixel.x, r.left + 1);
    if (h == 0 || h == 1 || h == 2)
        r.top = std::min(pixel.y, r.bottom - 1);
    if (h == 4 || h == 5 || h == 6)
        r.bottom = std::max(pixel.y, r.top + 1);
    bool stretch = false, halftone = false;
    COLORREF fill = m_background;
    m_selectionKey = CLR_NONE;
    QueryDragOptions(keyFlags, wholeImage, &stretch, &halftone, &m_selectionKey, &fill);
    CImageEditRecord& record = ShownRecord();
    HBITMAP content = (HBITMAP)record.SelectionBitmap.GetSafeHandle();
    if (wholeImage)
    {
        // Every step builds the picture anew from the content captured by BeginResize, so
        // shrinking and then growing again within one drag loses nothing.
        HBITMAP resized = ImageCreateBitmap(r.Width(), r.Height());
        if (resized == NULL)
            return;
        {
            CImageSurfaceDC dc(resized);
            CRect all(0, 0, r.Width(), r.Height());
            CSize from = record.SelectionBitmapSize();
            // Stretched content covers the whole bitmap; unstretched content may leave a strip
            // free, which gets the fill colour.
            if (!stretch)
            {
                HBRUSH brush = ::CreateSolidBrush(fill);
                ::FillRect(dc, &all, brush);
                ::DeleteObject(brush);
            }
            ImageDrawBitmap(dc, stretch ? all : CRect(CPoint(0, 0), from), content, from, CLR_NONE,
                            StretchModeFor(stretch && halftone));
        }
        record.AssignPicture(resized);
        StepHistory(0);
        RefreshAll();
        return;
    }
    // Both are saved here because restoring the older record overwrites them.
    CRect vacated = record.VacatedRect;
    CRect before = record.SelectionRect;
    // Goes back to the picture before the drag, so that the scaled drawings of earlier steps do
    // not pile up. The copy is made into the same record, which keeps `record` valid.
    if (!m_history.RestoreShownFromOlder())
    {
        EndTracking(true);
        return;
    }
    record.SelectionFlags &= ~CImageEditRecord::SF_FLOATING;
    if (!EnsureSelectionBitmap())
    {
        EndTracking(true);
        return;
    }
    // On the first step this is the starting rectangle; later steps carry it along, as `before` is
    // then only the size last drawn.
    record.VacatedRect = vacated.IsRectEmpty() ? before : vacated;
    COLORREF erase = EraseColour(keyFlags);
    if ((m_editOptions & IEO_ERASE_ON_RESIZE) && !record.VacatedRect.IsRectEmpty() && erase != CLR_NONE)
        FillArea(record.VacatedRect, erase);
    {
        CImageSurfaceDC dc((HBITMAP)record.GetSafeHandle());
        // The handle is fetched again, since the record was restored after `content` was read.
        ImageDrawBitmap(dc, r, (HBITMAP)record.SelectionBitmap.GetSafeHandle(), record.SelectionBitmapSize(),
                        m_selectionKey, StretchModeFor(halftone));
    }
    record.SelectionRect = r;
    StepHistory(0);
    OnSelectionChanged(r, false);
    RefreshAll();
}

void CImageEditModel::ToolStep(CPoint pixel, UINT keyFlags)
{
    const int tool = m_trackingTool;
    const bool right = RightButton(keyFlags);
    const COLORREF colour = right ? m_background : m_foreground;
    if (tool == IET_SELECT || tool == IET_ZOOM)
    {
        m_points[1] = BandPoint(pixel);
        OnSelectionChanged(GetTrackedRect(), true);
        UpdateCursor();
        return;
    }
    if (tool >= IET_AIRBRUSH_FIRST && tool <= IET_AIRBRUSH_LAST)
    {
        // Only moves the spray point; AirbrushTick does the painting there.
        m_points[1] = pixel;
        return;
    }
    // Lines and shapes are redrawn from the starting point on a restored picture, while pencil and
    // brush strokes add to what is there. This and the branches below depend on the numeric order
    // of the tool codes.
    bool redrawn = tool >= IET_LINE_FIRST;
    if (redrawn && !m_history.RestoreShownFromOlder())
        return;
    {
        // Released before the notification: a bitmap can be selected into one DC only.
        CImageSurfaceDC dc((HBITMAP)Shown().GetSafeHandle());
        if (tool == IET_PENCIL)
        {
            ImageEditDrawPencil(dc, m_points[1], pixel, colour);
            m_points[1] = pixel;
        }
        else if (tool <= IET_BRUSH_LAST)
        {
            // Each brush step joins the last point to the new one, so fast movement leaves no
            // gaps.
            m_points[0] = m_points[1];
            m_points[1] = pixel;
            ImageEditDrawStroke(dc, tool, m_points[0], m_points[1], colour);
        }
        else
        {
            m_points[1] = pixel;
            if (tool <= IET_LINE_LAST)
                ImageEditDrawStroke(dc, tool, m_points[0], m_points[1], colour);
            else
                ImageEditDrawShape(dc, tool, m_points[0], m_points[1], m_foreground, m_background, right);
        }
    }
    StepHistory(0);
    if (redrawn)
        ReportShapeRect(m_points[0], m_points[1]);
    RefreshAll();
}

bool CImageEditModel::AirbrushTick(bool left, bool right)
{
    // Returning false means that spraying is over, either because both buttons are up or because
    // another tool is tracking. The paint applied so far stays.
    if ((!left && !right) || m_trackingTool < IET_AIRBRUSH_FIRST || m_trackingTool > IET_AIRBRUSH_LAST)
    {
        StopAirbrushTimer();
        EndTracking(false);
        return false;
    }
    int radius = 0, dots = 0;
    QueryAirbrushParams(NULL, NULL, m_trackingTool, &radius, &dots);
    // Nothing to spray with these values, but the drag goes on.
    if (radius < 1 || dots < 1)
        return true;
    {
        CImageSurfaceDC dc((HBITMAP)Shown().GetSafeHandle());
        ImageEditSpray(dc, m_points[1], radius, dots, left ? m_foreground : m_background, m_random);
    }
    StepHistory(0);
    return true;
}

bool CImageEditModel::ReleasePixel(UINT keyFlags)
{
    if (m_editStyle & IEWS_READ_ONLY)
    {
        EndTracking(false);
        return false;
    }
    // The caller has to include the released button in the flags, as Windows reports only buttons
    // still held down; without one the drag is not ended.
    if ((keyFlags & (MK_LBUTTON | MK_RBUTTON)) == 0)
        return false;
    // After a resize of the whole picture the captured content is discarded, or
    // EnsureSelectionBitmap would reuse it as the source of the next resize.
    if (m_dragHandle >= 0 && m_dragHandle < 8 && !Shown().HasSelection())
        DropSelection();
    if (m_trackingTool == IET_SELECT && m_dragHandle < 0)
    {
        CRect band = GetTrackedRect();
        // Called before the band is stored, because it empties SelectionRect.
        DropSelection();
        ShownRecord().SelectionRect = band;
        // Tells MayEraseVacated where this selection's moves begin.
        ShownRecord().SelectionFlags |= CImageEditRecord::SF_FRESH_SELECTION;
        OnSelectionChanged(band, false);
        RefreshAll();
    }
    EndTracking(false);
    return true;
}

void CImageEditModel::EndTracking(bool cancel)
{
    // StepHistory below calls EndTracking again; the guard stops that recursion.
    if (m_inEndTracking)
        return;
    m_inEndTracking = true;
    StopAirbrushTimer();
    // The drag state is saved and cleared first, so the calls that follow already see no drag.
    bool hadPoints = m_pointCount > 0;
    int endedTool = m_trackingTool;
    bool handleDrag = m_dragHandle >= 0;
    m_pointCount = 0;
    m_trackingTool = -1;
    m_dragHandle = -1;
    m_dragAnchor = CPoint(0, 0);
    CaptureMouse(false);
    // Cancelling a drawing tool undoes the step pushed by StartToolDrag; the stroke can still be
    // redone until the next push. Handle drags are not undone by a cancel.
    if (cancel && !handleDrag && ImageEditIsDrawingTool(endedTool))
        StepHistory(1);
    else
    {
        StepHistory(0);
        if (hadPoints || handleDrag)
            RefreshAll();
    }
    if (m_currentTool == IET_PICK)
        m_currentTool = m_previousTool;
    UpdateCursor();
    OnSelectionChanged(Shown().SelectionRect, false);
    // Lets the next drag record its own starting place.
    ShownRecord().VacatedRect.SetRectEmpty();
    m_inEndTracking = false;
}

bool CImageEditModel::OnEscapeKey()
{
    EndTracking(true);
    // False when no selection was left, even if a drag was just cancelled. Floating content is
    // merged into the picture, not thrown away.
    if (!Shown().HasSelection())
        return false;
    DropSelection();
    RefreshAll();
    return true;
}

bool CImageEditModel::OnDeleteKey()
{
    bool deleted = false;
    DeleteSelection(true, &deleted);
    // Returns the out value rather than the method's result, so a key press that only ended a tool
    // drag also counts.
    return deleted;
}
