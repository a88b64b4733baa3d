/*
 * Lets the user edit the reimbursement rates held by the data manager's shared object. A table
 * ties a row's control and string ids to its rate index, so the same row number serves for
 * binding, filling and saving. Opening the dialog binds the controls first, then fills in the
 * currency symbol, the stored rates and the label texts. OK writes the boxes back into the same
 * object; without that object the boxes start empty and nothing is stored.
 */
#include "RateSettingDlg.h"

#include <stdlib.h>

#include <vector>

#include "Reimbursement.h"
#include "ReportsRes.h"
#include "ResString.h"
#include "SportDataMgr.h"

namespace
{

struct RateRow
{
    // The first three are control ids of the dialog template, text is the string id of the
    // purpose's name.
    UINT label, currency, edit, text;
};

// Rate index = row.
const RateRow kRows[CReimbersementRateSettingDlg::kRateRows] = {
    {1280, 1306, IDC_RATE_EDIT_BUSINESS, IDS_RPT_BUSINESS}, {1285, 1307, IDC_RATE_EDIT_CHARITY, IDS_RPT_CHARITY},
    {1287, 1308, IDC_RATE_EDIT_COMMUTE, IDS_RPT_COMMUTE},   {1286, 1309, IDC_RATE_EDIT_MEDICAL, IDS_RPT_MEDICAL},
    {1288, 1310, IDC_RATE_EDIT_PERSONAL, IDS_RPT_PERSONAL}, {1289, 1311, IDC_RATE_EDIT_OTHER, IDS_RPT_OTHER},
};

} // namespace

BEGIN_MESSAGE_MAP(CReimbersementRateSettingDlg, CExtNCW<CExtResizableDialog>)
    ON_BN_CLICKED(IDOK, OnOkButton)
END_MESSAGE_MAP()

CReimbersementRateSettingDlg::CReimbersementRateSettingDlg(CWnd* parent)
    : CExtNCW<CExtResizableDialog>(IDD_RATE_SETTING, parent)
{
}

void CReimbersementRateSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    for (int i = 0; i < kRateRows; ++i)
    {
        DDX_Control(pDX, kRows[i].label, m_labels[i]);
        DDX_Control(pDX, kRows[i].currency, m_currency[i]);
        DDX_Control(pDX, kRows[i].edit, m_edits[i]);
    }
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
}

CString CReimbersementRateSettingDlg::GetCurrencySymbol()
{
    // Some locales' symbols are longer than a small fixed buffer.
    int size = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SCURRENCY, NULL, 0);
    if (size <= 0)
        return CString();
    // The size already counts the terminating null. The extra zeroed element keeps the buffer
    // terminated, and if the second call fails the result is an empty string.
    std::vector<wchar_t> buffer(size + 1, L'\0');
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SCURRENCY, buffer.data(), size);
    return buffer.data();
}

BOOL CReimbersementRateSettingDlg::OnInitDialog()
{
    // The base call runs DoDataExchange; before it the control members have no windows to write
    // to.
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    ShowSizeGrip(false);
    CString symbol = GetCurrencySymbol();
    CSportReimbursement* rates = CSportDataMgr::GetInstance()->m_pReimbursement;
    for (int i = 0; i < kRateRows; ++i)
    {
        m_currency[i].SetWindowText(symbol);
        CString text;
        if (rates != nullptr && rates->m_dRates[i] > 0.0)
            text.Format(L"%.3f", rates->m_dRates[i]);
        // A rate of 0 leaves the box empty, and OnOkButton reads an empty box back as 0.
        m_edits[i].SetWindowText(text);
    }
    SetTexts();
    return TRUE;
}

void CReimbersementRateSettingDlg::SetTexts()
{
    SetWindowText(LoadResString(IDS_RPT_RATE_CAPTION));
    for (int i = 0; i < kRateRows; ++i)
    {
        CString label;
        label.Format(L"%s:", (LPCWSTR)LoadResString(kRows[i].text));
        m_labels[i].SetWindowText(label);
    }
}

void CReimbersementRateSettingDlg::OnOkButton()
{
    if (CSportReimbursement* rates = CSportDataMgr::GetInstance()->m_pReimbursement)
        for (int i = 0; i < kRateRows; ++i)
        {
            CString text;
            m_edits[i].GetWindowText(text);
            rates->m_dRates[i] = wcstod(text, nullptr);
        }
    EndDialog(IDOK);
}
