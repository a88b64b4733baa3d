// The one interface through which the main frame creates and talks to the
// four navigator pages, whose dialogs and work areas belong to the page
// subsystems (Report, Trip Details, Customers, User Profile). CreateAppPage
// (AppPages.cpp) is the one factory.
#pragma once

#include <afxwin.h>

class CExtDatePickerWnd;

enum AppPage_E
{
    kPageReport = 0,
    kPageTripDetails = 1,
    kPageCustomers = 2,
    kPageUserProfile = 3,
    kPageCount = 4
};

class CAppPage
{
public:
    virtual ~CAppPage() {}

    // Creates the page's dialog from its template with the navigator as
    // parent (first dialog 0, second dialog 1); its window, or NULL.
    virtual HWND CreatePageDialog(int dialog, UINT templateId, CWnd* navigator) = 0;
    // Creates the page's window in the frame's work area; its window, or NULL.
    virtual HWND CreateWorkArea(CWnd* parent) = 0;

    // Report page: unchecks its date-range radios; sets its work area's
    // date range and refreshes the report.
    virtual void ClearRangeRadios() {}
    virtual void SetDateRange(const COleDateTime& /*from*/, const COleDateTime& /*to*/) {}
    // Trip Details page: its date picker (created by the frame) and showing
    // one day.
    virtual CExtDatePickerWnd* GetDatePicker() { return nullptr; }
    virtual void ShowDay(const COleDateTime& /*day*/) {}
};

// A new page object for a page index; the frame owns it.
CAppPage* CreateAppPage(AppPage_E page);
