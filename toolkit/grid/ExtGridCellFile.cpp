/*
 * Lets the user pick the path of a string cell in a dialog, opened by the ellipsis button or by F4
 * in the editor. Both routes meet in OnButtonPressed; F4 first ends the editor and stores its
 * text, so the dialog starts from what was typed. The shared helpers then ask the grid's hook,
 * focus an inner cell, run the picker that the class passes as a lambda, and store a chosen path
 * before telling the grid. The dialog settings belong to each cell and travel with it through
 * CopyFrom and Serialize.
 */
#include "ExtGridCellFile.h"

#include <afxdlgs.h>
#include <shlobj.h>
#include <shlwapi.h>

#include "ExtGridInplaceEdit.h"
#include "ExtGridInputUtil.h"
#include "ExtGridWnd.h"

// MFC writes the class name and schema number into an archive when it stores an object through a
// pointer, so renaming a class makes grids saved earlier unreadable.
IMPLEMENT_SERIAL(CExtGridCellFile, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellFileImage, CExtGridCellFile, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellFolder, CExtGridCellString, VERSIONABLE_SCHEMA | 1)

EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellFile)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellFileImage)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellFolder)

const TCHAR CExtGridCellFile::g_szAllFilesFilter[] = _T("All Files (*.*)|*.*||");
const TCHAR CExtGridCellFileImage::g_szIconFilter[] = _T("Supported Image Files (*.ico)|*.ico|All Files (*.*)|*.*||");

namespace
{
const DWORD kDefaultFileDialogFlags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
const DWORD kPlainBrowseFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX;

// F4 in the editor of an enabled cell with an enabled ellipsis: the editor
// ends saving its text and the button is pressed. False leaves the key to
// the base.
bool EllipsisFromEditor(CExtGridCell& cell, HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nChar,
                        bool bKeyDownEvent)
{
    // Only the key down counts; otherwise the release of the same F4 would press the button a
    // second time.
    if (nChar != VK_F4 || !bKeyDownEvent || (cell.GetStyle() & __EGCS_NO_INPUT) != 0 ||
        (cell.GetStyle() & __EGCS_BUTTON_ELLIPSIS) == 0)
        return false;
    bool enabled = false, pressed = false, tracks = false;
    UINT delay = 0;
    if (!cell.GetButtonState(wndGrid, __EBTT_ELLIPSIS, enabled, pressed, tracks, delay) || !enabled)
        return false;
    // A control that is not this editor class gives NULL. The test comes before anything has been
    // ended, so on false the key can still go on to the base with the editor intact.
    CExtGridInplaceEdit* editor = DYNAMIC_DOWNCAST(CExtGridInplaceEdit, CWnd::FromHandlePermanent(hWndInplaceControl));
    if (editor == NULL)
        return false;
    // The editor is gone after its end: keep what the button needs.
    const CRect extra = editor->m_rcCellExtra, rc = editor->m_rcCell;
    const LONG column = editor->m_nColNo, row = editor->m_nRowNo;
    const INT ct = editor->m_nColType, rt = editor->m_nRowType;
    // Must come before the press: the pickers read their starting path from the cell with GetText
    // and would otherwise offer the old one.
    editor->CommitAndClose(true);
    cell.OnButtonPressed(wndGrid, __EBTT_ELLIPSIS, extra, rc, column, row, ct, rt);
    return true;
}

// The common start of a picking button: the grid's hook first, then an
// inner cell becomes focused and selected. False when the grid handled it.
bool PrepareEllipsis(CExtGridCell& cell, CExtGridWnd& wndGrid, const RECT& rcCellExtra, const RECT& rcCell, LONG nColNo,
                     LONG nRowNo, INT nColType, INT nRowType)
{
    if (wndGrid.OnCellButtonPressed(cell, __EBTT_ELLIPSIS, rcCellExtra, rcCell, nColNo, nRowNo, nColType, nRowType))
        return false;
    // Type 0 for both column and row marks an inner cell. A cell in a header area runs its dialog
    // without taking the focus.
    if (nColType == 0 && nRowType == 0)
        zvgrid::FocusAndSelect(wndGrid, nColNo, nRowNo);
    return true;
}

// A picked path becomes the text and completes the input.
void AcceptPath(CExtGridCell& cell, CExtGridWnd& wndGrid, const RECT& rcCellExtra, LPCTSTR pszPath, LONG nColNo,
                LONG nRowNo, INT nColType, INT nRowType)
{
    // The handle is taken now because the handler of OnCellInputComplete may destroy the grid.
    // After that call wndGrid may be touched only if the handle still names a window.
    HWND hWnd = wndGrid.GetSafeHwnd();
    cell.SetText(pszPath);
    wndGrid.OnCellInputComplete(cell, nColNo, nRowNo, nColType, nRowType, NULL);
    if (::IsWindow(hWnd))
        wndGrid.InvalidateRect(&rcCellExtra);
}

// F4 from the editor first, then the string cell's keys.
bool PathCellKey(CExtGridCellString& cell, HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt,
                 UINT nFlags, bool bKeyDownEvent)
{
    // Once F4 has been handled the editor is gone, and the short circuit keeps the string cell
    // from using its window. The qualified call bypasses virtual dispatch; an unqualified one
    // would reach the override that called this function and recurse without end.
    return EllipsisFromEditor(cell, hWndInplaceControl, wndGrid, nChar, bKeyDownEvent) ||
           cell.CExtGridCellString::FilterInplaceKey(hWndInplaceControl, wndGrid, nChar, nRepCnt, nFlags,
                                                     bKeyDownEvent);
}

// The ellipsis runs pick (true with a path); other buttons go to the string cell.
template <class Pick>
bool PressPathButton(CExtGridCellString& cell, CExtGridWnd& wndGrid, INT nButtonType, const RECT& rcCellExtra,
                     const RECT& rcCell, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, Pick pick)
{
    // Qualified for the same reason as in PathCellKey: a virtual call would come straight back
    // here.
    if (nButtonType != __EBTT_ELLIPSIS)
        return cell.CExtGridCellString::OnButtonPressed(wndGrid, nButtonType, rcCellExtra, rcCell, nColNo, nRowNo,
                                                        nColType, nRowType);
    // False from PrepareEllipsis means that the grid has done the work, so the press is reported
    // as handled and no dialog opens.
    if (!PrepareEllipsis(cell, wndGrid, rcCellExtra, rcCell, nColNo, nRowNo, nColType, nRowType))
        return true;
    CString strPath;
    // A cancelled dialog leaves the text alone and sends no input completion, yet the press still
    // counts as handled.
    if (pick(strPath))
        AcceptPath(cell, wndGrid, rcCellExtra, strPath, nColNo, nRowNo, nColType, nRowType);
    return true;
}

// lpData is the path buffer that BrowseForFolder puts into lParam. It is selected once the dialog
// exists, with TRUE saying that the argument is a string and not an item list.
int CALLBACK BrowseCallback(HWND hWnd, UINT uMsg, LPARAM lParam, LPARAM lpData)
{
    if (uMsg == BFFM_INITIALIZED)
        ::SendMessage(hWnd, BFFM_SETSELECTIONW, TRUE, lpData);
    else if (uMsg == BFFM_SELCHANGED)
    {
        WCHAR szPath[MAX_PATH] = {};
        // Fails for items without a file system path, such as virtual folders; the status line
        // then keeps its previous text. BrowseForFolder requests that line only for the old dialog
        // style.
        if (::SHGetPathFromIDList((PCIDLIST_ABSOLUTE)lParam, szPath))
            ::SendMessage(hWnd, BFFM_SETSTATUSTEXTW, 0, (LPARAM)szPath);
    }
    return 0;
}

// Gives the major version of the loaded common controls, or 0 when the library or its version
// function is missing. 0 counts as older than 5 and so leads to the plain folder browser.
DWORD CommonControlsMajorVersion()
{
    HMODULE hModule = ::LoadLibrary(_T("COMCTL32.DLL"));
    if (hModule == NULL)
        return 0;
    DWORD dwMajor = 0;
    DLLGETVERSIONPROC pfn = (DLLGETVERSIONPROC)(void*)::GetProcAddress(hModule, "DllGetVersion");
    DLLVERSIONINFO info = {};
    // DllGetVersion requires the structure size to be filled in before the call.
    info.cbSize = sizeof(info);
    if (pfn != NULL && SUCCEEDED(pfn(&info)))
        dwMajor = info.dwMajorVersion;
    ::FreeLibrary(hModule);
    return dwMajor;
}
} // namespace

CExtGridCellFile::CExtGridCellFile(CExtGridDataProvider* pDataProvider) : CExtGridCellString(pDataProvider)
{
    // Qualified because a virtual call in a constructor does not reach a derived class anyway. The
    // image cell therefore sets its own filter again in its constructor.
    CExtGridCellFile::SetDefaults();
    ModifyStyle(__EGCS_BUTTON_ELLIPSIS, 0);
}

void CExtGridCellFile::SetDefaults()
{
    m_bOpenDialog = true;
    m_dwDialogFlags = kDefaultFileDialogFlags;
    m_strDefExt.Empty();
    m_strFilter = g_szAllFilesFilter;
}

void CExtGridCellFile::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellString::CopyFrom(other);
    const CExtGridCellFile* pOther = DYNAMIC_DOWNCAST(CExtGridCellFile, const_cast<CExtGridCell*>(&other));
    // A source of another kind still passes on what the base class copies. SetDefaults is virtual
    // here, so an image cell falls back to the icon filter. If the source is a plain file cell,
    // though, the cast succeeds and an image cell takes over that cell's filter.
    if (pOther == NULL)
    {
        SetDefaults();
        return;
    }
    m_bOpenDialog = pOther->m_bOpenDialog;
    m_dwDialogFlags = pOther->m_dwDialogFlags;
    m_strDefExt = pOther->m_strDefExt;
    m_strFilter = pOther->m_strFilter;
}

void CExtGridCellFile::Serialize(CArchive& ar)
{
    CExtGridCellString::Serialize(ar);
    if (ar.IsStoring())
    {
        // The order and widths must match the reading side below: a byte, the extension, a DWORD
        // and the filter. Any change makes existing archives unreadable.
        ar << (BYTE)(m_bOpenDialog ? 1 : 0) << m_strDefExt << (DWORD)m_dwDialogFlags << m_strFilter;
        return;
    }
    BYTE nOpen = 0;
    DWORD dwFlags = 0;
    ar >> nOpen >> m_strDefExt >> dwFlags >> m_strFilter;
    m_bOpenDialog = nOpen != 0;
    m_dwDialogFlags = dwFlags;
}

bool CExtGridCellFile::FilterInplaceKey(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt,
                                        UINT nFlags, bool bKeyDownEvent)
{
    return PathCellKey(*this, hWndInplaceControl, wndGrid, nChar, nRepCnt, nFlags, bKeyDownEvent);
}

bool CExtGridCellFile::PickFile(CExtGridWnd& wndGrid, CString& strPath) const
{
    CString strText;
    GetText(strText);
    // The cell's text is the suggested name. Empty strings are passed as NULL, which means no
    // default extension and no filter list. strPath is written only after IDOK, so it stays as it
    // was on a cancel.
    CFileDialog dlg(m_bOpenDialog ? TRUE : FALSE, m_strDefExt.IsEmpty() ? NULL : (LPCTSTR)m_strDefExt, strText,
                    m_dwDialogFlags, m_strFilter.IsEmpty() ? NULL : (LPCTSTR)m_strFilter, &wndGrid, 0, TRUE);
    if (dlg.DoModal() != IDOK)
        return false;
    strPath = dlg.GetPathName();
    return true;
}

bool CExtGridCellFile::OnButtonPressed(CExtGridWnd& wndGrid, INT nButtonType, const RECT& rcCellExtra,
                                       const RECT& rcCell, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType)
{
    return PressPathButton(*this, wndGrid, nButtonType, rcCellExtra, rcCell, nColNo, nRowNo, nColType, nRowType,
                           [&](CString& strPath) { return PickFile(wndGrid, strPath); });
}

CExtGridCellFileImage::CExtGridCellFileImage(CExtGridDataProvider* pDataProvider) : CExtGridCellFile(pDataProvider)
{
    m_strFilter = g_szIconFilter;
}

void CExtGridCellFileImage::SetDefaults()
{
    CExtGridCellFile::SetDefaults();
    m_strFilter = g_szIconFilter;
}

CSize CExtGridCellFileImage::GetIconSize() const
{
    // A constant size, so the box is reserved for an empty path or an unreadable file too, and the
    // texts of all such cells line up.
    return CSize(20, 13);
}

CRect CExtGridCellFileImage::GetRestMargins(const CExtGridWnd&, LONG, LONG, INT, INT) const
{
    // The rectangle holds four margins, not a position. The left one is 6 while there is an icon
    // to keep away from the text, and 1 if an override of GetIconSize returns no width.
    return CRect(GetIconSize().cx > 0 ? 6 : 1, 1, 1, 1);
}

void CExtGridCellFileImage::PaintIcon(const CExtGridWnd& wndGrid, CDC& dc, const RECT& rcIcon, LONG, LONG, INT, INT,
                                      DWORD, DWORD) const
{
    CRect rc(rcIcon);
    dc.FillSolidRect(&rc, const_cast<CExtGridWnd&>(wndGrid).GetThemeColor(COLOR_WINDOW));
    CString strPath;
    GetText(strPath);
    if (!strPath.IsEmpty())
    {
        // Loaded at the system's default icon size and scaled to the box by DrawIconEx. A missing
        // file or one that is no icon gives NULL, leaving just the framed background. The handle
        // is not shared, so each paint has to destroy the one it loaded.
        HICON hIcon = (HICON)::LoadImage(NULL, strPath, IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE);
        if (hIcon != NULL)
        {
            ::DrawIconEx(dc.GetSafeHdc(), rc.left, rc.top, hIcon, rc.Width(), rc.Height(), 0, NULL, DI_NORMAL);
            ::DestroyIcon(hIcon);
        }
    }
    // Drawn last so that the icon cannot cover the frame. A stock brush is not deleted.
    HBRUSH hFrame = (HBRUSH)::GetStockObject(BLACK_BRUSH);
    ::FrameRect(dc.GetSafeHdc(), &rc, hFrame);
}

CExtGridCellFolder::CExtGridCellFolder(CExtGridDataProvider* pDataProvider)
    : CExtGridCellString(pDataProvider), m_dwBrowseFlags(DefaultBrowseFlags()), m_strTitle(_T("Select Folder"))
{
    ModifyStyle(__EGCS_BUTTON_ELLIPSIS, 0);
}

DWORD CExtGridCellFolder::DefaultBrowseFlags()
{
    return kPlainBrowseFlags | (CommonControlsMajorVersion() >= 5 ? BIF_NEWDIALOGSTYLE : 0);
}

void CExtGridCellFolder::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellString::CopyFrom(other);
    const CExtGridCellFolder* pOther = DYNAMIC_DOWNCAST(CExtGridCellFolder, const_cast<CExtGridCell*>(&other));
    if (pOther == NULL)
    {
        m_dwBrowseFlags = kPlainBrowseFlags;
        m_strTitle = _T("Select Folder");
        m_strRootFolder.Empty();
        return;
    }
    m_dwBrowseFlags = pOther->m_dwBrowseFlags;
    m_strTitle = pOther->m_strTitle;
    m_strRootFolder = pOther->m_strRootFolder;
}

void CExtGridCellFolder::Serialize(CArchive& ar)
{
    CExtGridCellString::Serialize(ar);
    if (ar.IsStoring())
    {
        // The flags are stored as they are, so a loaded cell keeps the saved dialog style instead
        // of the one DefaultBrowseFlags would choose on the current machine.
        ar << (DWORD)m_dwBrowseFlags << m_strTitle << m_strRootFolder;
        return;
    }
    DWORD dwFlags = 0;
    ar >> dwFlags >> m_strTitle >> m_strRootFolder;
    m_dwBrowseFlags = dwFlags;
}

bool CExtGridCellFolder::FilterInplaceKey(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt,
                                          UINT nFlags, bool bKeyDownEvent)
{
    return PathCellKey(*this, hWndInplaceControl, wndGrid, nChar, nRepCnt, nFlags, bKeyDownEvent);
}

bool CExtGridCellFolder::OnButtonPressed(CExtGridWnd& wndGrid, INT nButtonType, const RECT& rcCellExtra,
                                         const RECT& rcCell, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType)
{
    return PressPathButton(*this, wndGrid, nButtonType, rcCellExtra, rcCell, nColNo, nRowNo, nColType, nRowType,
                           [&](CString& strPath)
                           {
                               // The buffer goes in as the folder to select and comes back as the
                               // chosen one. It is copied to strPath only on success.
                               TCHAR szPath[MAX_PATH] = {};
                               CString strText;
                               GetText(strText);
                               // A text the buffer cannot hold whole starts the browser without a
                               // selection: a cut path would select some other folder.
                               if (strText.GetLength() < MAX_PATH)
                                   lstrcpyn(szPath, strText, MAX_PATH);
                               if (!BrowseForFolder(m_strTitle.IsEmpty() ? NULL : (LPCTSTR)m_strTitle, szPath,
                                                    m_strRootFolder.IsEmpty() ? NULL : (LPCTSTR)m_strRootFolder,
                                                    wndGrid.GetSafeHwnd()))
                                   return false;
                               strPath = szPath;
                               return true;
                           });
}

bool CExtGridCellFolder::BrowseForFolder(LPCTSTR pszTitle, LPTSTR pszPath, LPCTSTR pszRoot, HWND hWndOwner)
{
    if (pszPath == NULL)
        return false;
    // The shell allocates item lists with this allocator, and both lists below must be returned to
    // it. Without it no dialog is shown and the result is false.
    IMalloc* pMalloc = NULL;
    if (FAILED(::SHGetMalloc(&pMalloc)) || pMalloc == NULL)
        return false;
    LPITEMIDLIST pidlRoot = NULL;
    IShellFolder* pDesktop = NULL;
    if (pszRoot != NULL && SUCCEEDED(::SHGetDesktopFolder(&pDesktop)) && pDesktop != NULL)
    {
        // Turns the root path into an item list. A path that cannot be parsed leaves NULL, and the
        // browser then starts at the desktop as if no root had been given.
        if (FAILED(pDesktop->ParseDisplayName(hWndOwner, NULL, const_cast<LPWSTR>(pszRoot), NULL, &pidlRoot, NULL)))
            pidlRoot = NULL;
        pDesktop->Release();
    }
    BROWSEINFOW info = {};
    info.hwndOwner = hWndOwner;
    info.pidlRoot = pidlRoot;
    // One buffer serves as the initial selection, the display name and the result. The full path
    // replaces the display name at the end, so after false a caller must not take the contents for
    // a path.
    info.pszDisplayName = pszPath;
    info.lpszTitle = pszTitle;
    // The status line exists only in the old dialog style, so it is requested only there.
    info.ulFlags = m_dwBrowseFlags | ((m_dwBrowseFlags & BIF_NEWDIALOGSTYLE) == 0 ? BIF_STATUSTEXT : 0);
    info.lpfn = BrowseCallback;
    info.lParam = (LPARAM)pszPath;
    if ((m_dwBrowseFlags & BIF_NEWDIALOGSTYLE) != 0)
        ::CoInitialize(NULL);
    bool bResult = false;
    LPITEMIDLIST pidl = ::SHBrowseForFolder(&info);
    if (pidl != NULL)
    {
        // An item without a file system path makes this fail, and the result is then false, as on
        // a cancel. The list is freed either way.
        bResult = ::SHGetPathFromIDList(pidl, pszPath) != FALSE;
        pMalloc->Free(pidl);
    }
    if (pidlRoot != NULL)
        pMalloc->Free(pidlRoot);
    pMalloc->Release();
    return bResult;
}
