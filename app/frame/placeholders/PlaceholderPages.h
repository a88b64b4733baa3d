// PLACEHOLDERS, deleted by the page issues: empty page dialogs on the real
// template ids and an empty work-area window for the Customers page, so
// that the main frame runs before the page exists.
#pragma once

#include "AppPages.h"
#include "foundation/ExtResizableDialog.h"

class CPlaceholderPage : public CAppPage
{
public:
    explicit CPlaceholderPage(AppPage_E page) : m_page(page) {}
    ~CPlaceholderPage() override;

    HWND CreatePageDialog(int dialog, UINT templateId, CWnd* navigator) override;
    HWND CreateWorkArea(CWnd* parent) override;

private:
    AppPage_E m_page;
    CExtResizableDialog m_dialogs[2];
    CWnd m_workArea;
};
