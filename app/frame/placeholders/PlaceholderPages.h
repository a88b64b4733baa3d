// PLACEHOLDERS, deleted by the page issues: empty page dialogs on the real
// template ids and an empty work-area window for the Trip Details
// and Customers pages, so that the main frame runs before the
// pages exist. The Trip Details placeholder owns a real date picker.
#pragma once

#include "AppPages.h"
#include "controls/ExtDatePickerWnd.h"
#include "foundation/ExtResizableDialog.h"

class CPlaceholderPage : public CAppPage
{
public:
    explicit CPlaceholderPage(AppPage_E page) : m_page(page) {}
    ~CPlaceholderPage() override;

    HWND CreatePageDialog(int dialog, UINT templateId, CWnd* navigator) override;
    HWND CreateWorkArea(CWnd* parent) override;
    CExtDatePickerWnd* GetDatePicker() override;

private:
    AppPage_E m_page;
    CExtResizableDialog m_dialogs[2];
    CWnd m_workArea;
    CExtDatePickerWnd m_picker;
};
