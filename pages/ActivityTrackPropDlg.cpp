/*
 * Shows a trip's properties for editing and writes them back on OK, while expenses are added,
 * changed and deleted directly on the trip. OnInitDialog sets the texts, which also fills the
 * purpose list, and then LoadTrackData copies the trip into the controls. OnOK has ValidateName
 * put the name into m_strName before SaveTrackData uses it, then announces the change. The combo
 * boxes carry ids or pointers as item data, so saving does not depend on list positions. After
 * each expense change the grid is refilled from the trip and the buttons are updated.
 */
#include "ActivityTrackPropDlg.h"
#include "DlgAnchors.h"

#include "TripPropDlgSeam.h"

#include <cmath>

#include "ActivityTrackExpenseDlg.h"
#include "ActivityWaitCursor.h"
#include "NotifyCenter.h"
#include "RegOptions.h"
#include "ReportGridHelpers.h"
#include "ResString.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "StatLabels.h"
#include "TripExpense.h"
#include "TripPageRes.h"
#include "UnitFormatter.h"
#include "kivObj.h"

namespace
{
// Purposes the dialog offers: Business .. Others (not Public, Private).
const int kOfferedPurposes = 6;

// The group box must stay the last row: DoDataExchange pairs the 11 rows before it with m_labels
// by index. Both units start as km, and LoadTrackData replaces them when miles are set.
const struct
{
    UINT id;
    UINT text;
} kLabelTexts[] = {
    {IDC_TRIPPROP_NAME_LABEL, IDS_TRIPPROP_NAME},
    {IDC_TRIPPROP_USER_LABEL, IDS_TRIPPROP_USER},
    {IDC_TRIPPROP_TYPE_LABEL, IDS_TRIPPROP_TYPE},
    {IDC_TRIPPROP_START_LABEL, IDS_TRIPPROP_START},
    {IDC_TRIPPROP_END_LABEL, IDS_TRIPPROP_END},
    {IDC_TRIPPROP_BEGIN_MILE_LABEL, IDS_TRIPPROP_BEGIN_MILE},
    {IDC_TRIPPROP_END_MILE_LABEL, IDS_TRIPPROP_END_MILE},
    {IDC_TRIPPROP_NOTE_LABEL, IDS_TRIPPROP_NOTE},
    {IDC_TRIPPROP_ZONE_LABEL, IDS_TRIPPROP_ZONE},
    {IDC_TRIPPROP_BEGIN_UNIT, IDS_UNIT_KM},
    {IDC_TRIPPROP_END_UNIT, IDS_UNIT_KM},
    {IDC_TRIPPROP_GROUP, IDS_TRIPPROP_GROUP},
};

// Percentages of the dialog's growth followed by the left, top, right and bottom edges. Only the
// group and the note take up extra height; the rows above the note stay at the top, and those
// below it move down with the bottom edge.
const DlgAnchor_S kAnchors[] = {
    {IDC_TRIPPROP_GROUP, 0, 0, 100, 100},
    {IDC_TRIPPROP_NAME, 0, 0, 100, 0},
    {IDC_TRIPPROP_USER, 0, 0, 100, 0},
    {IDC_TRIPPROP_TYPE, 0, 0, 100, 0},
    {IDC_TRIPPROP_START, 0, 0, 100, 0},
    {IDC_TRIPPROP_END, 0, 0, 100, 0},
    {IDC_TRIPPROP_BEGIN_MILE, 0, 0, 100, 0},
    {IDC_TRIPPROP_BEGIN_UNIT, 100, 0, 100, 0},
    {IDC_TRIPPROP_END_MILE, 0, 0, 100, 0},
    {IDC_TRIPPROP_END_UNIT, 100, 0, 100, 0},
    {IDC_TRIPPROP_NOTE, 0, 0, 100, 100},
    {IDC_TRIPPROP_ZONE_LABEL, 0, 100, 0, 100},
    {IDC_TRIPPROP_ZONE, 0, 100, 100, 100},
    {IDC_TRIPPROP_DST, 0, 100, 100, 100},
    {IDC_TRIPPROP_EXPENSE_GROUP, 0, 100, 100, 100},
    {IDC_TRIPPROP_EXPENSES, 0, 100, 100, 100},
    {IDC_TRIPPROP_ADD, 0, 100, 0, 100},
    {IDC_TRIPPROP_EDIT, 0, 100, 0, 100},
    {IDC_TRIPPROP_DELETE, 0, 100, 0, 100},
    {IDC_TRIPPROP_LINE, 0, 100, 100, 100},
    {IDOK, 100, 100, 100, 100},
    {IDCANCEL, 100, 100, 100, 100},
};

// Gives an empty string for a control without a window.
CString WindowText(const CWnd& wnd)
{
    CString text;
    if (wnd.GetSafeHwnd() != NULL)
        wnd.GetWindowText(text);
    return text;
}

// Converts with the unit last put into the shared formatter, so m_distanceUnit has to be set
// before the call. With miles set, 100 km gives 62.1.
CString FormatMileage(double km)
{
    CString text;
    text.Format(L"%.1f", CUnitFormatter::Instance().ConvertDistance(km));
    return text;
}

// The item data of the selected entry; false without a selection.
bool SelectedData(CComboBox& combo, DWORD_PTR& data)
{
    int index = combo.GetCurSel();
    if (index == CB_ERR)
        return false;
    data = combo.GetItemData(index);
    return true;
}
} // namespace

// Builds the number digit by digit. For "-12.5" the sign is noted, whole goes 1, 12, the point
// sets scale to 0.1, and 5 * 0.1 makes 12.5, which is negated at the end. Leading blanks and a
// plus sign are accepted.
bool ReadDecimalText(const CString& text, double& value)
{
    wchar_t separator[8] = {};
    // If the locale cannot be read, '.' is the only separator accepted. Otherwise both work: with
    // a comma locale, "3,50" and "3.50" both give 3.5.
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) == 0)
        separator[0] = L'.';
    const wchar_t* p = text;
    while (*p == L' ' || *p == L'\t')
        ++p;
    bool negative = *p == L'-';
    if (*p == L'-' || *p == L'+')
        ++p;
    // A scale of 0 means no separator has been seen yet. Afterwards it is the weight of the next
    // decimal digit: 0.1, 0.01 and so on.
    double whole = 0, scale = 0;
    bool digits = false;
    for (; *p; ++p)
    {
        if (*p >= L'0' && *p <= L'9')
        {
            digits = true;
            // Before the separator each digit shifts the number left; after it each digit is added
            // with its own weight.
            if (scale == 0)
                whole = whole * 10 + (*p - L'0');
            else
            {
                whole += (*p - L'0') * scale;
                scale /= 10;
            }
        }
        else if (scale == 0 && (*p == L'.' || *p == separator[0]))
            scale = 0.1;
        else
            break;
    }
    // Text with a sign or separator but no digit gives 0 and false, which tells it apart from a
    // typed 0.
    value = digits ? (negative ? -whole : whole) : 0;
    return digits;
}

BEGIN_MESSAGE_MAP(CActivityTrackPropDlg, CExtResizableDialog)
    ON_BN_CLICKED(IDC_TRIPPROP_ADD, OnAddExpense)
    ON_BN_CLICKED(IDC_TRIPPROP_EDIT, OnEditExpense)
    ON_BN_CLICKED(IDC_TRIPPROP_DELETE, OnDeleteExpense)
END_MESSAGE_MAP()

CActivityTrackPropDlg::CActivityTrackPropDlg(CSportTrack* track, CWnd* parent)
    : CExtNCW<CExtResizableDialog>(IDD_ACTIVITY_TRACK_PROP, parent), m_grid(this), m_pTrack(track)
{
    // The zone box keeps pointers into these entries as item data, so m_zones must not grow,
    // shrink or be reloaded while the dialog is in use.
    LoadTimeZoneList(m_zones);
}

CActivityTrackPropDlg::~CActivityTrackPropDlg() {}

void CActivityTrackPropDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TRIPPROP_GROUP, m_groupTrip);
    // Stops before the twelfth row, the group box, which m_groupTrip has already attached to.
    for (int i = 0; i < 11; ++i)
        DDX_Control(pDX, kLabelTexts[i].id, m_labels[i]);
    DDX_Control(pDX, IDC_TRIPPROP_NAME, m_editName);
    DDX_Control(pDX, IDC_TRIPPROP_USER, m_comboUser);
    DDX_Control(pDX, IDC_TRIPPROP_ZONE, m_comboZone);
    DDX_Control(pDX, IDC_TRIPPROP_DST, m_checkDst);
    DDX_Control(pDX, IDC_TRIPPROP_TYPE, m_comboType);
    DDX_Control(pDX, IDC_TRIPPROP_START, m_editStart);
    DDX_Control(pDX, IDC_TRIPPROP_END, m_editEnd);
    DDX_Control(pDX, IDC_TRIPPROP_NOTE, m_editNote);
    DDX_Control(pDX, IDC_TRIPPROP_BEGIN_MILE, m_editBeginMile);
    DDX_Control(pDX, IDC_TRIPPROP_END_MILE, m_editEndMile);
    DDX_Control(pDX, IDC_TRIPPROP_EXPENSE_GROUP, m_groupExpense);
    DDX_Control(pDX, IDC_TRIPPROP_EXPENSES, m_grid);
    DDX_Control(pDX, IDC_TRIPPROP_ADD, m_btnAdd);
    DDX_Control(pDX, IDC_TRIPPROP_EDIT, m_btnEdit);
    DDX_Control(pDX, IDC_TRIPPROP_DELETE, m_btnDelete);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CActivityTrackPropDlg::OnInitDialog()
{
    // The control members get their windows inside this call, through DoDataExchange, so
    // everything below depends on it.
    if (!CExtNCW<CExtResizableDialog>::OnInitDialog())
        return FALSE;
    AnchorDlgItems(*this, kAnchors);
    m_btnOK.SetDrawFocusRect(false);
    m_btnCancel.SetDrawFocusRect(false);
    SetControlTexts();
    LoadTrackData();
    return TRUE;
}

void CActivityTrackPropDlg::SetControlTexts()
{
    SetWindowText(LoadResString(IDS_TRIPPROP_CAPTION));
    // Looks the controls up by id, so the group box row is covered together with the labels.
    for (const auto& t : kLabelTexts)
        if (CWnd* item = GetDlgItem(t.id))
            item->SetWindowText(LoadResString(t.text));
    const struct
    {
        CWnd* wnd;
        UINT text;
    } kOthers[] = {{&m_checkDst, IDS_TRIPPROP_DST}, {&m_groupExpense, IDS_EXPENSE_GROUP}, {&m_btnAdd, IDS_TRIPPROP_ADD},
                   {&m_btnEdit, IDS_TRIPPROP_EDIT}, {&m_btnDelete, IDS_TRIPPROP_DELETE},  {&m_btnOK, IDS_OK},
                   {&m_btnCancel, IDS_CANCEL}};
    for (const auto& o : kOthers)
        o.wnd->SetWindowText(LoadResString(o.text));
    // ResetContent drops the selection, so its position is kept and set again. On the first call
    // nothing is selected and CB_ERR leaves it so.
    int selected = m_comboType.GetCurSel();
    m_comboType.ResetContent();
    // The purpose number is stored as item data at the index AddString returns, so SaveTrackData
    // gets the right purpose wherever the entry landed in the list.
    for (int i = 0; i < kOfferedPurposes; ++i)
        m_comboType.SetItemData(m_comboType.AddString(GetTripTypeText(i)), i);
    if (selected != CB_ERR)
        m_comboType.SetCurSel(selected);
}

void CActivityTrackPropDlg::LoadTrackData()
{
    // Without a trip the controls stay as the dialog template made them.
    if (m_pTrack == nullptr)
        return;
    m_editName.SetWindowText(m_pTrack->GetName());
    m_comboUser.ResetContent();
    utList_C<CSportUser> users;
    CSportDataMgr::GetInstance()->FindUser(nullptr, users);
    utListNode_S* pos = users.GetHeadPosition();
    // The loop ends on the null that GetNext gives after the last user. The user id goes into the
    // item data because SaveTrackData needs the id and not the name.
    while (CSportUser* user = utList_C<CSportUser>::GetNext(pos))
    {
        int index = m_comboUser.AddString(user->GetName());
        m_comboUser.SetItemData(index, (DWORD_PTR)user->GetUserID());
        if (user->GetUserID() == m_pTrack->GetUserID())
            m_comboUser.SetCurSel(index);
    }
    // When no entry matches the trip's purpose, FindString returns CB_ERR, which clears the
    // selection, and saving then leaves the purpose alone.
    m_comboType.SetCurSel(m_comboType.FindString(-1, GetTripTypeText(m_pTrack->GetSportType())));
    LoadTimeZone();
    m_editStart.SetWindowText(m_pTrack->GetStartPlace());
    m_editEnd.SetWindowText(m_pTrack->GetEndPlace());
    m_editNote.SetWindowText(m_pTrack->GetNote());
    RefillExpenses();
    int unit = GetDistanceUnitSetting();
    // Must come before the FormatMileage calls below, which convert with this shared setting. The
    // unit labels use the same value, so number and unit agree.
    CUnitFormatter::Instance().m_distanceUnit = unit;
    CString unitText = LoadResString(unit == 0 ? IDS_UNIT_KM : IDS_UNIT_MILES);
    SetDlgItemText(IDC_TRIPPROP_BEGIN_UNIT, unitText);
    SetDlgItemText(IDC_TRIPPROP_END_UNIT, unitText);
    m_editBeginMile.SetWindowText(FormatMileage(m_pTrack->GetBeginMileageAuto()));
    m_editEndMile.SetWindowText(FormatMileage(m_pTrack->GetEndMileageAuto()));
    UpdateControls();
}

// Fills the zone box and selects the trip's zone, by name if possible and otherwise by its offset
// from UTC.
void CActivityTrackPropDlg::LoadTimeZone()
{
    int bias = 0;
    bool dst = false;
    CString name;
    m_pTrack->GetTimeZone(bias, dst, name);
    // A trip without a zone name is looked up under this computer's standard zone name.
    if (name.IsEmpty())
    {
        TIME_ZONE_INFORMATION tz = {};
        ::GetTimeZoneInformation(&tz);
        name = tz.StandardName;
    }
    m_comboZone.ResetContent();
    const TimeZoneInfo_S* byName = nullptr;
    const TimeZoneInfo_S* byBias = nullptr;
    for (const TimeZoneInfo_S& zone : m_zones)
    {
        int index = m_comboZone.AddString(zone.szDisplayName);
        m_comboZone.SetItemData(index, (DWORD_PTR)zone.szStdName);
        if (name == zone.szStdName)
            byName = &zone;
        // Several zones can share a bias, and the first in the list wins. Bias is UTC minus local
        // time in minutes, so 300 stands for five hours behind UTC.
        if (byBias == nullptr && zone.tzi.Bias == bias)
            byBias = &zone;
    }
    // The name is the more exact match, so the bias counts only when no name fits. If neither
    // does, nothing is selected and saving keeps the trip's zone.
    const TimeZoneInfo_S* chosen = byName != nullptr ? byName : byBias;
    if (chosen != nullptr)
        m_comboZone.SelectString(-1, chosen->szDisplayName);
    m_checkDst.SetCheck(dst ? BST_CHECKED : BST_UNCHECKED);
}

// Called after loading and after expense changes, because Edit and Delete depend on whether the
// trip has expenses.
void CActivityTrackPropDlg::UpdateControls()
{
    // Only the input fields are disabled here. The expense handlers return by themselves when
    // there is no trip.
    if (m_pTrack == nullptr)
    {
        for (CWnd* w : {(CWnd*)&m_editName, (CWnd*)&m_comboUser, (CWnd*)&m_comboZone, (CWnd*)&m_checkDst,
                        (CWnd*)&m_comboType, (CWnd*)&m_editStart, (CWnd*)&m_editEnd, (CWnd*)&m_editNote,
                        (CWnd*)&m_editBeginMile, (CWnd*)&m_editEndMile})
            w->EnableWindow(FALSE);
        return;
    }
    for (CWnd* w :
         {(CWnd*)&m_editName, (CWnd*)&m_comboUser, (CWnd*)&m_comboZone, (CWnd*)&m_checkDst, (CWnd*)&m_comboType,
          (CWnd*)&m_editStart, (CWnd*)&m_editEnd, (CWnd*)&m_editNote, (CWnd*)&m_editBeginMile})
        w->EnableWindow(TRUE);
    // The end mileage is shown but cannot be typed in; SaveMileages still stores the shown value.
    m_editEndMile.EnableWindow(FALSE);
    bool any = m_pTrack->GetExpenses().GetCount() > 0;
    m_btnEdit.EnableWindow(any);
    m_btnDelete.EnableWindow(any);
}

bool CActivityTrackPropDlg::ValidateName()
{
    // The text stays in m_strName, where SaveTrackData takes it from, so this check has to run
    // before saving.
    m_editName.GetWindowText(m_strName);
    if (!m_strName.IsEmpty())
        return true;
    AfxMessageBox(LoadResString(IDS_TRIPPROP_NO_NAME), MB_OK);
    return false;
}

void CActivityTrackPropDlg::OnOK()
{
    // With no trip there is nothing to save or announce, so OK just closes the dialog.
    if (m_pTrack == nullptr)
    {
        EndDialog(IDOK);
        return;
    }
    if (!ValidateName())
    {
        m_editName.SetFocus();
        return;
    }
    SaveTrackData();
    // Sent after the fields are written, so a listener that reads the trip finds the new values.
    NotifyKindObj_S change = {0, m_pTrack->GetTrackLine()};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACKS_CHANGED, &change);
    EndDialog(IDOK);
}

void CActivityTrackPropDlg::SaveTrackData()
{
    m_pTrack->SetName(m_strName);
    // Shared by the three lookups below. SelectedData leaves it untouched without a selection, so
    // it is used only after a true result.
    DWORD_PTR data = 0;
    // No selection keeps the trip's user, purpose and zone.
    if (SelectedData(m_comboUser, data) && (int)data != m_pTrack->GetUserID())
        m_pTrack->SetUserID((int)data);
    if (SelectedData(m_comboType, data))
        m_pTrack->SetSportType((int)data);
    const REG_TZI_FORMAT* tzi = nullptr;
    // The item data is the zone's standard name. The bias comes from the list entry of that name,
    // while daylight saving comes from the check box.
    if (SelectedData(m_comboZone, data) && FindTimeZoneByStdName(m_zones, (const wchar_t*)data, &tzi))
        m_pTrack->SetTimeZone(tzi->Bias, m_checkDst.GetCheck() == BST_CHECKED, (const wchar_t*)data);
    m_pTrack->SetStartPlace(WindowText(m_editStart));
    m_pTrack->SetEndPlace(WindowText(m_editEnd));
    m_pTrack->SetNote(WindowText(m_editNote));
    SaveMileages();
}

void CActivityTrackPropDlg::SaveMileages()
{
    // What the user confirms becomes the trip's own odometer, shown values too.
    bool miles = GetDistanceUnitSetting() != 0;
    const struct
    {
        CExtEdit* edit;
        const wchar_t* field;
    } kMileages[] = {{&m_editBeginMile, L"FieldBeginMileage"}, {&m_editEndMile, L"FieldEndMileage"}};
    // The trip keeps kilometres, so miles are converted back: 10 miles are stored as about 16.09
    // km. A box without digits stores 0.
    for (const auto& m : kMileages)
    {
        double value = 0;
        ReadDecimalText(WindowText(*m.edit), value);
        m_pTrack->SetDoubleField(miles ? CUnitFormatter::MilesToKm(value) : value, m.field);
    }
}

// Rebuilds the rows from the trip's own list, so they match it after an addition, change or
// deletion.
void CActivityTrackPropDlg::RefillExpenses()
{
    if (m_pTrack != nullptr)
        m_grid.FillExpenses(m_pTrack->GetExpenses());
}

void CActivityTrackPropDlg::OnAddExpense()
{
    if (m_pTrack == nullptr)
        return;
    // Mode 0 with no expense: the expense dialog adds the new one to the trip itself, so only the
    // grid needs a refill here.
    CActivityTrackExpenseDlg dlg(m_pTrack, nullptr, 0, this);
    if (dlg.DoModal() == IDOK)
        RefillExpenses();
    // The first expense added is what enables Edit and Delete.
    UpdateControls();
}

void CActivityTrackPropDlg::OnEditExpense()
{
    if (m_pTrack == nullptr)
        return;
    CActivityWaitCursor wait;
    CPtrList selected;
    int count = m_grid.GetSelectedItems(selected);
    // Only a single selected row can be edited; with several selected no dialog opens.
    if (count == 1)
    {
        CActivityTrackExpenseDlg dlg(m_pTrack, (CTripExpense*)selected.GetHead(), 1, this);
        if (dlg.DoModal() == IDOK)
            RefillExpenses();
    }
    if (count > 0)
        UpdateControls();
}

void CActivityTrackPropDlg::OnDeleteExpense()
{
    if (m_pTrack == nullptr)
        return;
    CPtrList selected;
    // The selection is collected before the grid is emptied, since it cannot be read from the grid
    // afterwards.
    if (m_grid.GetSelectedItems(selected) == 0)
        return;
    if (AfxMessageBox(LoadResString(IDS_TRIPPROP_CONFIRM_DELETE), MB_YESNO) != IDYES)
        return;
    // The grid's rows point at the expenses: empty it before they go.
    m_grid.ClearGrid();
    // GetNext moves pos on before the expense is handled, so the loop does not return to an entry
    // already dealt with.
    for (POSITION pos = selected.GetHeadPosition(); pos != NULL;)
    {
        CTripExpense* expense = (CTripExpense*)selected.GetNext(pos);
        // The expense leaves the trip's list first, so the list no longer holds it when its POI is
        // deleted.
        m_pTrack->GetExpenses().Remove(expense);
        if (kivPOI_C* poi = expense->GetPOI())
            poi->DeletePOI();
    }
    RefillExpenses();
    // Deleting the last expense turns Edit and Delete off again.
    UpdateControls();
}

namespace
{
// The dialog lives on the stack for one modal run, and the caller gets the result of DoModal, IDOK
// or IDCANCEL.
INT_PTR RunActivityTrackPropDlg(CSportTrack* track, CWnd* parent)
{
    CActivityTrackPropDlg dlg(track, parent);
    return dlg.DoModal();
}
} // namespace

// Callers open the dialog through this function pointer and need not know the class, so this has
// to run before the property command is used.
void InstallTrackPropDlgRunner()
{
    g_pfnRunTrackPropDlg = &RunActivityTrackPropDlg;
}
