// The Customers page in a plain frame over a real workspace, and what its
// tests read: the 1001 notifications, page files and the tree's items.
#pragma once

#include <afxwin.h>

#include <zvwebview.h>

#include <memory>

#include "Customer.h"
#include "CustomerCmdObj.h"
#include "CustomerEditDlg.h"
#include "CustomerPageDlg.h"
#include "CustomerRes.h"
#include "ProfileFixture.h"
#include "kivGeo.h"
#include "kivObj.h"

// Records every 1001 notification: {kind, customer}.
struct CustomerEvents
{
    std::vector<std::pair<int, CCustomer*>> events;
    int id = 0;
    // The center keeps the address of this object until the destructor unregisters it, so a
    // recorder must stay where it was built and must not be copied.
    CustomerEvents() { id = CNotifyCenter::GetInstance()->Register(&OnNotify, this); }
    ~CustomerEvents() { CNotifyCenter::GetInstance()->Unregister(id); }
    // Static because the center calls a plain function; the object comes back through the last
    // argument.
    static void OnNotify(int, int code, void* data, void* user)
    {
        if (code == NC_CUSTOMERS_CHANGED && data != nullptr)
        {
            // The sender's structure may live only as long as the call, as in NotifyCustomers, so
            // its two values are copied out. The customer pointer is kept for comparison and may
            // outlive the customer.
            CustomerChange* d = (CustomerChange*)data;
            ((CustomerEvents*)user)->events.push_back({d->nKind, d->pCustomer});
        }
    }
};

// The text of a UTF-16LE file after its byte-order mark; "(no mark)" without.
inline std::wstring PageFileText(const CString& path)
{
    std::vector<BYTE> bytes = FileBytes(path);
    // A file shorter than two bytes counts as having no mark, which also keeps the size below from
    // going negative.
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE)
        return L"(no mark)";
    // Two bytes make one character, so a file of 8 bytes gives (8 - 2) / 2 = 3 characters. A
    // single odd byte at the end is dropped.
    return std::wstring((const wchar_t*)(bytes.data() + 2), (bytes.size() - 2) / 2);
}

inline void Notify(int code, void* data)
{
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, code, data);
}

inline void NotifyCustomers(int kind, CCustomer* customer)
{
    CustomerChange change = {kind, customer};
    Notify(NC_CUSTOMERS_CHANGED, &change);
}

// The "return" member of the command manager's result; "(none)" without.
inline std::wstring ResultReturn()
{
    // The result is handed out as const, while the lookup is done on a non-const value. Nothing is
    // changed through it here.
    JSONValue_C& value = const_cast<JSONValue_C&>(CCmdMgr::GetInstance()->GetResult().m_Value);
    JSONValue_C* member = value.GetMember(L"return");
    return member != nullptr && member->GetString() != nullptr ? member->GetString() : L"(none)";
}

inline HWND EditorDialog()
{
    // Gives NULL until the dialog is up, so a driver callback returns false on it and is called
    // again.
    return FindThreadDialog(L"Customer Editor");
}

// The page in a plain frame: the tree, the command panel and the work area.
class CustomerPage : public ProfileWorkspace
{
protected:
    void SetUp() override
    {
        ProfileWorkspace::SetUp();
        zvweb::WebBackEnd();
        // Installs the hook through which the page's code reaches the editor dialog; TearDown
        // clears the pointer again.
        InstallCustomerEditSeam();
        m_frame = new CFrameWnd;
        ASSERT_TRUE(
            m_frame->Create(NULL, _T("customer test frame"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
        // The page, the command panel and the work area are three windows side by side in the
        // frame, although the objects of the last two are reached through the page. Destroying the
        // frame takes all three windows along.
        ASSERT_TRUE(m_page.Create(IDD_CUSTOMER_PAGE, m_frame));
        ASSERT_TRUE(m_page.GetCmdPanel().Create(IDD_CUSTOMER_CMD, m_frame));
        ASSERT_TRUE(m_page.CreateWorkArea(m_frame));
        m_page.MoveWindow(0, 0, 200, 400);
        m_page.GetCmdPanel().MoveWindow(0, 400, 200, 100);
        m_page.GetWorkArea().MoveWindow(200, 0, 780, 650);
        m_page.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        m_frame->DestroyWindow(); // deletes itself
        g_pfnRunCustomerEditDlg = nullptr;
        ProfileWorkspace::TearDown();
    }

    CCustomer* AddCustomer(const wchar_t* name, double lat = -5000.0, double lon = -5000.0)
    {
        // The point takes longitude first, the reverse of this method's own order. The customer
        // goes straight into the list without a notification, so the tree does not show it until a
        // test sends one, usually through UsersChanged.
        CCustomer* c = new CCustomer(name, kivGeoPoint_C(lon, lat, -5000.0));
        m_dm->m_Customers.AddTail(c);
        return c;
    }
    void UsersChanged()
    {
        NotifyKindObj_S data = {3, nullptr};
        Notify(NC_USERS_CHANGED, &data);
    }
    CCustomerTreeCtrl& Tree() { return m_page.GetTree(); }
    CCustomerCmdDlg& Panel() { return m_page.GetCmdPanel(); }
    CCustomerInfoDlg& Info() { return m_page.GetInfoDlg(); }
    std::vector<CString> ChildTexts()
    {
        std::vector<CString> texts;
        for (HTREEITEM h = Tree().GetChildItem(Tree().GetRootItem()); h != NULL; h = Tree().GetNextSiblingItem(h))
            texts.push_back(Tree().GetItemText(h));
        return texts;
    }
    HTREEITEM ChildAt(int index)
    {
        HTREEITEM h = Tree().GetChildItem(Tree().GetRootItem());
        // Index 0 is the first child. An index past the end runs off the list and gives NULL.
        while (h != NULL && index-- > 0)
            h = Tree().GetNextSiblingItem(h);
        return h;
    }
    CCustomer* SelectedCustomer()
    {
        CustomerTreeCell_S* cell = Tree().GetSelectedItemData();
        // Null when no item is selected and also when the selected item carries no customer, as
        // for the root.
        return cell != nullptr ? cell->pCustomer : nullptr;
    }
    bool ButtonEnabled(UINT id) { return ::IsWindowEnabled(::GetDlgItem(Panel().m_hWnd, id)) != FALSE; }
    void Click(UINT id)
    {
        // Sent, not posted: the command runs to its end inside this call, modal dialogs included.
        // A test that expects a dialog must therefore set up its driver before it clicks.
        Panel().SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(Panel().m_hWnd, id));
    }
    // Paints the information dialog now.
    void Paint() { Info().RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); }
    // The values of the shown page as the text view reads them.
    std::vector<std::wstring> ShownValues()
    {
        std::vector<std::wstring> values;
        const std::wstring text = PageFileText(Info().GetInfoView().GetPagePath());
        // A table row reads as its label, a tab and its value, so "Name\tAcme" gives "Acme". Lines
        // without a tab, such as the heading, are skipped.
        for (const std::wstring& line : zvweb::ParsePage(text).lines)
            if (line.find(L'\t') != std::wstring::npos)
                values.push_back(line.substr(line.find(L'\t') + 1));
        return values;
    }

    CFrameWnd* m_frame = nullptr;
    CCustomerPageDlg m_page;
};
