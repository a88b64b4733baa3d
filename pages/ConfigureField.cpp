// The report field dialog.
#include "ConfigureField.h"

#include "CustomerRes.h"
#include "RegOptions.h"
#include "ResString.h"

namespace
{
// String ids of the field names, indexed by field id.
const UINT kFieldNames[CConfigureField::kFieldCount] = {
    IDS_FIELD_USER_NAME, IDS_FIELD_TRIP_NAME, IDS_FIELD_START_TIME,    IDS_FIELD_START_ADDRESS, IDS_FIELD_END_ADDRESS,
    IDS_FIELD_END_TIME,  IDS_FIELD_MILEAGE,   IDS_FIELD_REIMBURSEMENT, IDS_FIELD_TIME,          IDS_FIELD_TYPE,
    IDS_FIELD_COMMENTS,  IDS_FIELD_EXPENSE,   IDS_FIELD_BEGIN_MILEAGE, IDS_FIELD_END_MILEAGE};
} // namespace

BEGIN_MESSAGE_MAP(CConfigureField, CExtResizableDialog)
    ON_BN_CLICKED(IDC_FIELD_UP, OnMoveUp)
    ON_BN_CLICKED(IDC_FIELD_DOWN, OnMoveDown)
    ON_BN_CLICKED(IDC_FIELD_HIDE, OnHideField)
    ON_BN_CLICKED(IDC_FIELD_SHOW, OnShowField)
END_MESSAGE_MAP()

CConfigureField::CConfigureField(CWnd* parent) : CExtResizableDialog(IDD_CONFIGURE_FIELD, parent) {}

CString CConfigureField::FieldName(int id)
{
    // Any id outside 0 to 13 gives an empty string instead of reading past the table.
    return id >= 0 && id < kFieldCount ? LoadResString(kFieldNames[id]) : CString();
}

void CConfigureField::DoDataExchange(CDataExchange* pDX)
{
    CExtResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FIELD_SHOWN_LABEL, m_lblShow);
    DDX_Control(pDX, IDC_FIELD_HIDDEN_LABEL, m_lblHide);
    DDX_Control(pDX, IDC_FIELD_SHOWN, m_lstShown);
    DDX_Control(pDX, IDC_FIELD_HIDDEN, m_lstHidden);
    DDX_Control(pDX, IDC_FIELD_UP, m_btnUp);
    DDX_Control(pDX, IDC_FIELD_DOWN, m_btnDown);
    DDX_Control(pDX, IDC_FIELD_HIDE, m_btnHide);
    DDX_Control(pDX, IDC_FIELD_SHOW, m_btnShow);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CConfigureField::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(false);
    m_btnUp.LoadIcons(IDI_FIELD_UP, 0, 0, 0, 0, 0);
    m_btnDown.LoadIcons(IDI_FIELD_DOWN, 0, 0, 0, 0, 0);
    m_btnHide.LoadIcons(IDI_FIELD_HIDE, 0, 0, 0, 0, 0);
    m_btnShow.LoadIcons(IDI_FIELD_SHOW, 0, 0, 0, 0, 0);
    // Must come before FillLists, which fills both lists from the names loaded here.
    LoadTexts();
    FillLists();
    // FALSE tells the dialog manager not to set the initial focus itself.
    return FALSE;
}

void CConfigureField::LoadTexts()
{
    SetWindowText(LoadResString(IDS_FIELD_CAPTION));
    m_btnOK.SetWindowText(LoadResString(IDS_CUST_OK));
    m_btnCancel.SetWindowText(LoadResString(IDS_CUST_CANCEL));
    m_lblShow.SetWindowText(LoadResString(IDS_FIELD_SHOW));
    m_lblHide.SetWindowText(LoadResString(IDS_FIELD_HIDE));
    for (int id = 0; id < kFieldCount; ++id)
        m_names[id] = FieldName(id);
}

void CConfigureField::FillLists()
{
    CArray<int, int> stored;
    LoadReportGridFields(stored);
    m_lstShown.SetTopIndex(0);
    // Stored order becomes display order, as long as the list box does not sort. With {7, 2, 99}
    // stored, fields 7 and 2 are shown in that order, 99 is dropped, and the other twelve fall to
    // the hidden list below.
    for (INT_PTR i = 0; i < stored.GetSize(); ++i)
        if (stored[i] >= 0 && stored[i] < kFieldCount)
            m_lstShown.AddString(m_names[stored[i]]);
    // Whole names: in some languages one field's name begins another's
    // ("Chilometraggio", "Chilometraggio iniziale"), and a prefix match
    // would leave the shorter field in neither list.
    for (int id = 0; id < kFieldCount; ++id)
        if (m_lstShown.FindStringExact(-1, m_names[id]) == LB_ERR)
            m_lstHidden.AddString(m_names[id]);
}

void CConfigureField::MoveWithin(int step)
{
    const int i = m_lstShown.GetCurSel();
    const int to = i + step;
    // The check for no selection is needed on its own: LB_ERR is -1, so a step of 1 would give
    // target 0, which looks valid.
    if (i == LB_ERR || to < 0 || to >= m_lstShown.GetCount())
        return;
    CString text;
    m_lstShown.GetText(i, text);
    // The target index fits both directions after the deletion. Moving A down in A B C deletes
    // index 0, leaving B C, and inserts at 1, giving B A C.
    m_lstShown.DeleteString(i);
    m_lstShown.InsertString(to, text);
    m_lstShown.SetCurSel(to);
}

void CConfigureField::OnMoveUp()
{
    MoveWithin(-1);
}

void CConfigureField::OnMoveDown()
{
    MoveWithin(1);
}

void CConfigureField::MoveBetween(CListBox& from, CListBox& to)
{
    to.SetTopIndex(0);
    const int i = from.GetCurSel();
    if (i == LB_ERR)
        return;
    CString text;
    from.GetText(i, text);
    from.DeleteString(i);
    to.AddString(text);
    // The new row is looked up by its whole text, so the selection is right wherever AddString
    // placed it.
    to.SetCurSel(to.FindStringExact(-1, text));
    // With the source selection cleared, another click on the same button does nothing until the
    // user picks a row again.
    from.SetCurSel(-1);
}

void CConfigureField::OnHideField()
{
    MoveBetween(m_lstShown, m_lstHidden);
}

void CConfigureField::OnShowField()
{
    MoveBetween(m_lstHidden, m_lstShown);
}

void CConfigureField::OnOK()
{
    // Emptied first so that a second run of the same object does not add to the earlier result.
    m_fields.RemoveAll();
    CArray<int, int> store;
    for (int i = 0; i < m_lstShown.GetCount(); ++i)
    {
        CString text;
        m_lstShown.GetText(i, text);
        // The list boxes hold only texts, so the id is recovered by comparing with m_names. Those
        // names must stay as they were when the lists were filled.
        for (int id = 0; id < kFieldCount; ++id)
            if (text == m_names[id])
            {
                m_fields.AddTail(id);
                store.Add(id);
            }
    }
    // The same ids go two ways: to the stored options here, and to m_fields for the caller to read
    // through GetFieldList after the dialog closes.
    SaveReportGridFields(store);
    EndDialog(IDOK);
}
