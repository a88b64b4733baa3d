#include "AppPages.h"

#include "ActivityPageDlg.h"
#include "ActivityTrackPropDlg.h"
#include "CustomerEditDlg.h"
#include "CustomerPageDlg.h"
#include "ProfilePageDlg.h"
#include "ReportPageDlg.h"

namespace
{

// Dialog 0 is the page itself, dialog 1 its command panel; there is no other.
template <class Page> HWND CreatePageOrPanel(Page& page, int dialog, UINT templateId, CWnd* navigator)
{
    if (dialog != 0 && dialog != 1)
        return NULL;
    CExtResizableDialog& dlg = dialog == 0 ? static_cast<CExtResizableDialog&>(page) : page.GetCmdPanel();
    return dlg.Create(templateId, navigator) ? dlg.m_hWnd : NULL;
}

// The User Profile page: the user tree, the command panel under it and, in
// the work area, the container of the user information page.
class CProfileAppPage : public CAppPage
{
public:
    HWND CreatePageDialog(int dialog, UINT templateId, CWnd* navigator) override
    {
        return CreatePageOrPanel(m_page, dialog, templateId, navigator);
    }
    HWND CreateWorkArea(CWnd* parent) override
    {
        // Once: a second container would orphan the pages of the first. A
        // page that cannot be created is left out of the container.
        if (m_page.GetInfoContainer().GetSafeHwnd() == NULL)
        {
            m_page.CreateInfoPages(parent);
            // Created after the tree was filled, the information page starts
            // without a user: it takes the tree's selection.
            m_page.GetTree().ShowSelection();
        }
        return m_page.GetInfoContainer().GetSafeHwnd();
    }

private:
    CProfilePageDlg m_page;
};

// The Trip Details page: the calendar (created by the frame), the trip tree,
// the command panel and the trip detail tabs in the work area.
class CActivityAppPage : public CAppPage
{
public:
    // The trip information page opens the property dialog from here on.
    CActivityAppPage() { InstallTrackPropDlgRunner(); }

    HWND CreatePageDialog(int dialog, UINT templateId, CWnd* navigator) override
    {
        return CreatePageOrPanel(m_page, dialog, templateId, navigator);
    }
    HWND CreateWorkArea(CWnd* parent) override
    {
        // Once: a second build would create the work area's windows twice.
        // The place-name look-up other pages use needs the work area's
        // geocoding page from the start.
        if (m_page.GetWorkArea().GetSafeHwnd() == NULL)
            m_page.CreateWorkArea(parent);
        return m_page.GetWorkArea().GetSafeHwnd();
    }
    CExtDatePickerWnd* GetDatePicker() override { return &m_page.GetCalendar(); }
    void ShowDay(const COleDateTime& day) override
    {
        m_page.GetTree().SelectDate(day);
        CExtDatePickerWnd& calendar = m_page.GetCalendar();
        if (calendar.GetSafeHwnd() == NULL)
            return;
        calendar.SetCurrentDate(day, false);
        calendar.SetSelection(day, day, false, false);
        calendar.EnsureVisible(day, true);
    }

private:
    CActivityPageDlg m_page;
};

// The Customers page: the customer tree, the command panel under it and, in
// the work area, the container of the customer information dialog.
class CCustomerAppPage : public CAppPage
{
public:
    // The map pages open the customer editor from here on.
    CCustomerAppPage() { InstallCustomerEditSeam(); }

    HWND CreatePageDialog(int dialog, UINT templateId, CWnd* navigator) override
    {
        return CreatePageOrPanel(m_page, dialog, templateId, navigator);
    }
    HWND CreateWorkArea(CWnd* parent) override
    {
        // Once: a second container would orphan the page of the first.
        if (m_page.GetWorkArea().GetSafeHwnd() == NULL)
        {
            m_page.CreateWorkArea(parent);
            // Created after the tree was filled, the information dialog
            // starts without a customer: it takes the tree's selection.
            m_page.GetTree().NotifyParentSelection();
        }
        return m_page.GetWorkArea().GetSafeHwnd();
    }

private:
    CCustomerPageDlg m_page;
};

// The Report page: the period radios in the navigator and, in the work
// area, the container of the report work area.
class CReportAppPage : public CAppPage
{
public:
    HWND CreatePageDialog(int dialog, UINT templateId, CWnd* navigator) override
    {
        if (dialog != 0)
            return NULL;
        return m_page.Create(templateId, navigator) ? m_page.m_hWnd : NULL;
    }
    HWND CreateWorkArea(CWnd* parent) override
    {
        // Once, like the profile page's container.
        if (m_page.GetContainer().GetSafeHwnd() == NULL && !m_page.CreateWorkArea(parent))
            return NULL;
        return m_page.GetContainer().GetSafeHwnd();
    }
    void ClearRangeRadios() override { m_page.ClearRangeRadios(); }
    void SetDateRange(const COleDateTime& from, const COleDateTime& to) override
    {
        CSportDateSpan span;
        span.m_nStartYear = from.GetYear();
        span.m_nStartMonth = from.GetMonth();
        span.m_nStartDay = from.GetDay();
        span.m_nEndYear = to.GetYear();
        span.m_nEndMonth = to.GetMonth();
        span.m_nEndDay = to.GetDay();
        m_page.GetWorkArea().SetDateRange(span);
    }

private:
    CReportPageDlg m_page;
};

} // namespace

CAppPage* CreateAppPage(AppPage_E page)
{
    switch (page)
    {
    case kPageReport:
        return new CReportAppPage;
    case kPageTripDetails:
        return new CActivityAppPage;
    case kPageCustomers:
        return new CCustomerAppPage;
    case kPageUserProfile:
        return new CProfileAppPage;
    default:
        return nullptr;
    }
}
