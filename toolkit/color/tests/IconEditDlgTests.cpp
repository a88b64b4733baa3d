// The icon editor dialog run modally on icons of several sizes: the zoom it
// picks, OK and Cancel, Undo and Redo texts, commands, shortcuts sent as real
// key messages through its loop, the preview, the fields and the colours.
#include <gtest/gtest.h>

#include <set>

#include "ExtIconEditDlg.h"
#include "ImageFixture.h"
#include "WindowFixture.h"
#include "paint/PaintManager.h"

namespace
{
// A one-colour square with a red pixel at (0, 0). ASSERT_TRUE leaves just this helper when it
// fails, so the calling test goes on with whatever the icon holds.
void MakeIcon(CExtCmdIcon& icon, int side, COLORREF colour = kBlue)
{
    HBITMAP bitmap = MakePicture(side, side, colour);
    ImageFillRect(bitmap, CRect(0, 0, 1, 1), kRed);
    ASSERT_TRUE(icon.AssignFromHBITMAP(bitmap));
}

// Runs the dialog; `during` sees it open, then it is cancelled unless `during` closes it.
INT_PTR RunDialog(CExtIconEditDlg& dlg, std::function<void(CExtIconEditDlg&)> during, bool duringCloses = false)
{
    // Has to exist before DoModal, which does not return until something closes the dialog.
    CModalAction action(50,
                        [&]
                        {
                            PumpWindows();
                            during(dlg);
                            // Posted and not sent, so the callback can return before the dialog
                            // handles the command and closes.
                            if (!duringCloses)
                                dlg.PostMessage(WM_COMMAND, IDCANCEL);
                        });
    return dlg.DoModal();
}

// Callback for EnumThreadWindows; `found` points to the caller's dialog pointer. Returning FALSE
// stops the enumeration at the first match. When nothing matches the pointer is not written, so
// the caller must set it to NULL first.
BOOL CALLBACK FindEditor(HWND wnd, LPARAM found)
{
    // FromHandlePermanent gives NULL for windows without a lasting MFC object, and dynamic_cast
    // passes NULL through.
    CExtIconEditDlg* dlg = dynamic_cast<CExtIconEditDlg*>(CWnd::FromHandlePermanent(wnd));
    if (dlg != NULL)
        *(CExtIconEditDlg**)found = dlg;
    return dlg == NULL;
}

// Draws with real mouse messages, given in picture pixels. They are sent, so the stroke is
// finished when the function returns. Equal end points draw a single dot.
void Stroke(CExtIconEditDlg& dlg, int tool, CPoint from, CPoint to)
{
    CExtIconEditDlg::CSurfaceEditor& ed = dlg.m_wndEditor;
    ed.SetTool(tool);
    // Converted on each call, because the client position of a pixel depends on the zoom.
    CPoint a = ed.PixelToClient(from, false), b = ed.PixelToClient(to, false);
    ed.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
    ed.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x, b.y));
    ed.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
}

// The colour of a pixel of the icon's editable bitmap.
COLORREF IconPixel(CExtCmdIcon& icon, int x, int y)
{
    HBITMAP bitmap = NULL;
    COLORREF key = 0;
    // Hands out a new bitmap, which is deleted below once the pixel has been read. On failure the
    // result is CLR_INVALID, which matches no pixel colour.
    if (!icon.CreateKeyedHBITMAP(&bitmap, &key, NULL, NULL))
        return CLR_INVALID;
    COLORREF colour = ImageGetPixel(bitmap, x, y);
    ::DeleteObject(bitmap);
    return colour;
}

void PostKeyUp(CWnd& target, UINT vk)
{
    // Repeat count 1 with bits 30 and 31 set, as Windows sends for a key that was down and is
    // being released.
    target.PostMessage(WM_KEYUP, vk, 0xC0000001);
    PumpWindows();
}

// The keys are posted because sent messages go straight to the window procedure and miss the
// loop's PreTranslateMessage, where shortcuts are handled. Pumping here delivers them before the
// caller checks anything.
void PostKey(CWnd& target, UINT vk)
{
    target.PostMessage(WM_KEYDOWN, vk, 1);
    target.PostMessage(WM_KEYUP, vk, 0xC0000001);
    PumpWindows();
}
} // namespace

// Zoom and size are copied out while the dialog is open, since the editor window no longer exists
// after DoModal.
TEST(IconEditDlg, ZoomFollowsTheIconSize)
{
    const struct
    {
        int side;
        UINT zoom;
    } cases[] = {{16, 8}, {32, 4}, {48, 2}, {65, 1}};
    for (const auto& c : cases)
    {
        CExtIconEditDlg dlg;
        MakeIcon(dlg.m_icon, c.side);
        UINT zoom = 0;
        CSize size;
        EXPECT_EQ(IDCANCEL, RunDialog(dlg,
                                      [&](CExtIconEditDlg& d)
                                      {
                                          zoom = d.m_wndEditor.GetZoom();
                                          size = d.m_wndEditor.GetImageSize();
                                      }));
        EXPECT_EQ(c.zoom, zoom) << c.side;
        EXPECT_EQ(CSize(c.side, c.side), size);
    }
}

TEST(IconEditDlg, OkWithoutChangesOrOnAnEmptyIconIsCancel)
{
    CExtIconEditDlg empty;
    // No action is set up for this call: with an empty icon DoModal has to return by itself.
    EXPECT_EQ(IDCANCEL, empty.DoModal());

    CExtIconEditDlg dlg;
    MakeIcon(dlg.m_icon, 16);
    // OK is pressed but nothing was drawn, so the caller is told IDCANCEL and need not treat the
    // icon as changed.
    EXPECT_EQ(IDCANCEL, RunDialog(
                            dlg, [](CExtIconEditDlg& d) { d.SendMessage(WM_COMMAND, IDOK); }, true));
}

// The pencil covers pixels 3 to 6 of row 3. The preview is read at (5, 3), once after the stroke
// and once after Undo, and the icon at (4, 3) after OK.
TEST(IconEditDlg, StrokeNamesUndoAndRedoAndReachesPreviewAndIcon)
{
    CExtIconEditDlg dlg;
    MakeIcon(dlg.m_icon, 16);
    CString undo, redo, size;
    COLORREF preview = 0, previewAfterUndo = 0;
    INT_PTR result = RunDialog(
        dlg,
        [&](CExtIconEditDlg& d)
        {
            d.m_wndEditor.SetForegroundColor(kBlack);
            Stroke(d, IET_PENCIL, CPoint(3, 3), CPoint(6, 3));
            undo = d.GetUndoText();
            preview = ImageGetPixel(d.m_wndPreview.GetImageBitmap(), 5, 3);
            d.SendMessage(WM_COMMAND, IDC_ICONEDIT_UNDO);
            // Read between Undo and Redo, while there is a step to redo.
            redo = d.GetRedoText();
            previewAfterUndo = ImageGetPixel(d.m_wndPreview.GetImageBitmap(), 5, 3);
            d.SendMessage(WM_COMMAND, IDC_ICONEDIT_REDO);
            d.m_wndSize.GetWindowText(size);
            d.SendMessage(WM_COMMAND, IDOK);
        },
        true);
    EXPECT_EQ(CString(_T("&Undo Pencil Drawing")), undo);
    EXPECT_EQ(CString(_T("&Redo Pencil Drawing")), redo);
    EXPECT_EQ(kBlack, preview);
    EXPECT_EQ(kBlue, previewAfterUndo);
    EXPECT_EQ(CString(_T(" 16 x 16 ")), size);
    // The icon pixels mean something only if the dialog accepted the change, so the test stops
    // here otherwise.
    ASSERT_EQ(IDOK, result);
    EXPECT_EQ(kBlack, IconPixel(dlg.m_icon, 4, 3));
    // One row below the stroke: the pencil is one pixel wide.
    EXPECT_EQ(kBlue, IconPixel(dlg.m_icon, 4, 4));
}

TEST(IconEditDlg, CommandsAndShortcutsSelectTools)
{
    CExtIconEditDlg dlg;
    MakeIcon(dlg.m_icon, 16);
    RunDialog(dlg,
              [&](CExtIconEditDlg& d)
              {
                  d.SendMessage(WM_COMMAND, 30118); // "Medium Square" of the line menu
                  EXPECT_EQ(24, d.m_wndEditor.GetTool());
                  d.SendMessage(WM_COMMAND, IDC_ICONEDIT_PENCIL);
                  // Coming back from the pencil, the plain line command restores the variant
                  // chosen before, 24.
                  d.SendMessage(WM_COMMAND, IDC_ICONEDIT_LINE);
                  EXPECT_EQ(24, d.m_wndEditor.GetTool());
                  d.SendMessage(WM_COMMAND, 30087);
                  EXPECT_EQ(5u, d.m_wndEditor.GetZoom());
                  d.SendMessage(WM_COMMAND, IDC_ICONEDIT_GRID);
                  // A single grid command is enough to clear the bit.
                  EXPECT_EQ(0u, d.m_wndEditor.GetEditStyle() & IEWS_GRID);

                  // Keys travel through the dialog's loop, from any control.
                  PostKey(d.m_wndEditor, 'P');
                  EXPECT_EQ(IET_PENCIL, d.m_wndEditor.GetTool());
                  // Posted to the OK button: the shortcut has to work whatever control the message
                  // is for.
                  PostKey(d.m_btnOk, 'E');
                  EXPECT_EQ(52, d.m_wndEditor.GetTool());
                  PostKey(d.m_wndPalette, 'F');
                  EXPECT_EQ(IET_FILL, d.m_wndEditor.GetTool());
                  // With another tool active, Escape goes back to selecting. A second Escape would
                  // cancel the dialog, so just one is posted.
                  PostKey(d.m_wndEditor, VK_ESCAPE);
                  EXPECT_EQ(IET_SELECT, d.m_wndEditor.GetTool());
                  PostKey(d.m_wndEditor, VK_SUBTRACT);
                  // One step down from the zoom of 5 set by command 30087.
                  EXPECT_EQ(4u, d.m_wndEditor.GetZoom());
                  // Asks the dialog manager to leave keys such as Enter and the arrows to the
                  // editor.
                  EXPECT_EQ(DLGC_WANTALLKEYS, (UINT)d.m_wndEditor.SendMessage(WM_GETDLGCODE));

                  // Over the picture the pencil shows its own cursor from the toolkit's resources.
                  d.SendMessage(WM_COMMAND, IDC_ICONEDIT_PENCIL);
                  d.ShowWindow(SW_SHOW);
                  // The cursor test uses the real cursor position, so no other window may cover
                  // the editor.
                  d.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
                  PumpWindows();
                  CPoint over = d.m_wndEditor.PixelToClient(CPoint(8, 8), false);
                  d.m_wndEditor.ClientToScreen(&over);
                  ::SetCursorPos(over.x, over.y);
                  PumpWindows();
                  ASSERT_TRUE(d.m_wndEditor.UpdateCursor());
                  // System cursors are shared handles, so they can be compared directly. Neither
                  // the cross nor the arrow may be showing.
                  EXPECT_NE(::LoadCursor(NULL, IDC_CROSS), ::GetCursor());
                  EXPECT_NE(::LoadCursor(NULL, IDC_ARROW), ::GetCursor());
              });
}

TEST(IconEditDlg, PaletteAndEditorColoursFollowEachOther)
{
    CExtIconEditDlg dlg;
    MakeIcon(dlg.m_icon, 16);
    RunDialog(dlg,
              [&](CExtIconEditDlg& d)
              {
                  CExtIconEditDlg::CPaletteViewer& pal = d.m_wndPalette;
                  int red = pal.FindColor(kRed);
                  // Without a match there would be no valid cell to click.
                  ASSERT_GE(red, 0);
                  CRect cell = pal.Layout().GetCellRect(red);
                  CPoint at = cell.CenterPoint();
                  // Clicking in the palette must change the editor; setting the editor's
                  // background below must change the palette.
                  pal.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
                  pal.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
                  EXPECT_EQ(kRed, d.m_wndEditor.GetForegroundColor());
                  d.m_wndEditor.SetBackgroundColor(kBlue);
                  EXPECT_EQ(kBlue, pal.GetBackgroundColor());
                  // After changes in both directions the guard counters of both sides must be
                  // balanced again.
                  EXPECT_EQ(0, pal.m_nGuards);
                  EXPECT_EQ(0, d.m_wndEditor.m_nGuards);
                  // The transparent colour's cell says so, and shows the stripes instead of the colour.
                  CString tip;
                  pal.GetCellTipText(tip, 0, 0, 0, cell, pal.TransparentColor);
                  EXPECT_EQ(CString(_T("Transparent")), tip);
                  // The red cell's tip is asked for with its own colour, to compare with the
                  // special text above.
                  pal.GetCellTipText(tip, red, 0, 0, cell, kRed);
                  EXPECT_EQ(CString(_T("#FF0000")), tip) << "the colour alone, without its place";
                  ASSERT_EQ(0, pal.FindColor(pal.TransparentColor));
                  CRect keyCell = pal.Layout().GetCellRect(0);
                  CClientShot shot(pal);
                  // Collects the different colours inside the cell, leaving out a one-pixel edge.
                  // The stripes need at least two.
                  std::set<COLORREF> inside;
                  for (int y = keyCell.top + 1; y < keyCell.bottom - 1; ++y)
                      for (int x = keyCell.left + 1; x < keyCell.right - 1; ++x)
                          inside.insert(shot.At(x, y));
                  EXPECT_EQ(0u, inside.count(pal.TransparentColor));
                  EXPECT_GE(inside.size(), 2u);

                  // A paste keeps the pasted pixels of the transparent colour transparent:
                  // the background colour becomes that colour first, on both sides.
                  ASSERT_TRUE(d.m_wndEditor.CopyToClipboard(false));
                  d.SendMessage(WM_COMMAND, IDC_ICONEDIT_PASTE);
                  EXPECT_EQ(pal.TransparentColor, d.m_wndEditor.GetBackgroundColor());
                  EXPECT_EQ(pal.TransparentColor, pal.GetBackgroundColor());
              });
}

// An information field draws its text in the theme's normal font, vertically
// centred, from its left edge when it has no icon.
TEST(IconEditInfoWnd, TextIsDrawnInTheThemesNormalFont)
{
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AfxRegisterWndClass(0), _T("fields"), WS_POPUP | WS_VISIBLE, 0, 0, 200, 60, NULL, NULL));
    CExtIconEditDlg::CInfoWnd field(0, 0, 0);
    ASSERT_TRUE(field.CreateEx(0, _T("Calvadi-IconEditDlg-InfoWnd"), _T(""), WS_CHILD | WS_VISIBLE,
                               CRect(0, 0, 150, 24), &parent, 1));
    // A theme font unlike any stock font, so that only it can match; the
    // theme gets its own font back whatever happens.
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    // The font belongs to the shared paint manager, so a change reaches everything else that draws
    // with it. Restoring it in the destructor also covers an early return.
    struct FontSwap
    {
        CFont& font;
        LOGFONT saved;
        explicit FontSwap(CFont& f) : font(f), saved()
        {
            font.GetLogFont(&saved);
            // A CFont can hold one GDI font at a time, so the old one has to go before CreateFont.
            font.DeleteObject();
            font.CreateFont(-17, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, _T("Tahoma"));
        }
        ~FontSwap()
        {
            font.DeleteObject();
            font.CreateFontIndirect(&saved);
        }
    } swap(pm->m_fontNormal);
    field.SetWindowText(_T(""));
    // Taken with an empty text, this is the field's bare background; the second shot adds the
    // text.
    const CClientShot background(field);
    field.SetWindowText(_T("WW 16 x 16 W"));
    const CClientShot shot(field);

    // The same text drawn by hand in the theme's font and text colour.
    CBitmap reference;
    CClientDC screen(&field);
    // Compatible with the field's own DC, so both pictures use the same colour format.
    reference.CreateCompatibleBitmap(&screen, 150, 24);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* old = dc.SelectObject(&reference);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 150; ++x)
            dc.SetPixelV(x, y, background.At(x, y));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(pm->GetColor(COLOR_BTNTEXT, &parent));
    CFont* oldFont = dc.SelectObject(&pm->m_fontNormal);
    CRect text(0, 0, 150, 24);
    // DT_VCENTER works only together with DT_SINGLELINE.
    dc.DrawText(_T("WW 16 x 16 W"), &text, DT_SINGLELINE | DT_VCENTER);
    // The theme font must be out of the DC before FontSwap deletes it.
    dc.SelectObject(oldFont);
    int differing = 0, inked = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 150; ++x)
        {
            const COLORREF want = dc.GetPixel(x, y);
            // Counts the pixels that the text changed in the reference. Without the check on it,
            // two empty pictures would agree.
            inked += want != background.At(x, y) ? 1 : 0;
            differing += want != shot.At(x, y) ? 1 : 0;
        }
    // Done after the loop, because GetPixel reads the bitmap that is still selected.
    dc.SelectObject(old);
    EXPECT_GT(inked, 20);
    EXPECT_EQ(0, differing);
    field.DestroyWindow();
    parent.DestroyWindow();
}

// ExtEditButtonImage creates the dialog itself, so the test has no object to work with. The
// callback searches the windows of this thread instead, notes title and styles while the dialog is
// open, draws one dot and presses OK.
TEST(IconEditDlg, ButtonEditorOpensWithItsStylesAndHandsBackTheIcon)
{
    CExtCmdIcon icon;
    MakeIcon(icon, 16);
    CString title;
    DWORD editorStyle = 0, previewStyle = 0;
    CModalAction action(50,
                        [&]
                        {
                            PumpWindows();
                            CExtIconEditDlg* d = NULL;
                            ::EnumThreadWindows(::GetCurrentThreadId(), FindEditor, (LPARAM)&d);
                            if (d == NULL)
                                return;
                            d->GetWindowText(title);
                            editorStyle = d->m_wndEditor.GetEditStyle();
                            previewStyle = d->m_wndPreview.GetEditStyle();
                            // No colour is set first, so this relies on the editor opening with
                            // black as the foreground.
                            Stroke(*d, IET_PENCIL, CPoint(8, 8), CPoint(8, 8));
                            d->SendMessage(WM_COMMAND, IDOK);
                        });
    // TRUE reports that the icon was changed.
    EXPECT_TRUE(ExtEditButtonImage(NULL, icon));
    EXPECT_EQ(CString(_T("Button Editor")), title);
    EXPECT_EQ(0x00E5u, editorStyle);
    EXPECT_EQ(0x030Fu, previewStyle);
    EXPECT_EQ(kBlack, IconPixel(icon, 8, 8));
}

// The text has the full sixteen values, but zoom 0 and the last variant, 99, are out of range.
// Those two keep their old values, 8 and 57, while the rest is applied and the call still
// succeeds.
TEST(IconEditDlg, SavedStateSkipsValuesOutOfRange)
{
    CExtIconEditDlg dlg;
    MakeIcon(dlg.m_icon, 16);
    RunDialog(dlg,
              [&](CExtIconEditDlg& d)
              {
                  EXPECT_TRUE(d.ApplyEditorState(_T("0,0,0,255,16711680,4,9,18,24,32,37,42,47,52,99,0")));
                  EXPECT_EQ(8u, d.m_wndEditor.GetZoom());
                  // A COLORREF has red in its low byte, so 255 is red and 16711680, which is
                  // 0xFF0000, is blue.
                  EXPECT_EQ(kRed, d.m_wndEditor.GetForegroundColor());
                  EXPECT_EQ(kBlue, d.m_wndEditor.GetBackgroundColor());
                  EXPECT_EQ(IET_PENCIL, d.m_wndEditor.GetTool());
                  EXPECT_EQ(9, d.m_variants.tools[CIconEditToolVariants::BrushTool]);
                  EXPECT_EQ(57, d.m_variants.tools[CIconEditToolVariants::FilledEllipseTool]);
                  EXPECT_EQ(0u, d.m_wndEditor.GetEditStyle() & IEWS_GRID);
                  // Three values are too few, so nothing is taken over, not even the 3, which
                  // would be a usable zoom.
                  EXPECT_FALSE(d.ApplyEditorState(_T("3,0,0")));
                  EXPECT_EQ(8u, d.m_wndEditor.GetZoom());
              });
}

// The texts are copied at four moments and compared after the dialog has closed. The position
// field follows the real cursor, so the dialog is shown on top first.
TEST(IconEditDlg, FieldsFollowTheCursorAndTheShapeBeingDrawn)
{
    CExtIconEditDlg dlg;
    MakeIcon(dlg.m_icon, 16);
    CString over, left, drawing, after;
    RunDialog(dlg,
              [&](CExtIconEditDlg& d)
              {
                  d.ShowWindow(SW_SHOW);
                  d.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
                  PumpWindows();
                  CExtIconEditDlg::CSurfaceEditor& ed = d.m_wndEditor;
                  // Two pixels inside the cell. At the opening zoom of 8 a picture pixel is 8
                  // screen pixels wide, so this is still (5, 9).
                  CPoint at = ed.PixelToClient(CPoint(5, 9), false) + CPoint(2, 2);
                  CPoint screen = at;
                  ed.ClientToScreen(&screen);
                  ::SetCursorPos(screen.x, screen.y);
                  // The real cursor was put on the same spot, so the message and the screen agree.
                  ed.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
                  d.m_wndPosition.GetWindowText(over);
                  // Leaving sends no further move: the poll's tick notices (the test gives the tick).
                  ::SetCursorPos(0, 0);
                  ed.SendMessage(WM_TIMER, CExtIconEditDlg::TRACK_TIMER, 0);
                  d.m_wndPosition.GetWindowText(left);

                  // From (2, 2) to (6, 4) both ends count, so the field shows 5 x 3. It must be
                  // read before the button goes up, which brings back the picture size.
                  ed.SetTool(32);
                  CPoint a = ed.PixelToClient(CPoint(2, 2), false), b = ed.PixelToClient(CPoint(6, 4), false);
                  ed.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
                  ed.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x, b.y));
                  d.m_wndSize.GetWindowText(drawing);
                  ed.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
                  d.m_wndSize.GetWindowText(after);
              });
    EXPECT_EQ(CString(_T(" 5, 9 ")), over);
    EXPECT_EQ(CString(), left);
    EXPECT_EQ(CString(_T(" 5 x 3 ")), drawing);
    EXPECT_EQ(CString(_T(" 16 x 16 ")), after);
}

TEST(IconEditDlg, ToolBarShowsItsRowsAndSplitButtonsLeftOfTheEditor)
{
    CExtIconEditDlg dlg;
    MakeIcon(dlg.m_icon, 16);
    RunDialog(dlg,
              [&](CExtIconEditDlg& d)
              {
                  CExtToolControlBar& bar = d.m_wndToolBar;
                  ASSERT_EQ(31, bar.GetButtonsCount());
                  // Each row starts below the one before: clear / pick / pencil / rectangles ...
                  const int firsts[] = {0, 4, 9, 13, 16, 19, 23, 28};
                  // Compares the first button of a row with that of the row above, so it starts at
                  // 1. A row must begin lower but at the same left edge.
                  for (int row = 1; row < 8; ++row)
                  {
                      CRect above = bar.GetButton(firsts[row - 1])->Rect();
                      CRect here = bar.GetButton(firsts[row])->Rect();
                      EXPECT_GT(here.top, above.top) << "row " << row;
                      EXPECT_EQ(above.left, here.left) << "row " << row;
                  }
                  // Buttons 0 and 2 share the first row.
                  EXPECT_EQ(bar.GetButton(0)->Rect().top, bar.GetButton(2)->Rect().top);
                  const UINT splits[] = {IDC_ICONEDIT_ZOOM,     IDC_ICONEDIT_BRUSH,
                                         IDC_ICONEDIT_AIRBRUSH, IDC_ICONEDIT_LINE,
                                         IDC_ICONEDIT_RECT,     IDC_ICONEDIT_RECT_FILLED_OUTLINE,
                                         IDC_ICONEDIT_ROUND,    IDC_ICONEDIT_ROUND_FILLED_OUTLINE,
                                         IDC_ICONEDIT_ELLIPSE,  IDC_ICONEDIT_ELLIPSE_FILLED_OUTLINE};
                  for (UINT id : splits)
                  {
                      CExtBarButton* button = bar.GetButton(bar.CommandToIndex(id));
                      // Stops before a missing button is used.
                      ASSERT_NE(nullptr, button) << id;
                      EXPECT_TRUE(button->IsSeparatedDropDown()) << id;
                      EXPECT_TRUE(button->IsAbleToTrackMenu()) << id;
                  }
                  EXPECT_FALSE(bar.GetButton(bar.CommandToIndex(IDC_ICONEDIT_PENCIL))->IsAbleToTrackMenu());
                  EXPECT_EQ(nullptr, bar.GetContentExpandButton());

                  // The editor keeps the template's distance from the bar.
                  CRect barRect, editor, gap(65, 0, 70, 0);
                  bar.GetWindowRect(&barRect);
                  d.m_wndEditor.GetWindowRect(&editor);
                  d.MapDialogRect(&gap);
                  EXPECT_EQ(gap.Width(), editor.left - barRect.right);
                  EXPECT_GT(barRect.Width(), 0);

                  // A variant from a drop-down checks its button.
                  d.SendMessage(WM_COMMAND, 30118); // "Medium Square" of the line menu
                  int line = bar.CommandToIndex(IDC_ICONEDIT_LINE);
                  // Asks for the button's state at once, without waiting for an idle update.
                  bar.UpdateButtonCmdUI(line);
                  EXPECT_TRUE(bar.GetButton(line)->IsChecked());
                  bar.UpdateButtonCmdUI(bar.CommandToIndex(IDC_ICONEDIT_PENCIL));
                  EXPECT_FALSE(bar.GetButton(bar.CommandToIndex(IDC_ICONEDIT_PENCIL))->IsChecked());
              });
}

// The loop reads one key message by hand while Ctrl is made to look pressed. The letter must open
// the menu of its button and leave the tool alone.
TEST(IconEditDlg, CtrlLettersOpenTheDropDownsOfTheirButtons)
{
    CExtIconEditDlg dlg;
    MakeIcon(dlg.m_icon, 16);
    RunDialog(dlg,
              [&](CExtIconEditDlg& d)
              {
                  d.ShowWindow(SW_SHOW);
                  PumpWindows();
                  const struct
                  {
                      UINT vk, button;
                  } cases[] = {{'B', IDC_ICONEDIT_BRUSH},
                               {'I', IDC_ICONEDIT_AIRBRUSH},
                               {'L', IDC_ICONEDIT_LINE},
                               {'M', IDC_ICONEDIT_ZOOM}};
                  BYTE keys[256], held[256];
                  ::GetKeyboardState(keys);
                  for (const auto& c : cases)
                  {
                      int tool = d.m_wndEditor.GetTool();
                      // Starts from the real key state for each case and sets the high bit of
                      // Ctrl, which means down.
                      memcpy(held, keys, sizeof(held));
                      held[VK_CONTROL] = 0x80;
                      ::SetKeyboardState(held);
                      // Ctrl is held for the key only.
                      d.m_wndEditor.PostMessage(WM_KEYDOWN, c.vk, 1);
                      MSG msg;
                      // The filter takes key presses for the editor alone, so no other message is
                      // handled while Ctrl is faked. PreTranslateMessage comes first, as in a
                      // normal message loop.
                      while (::PeekMessage(&msg, d.m_wndEditor.m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
                      {
                          if (!AfxGetThread()->PreTranslateMessage(&msg))
                              ::DispatchMessage(&msg);
                      }
                      ::SetKeyboardState(keys);
                      // Sent on its way after the real key state is back, so the release is
                      // handled without Ctrl.
                      PostKeyUp(d.m_wndEditor, c.vk);
                      CExtBarButton* button = d.m_wndToolBar.GetButton(d.m_wndToolBar.CommandToIndex(c.button));
                      EXPECT_EQ(button, CExtBarButton::g_pTrackingMenuButton) << char(c.vk);
                      EXPECT_EQ(tool, d.m_wndEditor.GetTool()) << char(c.vk);
                      // Closes the menu before the next case, which expects a menu of its own.
                      CExtToolControlBar::CancelAllTracking();
                      PumpWindows();
                  }
              });
}

// Two runs with separate dialog objects, so the profile is the only link between them. The first
// run moves the window and changes zoom and tool, the second must open with the same values. Both
// are cancelled, so saving may not depend on OK.
TEST(IconEditDlg, PlacementAndStateComeBackNextTime)
{
    const TCHAR section[] = _T("IconEditPlacementTest");
    CWinApp* app = AfxGetApp();
    // Writing NULL deletes the entry, so values left by an earlier run cannot influence the first
    // dialog.
    app->WriteProfileString(section, _T("Placement"), NULL);
    app->WriteProfileString(section, _T("State"), NULL);
    CRect moved;
    for (int run = 0; run < 2; ++run)
    {
        CExtIconEditDlg dlg;
        MakeIcon(dlg.m_icon, 16);
        dlg.ProfileSection = section;
        dlg.PlacementEntry = _T("Placement");
        dlg.StateEntry = _T("State");
        RunDialog(dlg,
                  [&](CExtIconEditDlg& d)
                  {
                      if (run == 0)
                      {
                          d.SetWindowPos(NULL, 31, 42, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE);
                          // The rectangle is read back and not assumed, as a window may adjust the
                          // size it is given.
                          d.GetWindowRect(&moved);
                          d.SendMessage(WM_COMMAND, 30085); // zoom 3
                          d.SendMessage(WM_COMMAND, IDC_ICONEDIT_PENCIL);
                          return;
                      }
                      CRect now;
                      d.GetWindowRect(&now);
                      EXPECT_EQ(moved, now);
                      EXPECT_EQ(3u, d.m_wndEditor.GetZoom());
                      EXPECT_EQ(IET_PENCIL, d.m_wndEditor.GetTool());
                  });
        if (run == 0)
        {
            EXPECT_FALSE(app->GetProfileString(section, _T("Placement")).IsEmpty());
            // The zoom is the first value of the state text, so it must begin with 3.
            EXPECT_EQ(0, app->GetProfileString(section, _T("State")).Find(_T("3,")));
        }
    }
    app->WriteProfileString(section, _T("Placement"), NULL);
    app->WriteProfileString(section, _T("State"), NULL);
}

// A toolkit bitmap becomes the picture; without redraw nothing is invalidated
// until the caller asks for it.
TEST(ImageEditResource, ABitmapResourceBecomesThePictureWithOrWithoutRedraw)
{
    CExtImageEditWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, __EXT_IMAGEEDITWND_CLASS_NAME, _T("edit"), WS_POPUP | WS_VISIBLE, 40, 40, 200, 200,
                             NULL, NULL));
    PumpWindows();
    // Clears the pending update region, so GetUpdateRect below reports just what happens from here
    // on.
    wnd.ValidateRect(NULL);
    EXPECT_TRUE(wnd.LoadImageResource(30590, false));
    EXPECT_EQ(CSize(14, 9), wnd.GetImageSize());
    EXPECT_FALSE(wnd.GetUpdateRect(NULL));
    // Redraw is asked for, but the name does not exist: the call fails and the size stays 14 x 9.
    EXPECT_FALSE(wnd.LoadImageResource(_T("NoSuchBitmap"), true)); // the picture stays
    EXPECT_EQ(CSize(14, 9), wnd.GetImageSize());
    wnd.ClearImage(false);
    EXPECT_TRUE(wnd.IsImageEmpty());
    // Still nothing to paint: neither the load, the failed load nor the clearing has invalidated
    // the window.
    EXPECT_FALSE(wnd.GetUpdateRect(NULL));
    EXPECT_TRUE(wnd.LoadImageResource(30590, true));
    EXPECT_EQ(CSize(14, 9), wnd.GetImageSize());
    wnd.DestroyWindow();
}

// Selecting all and deleting without redraw leave the window unpainted as well.
TEST(ImageEditResource, SelectionOperationsWithoutRedrawInvalidateNothing)
{
    CExtImageEditWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, __EXT_IMAGEEDITWND_CLASS_NAME, _T("edit"), WS_POPUP | WS_VISIBLE, 40, 40, 200, 200,
                             NULL, NULL));
    ASSERT_TRUE(wnd.LoadImageResource(30590, true));
    PumpWindows();
    // The load above was made with redraw, so its update region has to be cleared before the
    // checks.
    wnd.ValidateRect(NULL);
    // NULL selects the whole picture, 14 x 9.
    wnd.SetSelection(NULL, false);
    EXPECT_EQ(CRect(0, 0, 14, 9), wnd.Shown().SelectionRect);
    // Starts as false, so the check below shows that the call set it; the return value is checked
    // separately.
    bool deleted = false;
    EXPECT_TRUE(wnd.DeleteSelection(true, false, &deleted));
    EXPECT_TRUE(deleted);
    // The deletion must have been entered in the history, even though nothing was redrawn.
    EXPECT_EQ(UINT(IER_DELETE), wnd.GetHistoryReason(-1));
    EXPECT_FALSE(wnd.GetUpdateRect(NULL));
    wnd.DestroyWindow();
}
