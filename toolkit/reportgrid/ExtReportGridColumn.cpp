// CExtReportGridColumn: names, categories, permissions, stored form and the
// sort order a header click asks for.
#include "ExtReportGridColumn.h"
#include "ExtReportGridDataProvider.h"
#include "ExtReportGridWnd.h"

IMPLEMENT_SERIAL(CExtReportGridColumn, CExtGridCellHeaderFilter, VERSIONABLE_SCHEMA | 1)

CExtReportGridColumn::CExtReportGridColumn(CExtGridDataProvider* pDataProvider)
    : CExtGridCellHeaderFilter(pDataProvider), m_nMenuCmdId(0), m_nFlags(FlagsStored), m_pOwner(NULL)
{
    m_nExtentMin = m_nExtentCurrent = 10;
}

EXT_GRID_CELL_IMPLEMENT_CLONE(CExtReportGridColumn)

CString CExtReportGridColumn::GetName() const
{
    CString s;
    GetText(s);
    return s;
}

void CExtReportGridColumn::SetName(LPCTSTR sName)
{
    SetText(sName ? sName : _T(""));
}

CString CExtReportGridColumn::GetCategory() const
{
    return m_strCategory;
}

void CExtReportGridColumn::SetCategory(LPCTSTR sCategory)
{
    if (sCategory == NULL)
        sCategory = _T("");
    if (m_pOwner)
    {
        CString sName = GetName(), sOld = m_strCategory;
        m_pOwner->ChangeColumnNames(sName, sOld, sName, sCategory, true);
    }
    m_strCategory = sCategory;
}

void CExtReportGridColumn::SetNameAndCategory(LPCTSTR sName, LPCTSTR sCategory)
{
    StoreText(sName);
    m_strCategory = sCategory ? sCategory : _T("");
}

void CExtReportGridColumn::SetText(LPCTSTR str, bool)
{
    if (str == NULL)
        str = _T("");
    if (m_pOwner)
    {
        CString sOld = GetName(), sCategory = m_strCategory;
        m_pOwner->ChangeColumnNames(sOld, sCategory, str, sCategory, true);
    }
    StoreText(str);
}

bool CExtReportGridColumn::IsListedInColumnMenu() const
{
    return (m_nFlags & FlagInColumnMenu) != 0;
}

void CExtReportGridColumn::SetListedInColumnMenu(bool bSet)
{
    SetFlag(FlagInColumnMenu, bSet);
}

bool CExtReportGridColumn::IsUserAlignable() const
{
    return (m_nFlags & FlagUserAlignable) != 0;
}

void CExtReportGridColumn::SetUserAlignable(bool bSet)
{
    SetFlag(FlagUserAlignable, bSet);
}

bool CExtReportGridColumn::IsGroupable() const
{
    return IsSortable() && (m_nFlags & FlagGroupable) != 0;
}

void CExtReportGridColumn::SetGroupable(bool bSet)
{
    SetFlag(FlagGroupable, bSet);
}

bool CExtReportGridColumn::IsSortable() const
{
    return (GetStyleEx() & StyleExNotSortable) == 0;
}

void CExtReportGridColumn::SetSortable(bool bSet)
{
    ModifyStyleEx(bSet ? 0 : StyleExNotSortable, bSet ? StyleExNotSortable : 0);
}

bool CExtReportGridColumn::IsDraggable() const
{
    return (GetStyleEx() & StyleExNotDraggable) == 0;
}

void CExtReportGridColumn::SetDraggable(bool bSet)
{
    ModifyStyleEx(bSet ? 0 : StyleExNotDraggable, bSet ? StyleExNotDraggable : 0);
}

bool CExtReportGridColumn::IsAscending() const
{
    return (m_nFlags & FlagAscending) != 0;
}

void CExtReportGridColumn::SetAscending(bool bSet)
{
    SetFlag(FlagAscending, bSet);
}

void CExtReportGridColumn::Serialize(CArchive& ar)
{
    CExtGridCellHeaderFilter::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << m_strCategory;
        ar << (DWORD)(m_nFlags & FlagsStored);
        return;
    }
    DWORD dwFlags = 0;
    ar >> m_strCategory;
    ar >> dwFlags;
    m_nMenuCmdId = 0;
    m_nFlags = (BYTE)((m_nFlags & ~FlagsStored) | (dwFlags & FlagsStored));
}

void CExtReportGridColumn::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellHeaderFilter::CopyFrom(other);
    const CExtReportGridColumn* pSrc = dynamic_cast<const CExtReportGridColumn*>(&other);
    m_strCategory = pSrc ? pSrc->m_strCategory : CString();
    m_nFlags = (BYTE)((m_nFlags & ~FlagsStored) | (pSrc ? (pSrc->m_nFlags & FlagsStored) : FlagsStored));
    m_nMenuCmdId = pSrc ? pSrc->m_nMenuCmdId : 0;
}

void CExtReportGridColumn::BuildHeaderClickOrder(const CExtReportGridSortOrder& live, bool bShift,
                                                 CExtReportGridSortOrder& out)
{
    out.CopyFrom(live);
    INT nPos = out.Find(this);
    if (bShift)
    {
        if (nPos < 0)
            out.Insert(this, -1, true);
        else
            out.SetAt(this, nPos, !IsAscending());
        return;
    }
    bool bAscending = nPos < 0 ? true : !IsAscending();
    INT nGroups = out.GetGroupCount();
    if (out.GetCount() > nGroups)
        out.Remove(nGroups, out.GetCount() - nGroups);
    if (nPos >= 0 && nPos < nGroups)
        out.SetAt(this, nPos, bAscending);
    else
        out.Insert(this, -1, bAscending);
}

bool CExtReportGridColumn::OnOuterCellTrackEnd(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo,
                                               INT nMouseButton, UINT nFlags, bool bReleasedInside, bool bDragStarted)
{
    if (bDragStarted)
        return false;
    CExtReportGridWnd* pGrid = dynamic_cast<CExtReportGridWnd*>(&wndGrid);
    bool bAlt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
    bool bTopHeader = htInfo.GetRowType() < 0 && htInfo.GetColumnType() == 0;
    if (!bReleasedInside || nMouseButton != 1 || (nFlags & MK_CONTROL) != 0 || bAlt || !bTopHeader || pGrid == NULL)
        return true;
    CExtReportGridSortOrder order;
    BuildHeaderClickOrder(pGrid->GetSortOrder(), (nFlags & MK_SHIFT) != 0, order);
    pGrid->SetSortOrder(order, true, true);
    return true;
}
