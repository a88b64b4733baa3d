// CExtReportGridWnd: its column chooser and category combo box (creation,
// placement, showing) and the category entries of the combo box.
#include "ExtReportGridColumnChooserWnd.h"

// Makes the column chooser and the category combo box on demand, keeps the chooser either docked
// in the grid or inside a floating mini frame, and fills the combo box from m_mapCategories.
// Control enters through GetColumnChooser, which makes the chooser, places it once and then makes
// the combo box inside it; the show methods go through the getters, so showing also creates.
// Category changes select an entry and reload the chooser at once. ReloadColumnChooser instead
// waits while m_nColumnBatch is above zero, and EndColumnBatch then does one reload for the whole
// batch.
CWnd* CExtReportGridWnd::CreateColumnChooser()
{
    if (m_pColumnChooser != NULL || GetSafeHwnd() == NULL)
        return m_pColumnChooser;
    CExtReportGridColumnChooserWnd* pChooser = new CExtReportGridColumnChooserWnd(this);
    // Stored before CreateChooser runs, so a call back into the grid during creation finds this
    // chooser and does not start a second one.
    m_pColumnChooser = pChooser;
    if (!pChooser->CreateChooser())
    {
        // Once a window exists the chooser is ended through DestroyWindow; only an object without
        // a window is deleted directly.
        if (pChooser->GetSafeHwnd() != NULL)
            pChooser->DestroyWindow();
        else
            delete pChooser;
        m_pColumnChooser = NULL;
    }
    return m_pColumnChooser;
}

CWnd* CExtReportGridWnd::GetColumnChooser()
{
    // Noted before the creation below, which sets m_pColumnChooser and would hide that the chooser
    // is new.
    const bool bNew = m_pColumnChooser == NULL;
    CWnd* pChooser = bNew ? CreateColumnChooser() : m_pColumnChooser;
    if (pChooser != NULL && !m_bChooserPlaced)
    {
        // Later calls skip the placing, so a change of dock position needs its own call of
        // PlaceColumnChooser. After a failed creation the flag stays false and the next call tries
        // again.
        m_bChooserPlaced = true;
        PlaceColumnChooser();
    }
    // The category combo box lives in the chooser and comes with it.
    if (bNew && pChooser != NULL)
        CreateCategoryComboBox();
    return pChooser;
}

// Brings the chooser's parent window in line with its dock position. When the two already agree,
// only the layout at the end is redone.
void CExtReportGridWnd::PlaceColumnChooser()
{
    CExtReportGridColumnChooserWnd* pChooser = m_pColumnChooser;
    if (pChooser == NULL || pChooser->GetSafeHwnd() == NULL || GetSafeHwnd() == NULL)
        return;
    const bool bInGrid = pChooser->GetParent() == this;
    if (pChooser->GetDockPosition() == CExtReportGridColumnChooserWnd::DOCK_FLOATING && bInGrid)
    {
        CExtReportGridColumnChooserMiniFrameWnd* pFrame = new CExtReportGridColumnChooserMiniFrameWnd(this);
        if (!pFrame->CreateFrame((pChooser->GetStyle() & WS_VISIBLE) != 0))
            // A frame that could not be made leaves the chooser docked in the grid.
            delete pFrame;
        else
        {
            // Stored only after the frame was created, so a failed attempt leaves the member as it
            // was.
            m_pChooserFrame = pFrame;
            pChooser->SetParent(pFrame);
            CRect rc;
            pFrame->GetClientRect(&rc);
            pChooser->MoveWindow(&rc);
        }
    }
    else if (pChooser->GetDockPosition() != CExtReportGridColumnChooserWnd::DOCK_FLOATING && !bInGrid)
    {
        // The chooser must leave the frame first: destroying a window destroys its children with
        // it.
        pChooser->SetParent(this);
        if (m_pChooserFrame != NULL)
            m_pChooserFrame->DestroyWindow();
    }
    RecalcBarsLayout(NULL, true);
    UpdateScrollBars();
    Invalidate();
}

// Destroys the outermost window: the chooser itself when docked in the grid, otherwise the frame,
// which takes its child along.
void CExtReportGridWnd::DestroyColumnChooser()
{
    if (m_pColumnChooser == NULL || m_pColumnChooser->GetSafeHwnd() == NULL)
        return;
    if (m_pColumnChooser->GetParent() == this)
        m_pColumnChooser->DestroyWindow();
    else if (m_pChooserFrame != NULL)
        m_pChooserFrame->DestroyWindow();
}

bool CExtReportGridWnd::IsColumnChooserVisible() const
{
    const CExtReportGridColumnChooserWnd* pChooser = m_pColumnChooser;
    // Tests the chooser's own style bit, not whether its parents are shown, so a docked chooser
    // counts as visible even in a hidden grid.
    if (pChooser == NULL || pChooser->GetSafeHwnd() == NULL || (pChooser->GetStyle() & WS_VISIBLE) == 0)
        return false;
    if (pChooser->GetDockPosition() != CExtReportGridColumnChooserWnd::DOCK_FLOATING)
        return true;
    return m_pChooserFrame != NULL && (m_pChooserFrame->GetStyle() & WS_VISIBLE) != 0;
}

bool CExtReportGridWnd::ShowColumnChooser(bool bShow)
{
    if (GetColumnChooser() == NULL)
        return false;
    // Already in the wanted state counts as success and costs no new layout.
    if (IsColumnChooserVisible() == bShow)
        return true;
    CExtReportGridColumnChooserWnd* pChooser = m_pColumnChooser;
    const int nCmd = bShow ? SW_SHOWNOACTIVATE : SW_HIDE;
    if (pChooser->GetDockPosition() == CExtReportGridColumnChooserWnd::DOCK_FLOATING && m_pChooserFrame != NULL)
    {
        // Both windows change together, because a floating chooser counts as visible only when
        // both carry WS_VISIBLE.
        pChooser->ShowWindow(nCmd);
        m_pChooserFrame->ShowWindow(nCmd);
        return true;
    }
    // A docked chooser takes room in the grid, so showing or hiding it needs a new grid layout.
    pChooser->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    RecalcBarsLayout(NULL, true);
    UpdateScrollBars();
    Invalidate();
    return true;
}

CExtReportGridCategoryComboBox* CExtReportGridWnd::CreateCategoryComboBox()
{
    if (m_pCategoryComboBox != NULL)
        return m_pCategoryComboBox;
    // With no chooser yet, this call makes one and comes back into this method. The inner call
    // finds m_pColumnChooser set, so it makes the combo box without going round again.
    CWnd* pChooser = GetColumnChooser();
    if (pChooser == NULL)
        return NULL;
    // A chooser made just now brought its combo box.
    if (m_pCategoryComboBox != NULL)
        return m_pCategoryComboBox;
    CExtReportGridCategoryComboBox* pCombo = new CExtReportGridCategoryComboBox(this);
    m_pCategoryComboBox = pCombo;
    if (!pCombo->Create(0x46010303 | WS_VISIBLE, CRect(0, 0, 0, 400), pChooser, 257))
    {
        delete pCombo;
        m_pCategoryComboBox = NULL;
        return NULL;
    }
    // A stock font belongs to the system, so nobody has to delete it.
    pCombo->SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
    pCombo->SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // Lets dialog keyboard navigation step into the chooser and reach the combo box.
    pChooser->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    // Categories registered before the combo box existed.
    for (POSITION pos = m_mapCategories.GetStartPosition(); pos != NULL;)
    {
        CString sKey;
        void* pValue = NULL;
        m_mapCategories.GetNextAssoc(pos, sKey, pValue);
        // Each call also selects its entry, so the last one walked stays selected; the map gives
        // no fixed order.
        OnCategoryRegistered(sKey);
    }
    return m_pCategoryComboBox;
}

CExtReportGridCategoryComboBox* CExtReportGridWnd::GetCategoryComboBox()
{
    return m_pCategoryComboBox != NULL ? m_pCategoryComboBox : CreateCategoryComboBox();
}

bool CExtReportGridWnd::IsCategoryComboBoxVisible() const
{
    return m_pCategoryComboBox != NULL && m_pCategoryComboBox->GetSafeHwnd() != NULL &&
           (m_pCategoryComboBox->GetStyle() & WS_VISIBLE) != 0;
}

bool CExtReportGridWnd::ShowCategoryComboBox(bool bShow)
{
    CExtReportGridCategoryComboBox* pCombo = GetCategoryComboBox();
    if (pCombo == NULL)
        return false;
    if (IsCategoryComboBoxVisible() == bShow)
        return true;
    pCombo->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    // The combo box sits inside the chooser, so the chooser's layout is redone and not the grid's.
    if (m_pColumnChooser != NULL)
        m_pColumnChooser->RecalcBarsLayout(NULL, true);
    return true;
}

void CExtReportGridWnd::OnCategoryRegistered(LPCTSTR sCategory)
{
    CExtReportGridCategoryComboBox* pCombo = m_pCategoryComboBox;
    if (pCombo == NULL || pCombo->GetSafeHwnd() == NULL)
        return;
    const int nIndex = pCombo->AddString(sCategory != NULL ? sCategory : _T(""));
    pCombo->EnableWindow(TRUE);
    pCombo->SetCurSel(nIndex);
    // SetCurSel sends no selection-change notification, so the reload has to be asked for here.
    pCombo->ReloadChooser();
}

void CExtReportGridWnd::OnCategoryUnregistered(LPCTSTR sCategory)
{
    CExtReportGridCategoryComboBox* pCombo = m_pCategoryComboBox;
    if (pCombo == NULL || pCombo->GetSafeHwnd() == NULL)
        return;
    const int nFound = pCombo->FindStringExact(-1, sCategory != NULL ? sCategory : _T(""));
    if (nFound >= 0)
        pCombo->DeleteString(nFound);
    const int nCount = pCombo->GetCount();
    // The selection moves to the entry that took the removed one's place, or to the new last one.
    // With A, B, C, removing B (index 1) selects C; removing C (index 2) gives min(2, 1) and
    // selects B. An unknown category clears the selection.
    if (nCount == 0)
    {
        pCombo->SetWindowText(_T(""));
        // OnCategoryRegistered enables the box again with the next entry.
        pCombo->EnableWindow(FALSE);
    }
    else
        pCombo->SetCurSel(nFound < 0 ? -1 : std::min(nFound, nCount - 1));
    pCombo->ReloadChooser();
}

void CExtReportGridWnd::ReloadColumnChooser(LPCTSTR sCategory)
{
    if (m_nColumnBatch > 0)
    {
        // The category is not remembered, so the reload at the end of the batch is made for
        // whatever is shown.
        m_bChooserStale = true;
        return;
    }
    CExtReportGridCategoryComboBox* pCombo = m_pCategoryComboBox;
    if (pCombo == NULL || pCombo->GetSafeHwnd() == NULL || m_pColumnChooser == NULL)
        return;
    const int nSel = pCombo->GetCurSel();
    CString sShown;
    if (nSel >= 0)
        pCombo->GetLBText(nSel, sShown);
    // NULL reloads in any case; a named category matters only while it is the one shown.
    if (sCategory == NULL || sShown == sCategory)
        pCombo->ReloadChooser();
}

void CExtReportGridWnd::EndColumnBatch()
{
    // Batches nest: from a depth of 2 the first call leaves 1 and does nothing more, the second
    // reaches 0 and reloads. A call without an open batch never takes the counter below zero.
    if (m_nColumnBatch > 0 && --m_nColumnBatch == 0 && m_bChooserStale)
    {
        m_bChooserStale = false;
        ReloadColumnChooser(NULL);
    }
}

CString CExtReportGridWnd::GetEmptyChooserText()
{
    CString s;
    // A missing string and an empty one both fall back to the built-in text.
    if (!s.LoadString(30508) || s.IsEmpty())
        s = _T("(no fields available)");
    return s;
}

CString CExtReportGridWnd::GetChooserCaption()
{
    CString s;
    if (!s.LoadString(30501) || s.IsEmpty())
        s = _T("Field Chooser");
    return s;
}
