// The model configuration dialogs: what each mode page shows and writes of
// its entry, the name rules, and OK against the simulated logger.
#include <functional>
#include <memory>

#include "DeviceCfgFixture.h"
#include "DeviceCfgRes.h"
#include "DeviceFields.h"
#include "ModelConfigDlgs.h"

namespace
{

using namespace DeviceField;

// Reads the control's own style bit, so the answer does not depend on whether its parents are
// shown. A missing control counts as not visible.
bool Visible(HWND page, UINT id)
{
    HWND item = ::GetDlgItem(page, id);
    return item != NULL && (::GetWindowLong(item, GWL_STYLE) & WS_VISIBLE) != 0;
}

// A record of a logger with a name and a read mode list of three entries.
void FillRecord(GPSDeviceInfo_S& info, int T = -7, int L = -7, unsigned char A = 9)
{
    info.modelName = L"MVX312";
    info.memUsedPercent = 12;
    info.deviceName = "Logger";
    info.options[kNameSupported] = 1;
    info.options[kOverwrite] = 0;
    // Tests refill the same record, so the old entries go first to keep the list at three.
    info.logModes.Clear();
    // The default fills, -7 and 9, are the marks Written compares against; a test that passes its
    // own T, L and A cannot use Written on the result.
    for (int i = 0; i < 3; ++i)
        info.logModes.Add(T, T, T, A, L, L, 0, 0, 0, A, A);
    info.logModes.valid = 1;
}

// Follows i links from the first entry and gives null when the list is shorter. Callers
// dereference the result unchecked, so i has to stay below the three entries FillRecord adds.
DevLogMode_S* EntryAt(GPSDeviceInfo_S& info, int i)
{
    DevLogMode_S* m = info.logModes.first;
    while (i-- > 0 && m != nullptr)
        m = m->GetNext();
    return m;
}

// Which values of an entry differ from the record's fill.
unsigned Written(const DevLogMode_S& m)
{
    // Sets one page bit for each value that no longer holds its fill: an entry where only L and H
    // changed gives kL | kH. A page that stored exactly -7 or 9 would go unnoticed.
    unsigned w = 0;
    w |= m.T != -7 ? CModeLogPage::kT : 0;
    w |= m.D != -7 ? CModeLogPage::kD : 0;
    w |= m.S != -7 ? CModeLogPage::kS : 0;
    w |= m.L != -7 ? CModeLogPage::kL : 0;
    w |= m.H != -7 ? CModeLogPage::kH : 0;
    w |= m.A != 9 ? CModeLogPage::kA : 0;
    w |= m.V != 9 ? CModeLogPage::kV : 0;
    w |= m.B != 9 ? CModeLogPage::kB : 0;
    return w;
}

// Keeps one record and one modeless dialog per test. The dialog is given the address of m_info, so
// m_info is declared first and outlives it.
class ModelConfigDlgTest : public DeviceCfgTest
{
protected:
    void TearDown() override
    {
        // The window goes before its C++ object, and both go before the base fixture is torn down.
        // A test may have opened no dialog or destroyed the window already, hence the two checks.
        if (m_dlg && m_dlg->GetSafeHwnd())
            m_dlg->DestroyWindow();
        m_dlg.reset();
        DeviceCfgTest::TearDown();
    }
    HWND Open(CModelConfigDlg* dlg, UINT templateId)
    {
        // Takes ownership of dlg and deletes the dialog of an earlier call, so window handles and
        // page pointers taken from that one must not be used afterwards.
        m_dlg.reset(dlg);
        EXPECT_TRUE(m_dlg->Create(templateId, NULL));
        return m_dlg->GetSafeHwnd();
    }
    GPSDeviceInfo_S m_info;
    std::unique_ptr<CModelConfigDlg> m_dlg;
};

using Maker = std::function<CModelConfigDlg*(GPSDeviceInfo_S*)>;

// Every page writes exactly its own values into exactly its own entry.
TEST_F(ModelConfigDlgTest, EachPageWritesOnlyItsValuesIntoItsEntry)
{
    using P = CModeLogPage;
    const unsigned all = P::kT | P::kD | P::kS | P::kL | P::kH | P::kA | P::kV | P::kB;
    struct Case
    {
        const char* what;
        Maker make;
        UINT templateId;
        std::vector<unsigned> writes; // per entry
    } const cases[] = {
        {"312 Pro",
         [](GPSDeviceInfo_S* i) { return new CGPSConfigDlg312Pro(i, 0, 0, L"", L""); },
         IDD_GPS_CONFIG_MODEL,
         {all, all, 0}},
        {"390",
         [](GPSDeviceInfo_S* i) { return new CGPSConfigDlg390(i, 0, 0, L"", L""); },
         IDD_GPS_CONFIG_390,
         {all & ~P::kB, P::kL | P::kH, P::kT | P::kD | P::kS | P::kL | P::kH | P::kA}},
        {"430 Lite",
         [](GPSDeviceInfo_S* i) { return new CGPSConfigDlg430Lite(i, 0, 0, L"", L""); },
         IDD_GPS_CONFIG_MODEL,
         {P::kT | P::kD | P::kS | P::kV, P::kL | P::kH | P::kA | P::kV, 0}},
    };
    for (const Case& c : cases)
    {
        // Puts the marks back, otherwise the values stored by the previous dialog would count as
        // written by this one.
        FillRecord(m_info);
        Open(c.make(&m_info), c.templateId);
        // A zero for the third entry stands for a page the dialog does not have: {all, all, 0}
        // expects 3 - 1 = 2 pages, while the 390 row expects 3.
        ASSERT_EQ(int(c.writes.size()) - (c.writes[2] == 0 ? 1 : 0), m_dlg->GetPageCount()) << c.what;
        // All pages store before any entry is checked, so a page that writes into a neighbour's
        // entry shows up there as an extra bit.
        for (int p = 0; p < m_dlg->GetPageCount(); ++p)
            m_dlg->GetPage(p)->StoreLogMode(m_info);
        for (int e = 0; e < 3; ++e)
            EXPECT_EQ(c.writes[e], Written(*EntryAt(m_info, e))) << c.what << " entry " << e;
        m_dlg->DestroyWindow();
    }
}

// The smart page of a record with smart log on shows the speeds; switched
// off it shows the criteria, and stores them times ten, an unchecked one as 0.
TEST_F(ModelConfigDlgTest, SmartLogViewsAndStoredCriteria)
{
    FillRecord(m_info, 50, 80, 1);
    Open(new CGPSConfigDlg312Pro(&m_info, 0, 0, L"", L""), IDD_GPS_CONFIG_MODEL);
    HWND page = m_dlg->GetPage(0)->m_hWnd;
    EXPECT_TRUE(Visible(page, IDC_CFG_LOW_SLIDER));
    EXPECT_FALSE(Visible(page, IDC_CFG_PERIOD_CHECK));
    // The slider counts whole units and the entry tenths, so the 80 from FillRecord appears as 8.
    EXPECT_EQ(8, ::SendDlgItemMessage(page, IDC_CFG_LOW_SLIDER, TBM_GETPOS, 0, 0));
    // The click swaps the two sets of controls on the open page; nothing is stored until
    // StoreLogMode.
    SetCheckAndClick(page, IDC_CFG_SMART_LOG, false);
    EXPECT_FALSE(Visible(page, IDC_CFG_LOW_SLIDER));
    EXPECT_TRUE(Visible(page, IDC_CFG_PERIOD_CHECK));
    EXPECT_TRUE(Visible(page, IDC_CFG_CRITERIA_LABEL));
    ::SetDlgItemTextW(page, IDC_CFG_PERIOD, L"12");
    ::SetDlgItemTextW(page, IDC_CFG_DISTANCE, L"7");
    ::CheckDlgButton(page, IDC_CFG_DISTANCE_CHECK, BST_UNCHECKED);
    // Smart log is now off, so A becomes 0. The period 12 is stored as 120, the typed distance 7
    // as 0 because its box is unchecked, and L still reads 80 with its slider hidden.
    m_dlg->GetPage(0)->StoreLogMode(m_info);
    const DevLogMode_S& m = *EntryAt(m_info, 0);
    EXPECT_EQ(0, m.A);
    EXPECT_EQ(120, m.T);
    EXPECT_EQ(0, m.D);
    EXPECT_EQ(80, m.L);

    // The 390's smart page: only its two speeds, in tenths.
    FillRecord(m_info);
    Open(new CGPSConfigDlg390(&m_info, 0, 0, L"", L""), IDD_GPS_CONFIG_390);
    HWND smart = m_dlg->GetPage(1)->m_hWnd;
    ::SendDlgItemMessage(smart, IDC_CFG_LOW_SLIDER, TBM_SETPOS, TRUE, 5);
    // Page 1 belongs to entry 1: slider position 5 arrives as 50, and T keeps its -7 mark because
    // this page has no say over it.
    m_dlg->GetPage(1)->StoreLogMode(m_info);
    EXPECT_EQ(50, EntryAt(m_info, 1)->L);
    EXPECT_EQ(-7, EntryAt(m_info, 1)->T);
}

TEST_F(ModelConfigDlgTest, AFailedReadHidesTheNameAndDisablesReset)
{
    FillRecord(m_info);
    // The nonzero second argument stands for the failed read; the other tests pass 0 there.
    HWND h = Open(new CGPSConfigDlg390(&m_info, 3, 0, L"", L""), IDD_GPS_CONFIG_390);
    EXPECT_FALSE(Visible(h, IDC_CFG_NAME));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_CFG_RESET)));
    wchar_t text[64] = {};
    ::GetDlgItemTextW(h, IDC_CFG_MEMORY_TEXT, text, 64);
    // The question marks replace the figure even though the record holds 12 percent.
    EXPECT_EQ(std::wstring(L"?? % Memory Used"), text);
}

TEST(ModelNames, TheNoSpaceRuleAddsToTheNameRule)
{
    // A space separates the two rules: "My Car" passes the plain one and fails the other. The
    // third name ends in the euro sign, which is outside ASCII.
    EXPECT_TRUE(IsValidDeviceNameNoSpace(L"MyCar"));
    EXPECT_FALSE(IsValidDeviceNameNoSpace(L"My Car"));
    EXPECT_FALSE(IsValidDeviceNameNoSpace(L"Car\x20AC"));
    EXPECT_TRUE(IsValidDeviceName(L"My Car"));
    // The delivered model table asks no model for a dialog of its own.
    GPSDeviceInfo_S info;
    for (int id : {1, 12, 15})
        EXPECT_EQ(nullptr, NewModelConfigDlg(id, &info, 0, L"", L""));
}

// OK writes the record as typed, name with its space, to the logger; the
// 430 Lite refuses that name, writes nothing and stays open for another.
TEST_F(ModelConfigDlgTest, OkWritesTheRecordToTheLoggerUnlessTheNameIsRefused)
{
    // Both dialogs get the same record and the same first name, so a different outcome comes from
    // the dialog class alone.
    for (bool lite : {false, true})
    {
        FillRecord(m_info, 50, 80, 1);
        sim->Clear();
        m_boxes.clear();
        std::unique_ptr<CModelConfigDlg> dlg(lite ? (CModelConfigDlg*)new CGPSConfigDlg430Lite(&m_info, 0, 0, L"", L"")
                                                  : new CGPSConfigDlg312Pro(&m_info, 0, 0, L"", L""));
        HWND h = NULL;
        std::vector<std::function<bool()>> steps = {[&]
                                                    {
                                                        // Returns false until the dialog is on screen; h is
                                                        // kept for the later steps and serves the 430 Lite's
                                                        // second try.
                                                        h = FindThreadDialog(L"Reset Device");
                                                        if (h == NULL)
                                                            return false;
                                                        ::SetDlgItemTextW(h, IDC_CFG_NAME, L"My Car");
                                                        Click(h, IDOK);
                                                        return true;
                                                    }};
        if (lite)
        {
            steps.push_back([&] { return AnswerBox(m_boxes, L"Device name is invalid", IDOK); });
            steps.push_back(
                [&]
                {
                    // Focus back in the name field shows that the message box is gone and the
                    // dialog takes input again. Typing before that could collide with the box.
                    if (!::IsWindow(h) || ::GetFocus() != ::GetDlgItem(h, IDC_CFG_NAME))
                        return false;
                    ::SetDlgItemTextW(h, IDC_CFG_NAME, L"MyCar");
                    Click(h, IDOK);
                    return true;
                });
        }
        CStepScript script(steps);
        EXPECT_EQ(IDOK, dlg->DoModal()) << lite;
        EXPECT_TRUE(script.Finished()) << script.Reached();
        std::string all;
        for (const std::string& s : Sent())
            all += s + "\n";
        // Comparing with lite checks both directions at once: the 312 Pro must have sent "My Car"
        // and not "MyCar", the 430 Lite the reverse.
        EXPECT_EQ(lite, all.find("My Car") == std::string::npos) << all;
        EXPECT_EQ(lite, all.find("MyCar") != std::string::npos) << all;
        EXPECT_EQ(lite ? 1u : 0u, m_boxes.size());
    }
}

} // namespace
