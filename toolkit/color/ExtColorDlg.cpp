/*
 * Lets the user choose a colour with a picker control in fifteen modes, a second control for
 * comparison and nine number fields in three groups: RGB, CMY and HLS. A change in a control
 * arrives in OnColorChanged, typing arrives in ChangeGroup, and both end in UpdateFields, which
 * brings the fields and controls into line and stores the result in m_clrNew. Filling a field
 * raises the same change message as typing, so m_bBusy is held during an update to stop it from
 * re-entering. m_bDialogInitComplete keeps the edit and mode handlers quiet until OnInitDialog has
 * set everything up.
 */
#include "ExtColorDlg.h"

#include <cwchar>

#include "ResourceManager.h"
#include "paint/ExtBitmap.h"

BEGIN_MESSAGE_MAP(CExtColorDlg, CExtNCW<CExtResizableDialog>)
    ON_WM_CONTEXTMENU()
    ON_CBN_SELENDOK(IDC_MODE_LIST, OnSelEndOkMode)
    ON_WM_SIZE()
    ON_REGISTERED_MESSAGE(CExtColorCtrl::g_nMsgColorChanged, OnColorChanged)
    ON_EN_CHANGE(IDC_CYAN, OnChangeCMY)
    ON_EN_CHANGE(IDC_MAGENTA, OnChangeCMY)
    ON_EN_CHANGE(IDC_YELLOW, OnChangeCMY)
    ON_EN_CHANGE(IDC_RED, OnChangeRGB)
    ON_EN_CHANGE(IDC_BLUE, OnChangeRGB)
    ON_EN_CHANGE(IDC_GREEN, OnChangeRGB)
    ON_EN_CHANGE(IDC_HUE, OnChangeHLS)
    ON_EN_CHANGE(IDC_SATURATION, OnChangeHLS)
    ON_EN_CHANGE(IDC_LIGHT, OnChangeHLS)
END_MESSAGE_MAP()

namespace
{
// Template ids of the spin buttons and edits, in field order.
const UINT kSpinIds[CExtColorDlg::FIELD_COUNT] = {30038, 30041, 30044, 30036, 30032, 30037, 30035, 30033, 30034};
// Parallel to kSpinIds: one field index selects the edit and its spin button.
const UINT kEditIds[CExtColorDlg::FIELD_COUNT] = {30031, 30040, 30043, 30024, 30016, 30026, 30022, 30018, 30020};
const UINT kLabelIds[12] = {30291, 30015, 30017, 30019, 30030, 30039, 30042, 30021, 30023, 30025, 30028, 30029};
// In channel order, so the position in this and the next table is also the channel number for
// GetChannel.
const int kRgbFields[3] = {CExtColorDlg::FIELD_RED, CExtColorDlg::FIELD_GREEN, CExtColorDlg::FIELD_BLUE};
const int kCmyFields[3] = {CExtColorDlg::FIELD_CYAN, CExtColorDlg::FIELD_MAGENTA, CExtColorDlg::FIELD_YELLOW};
const int kHlsFields[3] = {CExtColorDlg::FIELD_HUE, CExtColorDlg::FIELD_SATURATION, CExtColorDlg::FIELD_LIGHT};
const UINT kIconId = 30001;

void ShowRangeMessageBox(CWnd* owner, const CString& text)
{
    UINT style = MB_OK | MB_ICONEXCLAMATION;
    if (g_ResourceManagerHolder->IsRightToLeft())
        style |= MB_RTLREADING;
    ::MessageBox(owner->GetSafeHwnd(), text, NULL, style);
}
// Shared by all instances of the dialog, not held per object.
CExtColorDlg::RangeMessageFn g_rangeMessage = &ShowRangeMessageBox;

// Maps a field value to the middle of its step: 0 gives about 0.002 and 128 about 0.504. For 255
// the sum exceeds 1, hence the cap.
double FieldToUnit(int value)
{
    return std::min(1.0, (value + 0.5) / 255.0);
}

// Rounds to the nearest step, so 0.5 gives 128. The value must not be negative, as it is converted
// to unsigned.
int UnitToField(double value)
{
    return (int)std::min(255u, (unsigned)(value * 255.0 + 0.5));
}
} // namespace

CExtColorDlg::CExtColorDlg(COLORREF clrInit, COLORREF clrNew, CWnd* pParentWnd)
    : CExtNCW<CExtResizableDialog>(IDD, pParentWnd), m_clrInit(clrInit), m_clrNew(clrNew), m_bDialogInitComplete(false),
      m_bBusy(false), m_hIcon(NULL), m_wndColorCtrl(CExtColorCtrl::MODE_BASIC), m_wndColorDiff(CExtColorCtrl::MODE_DIFF)
{
    HINSTANCE module = g_ResourceManagerHolder->FindResource(RT_GROUP_ICON, MAKEINTRESOURCE(kIconId));
    if (module != NULL)
        m_hIcon = ::LoadIcon(module, MAKEINTRESOURCE(kIconId));
}

CExtColorDlg::~CExtColorDlg()
{
    if (m_hIcon != NULL)
        ::DestroyIcon(m_hIcon);
}

// NULL brings back the message box. The previous handler is returned so that a caller can restore
// it.
CExtColorDlg::RangeMessageFn CExtColorDlg::SetRangeMessageHandler(RangeMessageFn fn)
{
    RangeMessageFn old = g_rangeMessage;
    g_rangeMessage = fn != NULL ? fn : &ShowRangeMessageBox;
    return old;
}

CString CExtColorDlg::RangeMessageText()
{
    CString text;
    if (!g_ResourceManagerHolder->LoadString(text, IDS_RANGE))
        text = _T("Value must be in range 0..255");
    return text;
}

// Clearing the flag on both sides lets the same object run again and mutes the handlers outside
// the dialog's life.
INT_PTR CExtColorDlg::DoModal()
{
    m_bDialogInitComplete = false;
    const INT_PTR result = CExtNCW<CExtResizableDialog>::DoModal();
    m_bDialogInitComplete = false;
    return result;
}

// The two colour controls are not attached here but in OnInitDialog, once their colours are set.
void CExtColorDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    for (int i = 0; i < FIELD_COUNT; ++i)
        DDX_Control(pDX, kSpinIds[i], m_spins[i]);
    for (int i = 0; i < FIELD_COUNT; ++i)
        DDX_Control(pDX, kEditIds[i], m_edits[i]);
    DDX_Control(pDX, IDC_MODE_LIST, m_wndModeList);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOk);
    for (int i = 0; i < 12; ++i)
        DDX_Control(pDX, kLabelIds[i], m_labels[i]);
}

void CExtColorDlg::ApplyCaption()
{
    // "Colour\nPick a colour" becomes "Pick a colour". The search starts at index 1, so a lone
    // leading line feed does not split the text, and an empty result leaves the window's title
    // alone.
    CString caption = m_strCaption;
    // "menu text\nwindow text": only the part after the last line feed.
    if (caption.GetLength() > 1 && caption.Find(_T('\n'), 1) >= 0)
        caption = caption.Mid(caption.ReverseFind(_T('\n')) + 1);
    if (!caption.IsEmpty())
        SetWindowText(caption);
}

void CExtColorDlg::AnchorControls()
{
    AnchorDlgItem(IDC_MODE_LIST, 0, 0, 100, 0);
    AnchorDlgItem(IDC_MAIN_CTRL, 0, 0, 100, 100);
    // Starts at 1: the first label gets no anchor.
    for (int i = 1; i < 12; ++i)
        AnchorDlgItem(kLabelIds[i], 100, 0, -1, -1);
    for (int i = 0; i < FIELD_COUNT; ++i)
    {
        AnchorDlgItem(kEditIds[i], 100, 0, -1, -1);
        AnchorDlgItem(kSpinIds[i], 100, 0, -1, -1);
    }
    AnchorDlgItem(IDC_DIFF_CTRL, 100, 0, -1, -1);
    AnchorDlgItem(IDOK, 0, 100, -1, -1);
    AnchorDlgItem(IDCANCEL, 0, 100, -1, -1);
    ShowSizeGrip(true);
}

BOOL CExtColorDlg::OnInitDialog()
{
    m_bDialogInitComplete = false;
    // The base call runs DoDataExchange, so the list, edits and spin buttons can be used from here
    // on.
    if (!CExtNCW<CExtResizableDialog>::OnInitDialog())
        return FALSE;
    m_wndModeList.SendMessage(CB_RESETCONTENT);
    // Names are added in mode order because OnSelEndOkMode takes the list index as the mode; a
    // list that sorts its entries would break this. MODE_DIFF, number 15, is left out.
    for (int mode = 0; mode < 15; ++mode)
    {
        CString name;
        CExtColorCtrl::GetModeName(name, mode);
        m_wndModeList.SendMessage(CB_ADDSTRING, 0, (LPARAM)(LPCTSTR)name);
    }
    SendMessage(WM_SETICON, ICON_BIG, (LPARAM)m_hIcon);
    SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)m_hIcon);
    ApplyCaption();
    // The colours go straight into the members before the windows are attached, so the controls
    // have them from their first message on.
    m_wndColorCtrl.m_clrRef = m_wndColorCtrl.m_clrPrev = m_clrInit;
    m_wndColorCtrl.m_clrCurrent = m_clrNew;
    m_wndColorDiff.m_clrRef = m_wndColorDiff.m_clrCurrent = m_wndColorDiff.m_clrPrev = m_clrInit;
    m_wndModeList.SendMessage(CB_SETCURSEL, m_wndColorCtrl.m_nMode);
    AnchorControls();
    m_wndColorCtrl.SubclassDlgItem(IDC_MAIN_CTRL, this);
    m_wndColorDiff.SubclassDlgItem(IDC_DIFF_CTRL, this);
    // The low word of the last argument is the maximum and the high word the minimum, so 255 means
    // 0..255.
    for (int i = 0; i < FIELD_COUNT; ++i)
        m_spins[i].SendMessage(UDM_SETRANGE, 0, 255);
    m_bDialogInitComplete = true;
    // Fills the fields by the same path as a change in the control. The text changes this causes
    // are held back by m_bBusy, since the init flag is already set.
    OnColorChanged((WPARAM)m_wndColorCtrl.m_hWnd, (LPARAM)&m_wndColorCtrl.m_clrRef);
    m_wndColorDiff.SetColor(m_clrInit, false);
    return TRUE;
}

LRESULT CExtColorDlg::OnColorChanged(WPARAM, LPARAM lParam)
{
    if (m_bBusy)
        return 0;
    m_bBusy = true;
    // lParam points to the sender's reference, current and previous colour.
    const COLORREF* colours = (const COLORREF*)lParam;
    UpdateFields(colours[1], true, true, true);
    m_bBusy = false;
    return 0;
}

// SetWindowText sends EN_CHANGE before it returns, so callers must hold m_bBusy.
void CExtColorDlg::SetFieldInt(int field, int value)
{
    CString text;
    text.Format(_T("%d"), value);
    m_edits[field].SetWindowText(text);
}

// The flags say which groups to rewrite; a typing handler leaves out its own.
void CExtColorDlg::UpdateFields(COLORREF colour, bool rgb, bool cmy, bool hls)
{
    if (rgb)
        for (int c = 0; c < 3; ++c)
            SetFieldInt(kRgbFields[c], CExtColorCtrl::GetChannel(colour, c));
    if (cmy)
    {
        const COLORREF inverted = CExtBitmap::InvertColor(colour);
        for (int c = 0; c < 3; ++c)
            SetFieldInt(kCmyFields[c], CExtColorCtrl::GetChannel(inverted, c));
    }
    if (hls)
    {
        double hue = 0, saturation = 0, lightness = 0;
        CExtBitmap::RGBToHLS(colour, &hue, &saturation, &lightness);
        SetFieldInt(FIELD_HUE, UnitToField(hue));
        SetFieldInt(FIELD_SATURATION, UnitToField(saturation));
        SetFieldInt(FIELD_LIGHT, UnitToField(lightness));
    }
    // Controls that already show the colour are skipped, such as the one that sent the change.
    // Passing false asks for no notification.
    if (colour != m_wndColorCtrl.m_clrCurrent)
        m_wndColorCtrl.SetColor(colour, false);
    if (colour != m_wndColorDiff.m_clrCurrent)
        m_wndColorDiff.SetColor(colour, false);
    m_clrNew = m_wndColorCtrl.m_clrCurrent;
}

// Stops at the first field out of range, reports it and gives it the focus; the values after it
// are then not set. A number too large for wcstol comes back as the largest long and is refused
// like 256.
bool CExtColorDlg::ReadGroup(const int (&fields)[3], int (&values)[3])
{
    const CString message = RangeMessageText();
    for (int i = 0; i < 3; ++i)
    {
        CString text;
        m_edits[fields[i]].GetWindowText(text);
        // Leading digits only; an empty or non-numeric field reads 0.
        values[i] = (int)std::wcstol(text, NULL, 10);
        if (values[i] < 0 || values[i] > 255)
        {
            g_rangeMessage(this, message);
            m_edits[fields[i]].SetFocus();
            return false;
        }
    }
    return true;
}

template <class F> void CExtColorDlg::ChangeGroup(const int (&fields)[3], F apply)
{
    // The group being typed into is never rewritten: the caret stays put.
    if (!m_bDialogInitComplete || m_bBusy)
        return;
    // Stays set while ReadGroup shows its message, so changes arriving during that time are
    // ignored. If the range check fails, the colour and the other groups keep their last state.
    m_bBusy = true;
    int values[3];
    if (ReadGroup(fields, values))
        apply(values);
    m_bBusy = false;
}

void CExtColorDlg::OnChangeRGB()
{
    ChangeGroup(kRgbFields, [&](const int* v) { UpdateFields(RGB(v[0], v[1], v[2]), false, true, true); });
}

// The three values are packed as if they were red, green and blue and then inverted: 0, 127, 255
// gives RGB(255, 128, 0).
void CExtColorDlg::OnChangeCMY()
{
    ChangeGroup(kCmyFields,
                [&](const int* v) { UpdateFields(CExtBitmap::InvertColor(RGB(v[0], v[1], v[2])), true, false, true); });
}

void CExtColorDlg::OnChangeHLS()
{
    // Fields in group order: hue, saturation, light.
    ChangeGroup(kHlsFields,
                [&](const int* v)
                {
                    // HLSToRGB takes lightness before saturation, hence v[2] before v[1].
                    const COLORREF colour =
                        CExtBitmap::HLSToRGB(FieldToUnit(v[0]), FieldToUnit(v[2]), FieldToUnit(v[1]));
                    // The HLS fields stay as typed. A grey, for instance, carries no hue, so
                    // reading them back from the colour could lose the number entered.
                    UpdateFields(colour, true, true, false);
                });
}

void CExtColorDlg::OnSelEndOkMode()
{
    if (!m_bDialogInitComplete)
        return;
    const int selected = (int)m_wndModeList.SendMessage(CB_GETCURSEL);
    // CB_GETCURSEL gives -1 when nothing is selected.
    if (selected < 0 || selected >= 15)
        return;
    // The caches go before the mode changes; the layout then prepares the newly active picker at
    // the current size.
    m_wndColorCtrl.FreeAllCaches();
    m_wndColorCtrl.m_nMode = selected;
    m_wndColorCtrl.RecalcLayout(false);
    m_wndColorCtrl.RedrawWindow();
}

void CExtColorDlg::OnSize(UINT nType, int cx, int cy)
{
    CExtNCW<CExtResizableDialog>::OnSize(nType, cx, cy);
    // Repaints the dialog and its children at once, after the base class has handled the new size.
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The initial colour serves as both the old and the new one. On Cancel, or if the dialog cannot be
// shown, clrChosen is left untouched.
bool ExtColorDlgChoose(COLORREF clrInitial, CWnd* pParent, COLORREF& clrChosen)
{
    CExtColorDlg dlg(clrInitial, clrInitial, pParent);
    if (dlg.DoModal() != IDOK)
        return false;
    clrChosen = dlg.m_clrNew;
    return true;
}
