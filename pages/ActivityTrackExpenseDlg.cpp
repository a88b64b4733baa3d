/*
 * Collects a date, category, amount and description for one trip expense and writes them only
 * after all checks pass. OnInitDialog attaches the controls, sets their texts and has
 * LoadExpenseData fill them. OnOK runs the validators, which leave the amount in m_dAmount and the
 * category in m_strCategory, then hands the values to the trip or to the expense. m_categories
 * mirrors the offered categories from loading until OnOK stores them.
 */
#include "ActivityTrackExpenseDlg.h"
#include "DlgAnchors.h"

#include "ActivityCalendar.h"
#include "ActivityTrackPropDlg.h"
#include "ExtDatePickerWnd.h"
#include "RegOptions.h"
#include "ResString.h"
#include "SportTrack.h"
#include "TripExpense.h"
#include "TripPageRes.h"

IMPLEMENT_DYNAMIC(CActivityTrackExpenseDlg, CExtResizableDialog)

const wchar_t* const CActivityTrackExpenseDlg::kAmountWarning =
    L"The amount field is empty or incorrect format. Please input amount";
const wchar_t* const CActivityTrackExpenseDlg::kCategoryWarning =
    L"The category field is empty. Please select or input an item";
const wchar_t* const CActivityTrackExpenseDlg::kDateWarning =
    L"The date field is incomplete. Please input year, month and day";

namespace
{
// Row i names the control m_labels[i] attaches to and the text it gets, so the rows, the size of
// that array and the loops up to 4 must change together.
const struct
{
    UINT id;
    UINT text;
} kLabels[] = {{IDC_EXPENSE_DATE_LABEL, IDS_EXPENSE_DATE},
               {IDC_EXPENSE_CATEGORY_LABEL, IDS_EXPENSE_CATEGORY},
               {IDC_EXPENSE_AMOUNT_LABEL, IDS_EXPENSE_AMOUNT},
               {IDC_EXPENSE_DESCRIPTION_LABEL, IDS_EXPENSE_DESCRIPTION}};

// The numbers are the percentages of the dialog's growth that the left, top, right and bottom
// edges follow. The description box (0, 0, 100, 100) grows both ways; the buttons (100 four times)
// keep their size and move with the lower right corner.
const DlgAnchor_S kAnchors[] = {{IDC_EXPENSE_GROUP, 0, 0, 100, 100},
                                {IDC_EXPENSE_DATE, 0, 0, 100, 0},
                                {IDC_EXPENSE_CATEGORY, 0, 0, 100, 0},
                                {IDC_EXPENSE_AMOUNT, 0, 0, 100, 0},
                                {IDC_EXPENSE_DESCRIPTION_LABEL, 0, 0, 100, 0},
                                {IDC_EXPENSE_DESCRIPTION, 0, 0, 100, 100},
                                {IDC_EXPENSE_LINE, 0, 100, 100, 100},
                                {IDOK, 100, 100, 100, 100},
                                {IDCANCEL, 100, 100, 100, 100}};
} // namespace

CActivityTrackExpenseDlg::CActivityTrackExpenseDlg(CSportTrack* track, CTripExpense* expense, int mode, CWnd* parent)
    : CExtNCW<CExtResizableDialog>(IDD_ACTIVITY_TRACK_EXPENSE, parent), m_pTrack(track), m_pExpense(expense),
      m_dAmount(0), m_nMode(mode)
{
}

CActivityTrackExpenseDlg::~CActivityTrackExpenseDlg() {}

// Attaches controls but transfers no values: the validators and OnOK read the windows themselves.
void CActivityTrackExpenseDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EXPENSE_GROUP, m_group);
    for (int i = 0; i < 4; ++i)
        DDX_Control(pDX, kLabels[i].id, m_labels[i]);
    DDX_Control(pDX, IDC_EXPENSE_CATEGORY, m_comboCategory);
    DDX_Control(pDX, IDC_EXPENSE_DATE, m_date);
    DDX_Control(pDX, IDC_EXPENSE_AMOUNT, m_editAmount);
    DDX_Control(pDX, IDC_EXPENSE_DESCRIPTION, m_editDescription);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CActivityTrackExpenseDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, so the control members have no windows until it returns.
    if (!CExtNCW<CExtResizableDialog>::OnInitDialog())
        return FALSE;
    m_btnOK.SetDrawFocusRect(false);
    m_btnCancel.SetDrawFocusRect(false);
    AnchorDlgItems(*this, kAnchors);
    SetControlTexts();
    LoadExpenseData();
    return TRUE;
}

void CActivityTrackExpenseDlg::SetControlTexts()
{
    SetWindowText(LoadResString(IDS_EXPENSE_CAPTION));
    m_group.SetWindowText(LoadResString(IDS_EXPENSE_GROUP));
    for (int i = 0; i < 4; ++i)
        m_labels[i].SetWindowText(LoadResString(kLabels[i].text));
    m_btnOK.SetWindowText(LoadResString(IDS_OK));
    m_btnCancel.SetWindowText(LoadResString(IDS_CANCEL));
}

void CActivityTrackExpenseDlg::LoadExpenseData()
{
    m_comboCategory.ResetContent();
    m_categories.RemoveAll();
    LoadTripExpenseCategories(m_categories);
    if (m_categories.GetSize() > 0)
    {
        // Inserted by position: the list order shows although the box sorts.
        for (INT_PTR i = 0; i < m_categories.GetSize(); ++i)
            m_comboCategory.InsertString((int)i, m_categories[i]);
        m_comboCategory.SetTopIndex(0);
    }
    else
        for (UINT id : {IDS_EXPENSE_PARKING, IDS_EXPENSE_DINING, IDS_EXPENSE_TOLL})
        {
            // The defaults go into m_categories as well as the box, because that array is what
            // OnOK saves.
            m_comboCategory.AddString(LoadResString(id));
            m_categories.Add(LoadResString(id));
        }
    m_date.SetDisplayMode(CExtDateTimeWnd::MODE_DATE);
    m_date.ModifyDropDownPickerStyle(CExtDatePickerWnd::DPS_NONE_BUTTON, 0);
    // A new expense starts on the trip's local date with the other fields blank; an edited one
    // starts from its stored values.
    if (m_nMode == 0 && m_pTrack != nullptr)
    {
        int year, month, day;
        GetTrackLocalDate(m_pTrack, year, month, day);
        m_date.SetDate(year, month, day);
    }
    else if (m_nMode == 1 && m_pExpense != nullptr)
    {
        m_date.SetDate(m_pExpense->m_nYear, m_pExpense->m_nMonth, m_pExpense->m_nDay);
        CString amount;
        // Two decimals, so 12.5 shows as 12.50. ReadDecimalText takes a '.' under every locale, so
        // this text reads back.
        amount.Format(L"%.2f", m_pExpense->m_dAmount);
        m_editAmount.SetWindowText(amount);
        m_comboCategory.SetWindowText(m_pExpense->m_strCategory);
        m_editDescription.SetWindowText(m_pExpense->m_strDescription);
    }
}

void CActivityTrackExpenseDlg::Warn(const wchar_t* text, CWnd& focus)
{
    // The message box is modal, so the focus moves to the offending field after the user has
    // closed it.
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    focus.SetFocus();
}

bool CActivityTrackExpenseDlg::ValidateAmount()
{
    CString text;
    m_editAmount.GetWindowText(text);
    double value = 0;
    // Zero and negative amounts get the same warning as text without digits. m_dAmount changes
    // only on success.
    if (!ReadDecimalText(text, value) || value <= 0)
    {
        Warn(kAmountWarning, m_editAmount);
        return false;
    }
    m_dAmount = value;
    return true;
}

bool CActivityTrackExpenseDlg::ValidateDate()
{
    // A blank part reads as -1 and would be stored so.
    if (m_date.GetYear() > 0 && m_date.GetMonth() > 0 && m_date.GetDay() > 0)
        return true;
    Warn(kDateWarning, m_date);
    return false;
}

bool CActivityTrackExpenseDlg::ValidateCategory()
{
    CString text;
    m_comboCategory.GetWindowText(text);
    if (text.IsEmpty())
    {
        Warn(kCategoryWarning, m_comboCategory);
        return false;
    }
    // Moves the confirmed category to the front without a duplicate: Parking, Dining, Toll becomes
    // Toll, Parking, Dining when Toll is confirmed. Running backwards keeps the remaining indexes
    // right after a RemoveAt. The comparison is case-sensitive.
    for (INT_PTR i = m_categories.GetSize() - 1; i >= 0; --i)
        if (m_categories[i] == text)
            m_categories.RemoveAt(i);
    m_categories.InsertAt(0, text);
    m_strCategory = text;
    return true;
}

void CActivityTrackExpenseDlg::OnOK()
{
    // The checks stop at the first failure, so one OK shows at most one warning, and nothing
    // reaches the trip or the expense before all have passed.
    if (m_pTrack == nullptr || !ValidateAmount() || !ValidateCategory() || !ValidateDate())
        return;
    const int date[3] = {m_date.GetYear(), m_date.GetMonth(), m_date.GetDay()};
    CString description;
    m_editDescription.GetWindowText(description);
    if (m_nMode == 0)
        m_pTrack->AddExpense(date[0], date[1], date[2], m_strCategory, description, m_dAmount);
    else if (m_pExpense != nullptr)
    {
        m_pExpense->SetDate(date);
        m_pExpense->SetCategory(m_strCategory);
        m_pExpense->SetAmount(m_dAmount);
        m_pExpense->SetDescription(description);
    }
    else
        return;
    // Reached only after the expense was added or changed, so Cancel leaves the stored category
    // order alone.
    SaveTripExpenseCategories(m_categories);
    EndDialog(IDOK);
}
