// The configuration dialogs of three serial logger models. Each shows one
// tab page per log mode of the logger, bound to one entry of the record's
// mode list, above the name, memory and password controls, and writes the
// record to the logger itself on OK.
#pragma once

#include "ExtTabPageContainerWnd.h"
#include "GPSConfigDlg.h"

// As IsValidDeviceName, and no space.
bool IsValidDeviceNameNoSpace(const CString& name);

// A page of one log mode. What it loads and stores differs by model; the
// page classes below set it.
class CModeLogPage : public CExtResizableDialog
{
public:
    // The values of an entry a page writes.
    enum
    {
        kT = 0x01,
        kD = 0x02,
        kS = 0x04,
        kL = 0x08,
        kH = 0x10,
        kA = 0x20,
        kV = 0x40,
        kB = 0x80,
    };

    CModeLogPage(UINT templateId, int entry, unsigned stores);
    UINT GetTemplateId() const { return m_nTemplateId; }

    virtual void LoadLogMode(GPSDeviceInfo_S& info);
    virtual void StoreLogMode(GPSDeviceInfo_S& info);
    void ShowSmartLogControls(bool show);
    void UpdateSmartLogLabels();
    virtual void SetTexts();

protected:
    // The page's entry of the record's list, or null.
    DevLogMode_S* Entry(GPSDeviceInfo_S& info) const;
    void Check(UINT id, bool on);
    bool IsChecked(UINT id);
    void ShowItem(UINT id, bool show);
    void EnableItem(UINT id, bool enable);
    // The slider ranges, positions and labels of an entry.
    void LoadSpeeds(const DevLogMode_S& mode);
    // The criteria, speeds and smart-log choice, and V and B where asked.
    void LoadCommon(const DevLogMode_S& mode, bool vibration, bool buzzer);
    // The state of a new page.
    virtual void InitState() {}

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnClickedSmartLog();
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()

    UINT m_nTemplateId;
    int m_nEntry;
    unsigned m_nStores;
    CExtGroupBox m_group;
    CExtCheckBox m_checks[6];
    CExtEdit m_edits[3];
    CExtLabel m_labels[18];
    CExtSliderWnd m_sldLow, m_sldHigh;
};

class CGPSConfigDlg312ProSmart : public CModeLogPage
{
public:
    CGPSConfigDlg312ProSmart();

protected:
    void InitState() override;
};

class CGPSConfigDlg312ProCar : public CModeLogPage
{
public:
    CGPSConfigDlg312ProCar();

protected:
    void InitState() override;
};

class CGPSConfigDlg390Normal : public CModeLogPage
{
public:
    CGPSConfigDlg390Normal();
    void LoadLogMode(GPSDeviceInfo_S& info) override;

protected:
    void InitState() override;
};

class CGPSConfigDlg390Smart : public CModeLogPage
{
public:
    CGPSConfigDlg390Smart();
    void LoadLogMode(GPSDeviceInfo_S& info) override;
    void SetTexts() override;

protected:
    void InitState() override;
};

class CGPSConfigDlg390Car : public CModeLogPage
{
public:
    CGPSConfigDlg390Car();
    void LoadLogMode(GPSDeviceInfo_S& info) override;

protected:
    void InitState() override;
};

class CGPSConfigDlg430Lite1Hz : public CModeLogPage
{
public:
    CGPSConfigDlg430Lite1Hz();
    void LoadLogMode(GPSDeviceInfo_S& info) override;

protected:
    void InitState() override;
};

class CGPSConfigDlg430LiteSmart : public CModeLogPage
{
public:
    CGPSConfigDlg430LiteSmart();
    void LoadLogMode(GPSDeviceInfo_S& info) override;

protected:
    void InitState() override;
};

// The frame the three dialogs share: the mode pages in a tab container, the
// device name, memory, memory-full choice and password controls.
class CModelConfigDlg : public CExtNCW<CExtResizableDialog>
{
public:
    CModelConfigDlg(UINT templateId, GPSDeviceInfo_S* info, int readResult, unsigned char passwordCheckOn,
                    const CString& user, const CString& password, CWnd* parent);

    void ShowDeviceSettings();
    // False when the device name was refused (nothing stored or written).
    bool ApplySettings();
    void SetTexts();

    int GetPageCount() const { return m_nPages; }
    CModeLogPage* GetPage(int i) const { return i >= 0 && i < m_nPages ? m_pages[i] : nullptr; }
    const CString& GetUser() const { return m_strUser; }
    const CString& GetPassword() const { return m_strPassword; }

protected:
    struct Page_S
    {
        CModeLogPage* page;
        LPCTSTR caption; // fixed text, or null for the string id
        UINT captionId;
    };
    // The pages in tab order, then the order they load and store in.
    void SetPages(const Page_S* pages, int count, const int* loadOrder);
    virtual bool IsValidName(const CString& name) const { return IsValidDeviceName(name); }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnClickedOk();
    afx_msg void OnClickedOverwrite();
    afx_msg void OnClickedStopLog();
    afx_msg void OnClickedCheckPassword();
    afx_msg void OnClickedSetPassword();
    afx_msg void OnClickedAgpsSetting();
    afx_msg void OnClickedResetDevice();
    DECLARE_MESSAGE_MAP()

    enum
    {
        kMaxPages = 3
    };
    CExtTabPageContainerWnd m_tabs;
    CModeLogPage* m_pages[kMaxPages] = {};
    CString m_captions[kMaxPages];
    int m_nPages = 0;
    int m_loadOrder[kMaxPages] = {};
    CExtGroupBox m_group;
    CExtRadioButton m_radios[2];
    CExtCheckBox m_checkPassword;
    CExtEdit m_editName;
    CExtLabel m_labels[3];
    CExtButton m_buttons[5];
    CExtProgressWnd m_memoryBar;

public:
    GPSDeviceInfo_S* m_pInfo;
    unsigned char m_bPasswordCheckOn;
    int m_nReadResult;
    CString m_strUser, m_strPassword;
    unsigned char m_bDeviceName;
    int m_nFullMode;
};

class CGPSConfigDlg312Pro : public CModelConfigDlg
{
public:
    CGPSConfigDlg312Pro(GPSDeviceInfo_S* info, int readResult, unsigned char passwordCheckOn, const CString& user,
                        const CString& password, CWnd* parent = NULL);

protected:
    CGPSConfigDlg312ProSmart m_smart;
    CGPSConfigDlg312ProCar m_car;
};

class CGPSConfigDlg390 : public CModelConfigDlg
{
public:
    CGPSConfigDlg390(GPSDeviceInfo_S* info, int readResult, unsigned char passwordCheckOn, const CString& user,
                     const CString& password, CWnd* parent = NULL);

protected:
    CGPSConfigDlg390Normal m_normal;
    CGPSConfigDlg390Smart m_smart;
    CGPSConfigDlg390Car m_car;
};

class CGPSConfigDlg430Lite : public CModelConfigDlg
{
public:
    CGPSConfigDlg430Lite(GPSDeviceInfo_S* info, int readResult, unsigned char passwordCheckOn, const CString& user,
                         const CString& password, CWnd* parent = NULL);

protected:
    bool IsValidName(const CString& name) const override { return IsValidDeviceNameNoSpace(name); }
    CGPSConfigDlg430Lite1Hz m_1hz;
    CGPSConfigDlg430LiteSmart m_smart;
};

// The dialog of a model whose row asks for one of its own (model ids 1, 12
// and 15), or null for the generic dialog.
CModelConfigDlg* NewModelConfigDlg(int modelId, GPSDeviceInfo_S* info, unsigned char passwordCheckOn,
                                   const CString& user, const CString& password, CWnd* parent = NULL);
