// Cells that hold a path and pick it from their ellipsis button (or F4 in the
// editor): CExtGridCellFile with the common open or save dialog,
// CExtGridCellFileImage for icon files, showing the file's icon before the
// path, and CExtGridCellFolder with the shell's folder browser. Typing in the
// editor sets the path unchecked; only the dialogs check existence.
#pragma once

#include "ExtGridCellText.h"

class CExtGridCellFile : public CExtGridCellString
{
    DECLARE_SERIAL(CExtGridCellFile)
public:
    explicit CExtGridCellFile(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    // Filters in the '|' form: "text|pattern|...||"; empty means none.
    static const TCHAR g_szAllFilesFilter[];

    bool m_bOpenDialog;    // false: the save dialog
    DWORD m_dwDialogFlags; // OFN_* flags
    CString m_strDefExt;   // none when empty
    CString m_strFilter;

    void CopyFrom(const CExtGridCell& other) override;
    void Serialize(CArchive& ar) override;
    bool FilterInplaceKey(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt, UINT nFlags,
                          bool bKeyDownEvent) override;
    bool OnButtonPressed(CExtGridWnd& wndGrid, INT nButtonType, const RECT& rcCellExtra, const RECT& rcCell,
                         LONG nColNo, LONG nRowNo, INT nColType, INT nRowType) override;

protected:
    // The fields a cell of another kind copies into this one.
    virtual void SetDefaults();
    // The dialog for the cell; true with the chosen path on IDOK.
    bool PickFile(CExtGridWnd& wndGrid, CString& strPath) const;
};

class CExtGridCellFileImage : public CExtGridCellFile
{
    DECLARE_SERIAL(CExtGridCellFileImage)
public:
    explicit CExtGridCellFileImage(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    static const TCHAR g_szIconFilter[];

    CSize GetIconSize() const override;
    CRect GetRestMargins(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                         INT nRowType) const override;
    // The icon is read from the file on every paint: nothing is cached.
    void PaintIcon(const CExtGridWnd& wndGrid, CDC& dc, const RECT& rcIcon, LONG nColNo, LONG nRowNo, INT nColType,
                   INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;

protected:
    void SetDefaults() override;
};

class CExtGridCellFolder : public CExtGridCellString
{
    DECLARE_SERIAL(CExtGridCellFolder)
public:
    explicit CExtGridCellFolder(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    DWORD m_dwBrowseFlags;   // BIF_* flags
    CString m_strTitle;      // above the folder tree; none when empty
    CString m_strRootFolder; // the browser's root; none when empty

    // pszPath holds MAX_PATH characters: the folder to select on entry, the
    // chosen one on true.
    virtual bool BrowseForFolder(LPCTSTR pszTitle, LPTSTR pszPath, LPCTSTR pszRoot, HWND hWndOwner);

    void CopyFrom(const CExtGridCell& other) override;
    void Serialize(CArchive& ar) override;
    bool FilterInplaceKey(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt, UINT nFlags,
                          bool bKeyDownEvent) override;
    bool OnButtonPressed(CExtGridWnd& wndGrid, INT nButtonType, const RECT& rcCellExtra, const RECT& rcCell,
                         LONG nColNo, LONG nRowNo, INT nColType, INT nRowType) override;

    // BIF_RETURNONLYFSDIRS | BIF_EDITBOX, with BIF_NEWDIALOGSTYLE when the
    // common controls are version 5 or later.
    static DWORD DefaultBrowseFlags();
};
