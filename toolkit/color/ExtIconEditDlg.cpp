/*
 * Runs a modal editor for one icon, with a picture editor, a preview, a colour palette and a tool
 * bar. The caller fills m_icon and the style and profile fields before DoModal; OnInitDialog then
 * turns the icon into a bitmap with a key colour for transparency and hands it to the editor.
 * Tool, zoom and history commands are passed on to the editor, whose undo count also tells OnOK
 * and OnCancel whether anything changed. On OK the editor's bitmap is turned back into m_icon,
 * which the caller reads after DoModal returns IDOK.
 */
#include "ExtIconEditDlg.h"

#include <cstdio>

#include "ExtCmdManager.h"
#include "ResourceManager.h"

// The ranges rely on the resource ids between their two ends being consecutive. Clear gets a range
// of a single id because OnEditCommand takes the id as a parameter, which a plain ON_COMMAND
// handler does not.
BEGIN_MESSAGE_MAP(CExtIconEditDlg, CExtNCW<CExtResizableDialog>)
    ON_WM_SIZE()
    ON_COMMAND_RANGE(IDC_ICONEDIT_GRID, IDC_ICONEDIT_VARIANT_LAST, OnToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(IDC_ICONEDIT_GRID, IDC_ICONEDIT_VARIANT_LAST, OnUpdateToolCommand)
    ON_COMMAND_RANGE(IDC_ICONEDIT_CLEAR, IDC_ICONEDIT_CLEAR, OnEditCommand)
    ON_UPDATE_COMMAND_UI_RANGE(IDC_ICONEDIT_CLEAR, IDC_ICONEDIT_CLEAR, OnUpdateEditCommand)
    ON_COMMAND_RANGE(IDC_ICONEDIT_UNDO, IDC_ICONEDIT_PASTE, OnEditCommand)
    ON_UPDATE_COMMAND_UI_RANGE(IDC_ICONEDIT_UNDO, IDC_ICONEDIT_PASTE, OnUpdateEditCommand)
    ON_COMMAND(IDC_ICONEDIT_SELECT_ALL, OnSelectAll)
END_MESSAGE_MAP()

namespace
{
const UINT kStrTitle = 30234;
const UINT kIconDialog = 30058, kIconSize = 30172, kIconPosition = 30173;
const TCHAR kProfileName[] = _T("CExtIconEditDlg");
const UINT kToolBar = 30063, kDropDownImages = 30062;
const COLORREF kToolBarBack = RGB(192, 192, 192);
// Tool bar buttons (separators counted) that end a row of the palette.
const int kRowEnds[] = {3, 8, 12, 15, 18, 22, 27};

// Pairs a menu resource with the tool bar button that opens it. The table is walked twice, by
// SetupCommandProfile to load the menu commands and by SetupToolBar to attach the menus, so a new
// drop-down needs just one new row.
struct ToolDropDown
{
    UINT menu, button;
};
// In the order the menus are loaded into the command profile.
const ToolDropDown kDropDowns[] = {
    {30159, IDC_ICONEDIT_AIRBRUSH},
    {30158, IDC_ICONEDIT_BRUSH},
    {30165, IDC_ICONEDIT_ELLIPSE},
    {30160, IDC_ICONEDIT_LINE},
    {30157, IDC_ICONEDIT_ZOOM},
    {30166, IDC_ICONEDIT_ELLIPSE_FILLED_OUTLINE},
    {30163, IDC_ICONEDIT_RECT_FILLED_OUTLINE},
    {30161, IDC_ICONEDIT_RECT},
    {30164, IDC_ICONEDIT_ROUND_FILLED_OUTLINE},
    {30162, IDC_ICONEDIT_ROUND},
};
} // namespace

// The styles set here are defaults. They reach the child windows in OnInitDialog, so a caller can
// still change them between construction and DoModal, as ExtEditButtonImage does.
CExtIconEditDlg::CExtIconEditDlg(CWnd* pParentWnd)
    : CExtNCW<CExtResizableDialog>(IDD, pParentWnd), m_wndSize(kIconSize, 16, 16), m_wndPosition(kIconPosition, 16, 16),
      EditorStyle(0x00ED), PreviewStyle(0x0103), PaletteStyle(ECPWS_DEFAULT), m_nOptions(0x01), m_hIcon(NULL)
{
}

CExtIconEditDlg::~CExtIconEditDlg()
{
    if (m_hIcon != NULL)
        ::DestroyIcon(m_hIcon);
}

INT_PTR CExtIconEditDlg::DoModal()
{
    // Without a picture there is nothing to edit, so the call ends as a cancel before a window is
    // created.
    if (m_icon.IsEmpty())
        return IDCANCEL;
    return CExtNCW<CExtResizableDialog>::DoModal();
}

void CExtIconEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    // DDX_Control subclasses each control on the first exchange, which the base OnInitDialog
    // triggers. Until then the members have no window handle, hence the GetSafeHwnd tests in
    // handlers that can run earlier.
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDC_EDITOR, m_wndEditor);
    DDX_Control(pDX, IDC_PREVIEW, m_wndPreview);
    DDX_Control(pDX, IDC_PALETTE, m_wndPalette);
    DDX_Control(pDX, IDC_TOOLBAR, m_wndToolBar);
    DDX_Control(pDX, IDC_SIZE_FIELD, m_wndSize);
    DDX_Control(pDX, IDC_POSITION_FIELD, m_wndPosition);
}

bool CExtIconEditDlg::MakeTransparencyBrush()
{
    // Silver stripes running down to the right on white.
    static const char* rows[8] = {".....###", "#.....##", "##.....#", "###.....",
                                  ".###....", "..###...", "...###..", "....###."};
    DWORD bits[64];
    // Each row is the one above it moved one pixel right with wrap-around: row 0 is silver in
    // columns 5 to 7, row 1 in columns 6, 7 and 0. That makes the tile join up without a seam on
    // each side. Both colours have equal red, green and blue, so the channel order of the bits
    // does not matter.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            bits[y * 8 + x] = rows[y][x] == '#' ? 0xC0C0C0 : 0xFFFFFF;
    if (m_bmpTransparency.CreateBitmap(8, 8, 1, 32, bits) && m_brushTransparency.CreatePatternBrush(&m_bmpTransparency))
        return true;
    // Falls back to a system hatch running in the same direction when the bitmap or the pattern
    // brush cannot be made.
    return m_brushTransparency.CreateHatchBrush(HS_FDIAGONAL, RGB(192, 192, 192)) != FALSE;
}

BOOL CExtIconEditDlg::OnInitDialog()
{
    if (!CExtNCW<CExtResizableDialog>::OnInitDialog())
        return FALSE;
    if (!SetupCommandProfile())
        return FALSE;
    // The icon is looked up in the module that holds the resource. Failing to find it is not an
    // error; the dialog then keeps its default icon.
    HINSTANCE module = g_ResourceManagerHolder->FindResource(RT_GROUP_ICON, MAKEINTRESOURCE(kIconDialog));
    m_hIcon = module != NULL ? ::LoadIcon(module, MAKEINTRESOURCE(kIconDialog)) : NULL;
    if (m_hIcon != NULL)
    {
        SetIcon(m_hIcon, TRUE);
        SetIcon(m_hIcon, FALSE);
    }
    MakeTransparencyBrush();
    // The editor and the palette get the bare handle while m_brushTransparency stays its owner, so
    // the brush must not be deleted or recreated while these windows can still paint.
    HBRUSH stripes = (HBRUSH)m_brushTransparency.GetSafeHandle();
    m_wndEditor.TransparencyBrush = stripes;
    m_wndPalette.TransparencyBrush = stripes;
    if (!SetupToolBar())
        return FALSE;
    // Comes after SetupToolBar, because the bar's width depends on its buttons and row breaks.
    LayoutBars();

    HBITMAP bitmap = NULL;
    COLORREF key = CLR_NONE;
    CArray<DWORD, DWORD> colours;
    if (!m_icon.CreateKeyedHBITMAP(&bitmap, &key, &colours, NULL) || bitmap == NULL)
        return FALSE;
    // Palette, editor and preview are given the same key, so that they agree on which colour
    // stands for transparent pixels.
    m_wndPalette.TransparentColor = key;
    // Painting is held back in the three windows while picture, zoom, colours and styles change,
    // and is switched on again at the end of the setup.
    m_wndEditor.SetRedraw(FALSE);
    m_wndPreview.SetRedraw(FALSE);
    m_wndPalette.SetRedraw(FALSE);
    m_wndEditor.SetTransparentColor(key);
    m_wndPreview.SetTransparentColor(key);
    m_wndEditor.SetImageBitmap(bitmap, false);
    m_wndEditor.RefreshPreview();
    m_wndEditor.SetZoom(IconEditInitialZoom(m_wndEditor.GetImageSize()), false);
    CArray<COLORREF, COLORREF> list;
    for (INT_PTR i = 0; i < colours.GetSize(); ++i)
        list.Add(colours[i]);
    m_wndPalette.SetColors(list, true, true);
    // The remove mask has all bits set, so the style fields replace whatever style the windows had
    // instead of adding to it.
    m_wndPalette.ModifyPaletteStyle(0xFFFFFFFF, PaletteStyle, true);
    m_wndEditor.ModifyEditStyle(0xFFFFFFFF, EditorStyle, true);
    m_wndPreview.ModifyEditStyle(0xFFFFFFFF, PreviewStyle, true);

    // The editor takes up extra width and height, and the palette follows the right edge and grows
    // in height. The remaining controls keep their size and follow a bottom corner.
    AnchorDlgItem(IDC_EDITOR, 0, 0, 100, 100);
    AnchorDlgItem(IDC_PALETTE, 100, 0, 100, 100);
    AnchorDlgItem(IDC_POSITION_FIELD, 0, 100);
    AnchorDlgItem(IDC_SIZE_FIELD, 0, 100);
    AnchorDlgItem(IDC_PREVIEW, 100, 100);
    AnchorDlgItem(IDOK, 100, 100);
    AnchorDlgItem(IDCANCEL, 100, 100);
    RepositionBars(IDC_TOOLBAR, IDC_TOOLBAR, 0);
    if (!Title.IsEmpty())
        SetWindowText(Title);
    if (!ProfileSection.IsEmpty() && !PlacementEntry.IsEmpty())
        SetPlacementProfileEntry(ProfileSection, PlacementEntry, false);

    // The setup must leave no undo records behind: OnOK and OnCancel take a count above zero to
    // mean that the user changed the picture.
    m_wndEditor.ClearHistory();
    m_wndPreview.ClearHistory();
    m_wndEditor.SetRedraw(TRUE);
    m_wndPreview.SetRedraw(TRUE);
    m_wndPalette.SetRedraw(TRUE);
    // WM_SETREDRAW does not repaint what was suppressed, so the windows are invalidated
    // explicitly.
    m_wndEditor.Invalidate();
    m_wndPreview.Invalidate();
    m_wndPalette.Invalidate();
    UpdateInfoFields();
    return TRUE;
}

// Restores a state written by FormatEditorState. Text that does not parse changes nothing and
// gives false. After that each value is checked by itself, and one that is out of range is skipped
// while the others still apply, so true does not mean that each value was used.
bool CExtIconEditDlg::ApplyEditorState(LPCTSTR text)
{
    CIconEditState state;
    if (!state.Parse(text))
        return false;
    // Zoom goes before scrolling, because the saved scroll position was taken at the saved zoom.
    if (state.zoom >= 1 && state.zoom <= 16 && (UINT)state.zoom != m_wndEditor.GetZoom())
        m_wndEditor.SetZoom((UINT)state.zoom, true);
    CPoint scroll(state.scrollX, state.scrollY);
    if (scroll.x >= 0 && scroll.y >= 0 && scroll != m_wndEditor.GetScrollPosPoint())
        m_wndEditor.ScrollToPosition(scroll.x, scroll.y);
    // A colour must fit in 24 bits and be in the current palette: 0x00FFFFFF passes the range
    // test, 0x01000000 does not. A colour saved while editing another icon may be missing here,
    // and then the current one stays.
    if (state.foreground >= 0 && state.foreground < 0x1000000 && m_wndPalette.FindColor(state.foreground) >= 0)
        m_wndPalette.SetForegroundColor(state.foreground, true);
    if (state.background >= 0 && state.background < 0x1000000 && m_wndPalette.FindColor(state.background) >= 0)
        m_wndPalette.SetBackgroundColor(state.background, true);
    if (state.tool >= 0 && state.tool < IET_COUNT)
        m_wndEditor.SetTool(state.tool);
    for (int i = 0; i < CIconEditToolVariants::COUNT; ++i)
    {
        if (state.variants[i] >= 0 && state.variants[i] < IET_COUNT)
            m_variants.tools[i] = state.variants[i];
    }
    // The style is touched only when it differs from the saved flag, so the call is always a
    // toggle: with the grid on, IEWS_GRID goes into the remove argument, otherwise into the add
    // argument.
    bool grid = (m_wndEditor.GetEditStyle() & IEWS_GRID) != 0;
    if ((state.grid != 0) != grid)
        m_wndEditor.ModifyEditStyle(grid ? IEWS_GRID : 0, grid ? 0 : IEWS_GRID, true);
    return true;
}

CString CExtIconEditDlg::FormatEditorState()
{
    CIconEditState state;
    state.zoom = m_wndEditor.GetZoom();
    CPoint scroll = m_wndEditor.GetScrollPosPoint();
    state.scrollX = scroll.x;
    state.scrollY = scroll.y;
    state.foreground = (long)m_wndEditor.GetForegroundColor();
    state.background = (long)m_wndEditor.GetBackgroundColor();
    state.tool = m_wndEditor.GetTool();
    for (int i = 0; i < CIconEditToolVariants::COUNT; ++i)
        state.variants[i] = m_variants.tools[i];
    state.grid = (m_wndEditor.GetEditStyle() & IEWS_GRID) != 0 ? 1 : 0;
    return state.Format();
}

void CExtIconEditDlg::SavePlacementToProfile()
{
    CExtNCW<CExtResizableDialog>::SavePlacementToProfile();
    // An empty StateEntry turns off the saving of the editor state, while the base class still
    // handles the placement.
    if (!StateEntry.IsEmpty() && m_wndEditor.GetSafeHwnd() != NULL)
        AfxGetApp()->WriteProfileString(ProfileSection, StateEntry, FormatEditorState());
}

void CExtIconEditDlg::LoadPlacementFromProfile(bool forceHidden)
{
    // The base runs first, so that the editor state is applied on top of the placement it
    // restores.
    CExtNCW<CExtResizableDialog>::LoadPlacementFromProfile(forceHidden);
    if (!StateEntry.IsEmpty())
        ApplyEditorState(AfxGetApp()->GetProfileString(ProfileSection, StateEntry));
}

bool CExtIconEditDlg::SetupCommandProfile()
{
    // The profile must exist before commands can be loaded into it, and SetupToolBar relies on
    // these commands, so OnInitDialog calls this method first.
    if (!g_CmdManagerHolder->SetupProfile(kProfileName, m_hWnd))
        return false;
    if (!g_CmdManagerHolder->LoadCommandsFromToolBarResource(kProfileName, MAKEINTRESOURCE(kToolBar), NULL, NULL, false,
                                                             true, kToolBarBack) ||
        !g_CmdManagerHolder->LoadCommandsFromToolBarResource(kProfileName, MAKEINTRESOURCE(kDropDownImages), NULL, NULL,
                                                             false, true, kToolBarBack))
        return false;
    for (const ToolDropDown& drop : kDropDowns)
    {
        if (!g_CmdManagerHolder->LoadCommandsFromMenuResource(kProfileName, drop.menu, true, true))
            return false;
    }
    CExtCmdProfile* profile = g_CmdManagerHolder->GetProfile(kProfileName);
    if (profile == NULL)
        return false;
    CArray<UINT, UINT> ids;
    for (POSITION pos = profile->m_cmds.GetStartPosition(); pos != NULL;)
    {
        UINT id;
        CExtCmdItem* item;
        profile->m_cmds.GetNextAssoc(pos, id, item);
        ids.Add(id);
    }
    // SetBasicCommands receives a bare pointer without a count, so a zero id marks the end of the
    // list.
    ids.Add(0);
    profile->SetBasicCommands(ids.GetData());
    return true;
}

bool CExtIconEditDlg::SetupToolBar()
{
    m_wndToolBar.m_nOptions |= CExtToolControlBar::kOptPanelLayout;
    if (!m_wndToolBar.LoadToolBar(kToolBar, kToolBarBack))
        return false;
    // With the first two entries 3 and 8, buttons 0 to 3 form the first row and 4 to 8 the second.
    // Adding a button or separator to the resource shifts the later indices, and kRowEnds must
    // follow. An index without a button is skipped.
    for (int index : kRowEnds)
    {
        if (CExtBarButton* button = m_wndToolBar.GetButton(index))
            button->SetWrap(2, true);
    }
    for (const ToolDropDown& drop : kDropDowns)
    {
        int index = m_wndToolBar.CommandToIndex(drop.button);
        CMenu menu;
        if (index < 0 || !g_ResourceManagerHolder->LoadMenu(&menu, drop.menu))
            return false;
        // Detach keeps the local CMenu from destroying the menu when it goes out of scope at the
        // end of the pass, as the button goes on using the handle.
        if (!m_wndToolBar.SetButtonMenu(index, menu.Detach(), true, true, false))
            return false;
        CExtBarButton* button = m_wndToolBar.GetButton(index);
        button->SetSeparatedDropDown(true);
        button->SetNoRotateVerticalLayout(true);
    }
    return true;
}

void CExtIconEditDlg::LayoutBars()
{
    // The editor keeps its distance from the tool bar's right edge.
    CRect bar, editor;
    m_wndToolBar.GetWindowRect(&bar);
    m_wndEditor.GetWindowRect(&editor);
    ScreenToClient(&bar);
    ScreenToClient(&editor);
    // The gap is measured before the bar is laid out and applied afterwards. If the bar ends at 50
    // and the editor starts at 57, the gap is 7; a bar that then ends at 90 puts the editor's left
    // edge at 97. Its right edge stays, so the editor gets narrower.
    int gap = editor.left - bar.right;
    RepositionBars(IDC_TOOLBAR, IDC_TOOLBAR, 0);
    m_wndToolBar.GetWindowRect(&bar);
    ScreenToClient(&bar);
    editor.left = bar.right + gap;
    m_wndEditor.MoveWindow(&editor, FALSE);
}

bool CExtIconEditDlg::OpenToolDropDown(UINT cmdId)
{
    int index = m_wndToolBar.GetSafeHwnd() != NULL ? m_wndToolBar.CommandToIndex(cmdId) : -1;
    return index >= 0 && m_wndToolBar.TrackButtonMenu(index);
}

void CExtIconEditDlg::DetachCommandProfile()
{
    if (GetSafeHwnd() != NULL)
        g_CmdManagerHolder->DetachWndFromProfile(m_hWnd, true);
}

void CExtIconEditDlg::OnOK()
{
    // A running drag and a floating selection are finished before the undo count is read, so that
    // a change they record still counts and is part of the bitmap taken below.
    m_wndEditor.EndTracking(false);
    m_wndEditor.DropSelection();
    if (m_wndEditor.GetUndoCount() == 0)
    {
        // An unchanged picture ends as a cancel, so the caller keeps its icon as it is.
        EndDialog(IDCANCEL);
        return;
    }
    m_icon.AssignFromHBITMAP(m_wndEditor.GetImageBitmap(), m_wndEditor.GetTransparentColor(), NULL, true);
    if (m_icon.IsEmpty())
    {
        EndDialog(IDCANCEL);
        return;
    }
    DetachCommandProfile();
    EndDialog(IDOK);
}

void CExtIconEditDlg::QueryCancelChanges(bool& cancel, bool& apply)
{
    // Answers that the changes may be dropped, without asking the user.
    cancel = true;
    apply = false;
}

void CExtIconEditDlg::OnCancel()
{
    if (m_wndEditor.GetUndoCount() > 0)
    {
        // The answer has three outcomes. Apply wins and saves as OK does; otherwise cancel true
        // discards the changes, and cancel false keeps the dialog open.
        bool cancel = true, apply = false;
        QueryCancelChanges(cancel, apply);
        if (apply)
        {
            // Takes the same route as the OK button, so OnOK does the saving and closes the
            // dialog; nothing more may be done here.
            SendMessage(WM_COMMAND, IDOK);
            return;
        }
        if (!cancel)
            return;
    }
    DetachCommandProfile();
    EndDialog(IDCANCEL);
}

CString CExtIconEditDlg::GetHistoryReasonText(UINT reason)
{
    return IconEditReasonText(reason);
}

CString CExtIconEditDlg::GetUndoText()
{
    return IconEditHistoryCommandText(true, GetHistoryReasonText(m_wndEditor.GetHistoryReason(-1)));
}

CString CExtIconEditDlg::GetRedoText()
{
    // The record a redo would show is the one just newer than the shown one.
    int position = m_wndEditor.GetRedoCount();
    // Records are counted from the newest, at 0. With two steps to redo this reads record 1, with
    // one step record 0; with none, no record is read and the reason is 0.
    UINT reason = position > 0 ? m_wndEditor.GetHistoryReason(position - 1) : 0;
    return IconEditHistoryCommandText(false, GetHistoryReasonText(reason));
}

void CExtIconEditDlg::UpdateInfoFields()
{
    CString text;
    // The format comes from the field itself and must hold two integer conversions. An empty one
    // leaves the field alone.
    if (!m_wndSize.m_strFormat.IsEmpty() && m_wndSize.GetSafeHwnd() != NULL)
    {
        CSize size = m_wndEditor.ReportedSize;
        // A reported size of 0 by 0 means that the editor has none to show, so the selection's or
        // the image's size is used.
        if (size.cx == 0 && size.cy == 0)
            size = m_wndEditor.GetSelectionOrImageRect().Size();
        text.Format(m_wndSize.m_strFormat, size.cx, size.cy);
        m_wndSize.Invalidate();
        m_wndSize.SetWindowText(text);
    }
    if (!m_wndPosition.m_strFormat.IsEmpty() && m_wndPosition.GetSafeHwnd() != NULL)
    {
        CPoint at = m_wndEditor.CursorPixel;
        text.Empty();
        // (-1, -1) stands for no pixel under the cursor, and the field is then cleared.
        if (at != CPoint(-1, -1))
            text.Format(m_wndPosition.m_strFormat, at.x, at.y);
        m_wndPosition.Invalidate();
        m_wndPosition.SetWindowText(text);
    }
}

void CExtIconEditDlg::OnToolCommand(UINT id)
{
    if (id == IDC_ICONEDIT_GRID)
    {
        bool grid = (m_wndEditor.GetEditStyle() & IEWS_GRID) != 0;
        m_wndEditor.ModifyEditStyle(grid ? IEWS_GRID : 0, grid ? 0 : IEWS_GRID, true);
        return;
    }
    // Zero means that the id is not a zoom command, and the id is then tried as a tool. A negative
    // tool means it is neither, and the command is ignored.
    if (UINT zoom = IconEditZoomForCommand(id))
    {
        m_wndEditor.SetZoom(zoom, true);
        return;
    }
    int tool = m_variants.ToolForCommand(id);
    if (tool >= 0)
        m_wndEditor.SetTool(tool);
}

void CExtIconEditDlg::OnUpdateToolCommand(CCmdUI* pCmdUI)
{
    UINT id = pCmdUI->m_nID;
    // Tests the id in the same order as OnToolCommand, so a check mark describes what the command
    // would act on.
    if (id == IDC_ICONEDIT_GRID)
        pCmdUI->SetCheck((m_wndEditor.GetEditStyle() & IEWS_GRID) != 0);
    else if (UINT zoom = IconEditZoomForCommand(id))
        pCmdUI->SetCheck(zoom == m_wndEditor.GetZoom());
    else
        pCmdUI->SetCheck(m_variants.IsToolChecked(id, m_wndEditor.GetTool()));
}

void CExtIconEditDlg::OnEditCommand(UINT id)
{
    switch (id)
    {
    case IDC_ICONEDIT_CLEAR:
        m_wndEditor.DeleteSelection(false);
        // The preview is refreshed here explicitly after the deletion.
        m_wndEditor.RefreshPreview();
        break;
    case IDC_ICONEDIT_UNDO:
        // Positive steps go back in the history and negative ones go forward.
        m_wndEditor.StepHistory(1);
        break;
    case IDC_ICONEDIT_REDO:
        m_wndEditor.StepHistory(-1);
        break;
    case IDC_ICONEDIT_COPY:
        m_wndEditor.CopyToClipboard(false);
        break;
    case IDC_ICONEDIT_CUT:
        m_wndEditor.CutToClipboard(false);
        break;
    case IDC_ICONEDIT_PASTE:
        m_wndEditor.PasteFromClipboard(true);
        break;
    }
}

void CExtIconEditDlg::OnUpdateEditCommand(CCmdUI* pCmdUI)
{
    // Clear is routed here too but has no case, so its state is left as it is.
    switch (pCmdUI->m_nID)
    {
    case IDC_ICONEDIT_UNDO:
        pCmdUI->Enable(m_wndEditor.GetUndoCount() > 0);
        pCmdUI->SetText(GetUndoText());
        break;
    case IDC_ICONEDIT_REDO:
        pCmdUI->Enable(m_wndEditor.GetRedoCount() > 0);
        pCmdUI->SetText(GetRedoText());
        break;
    case IDC_ICONEDIT_COPY:
        pCmdUI->Enable(m_wndEditor.CanCopy(false));
        break;
    case IDC_ICONEDIT_CUT:
        pCmdUI->Enable(m_wndEditor.CanCut(false));
        break;
    case IDC_ICONEDIT_PASTE:
        pCmdUI->Enable(m_wndEditor.CanPaste());
        break;
    }
}

void CExtIconEditDlg::OnSelectAll()
{
    m_wndEditor.SetSelection(NULL);
}

void CExtIconEditDlg::OnSize(UINT nType, int cx, int cy)
{
    CExtNCW<CExtResizableDialog>::OnSize(nType, cx, cy);
    if (nType == SIZE_MINIMIZED)
        return;
    // WM_SIZE can arrive while the dialog is being created, before the controls are attached, so
    // each window is tested before use.
    if (m_wndToolBar.GetSafeHwnd() != NULL)
        RepositionBars(IDC_TOOLBAR, IDC_TOOLBAR, 0);
    for (CWnd* wnd : {(CWnd*)&m_wndPalette, (CWnd*)&m_wndPreview, (CWnd*)&m_wndEditor})
    {
        if (wnd->GetSafeHwnd() != NULL)
            wnd->Invalidate();
    }
}

BOOL CExtIconEditDlg::PreTranslateMessage(MSG* pMsg)
{
    // The editor sees key presses first, whichever control has the focus. Keys it does not take go
    // on to the base class, which handles dialog navigation.
    if (pMsg->message == WM_KEYDOWN && m_wndEditor.GetSafeHwnd() != NULL && m_wndEditor.PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message == WM_MOUSEWHEEL)
    {
        // The wheel message is offered to the three windows in turn, and the first to take it ends
        // the search.
        for (CWnd* wnd : {(CWnd*)&m_wndEditor, (CWnd*)&m_wndPalette, (CWnd*)&m_wndPreview})
        {
            if (wnd->GetSafeHwnd() != NULL && wnd->PreTranslateMessage(pMsg))
                return TRUE;
        }
    }
    return CExtNCW<CExtResizableDialog>::PreTranslateMessage(pMsg);
}

bool ExtEditButtonImage(CWnd* owner, CExtCmdIcon& icon)
{
    CExtIconEditDlg dlg(owner);
    // The dialog works on its own icon, and the caller's is replaced only after IDOK. A cancel, an
    // unchanged picture or an empty icon gives false and leaves it untouched.
    dlg.m_icon = icon;
    if (!g_ResourceManagerHolder->LoadString(dlg.Title, kStrTitle) || dlg.Title.IsEmpty())
        dlg.Title = _T("Button Editor");
    dlg.PreviewStyle |= 0x020C;
    dlg.EditorStyle &= ~IEWS_IMAGE_FRAME;
    if (dlg.DoModal() != IDOK)
        return false;
    icon = dlg.m_icon;
    return true;
}
