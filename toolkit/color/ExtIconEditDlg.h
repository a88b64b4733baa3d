// CExtIconEditDlg ("Edit Button Image"): the modal editor of one command
// icon. An editing surface, a read-only preview, a colour palette kept in
// step with the surface, two information fields, and the tool commands,
// shortcuts and Undo and Redo texts. DoModal on an empty icon is IDCANCEL.
#pragma once

#include "ExtButton.h"
#include "ExtColorPaletteWnd.h"
#include "ExtImageEditWnd.h"
#include "ExtNcFrame.h"
#include "ExtResizableDialog.h"
#include "IconEditCommands.h"
#include "paint/ExtCmdIcon.h"
#include "toolbars/ExtToolControlBar.h"

class CExtIconEditDlg : public CExtNCW<CExtResizableDialog>
{
public:
    enum
    {
        IDD = 30058,
        IDC_EDITOR = 30059,
        IDC_PREVIEW = 30060,
        IDC_PALETTE = 30061,
        IDC_TOOLBAR = 30064,
        IDC_SIZE_FIELD = 30174,
        IDC_POSITION_FIELD = 30175,
        TRACK_TIMER = 1075,
    };

    class CSurfaceEditor : public CExtImageEditWnd
    {
    public:
        CSurfaceEditor();
        int StepHistory(int steps) override;
        BOOL PreTranslateMessage(MSG* pMsg) override;
        void PaintTransparentBackground(CDC& dc) override;
        void QueryDragOptions(UINT keyFlags, bool wholeImage, bool* stretch, bool* halftone, COLORREF* keyColor,
                              COLORREF* fillColor) override;
        void OnColorChanged(bool foreground, COLORREF oldColour, COLORREF newColour) override;
        void OnSelectionChanged(const CRect& rect, bool tracking) override;
        // Keeps pixels of the transparent colour transparent.
        bool PasteFromClipboard(bool redraw) override;
        void RefreshPreview();
        void TrackCursorPixel();

        CPoint CursorPixel;
        CSize ReportedSize;
        HBRUSH TransparencyBrush;
        BYTE m_nGuards;

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
        CExtIconEditDlg* Dialog() const;
    };

    class CSurfaceViewer : public CExtImageEditWnd
    {
    };

    class CPaletteViewer : public CExtColorPaletteWnd
    {
    public:
        CPaletteViewer();
        CString& GetCellTipText(CString& out, int index, int x, int y, const RECT& cell, COLORREF colour) override;
        void DrawCell(CDC& dc, int index, const RECT& rect, COLORREF colour, COLORREF border) override;
        bool OnSpecialColorChanged(bool foreground, COLORREF oldColour, COLORREF newColour, bool redraw) override;

        BYTE m_nGuards;
        HBRUSH TransparencyBrush;
        COLORREF TransparentColor;
    };

    class CIconToolsToolbar : public CExtToolControlBar
    {
    };

    class CInfoWnd : public CWnd
    {
    public:
        CInfoWnd(UINT iconId, int cx, int cy);
        ~CInfoWnd() override;
        static bool RegisterWndClass();

        CExtCmdIcon m_icon;
        CString m_strFormat;

    protected:
        void PreSubclassWindow() override;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
        void Paint(CDC& dc);
    };

    explicit CExtIconEditDlg(CWnd* pParentWnd = NULL);
    ~CExtIconEditDlg() override;

    INT_PTR DoModal() override;
    virtual void QueryCancelChanges(bool& cancel, bool& apply);
    virtual CString GetHistoryReasonText(UINT reason);
    virtual void UpdateInfoFields();
    // The Undo and Redo command texts as their update handlers set them.
    CString GetUndoText();
    CString GetRedoText();
    // Applies a saved state text: values out of range are skipped one by one.
    bool ApplyEditorState(LPCTSTR text);
    CString FormatEditorState();
    // Opens the drop-down menu of the tool bar button of `cmdId`.
    bool OpenToolDropDown(UINT cmdId);

    CIconEditToolVariants m_variants;
    CExtCmdIcon m_icon;
    CBitmap m_bmpTransparency;
    CBrush m_brushTransparency;
    CSurfaceEditor m_wndEditor;
    CSurfaceViewer m_wndPreview;
    CPaletteViewer m_wndPalette;
    CIconToolsToolbar m_wndToolBar;
    CInfoWnd m_wndSize;
    CInfoWnd m_wndPosition;
    DWORD EditorStyle;
    DWORD PreviewStyle;
    DWORD PaletteStyle;
    BYTE m_nOptions;
    CString Title;
    CString ProfileSection;
    CString PlacementEntry;
    CString StateEntry;
    CExtButton m_btnOk;
    CExtButton m_btnCancel;
    HICON m_hIcon;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    bool MakeTransparencyBrush();
    bool SetupCommandProfile();
    bool SetupToolBar();
    void LayoutBars();
    void DetachCommandProfile();
    // The placement and, under `StateEntry`, the editor state.
    void SavePlacementToProfile() override;
    void LoadPlacementFromProfile(bool forceHidden) override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnToolCommand(UINT id);
    afx_msg void OnUpdateToolCommand(CCmdUI* pCmdUI);
    afx_msg void OnEditCommand(UINT id);
    afx_msg void OnUpdateEditCommand(CCmdUI* pCmdUI);
    afx_msg void OnSelectAll();
    DECLARE_MESSAGE_MAP()
};

// The button editor of the customization site: edits a copy of `icon` under
// the caption "Button Editor" and copies it back on OK (true).
bool ExtEditButtonImage(CWnd* owner, CExtCmdIcon& icon);
