// CExtReportGridWnd: creation, the column registry, the report sort order,
// regrouping with the focus kept on its data row, and items.
#include "ExtReportGridWnd.h"

#include "menus/PopupMenuWnd.h"

#include <algorithm>

// Implements the report grid window: it sets itself up once, keeps the registered columns, applies
// sort orders and adds or removes rows. Columns are held in a set of pointers and in one array per
// category, while the data provider keeps the active and hidden lists, so activation and removal
// must update both sides. A new sort order is validated, hides its grouping columns where
// required, becomes the provider's live order and then goes through RegroupItems. Long changes
// raise lock counters that silence scrolling and layout, and keep the row to focus in
// m_pPendingFocus, which is cleared if that row is destroyed meanwhile.
IMPLEMENT_DYNCREATE(CExtReportGridWnd, CExtTreeGridWnd)

CExtReportGridWnd::CExtReportGridWnd()
    : m_dwReportStyle(RS_DEFAULT), m_dwReportStyleEx(0), m_nStateBits(0), m_nFirstColumnMenuCmd(15000),
      m_nPaintDepth(0), m_nLayoutLock(0), m_nDataCellPaintDepth(0), m_nColumnVisibilityLock(0), m_nRowVisibilityLock(0),
      m_nMaxGroupCount(0x7FFF), m_mapCategories(10), m_setColumns(10), m_bInitialized(false), m_pMeasuredItem(NULL),
      m_pContextColumn(NULL), m_pPendingFocus(NULL), m_nFittedRowHeight(-1)
{
    GetHeaderBitmap();
}

CExtReportGridWnd::~CExtReportGridWnd()
{
    // Rows go first, while the columns still have their owner.
    UnregisterAllItems(false);
    POSITION pos = m_setColumns.GetStartPosition();
    while (pos)
    {
        void *pKey = NULL, *pValue = NULL;
        m_setColumns.GetNextAssoc(pos, pKey, pValue);
        // The column objects are not deleted here, only told that their grid is gone. What the
        // grid itself owns are the category arrays deleted below.
        static_cast<CExtReportGridColumn*>(pValue)->SetOwner(NULL);
    }
    pos = m_mapCategories.GetStartPosition();
    while (pos)
    {
        CString sKey;
        void* pValue = NULL;
        m_mapCategories.GetNextAssoc(pos, sKey, pValue);
        delete static_cast<ColumnArray*>(pValue);
    }
    m_mapCategories.RemoveAll();
    m_setColumns.RemoveAll();
}

CExtGridDataProvider* CExtReportGridWnd::QueryDataProvider()
{
    // The callback ties the provider to this grid, which is how the provider finds its owner
    // window.
    return MakeDataProvider<CExtReportGridDataProvider>([this](CExtReportGridDataProvider& provider)
                                                        { provider.SetOwner(this); });
}

CExtReportGridDataProvider* CExtReportGridWnd::GetReportDataProvider()
{
    return dynamic_cast<CExtReportGridDataProvider*>(QueryDataProvider());
}

LRESULT CExtReportGridWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
    {
        // The base handles creation first because the setup needs a working window. Returning -1
        // makes Windows abandon the creation.
        LRESULT lResult = CExtTreeGridWnd::WindowProc(message, wParam, lParam);
        if (lResult != -1 && !InitializeOnce())
            return -1;
        return lResult;
    }
    if (message == WM_DESTROY)
    {
        LRESULT lResult = CExtTreeGridWnd::WindowProc(message, wParam, lParam);
        DestroyColumnChooser();
        return lResult;
    }
    return CExtTreeGridWnd::WindowProc(message, wParam, lParam);
}

BOOL CExtReportGridWnd::SubclassWindow(HWND hWnd)
{
    // A grid bound to a dialog's control never sees its WM_CREATE.
    if (!CExtTreeGridWnd::SubclassWindow(hWnd))
        return FALSE;
    if (InitializeOnce())
        return TRUE;
    // Setup failed, so the control is released again and the caller does not keep a half-prepared
    // grid.
    UnsubclassWindow();
    return FALSE;
}

bool CExtReportGridWnd::InitializeOnce()
{
    // Both WM_CREATE and SubclassWindow lead here, so a second call must change nothing. The flag
    // is set only after the scroll bars exist, and PostNcDestroy clears it so that the object can
    // serve another window.
    if (m_bInitialized)
        return true;
    InitRootItem();
    // The column chooser and its category combo box are made when first
    // asked for: most grids never show them, and the combo box's list is a
    // window of the display server of its own. The grid stays a control
    // parent as it was with them.
    ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    CreateGroupArea();
    SetOuterColumnCountLeft(1, false);
    SetOuterColumnCountRight(1, false);
    SetOuterColumnWidth(true, 0, 0);
    SetOuterColumnWidth(false, 0, 0);
    ModifyScrollItemStyle(0x27042808, 0, false);
    ModifyScrollItemStyleEx(0x820F0082, 0, false);
    ModifyGridStyle(0x01800080, 0x081E0090, false);
    ModifyGridStyleEx(0x003054D2, 0, false);
    SetOuterRowCountTop(1, false);
    SetOuterRowHeight(true, 0, GetDefaultRowHeight() + 3);
    if (!CreateOwnScrollBars())
        return false;
    m_bInitialized = true;
    UpdateScrollBars();
    return true;
}

bool CExtReportGridWnd::CreateOwnScrollBars()
{
    enum
    {
        ID_VERT_BAR = 1,
        ID_HORZ_BAR = 2,
    };
    const DWORD dwVert = WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_RIGHTALIGN;
    const DWORD dwHorz = WS_CHILD | WS_VISIBLE | SBS_HORZ | SBS_BOTTOMALIGN;
    // A bar that already exists is kept, so a repeated call makes only the missing one. The empty
    // rectangles are placeholders until the layout call below.
    if (m_wndScrollBarV.GetSafeHwnd() == NULL && !m_wndScrollBarV.Create(dwVert, CRect(0, 0, 0, 0), this, ID_VERT_BAR))
        return false;
    if (m_wndScrollBarH.GetSafeHwnd() == NULL && !m_wndScrollBarH.Create(dwHorz, CRect(0, 0, 0, 0), this, ID_HORZ_BAR))
        return false;
    // Laying the bars out links them: the horizontal one leaves the corner free.
    RecalcBarsLayout(NULL, true, NULL);
    return true;
}

CScrollBar* CExtReportGridWnd::GetScrollBarCtrl(int nBar) const
{
    const CExtScrollBar* pBar = nBar == SB_HORZ ? &m_wndScrollBarH : nBar == SB_VERT ? &m_wndScrollBarV : NULL;
    // Until the bars exist (and after they are gone) the window's own bars serve.
    if (pBar == NULL || pBar->GetSafeHwnd() == NULL || GetSafeHwnd() == NULL)
        return NULL;
    // The base signature is const but hands out a changeable control, hence the cast.
    return const_cast<CExtScrollBar*>(pBar);
}

void CExtReportGridWnd::PostNcDestroy()
{
    UnregisterCommandProfile();
    // The window is gone, so the next one needs the full setup again. The pointers below are only
    // forgotten, not deleted.
    m_bInitialized = false;
    m_pGroupArea = NULL;
    m_pColumnChooser = NULL;
    m_pChooserFrame = NULL;
    m_pCategoryComboBox = NULL;
    m_bChooserPlaced = false;
    CExtTreeGridWnd::PostNcDestroy();
}

// --- styles and limits ------------------------------------------------------------

DWORD CExtReportGridWnd::GetReportStyle() const
{
    return m_dwReportStyle;
}

DWORD CExtReportGridWnd::ModifyReportStyle(DWORD dwAdd, DWORD dwRemove, bool bRedraw)
{
    DWORD dwOld = m_dwReportStyle;
    // Removal comes before adding, so a bit named in both ends up set: 0x5 with add 0x2 and remove
    // 0x3 gives 0x6. The previous style is returned so that a caller can restore it.
    m_dwReportStyle = dwAdd | (dwOld & ~dwRemove);
    if (bRedraw && GetSafeHwnd())
    {
        // Ends a running drag or mouse capture before the layout changes beneath it.
        SendMessage(WM_CANCELMODE);
        AfterChange(true);
    }
    return dwOld;
}

DWORD CExtReportGridWnd::GetReportStyleEx() const
{
    return m_dwReportStyleEx;
}

DWORD CExtReportGridWnd::ModifyReportStyleEx(DWORD dwAdd, DWORD dwRemove, bool bRedraw)
{
    DWORD dwOld = m_dwReportStyleEx;
    m_dwReportStyleEx = dwAdd | (dwOld & ~dwRemove);
    if (bRedraw && GetSafeHwnd())
    {
        // As in ModifyReportStyle, a running drag or capture must end before the layout changes.
        SendMessage(WM_CANCELMODE);
        AfterChange(true);
    }
    return dwOld;
}

INT CExtReportGridWnd::GetMaxGroupCount() const
{
    return m_nMaxGroupCount;
}

void CExtReportGridWnd::SetMaxGroupCount(INT nCount, bool bRedraw)
{
    m_nMaxGroupCount = nCount;
    CExtReportGridSortOrder& live = GetSortOrder();
    // Raising the limit, or lowering it to no less than the present number of levels, needs no
    // regrouping.
    if (live.GetGroupCount() <= nCount)
        return;
    // Only the count shrinks; the entries stay in the order. With 3 levels and a limit of 2, the
    // third column goes on as a plain sort key.
    live.SetGroupCount(nCount);
    RegroupItems(bRedraw && GetSafeHwnd() != NULL);
}

void CExtReportGridWnd::ShowMessage(UINT nId, LPCTSTR sFallback, const CString& sArgument, INT nArgument)
{
    if (GetSafeHwnd() == NULL)
        return;
    CString sFormat, sText;
    // A string resource takes precedence over the built-in text.
    if (!sFormat.LoadString(nId))
        sFormat = sFallback;
    // The text may come from resources, so its placeholder decides which argument is used: %d
    // takes nArgument, %s takes sArgument, and a text with neither is shown as it is.
    if (sFormat.Find(_T("%d")) >= 0)
        sText.Format(sFormat, nArgument);
    else if (sFormat.Find(_T("%s")) >= 0)
        sText.Format(sFormat, (LPCTSTR)sArgument);
    else
        sText = sFormat;
    ::MessageBox(GetSafeHwnd(), sText, _T(""), MB_OK | MB_ICONINFORMATION);
}

void CExtReportGridWnd::OnGroupLimitReached()
{
    ShowMessage(30509, _T("You cannot group items by more than %d fields."), CString(), GetMaxGroupCount());
}

void CExtReportGridWnd::OnCannotGroupOrSort(const CExtReportGridSortOrder& order, INT nIndex, bool bGrouping)
{
    // GetAt returns null for an index out of range, which leads to the message without a column
    // name, just as an unnamed column does.
    CExtReportGridColumn* pColumn = order.GetAt(nIndex);
    CString sName = pColumn ? pColumn->GetName() : CString();
    if (sName.IsEmpty())
        ShowMessage(bGrouping ? 30504 : 30505,
                    bGrouping ? _T("You cannot group items by this column.")
                              : _T("You cannot sort items by this column."),
                    sName, 0);
    else
        ShowMessage(bGrouping ? 30506 : 30507,
                    bGrouping ? _T("You cannot group items by the \"%s\" column.")
                              : _T("You cannot sort items by the \"%s\" column."),
                    sName, 0);
}

// --- satellites (none yet) ------------------------------------------------------------

CString CExtReportGridWnd::GetCommandProfileName() const
{
    CString s;
    // The object's address keeps the name distinct among the grids alive in this process.
    s.Format(_T("Calvadi-Report-Grid-%p"), (const void*)this);
    return s;
}

// --- columns ----------------------------------------------------------------------

CExtReportGridWnd::ColumnArray* CExtReportGridWnd::CategoryArray(LPCTSTR sCategory, bool bCreate)
{
    void* pValue = NULL;
    // A null category and an empty one share the same key, so both mean the category with the
    // empty name.
    CString sKey = sCategory ? sCategory : _T("");
    if (m_mapCategories.Lookup(sKey, pValue))
        return static_cast<ColumnArray*>(pValue);
    if (!bCreate)
        return NULL;
    // The map owns the array. It is deleted when its last column leaves or when the grid is
    // destroyed.
    ColumnArray* pArray = new ColumnArray;
    m_mapCategories.SetAt(sKey, pArray);
    OnCategoryRegistered(sKey);
    return pArray;
}

CExtReportGridColumn* CExtReportGridWnd::RegisterColumn(LPCTSTR sName, LPCTSTR sCategory, bool bActive, bool bRedraw,
                                                        CRuntimeClass* pRTC)
{
    if (pRTC == NULL)
        pRTC = RUNTIME_CLASS(CExtReportGridColumn);
    if (!pRTC->IsDerivedFrom(RUNTIME_CLASS(CExtReportGridColumn)))
        return NULL;
    // The new column is always inserted at the end as an active one; an inactive column is hidden
    // only after it has been registered.
    LONG nCol = CExtTreeGridWnd::GetColumnCount();
    if (!InsertColumns(nCol, 1, false))
        return NULL;
    // The column object is itself a cell, the one in header row 0 of the new column, created with
    // the class asked for.
    CExtReportGridColumn* pColumn = dynamic_cast<CExtReportGridColumn*>(GetCell(nCol, 0, 0, -1, pRTC));
    if (pColumn == NULL)
    {
        // The base version is called by name because this class's own RemoveColumns refuses to
        // remove anything.
        CExtTreeGridWnd::RemoveColumns(nCol, 1, false);
        return NULL;
    }
    pColumn->SetOwner(this);
    pColumn->SetNameAndCategory(sName, sCategory);
    CategoryArray(sCategory, true)->Add(pColumn);
    m_setColumns.SetAt(pColumn, pColumn);
    // Hiding looks the column up by name and category, so it can only follow the registration
    // above.
    if (!bActive)
        ActivateColumn(sName, sCategory, false, -1, false);
    if (bRedraw)
        AfterChange(true);
    return pColumn;
}

CExtReportGridColumn* CExtReportGridWnd::FindColumn(LPCTSTR sName, LPCTSTR sCategory)
{
    // Here a null category means the empty one, not every category as in CollectColumns. If names
    // repeat within a category, the first one in the array is returned.
    ColumnArray* pArray = CategoryArray(sCategory, false);
    CString sWanted = sName ? sName : _T("");
    for (INT_PTR i = 0; pArray && i < pArray->GetSize(); i++)
        if (pArray->GetAt(i)->GetName() == sWanted)
            return pArray->GetAt(i);
    return NULL;
}

bool CExtReportGridWnd::IsColumnActive(LPCTSTR sName, LPCTSTR sCategory)
{
    CExtReportGridColumn* pColumn = FindColumn(sName, sCategory);
    return pColumn && pColumn->IsActive();
}

bool CExtReportGridWnd::IsOwnColumn(const CExtReportGridColumn* pColumn) const
{
    return pColumn && pColumn->GetOwner() == this;
}

INT CExtReportGridWnd::GetColumnCount(bool bActive, bool bInactive)
{
    CExtReportGridDataProvider* pProvider = GetReportDataProvider();
    if (pProvider == NULL)
        return 0;
    return (bActive ? pProvider->GetActiveColumnCount() : 0) + (bInactive ? pProvider->GetHiddenColumnCount() : 0);
}

LONG CExtReportGridWnd::GetColumnCount() const
{
    CExtReportGridWnd* pThis = const_cast<CExtReportGridWnd*>(this);
    CExtReportGridDataProvider* pProvider = pThis->GetReportDataProvider();
    LONG nCount = pProvider ? pProvider->GetActiveColumnCount() : 0;
    // Besides returning the active count, this refreshes the base class's stored count. That is
    // why callers that change the columns call it and ignore the result.
    pThis->m_nCountOfColumns = nCount;
    return nCount;
}

bool CExtReportGridWnd::ActivateOne(CExtReportGridColumn* pColumn, bool bActivate, INT nPos)
{
    CExtReportGridDataProvider* pProvider = GetReportDataProvider();
    if (pProvider == NULL || pColumn == NULL)
        return false;
    INT nActiveCount = pProvider->GetActiveColumnCount();
    // A position out of range, -1 included, means the end of the active columns.
    INT nTarget = (nPos >= 0 && nPos <= nActiveCount) ? nPos : nActiveCount;
    bool bOk = true;
    if (!bActivate)
    {
        if (pColumn->IsActive())
        {
            INT nIndex = pProvider->FindActiveColumn(pColumn);
            // When hiding, nPos is passed on unchanged as a place in the hidden list, not among
            // the active columns.
            bOk = nIndex >= 0 && pProvider->HideColumn(nIndex, nPos);
            if (bOk)
                pColumn->SetActiveFlag(false);
        }
    }
    else if (pColumn->IsActive())
    {
        INT nIndex = pProvider->FindActiveColumn(pColumn);
        if (nIndex < 0)
            return false;
        if (nIndex != nTarget)
        {
            // An active column is moved by hiding it at the front of the hidden list and showing
            // it again from there. The flag follows each step, so it still tells the truth if the
            // second step fails.
            bOk = pProvider->HideColumn(nIndex, 0);
            if (bOk)
            {
                pColumn->SetActiveFlag(false);
                // Taking the column out shifts those to its right by one. Moving column 1 to
                // target 3 therefore inserts at 2, just before the column that was at 3.
                if (nIndex < nTarget)
                    nTarget--;
                bOk = pProvider->ShowColumn(0, nTarget);
                if (bOk)
                    pColumn->SetActiveFlag(true);
            }
        }
    }
    else
    {
        INT nHidden = pProvider->FindHiddenColumn(pColumn);
        bOk = nHidden >= 0 && pProvider->ShowColumn(nHidden, nTarget);
        if (bOk)
            pColumn->SetActiveFlag(true);
    }
    // Called for its side effect, refreshing the stored column count.
    GetColumnCount();
    if (bOk)
        ReloadColumnChooser(pColumn->GetCategory());
    return bOk;
}

bool CExtReportGridWnd::ActivateColumn(LPCTSTR sName, LPCTSTR sCategory, bool bActivate, INT nPos, bool bRedraw)
{
    bool bOk = true;
    if (sName != NULL && *sName != 0)
        bOk = ActivateOne(FindColumn(sName, sCategory), bActivate, nPos);
    else
    {
        // Without a name: every column, or those of the category, one after the other from the target.
        ColumnArray arr;
        const bool bAll = sCategory == NULL || *sCategory == 0;
        // The columns are gathered before the first change because activation alters the very
        // state they are filtered by. An unknown category fails, while asking for all columns of a
        // grid without any succeeds.
        CollectColumns(bAll ? NULL : sCategory, arr, true, true);
        if (!bAll && arr.GetSize() == 0)
            return false;
        for (INT_PTR i = 0; i < arr.GetSize(); i++)
        {
            bool bDone = ActivateOne(arr[i], bActivate, nPos);
            bOk = bOk && bDone;
            // The target moves on only after a success, so hidden columns shown from position 2
            // land at 2, 3 and 4 without gaps. Their sequence is that of the pointer map, not that
            // of registration.
            if (bDone && bActivate && nPos >= 0)
                nPos++;
        }
    }
    if (bRedraw)
        AfterChange(true);
    return bOk;
}

bool CExtReportGridWnd::ActivateColumnObject(CExtReportGridColumn* pColumn, bool bActivate, INT nPos, bool bRedraw)
{
    if (!IsOwnColumn(pColumn))
        return false;
    bool bOk = ActivateOne(pColumn, bActivate, nPos);
    if (bRedraw)
        AfterChange(true);
    return bOk;
}

bool CExtReportGridWnd::IsColumnObjectActive(const CExtReportGridColumn* pColumn) const
{
    return IsOwnColumn(pColumn) && pColumn->IsActive();
}

namespace
{
bool ColumnMatches(const CExtReportGridColumn* pColumn, LPCTSTR sCategory, bool bActive, bool bInactive)
{
    // An active column needs bActive and an inactive one needs bInactive; with both false nothing
    // matches. A null category below accepts any column, an empty string only those with the empty
    // category.
    if (pColumn->IsActive() ? !bActive : !bInactive)
        return false;
    return sCategory == NULL || pColumn->GetCategory() == sCategory;
}
} // namespace

POSITION CExtReportGridWnd::GetFirstColumnPosition(LPCTSTR sCategory, bool bActive, bool bInactive)
{
    POSITION pos = m_setColumns.GetStartPosition();
    while (pos != NULL)
    {
        // GetNextAssoc moves pos past the entry it reads, so the position of the match has to be
        // saved beforehand.
        POSITION here = pos;
        void *pKey = NULL, *pValue = NULL;
        m_setColumns.GetNextAssoc(pos, pKey, pValue);
        if (ColumnMatches(static_cast<CExtReportGridColumn*>(pValue), sCategory, bActive, bInactive))
            return here;
    }
    return NULL;
}

CExtReportGridColumn* CExtReportGridWnd::GetNextColumn(POSITION& pos, LPCTSTR sCategory, bool bActive, bool bInactive)
{
    if (pos == NULL)
        return NULL;
    void *pKey = NULL, *pValue = NULL;
    // Returns the column at pos, then moves pos to the next match or to null, so that a loop can
    // simply test pos. The column at pos is not checked again, which is why the filter must be the
    // one given to GetFirstColumnPosition.
    m_setColumns.GetNextAssoc(pos, pKey, pValue);
    CExtReportGridColumn* pColumn = static_cast<CExtReportGridColumn*>(pValue);
    while (pos != NULL)
    {
        POSITION here = pos;
        void *pNextKey = NULL, *pNext = NULL;
        m_setColumns.GetNextAssoc(pos, pNextKey, pNext);
        if (ColumnMatches(static_cast<CExtReportGridColumn*>(pNext), sCategory, bActive, bInactive))
        {
            pos = here;
            break;
        }
    }
    return pColumn;
}

void CExtReportGridWnd::CollectColumns(LPCTSTR sCategory, CTypedPtrArray<CPtrArray, CExtReportGridColumn*>& arrColumns,
                                       bool bActive, bool bInactive)
{
    arrColumns.RemoveAll();
    // The result is a snapshot, so a caller may activate or hide columns while walking the array.
    POSITION pos = GetFirstColumnPosition(sCategory, bActive, bInactive);
    while (pos != NULL)
        arrColumns.Add(GetNextColumn(pos, sCategory, bActive, bInactive));
}

LONG CExtReportGridWnd::UnregisterColumns(LPCTSTR sName, LPCTSTR sCategory, bool bRedraw)
{
    LONG nCount = 0;
    if ((sName != NULL && *sName != 0) || (sCategory != NULL && *sCategory != 0))
        nCount = UnregisterColumn(FindColumn(sName ? sName : _T(""), sCategory), false) ? 1 : 0;
    else
        while (m_setColumns.GetCount() > 0)
        {
            // The search starts afresh each time because UnregisterColumn removes the entry and a
            // kept position would no longer be valid. The break on failure prevents an endless
            // loop on a column that stays.
            POSITION pos = m_setColumns.GetStartPosition();
            void *pKey = NULL, *pValue = NULL;
            m_setColumns.GetNextAssoc(pos, pKey, pValue);
            if (!UnregisterColumn(static_cast<CExtReportGridColumn*>(pValue), false))
                break;
            nCount++;
        }
    if (bRedraw && GetSafeHwnd())
    {
        // Regrouping runs once for the whole batch, since the single removals above are told not
        // to redraw.
        RegroupItems(false);
        AfterChange(true);
    }
    return nCount;
}

void CExtReportGridWnd::EnablePreview(bool bEnable, bool bRedraw)
{
    if (GetPreviewMode() == bEnable)
        return;
    m_dwReportStyle = bEnable ? (m_dwReportStyle | RS_PREVIEW) : (m_dwReportStyle & ~RS_PREVIEW);
    if (!bRedraw || GetSafeHwnd() == NULL)
        return;
    UpdateScrollBars();
    CExtReportGridItem* pFocused = GetFocusedItem();
    // Taller or shorter rows move the focused one: expand to it, then scroll to it.
    if (pFocused != NULL && EnsureItemVisible(pFocused, false))
        EnsureVisibleRow(GetItemRow(pFocused), false);
    Invalidate();
}

CExtGridCell* CExtReportGridWnd::GetColumnOuterCell(CExtReportGridColumn* pColumn, LONG nHeaderRow, CRuntimeClass* pRTC)
{
    CExtReportGridDataProvider* pProvider = GetReportDataProvider();
    // Only active columns have an index to address the header cell with, so a hidden column gives
    // null.
    if (nHeaderRow < 0 || !IsOwnColumn(pColumn) || !pColumn->IsActive() || pProvider == NULL)
        return NULL;
    INT nIndex = pProvider->FindActiveColumn(pColumn);
    return nIndex < 0 ? NULL : GetCell(nIndex, nHeaderRow, 0, -1, pRTC);
}

LONG CExtReportGridWnd::ApplyStyleToColumnCells(CExtReportGridColumn* pColumn, CExtTreeGridCellNode* pNode,
                                                DWORD dwValue, DWORD dwMask, bool bExtended)
{
    LONG nChanged = 0;
    for (INT i = 0; pNode != NULL && i < pNode->GetChildCount(); i++)
    {
        CExtTreeGridCellNode* pChild = pNode->GetChildAt(i);
        if (pChild->GetChildCount() > 0)
        {
            // A row with children is a group row: only the rows below it are changed, not the
            // group row itself.
            nChanged += ApplyStyleToColumnCells(pColumn, pChild, dwValue, dwMask, bExtended);
            continue;
        }
        CExtGridCell* pCell = GetItemCell(pColumn, GetItemOfNode(pChild));
        // A cell that already has the wanted bits is neither touched nor counted, so the result
        // tells whether a redraw is worthwhile.
        if (pCell == NULL || ((bExtended ? pCell->GetStyleEx() : pCell->GetStyle()) & dwMask) == dwValue)
            continue;
        if (bExtended)
            pCell->ModifyStyleEx(dwValue, dwMask);
        else
            pCell->ModifyStyle(dwValue, dwMask);
        nChanged++;
    }
    return nChanged;
}

void CExtReportGridWnd::SetColumnStyleBits(CExtReportGridColumn* pColumn, DWORD dwValue, DWORD dwMask, bool bExtended,
                                           bool bRedraw)
{
    // The value must lie within the mask: 0x100 passes with mask 0x300, while 0x400 is refused
    // because it would set a bit outside the field.
    if (dwMask == 0 || (dwValue & ~dwMask) != 0 || !IsOwnColumn(pColumn))
        return;
    LONG nChanged = ApplyStyleToColumnCells(pColumn, GetRootItem(), dwValue, dwMask, bExtended);
    // The column is a cell with a style of its own, apart from the data cells handled above, so it
    // is compared and changed separately.
    if (((bExtended ? pColumn->GetStyleEx() : pColumn->GetStyle()) & dwMask) != dwValue)
    {
        if (bExtended)
            pColumn->ModifyStyleEx(dwValue, dwMask);
        else
            pColumn->ModifyStyle(dwValue, dwMask);
        nChanged++;
    }
    if (bRedraw && nChanged > 0 && GetSafeHwnd() != NULL)
        Invalidate();
}

void CExtReportGridWnd::SetColumnIconAlignHorz(CExtReportGridColumn* pColumn, DWORD dwValue, bool bRedraw)
{
    // This and the three setters below differ only in their mask. The masks 0x300, 0x3000, 0x3 and
    // 0x30 do not overlap, so changing one alignment leaves the others alone. The value must
    // already be in its field's place: the vertical text setter accepts 0x20 but refuses 0x2.
    SetColumnStyleBits(pColumn, dwValue, 0x300, false, bRedraw);
}

void CExtReportGridWnd::SetColumnIconAlignVert(CExtReportGridColumn* pColumn, DWORD dwValue, bool bRedraw)
{
    SetColumnStyleBits(pColumn, dwValue, 0x3000, false, bRedraw);
}

void CExtReportGridWnd::SetColumnTextAlignHorz(CExtReportGridColumn* pColumn, DWORD dwValue, bool bRedraw)
{
    SetColumnStyleBits(pColumn, dwValue, 0x3, false, bRedraw);
}

void CExtReportGridWnd::SetColumnTextAlignVert(CExtReportGridColumn* pColumn, DWORD dwValue, bool bRedraw)
{
    SetColumnStyleBits(pColumn, dwValue, 0x30, false, bRedraw);
}

bool CExtReportGridWnd::UnregisterColumn(CExtReportGridColumn* pColumn, bool bRedraw)
{
    CExtReportGridDataProvider* pProvider = GetReportDataProvider();
    if (!IsOwnColumn(pColumn) || pProvider == NULL)
        return false;
    // An open menu may still refer to the column.
    if (CExtPopupMenuWnd::IsMenuTracking())
        CExtPopupMenuWnd::CancelMenuTracking();
    // Dropped together with the menu, so that no later command can reach a column that has left
    // the grid.
    m_pContextColumn = NULL;
    m_setColumns.RemoveKey(pColumn);
    // Copied now because the name is needed for the notification and the chooser after the column
    // has been removed.
    CString sCategory = pColumn->GetCategory();
    ColumnArray* pArray = CategoryArray(sCategory, false);
    for (INT_PTR i = 0; pArray && i < pArray->GetSize(); i++)
        if (pArray->GetAt(i) == pColumn)
        {
            pArray->RemoveAt(i);
            break;
        }
    if (pArray && pArray->GetSize() == 0)
    {
        // A category lasts only as long as it has columns, so the last one takes the array and the
        // map entry with it.
        delete pArray;
        m_mapCategories.RemoveKey(sCategory);
        OnCategoryUnregistered(sCategory);
    }
    pColumn->SetOwner(NULL);
    // The column has left the registry and lost its owner by now. Do not use pColumn after this
    // call, as the provider held the cell.
    pProvider->RemoveColumn(pColumn);
    GetColumnCount();
    ReloadColumnChooser(sCategory);
    if (bRedraw && GetSafeHwnd())
    {
        RegroupItems(false);
        AfterChange(true);
    }
    return true;
}

bool CExtReportGridWnd::ChangeColumnNames(LPCTSTR sName, LPCTSTR sCategory, LPCTSTR sNewName, LPCTSTR sNewCategory,
                                          bool bRedraw)
{
    if (sName == NULL || *sName == 0)
        return false;
    CString sCat = sCategory ? sCategory : _T("");
    // A null replacement stands for the present value, while an empty string counts as a value of
    // its own.
    CString sNew = sNewName ? sNewName : sName;
    CString sNewCat = sNewCategory ? sNewCategory : (LPCTSTR)sCat;
    CExtReportGridColumn* pColumn = FindColumn(sName, sCat);
    if (pColumn == NULL)
        return false;
    if (sNewCat != sCat)
    {
        ColumnArray* pOld = CategoryArray(sCat, false);
        for (INT_PTR i = 0; pOld && i < pOld->GetSize(); i++)
            if (pOld->GetAt(i) == pColumn)
            {
                pOld->RemoveAt(i);
                break;
            }
        if (pOld && pOld->GetSize() == 0)
        {
            delete pOld;
            m_mapCategories.RemoveKey(sCat);
            OnCategoryUnregistered(sCat);
        }
        CategoryArray(sNewCat, true)->Add(pColumn);
    }
    else if (sNew == sName)
        return true;
    // Stored without asking this grid again.
    pColumn->SetNameAndCategory(sNew, pColumn->GetCategory());
    if (bRedraw && GetSafeHwnd())
        Invalidate();
    return true;
}

bool CExtReportGridWnd::KeepsGroupedColumnVisible(LPCTSTR sName, LPCTSTR sCategory)
{
    // The style keeps the grouping columns visible for the whole grid; without it each column
    // decides through its own extended style.
    if ((m_dwReportStyle & RS_KEEP_GROUPED_VISIBLE) != 0)
        return true;
    CExtReportGridColumn* pColumn = FindColumn(sName, sCategory);
    return pColumn && (pColumn->GetStyleEx() & CExtReportGridColumn::StyleExKeepVisibleWhenGrouped) != 0;
}

LONG CExtReportGridWnd::RemoveColumns(LONG, LONG, bool)
{
    // Removing columns by index would bypass the registry, so the inherited call does nothing and
    // reports 0. UnregisterColumn is the way to remove one.
    return 0;
}

bool CExtReportGridWnd::RemoveAllColumns(bool)
{
    return false;
}

bool CExtReportGridWnd::SetSortOrder(const CExtGridDataSortOrder&, bool, bool, bool, bool)
{
    // The base class's kind of sort order is accepted but has no effect here; the overload taking
    // a CExtReportGridSortOrder does the work.
    return true;
}

// --- sort order and regrouping ------------------------------------------------------------

CExtReportGridSortOrder& CExtReportGridWnd::GetSortOrder()
{
    // This is the live order, not a copy. Changing it does not move any rows until RegroupItems
    // runs, as SetMaxGroupCount shows. A report provider must exist, since a reference leaves no
    // way to report its absence.
    return GetReportDataProvider()->GetLiveSortOrder();
}

bool CExtReportGridWnd::ValidateSortOrder(const CExtReportGridSortOrder& order, bool bShowMessage)
{
    CExtReportGridDataProvider* pProvider = GetReportDataProvider();
    // Foreign, null or repeated columns are refused without a message, even when messages are
    // wanted.
    if (pProvider == NULL || !order.IsValid(this, true))
        return false;
    bool bMessages = bShowMessage && GetSafeHwnd() != NULL;
    // The provider gets the grid only if messages may be shown; a null there keeps the check
    // silent.
    if (!pProvider->ValidateSortOrder(order, bMessages ? this : NULL))
        return false;
    // Reaching the limit is allowed: with a limit of 3, three levels pass and a fourth is refused.
    if (order.GetGroupCount() > GetMaxGroupCount())
    {
        if (bMessages)
            OnGroupLimitReached();
        return false;
    }
    return true;
}

bool CExtReportGridWnd::SetSortOrder(const CExtReportGridSortOrder& order, bool bInteractive, bool bRedraw)
{
    CExtReportGridDataProvider* pProvider = GetReportDataProvider();
    // Checked before anything changes, so a refused order leaves columns and rows as they were.
    if (pProvider == NULL || !ValidateSortOrder(order, bInteractive))
        return false;
    for (INT i = 0; i < order.GetGroupCount(); i++)
    {
        CExtReportGridColumn* pColumn = order.GetAt(i);
        // A grouping column leaves the header unless the grid or the column asks to keep it.
        // Columns that stop being grouping levels are not shown again here; that is left to the
        // caller.
        if (!pColumn->IsActive() || KeepsGroupedColumnVisible(pColumn->GetName(), pColumn->GetCategory()))
            continue;
        if (!ActivateColumn(pColumn->GetName(), pColumn->GetCategory(), false, -1, false))
            return false;
    }
    if (!pProvider->SetLiveSortOrder(order, false, (bInteractive && GetSafeHwnd()) ? this : NULL))
        return false;
    return RegroupItems(bRedraw);
}

void CExtReportGridWnd::OnItemsRegrouped()
{
    if ((m_dwReportStyle & RS_EXPAND_AFTER_REGROUP) != 0)
        ExpandAllItems(NULL, 2, false);
}

bool CExtReportGridWnd::RegroupItems(bool bRedraw)
{
    CExtReportGridDataProvider* pProvider = GetReportDataProvider();
    if (pProvider == NULL)
        return false;
    // These are counters, so nested changes can raise them again. While they are above zero,
    // UpdateScrollBars, EnsureVisibleColumn and EnsureVisibleRow do nothing, and every path from
    // here on has to lower them.
    m_nLayoutLock++;
    m_nColumnVisibilityLock++;
    m_nRowVisibilityLock++;
    CExtTreeGridCellNode* pFocus = CExtTreeGridWnd::GetFocusedItem();
    if (pFocus && pFocus->GetChildCount() > 0)
        pFocus = NULL; // only data rows keep the focus
    LONG nFocusColumn = GetFocusedCell().x;
    ClearSelection(false, false);
    SetFocusedCell(CPoint(-1, -1), false, false, false, false);
    // Kept in a member instead of a local because OnTreeNodeDestroyed can then clear it if the row
    // is destroyed while regrouping. It is read back afterwards for the same reason.
    m_pPendingFocus = pFocus;
    bool bOk = pProvider->Regroup(this);
    GetRowCount();
    if (bOk)
        OnItemsRegrouped();
    pFocus = m_pPendingFocus;
    m_pPendingFocus = NULL;
    // Released before the focus is restored, since the scrolling calls below would otherwise have
    // no effect.
    m_nLayoutLock--;
    m_nColumnVisibilityLock--;
    m_nRowVisibilityLock--;
    if (!bOk)
        return false;
    // A row inside a collapsed group has no row number to focus, hence the check for being
    // displayed.
    if (GetSafeHwnd() && pFocus && pFocus->IsDisplayed())
    {
        SetFocusedCell(CPoint(nFocusColumn, GetItemRow(pFocus)), false, false, false, false);
        ClearSelection(true, false);
    }
    if (bRedraw && GetSafeHwnd())
    {
        if (pFocus)
        {
            EnsureItemVisible(pFocus, false);
            // The row number is fetched only after the groups above it were expanded, because
            // expanding shifts the rows.
            EnsureVisibleRow(GetItemRow(pFocus), false);
        }
        AfterChange(true);
    }
    return true;
}

// --- items ----------------------------------------------------------------------

CExtReportGridItem* CExtReportGridWnd::GetItemOfNode(CExtTreeGridCellNode* pNode)
{
    return dynamic_cast<CExtReportGridItem*>(pNode);
}

CExtReportGridItem* CExtReportGridWnd::GetFocusedItem()
{
    return GetItemOfNode(CExtTreeGridWnd::GetFocusedItem());
}

bool CExtReportGridWnd::IsTopLevelItem(CExtTreeGridCellNode* pNode)
{
    return pNode && pNode->GetParentNode() == GetRootItem();
}

CExtGridCell* CExtReportGridWnd::GetItemCell(CExtReportGridColumn* pColumn, CExtReportGridItem* pItem,
                                             CRuntimeClass* pInitRTC, bool bAutoFindValue, bool bUseColumnDefaultValue)
{
    CExtReportGridDataProvider* pProvider = GetReportDataProvider();
    if (pColumn == NULL || pItem == NULL || pProvider == NULL)
        return NULL;
    return pProvider->GetItemCell(pColumn, pItem, pInitRTC, bAutoFindValue, bUseColumnDefaultValue);
}

bool CExtReportGridWnd::SetItemCell(CExtReportGridColumn* pColumn, CExtReportGridItem* pItem,
                                    const CExtGridCell* pCellNewValue, bool bReplace, CRuntimeClass* pInitRTC)
{
    CExtReportGridDataProvider* pProvider = GetReportDataProvider();
    if (pColumn == NULL || pItem == NULL || pProvider == NULL)
        return false;
    return pProvider->SetItemCell(pColumn, pItem, pCellNewValue, bReplace, pInitRTC);
}

bool CExtReportGridWnd::RegisterItems(CTypedPtrArray<CPtrArray, CExtReportGridItem*>& arrItems, bool bRegroup,
                                      bool bRedraw)
{
    CExtReportGridDataProvider* pProvider = GetReportDataProvider();
    if (arrItems.GetSize() == 0)
        return true;
    if (pProvider == NULL)
        return false;
    CExtTreeGridCellNode* pRoot = pProvider->GetRootNode();
    // Only the array's size counts on entry. New rows are made directly under the root, and its
    // entries are overwritten with them. With bRegroup false they stay there until a later
    // RegroupItems sorts them into groups.
    CExtTreeGridCellNode* pFirst = pProvider->InsertNodes(pRoot, -1, (ULONG)arrItems.GetSize());
    if (pFirst == NULL)
        return false;
    INT nFirst = pFirst->GetSiblingIndex();
    for (INT_PTR i = 0; i < arrItems.GetSize(); i++)
    {
        // The new rows are consecutive siblings: if the first has index 4, an array of three
        // receives 4, 5 and 6.
        CExtReportGridItem* pItem = GetItemOfNode(pRoot->GetChildAt(nFirst + (INT)i));
        // Without an owner a row makes no preview cell, so this precedes the notification below.
        pItem->SetOwner(this);
        pItem->SetIndent(0);
        arrItems.SetAt(i, pItem);
        OnItemRegistered(pItem);
    }
    GetRowCount();
    ClearSelection(true, false);
    return bRegroup ? RegroupItems(bRedraw) : true;
}

void CExtReportGridWnd::OnItemRegistered(CExtReportGridItem*) {}

void CExtReportGridWnd::OnTreeNodeDestroyed(CExtTreeGridCellNode* pNode)
{
    // The node is on its way out, so its address is only compared and never followed.
    if (pNode == m_pPendingFocus)
        m_pPendingFocus = NULL;
    if (pNode == m_pMeasuredItem)
        m_pMeasuredItem = NULL;
}

bool CExtReportGridWnd::UnregisterItem(CExtReportGridItem* pItem, bool bFocusNext, bool bRedraw)
{
    CExtReportGridDataProvider* pProvider = GetReportDataProvider();
    // A row without a parent is the root or not in the tree, and neither can be removed.
    if (pItem == NULL || pItem->GetParentNode() == NULL || pProvider == NULL)
        return false;
    if (bFocusNext)
    {
        CExtTreeGridCellNode* pFocus = CExtTreeGridWnd::GetFocusedItem();
        if (pFocus == pItem)
        {
            LONG nRow = GetItemRow(pItem);
            // Skips the rows shown beneath the item because they go with it: row 5 with 3 shown
            // descendants leads to row 9.
            LONG nNext = nRow + 1 + (pItem->IsExpanded() ? pItem->GetDescendantCount(true) : 0);
            // Past the end the last row is taken instead. If that is the item itself there is
            // nothing to focus, and if it is one of its descendants the pending pointer is cleared
            // on destruction.
            pFocus = CExtTreeGridWnd::GetItemAtRow(nNext < GetRowCount() ? nNext : GetRowCount() - 1);
            if (pFocus == pItem)
                pFocus = NULL;
        }
        m_pPendingFocus = pFocus;
    }
    // Read before the removal, after which pItem must no longer be used.
    CExtTreeGridCellNode* pParent = pItem->GetParentNode();
    pProvider->RemoveNode(pItem, false);
    GetRowCount();
    // Only the root lacks a parent, so it is never removed here. The call climbs: removing the
    // last row of a group that was alone in its own parent removes both groups. It passes false
    // for bFocusNext to leave the pending focus alone.
    if (pParent->GetParentNode() && pParent->GetChildCount() == 0)
        UnregisterItem(GetItemOfNode(pParent), false, false); // a group row never stays empty
    if (bFocusNext)
    {
        CExtTreeGridCellNode* pFocus = m_pPendingFocus;
        m_pPendingFocus = NULL;
        SetFocusedCell(CPoint(-1, -1), false, false, false, false);
        if (pFocus && pFocus->IsDisplayed())
            SetFocusedCell(CPoint(std::max(0L, GetFocusedCell().x), GetItemRow(pFocus)), false, false, false, false);
        ClearSelection(true, false);
    }
    if (bRedraw)
        AfterChange(true);
    return true;
}

bool CExtReportGridWnd::UnregisterAllItems(bool bRedraw)
{
    // The destructor calls this too, so it looks at the provider at hand instead of going through
    // QueryDataProvider.
    CExtTreeGridDataProvider* pProvider = dynamic_cast<CExtTreeGridDataProvider*>(m_pDataProvider);
    if (pProvider == NULL || pProvider->GetDisplayedNodeCount() == 0)
        return false;
    RemoveItem(pProvider->GetRootNode(), true, bRedraw && GetSafeHwnd() != NULL);
    return true;
}

LONG CExtReportGridWnd::SelectItemRows(CExtReportGridItem* pItem)
{
    LONG nRow = GetItemRow(pItem);
    if (nRow < 0)
        return -1;
    // Selects the item's whole row, then below those of its displayed descendants. The result is
    // the last row covered: a group at row 2 with three shown data rows gives 5.
    if (!IsCellSelected(0, nRow))
        SelectRange(CRect(0, nRow, CExtTreeGridWnd::GetColumnCount() - 1, nRow), false, false, false);
    LONG nLast = nRow;
    if (pItem->IsExpanded())
        for (INT i = 0; i < pItem->GetChildCount(); i++)
        {
            CExtReportGridItem* pChild = GetItemOfNode(pItem->GetChildAt(i));
            if (pChild && pChild->IsDisplayed())
                nLast = std::max(nLast, SelectItemRows(pChild));
        }
    return nLast;
}

bool CExtReportGridWnd::FindFocusAfterSelectionRemoval(bool bRedraw, CExtReportGridItem*& pNextItem)
{
    pNextItem = NULL;
    LONG nRows = GetRowCount();
    // False means that nothing can be selected. A true result may still come with a null
    // pNextItem, when no row is left on either side.
    if (nRows == 0 || CExtTreeGridWnd::GetColumnCount() == 0 || GetSelectionRegionCount() == 0)
        return false;
    LONG nFirstSel = -1, nLastSel = -1;
    for (LONG r = 0; r < nRows; r++)
    {
        CExtReportGridItem* pItem = IsCellSelected(0, r) ? GetItemAtRow(r) : NULL;
        if (pItem == NULL)
            continue;
        if (nFirstSel < 0)
            nFirstSel = r;
        // A selected group row takes its shown rows along.
        if (pItem->GetChildCount() > 0)
            r = std::max(r, SelectItemRows(pItem));
        nLastSel = r;
    }
    if (nFirstSel >= 0)
        pNextItem =
            nLastSel + 1 < nRows ? GetItemAtRow(nLastSel + 1) : (nFirstSel > 0 ? GetItemAtRow(nFirstSel - 1) : NULL);
    if (bRedraw)
        AfterChange(true);
    return true;
}

bool CExtReportGridWnd::UnregisterSelectedItems(bool bRedraw)
{
    CExtReportGridItem* pNextItem = NULL;
    if (!FindFocusAfterSelectionRemoval(false, pNextItem))
        return false;
    LONG nRows = GetRowCount();
    CTypedPtrArray<CPtrArray, CExtReportGridItem*> collected;
    for (LONG r = 0; r < nRows; r++)
    {
        if (!IsCellSelected(0, r))
            continue;
        CExtReportGridItem* pItem = GetItemAtRow(r);
        if (pItem == NULL)
            continue;
        collected.Add(pItem);
        // A selected group row goes as a whole.
        if (pItem->IsExpanded())
            r += pItem->GetDescendantCount(true);
    }
    if (collected.GetSize() == 0)
        return false;
    CExtTreeGridCellNode* pNext = pNextItem;
    LONG nNextRowBefore = pNext ? GetItemRow(pNext) : -1;
    LONG nFocusColumn = std::max(0L, GetFocusedCell().x);
    // The locks stop each single removal from scrolling or updating the scroll bars.
    m_nLayoutLock++;
    m_nColumnVisibilityLock++;
    m_nRowVisibilityLock++;
    ClearSelection(false, false);
    SetFocusedCell(CPoint(-1, -1), false, false, false, false);
    m_pPendingFocus = pNext;
    // No collected row lies inside another, so a removal cannot destroy an entry still waiting.
    // Groups emptied on the way are removed by UnregisterItem, and if the row to focus is among
    // them its pending pointer is cleared.
    for (INT_PTR i = collected.GetSize() - 1; i >= 0; i--)
        UnregisterItem(collected[i], false, false);
    pNext = m_pPendingFocus;
    m_pPendingFocus = NULL;
    m_nLayoutLock--;
    m_nColumnVisibilityLock--;
    m_nRowVisibilityLock--;
    nRows = GetRowCount();
    if (nRows > 0)
    {
        LONG nRow = (pNext && pNext->IsDisplayed() && nNextRowBefore < nRows) ? GetItemRow(pNext) : nRows - 1;
        // Without a surviving neighbour the first row gets the focus.
        if (pNext == NULL)
            nRow = 0;
        SetFocusedCell(CPoint(nFocusColumn, nRow), false, false, true, false);
    }
    if (bRedraw)
    {
        AfterChange(false);
        if (GetFocusedCell().y >= 0)
            EnsureVisibleRow(GetFocusedCell().y, true);
        else if (GetSafeHwnd())
            Invalidate();
    }
    return true;
}

// --- grid overrides ---------------------------------------------------------------

void CExtReportGridWnd::UpdateScrollBars()
{
    // A request made under the lock is dropped, not remembered, so whoever holds the lock has to
    // ask again after releasing it.
    if (m_nLayoutLock == 0)
        CExtTreeGridWnd::UpdateScrollBars();
}

bool CExtReportGridWnd::EnsureVisibleColumn(LONG column, bool redraw)
{
    return m_nColumnVisibilityLock == 0 ? CExtTreeGridWnd::EnsureVisibleColumn(column, redraw) : false;
}

bool CExtReportGridWnd::EnsureVisibleRow(LONG row, bool redraw)
{
    // Returns false under the lock, so callers cannot take the row to be in view.
    return m_nRowVisibilityLock == 0 ? CExtTreeGridWnd::EnsureVisibleRow(row, redraw) : false;
}

bool CExtReportGridWnd::IsCellSelected(LONG, LONG row) const
{
    // Rows are selected as a whole, so the column asked for is ignored and column 0 answers for
    // the entire row.
    return CExtTreeGridWnd::IsCellSelected(0, row);
}

bool CExtReportGridWnd::IsTreeColumn(LONG nColNo) const
{
    CExtReportGridWnd* pThis = const_cast<CExtReportGridWnd*>(this);
    CExtReportGridDataProvider* pProvider = pThis->GetReportDataProvider();
    // Without grouping levels the rows form a flat list, and no column needs to show a tree.
    if (pProvider == NULL || pProvider->GetLiveSortOrder().GetGroupCount() == 0)
        return false;
    return CExtTreeGridWnd::IsTreeColumn(nColNo);
}

bool CExtReportGridWnd::OnQueryDrawOutline(CDC&, LONG, LONG, const RECT&)
{
    return false;
}

CString CExtReportGridWnd::GetEmptyViewText()
{
    CString s;
    if (!s.LoadString(30503))
        s = _T("There are no items to show in this view.");
    return s;
}

CString CExtReportGridWnd::GetGroupRowCaption(CExtReportGridItem* pGroup)
{
    if (pGroup == NULL || pGroup->GetChildCount() == 0)
        return CString();
    // Groups of the first level have indent 1 and belong to entry 0 of the sort order, those of
    // the second level to entry 1.
    INT nLevel = pGroup->GetIndentLevel() - 1;
    CExtReportGridColumn* pColumn = GetSortOrder().GetAt(nLevel);
    CExtReportGridItem* pFirst = GetItemOfNode(pGroup->GetChildAt(0));
    // Group rows hold no value of their own here, so the text comes from the first data row below.
    // Any row would do, as the rows of a group share the value they are grouped by.
    while (pFirst && pFirst->GetChildCount())
        pFirst = GetItemOfNode(pFirst->GetChildAt(0));
    CExtGridCell* pCell = GetItemCell(pColumn, pFirst);
    // GetItemCell accepts a null column or item and returns null, so a single check after the call
    // is enough.
    if (pColumn == NULL || pCell == NULL)
        return CString();
    CString sText;
    pCell->GetText(sText);
    // For a column named City whose first data row shows Paris, the caption reads "City : Paris".
    return pColumn->GetName() + _T(" : ") + sText;
}

bool CExtReportGridWnd::OnQueryKeyCollapse(HTREEITEMGRID hItem, LONG nColNo)
{
    // With single-row focus past the first column the keys move between cells of data rows.
    if (IsSingleRowFocus() && nColNo > 0)
        return hItem != NULL && hItem->GetChildCount() > 0;
    return true;
}

bool CExtReportGridWnd::BeginCellEdit(LONG visibleColumn, LONG visibleRow, LONG column, LONG row, INT columnType,
                                      INT rowType, const RECT& rcCellExtra, const RECT& rcCell,
                                      const RECT& rcInplaceControl, bool replace, LPCTSTR initialText)
{
    // Nonzero types stand for the outer cells such as the headers, and only inner cells can be
    // edited.
    if (columnType != 0 || rowType != 0)
        return false;
    CExtReportGridItem* pItem = GetItemAtRow(row);
    // Group rows have no cell of their own to edit, so only rows without children pass.
    if (pItem == NULL || pItem->GetChildCount() > 0)
        return false;
    return CExtTreeGridWnd::BeginCellEdit(visibleColumn, visibleRow, column, row, columnType, rowType, rcCellExtra,
                                          rcCell, rcInplaceControl, replace, initialText);
}

bool CExtReportGridWnd::OnQueryKeyFocusParent(HTREEITEMGRID hItem, LONG nColNo)
{
    // Moving to the parent follows the same rule as collapsing, so the two keys behave alike in
    // every column.
    return OnQueryKeyCollapse(hItem, nColNo);
}

bool CExtReportGridWnd::IsRowHeightUniform() const
{
    // The uniform-height style wins even when the preview is on. Otherwise the preview rules out
    // equal heights, since its space can differ from row to row, and without it the base class
    // decides.
    if ((GetScrollItemStyle() & GRID_UNIFORM_HEIGHT) != 0)
        return true;
    return !GetPreviewMode() && CExtTreeGridWnd::IsRowHeightUniform();
}
