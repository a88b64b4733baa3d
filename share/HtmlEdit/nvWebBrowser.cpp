// The browser facade.
#include "nvWebBrowser.h"

#include "CefWebBrowserV2.h"
#include "IeWebBrowser.h"

#include <utDM/uniFile.h>
#include <zvwebview.h>

nvWebBrowser::nvWebBrowser() : m_nEngine(0), m_pCtrl(NULL) {}

nvWebBrowser::~nvWebBrowser()
{
    // CWnd's virtual destructor makes deleting through the base pointer correct, and a null
    // pointer is harmless if no control was made.
    delete m_pCtrl;
}

CWnd* nvWebBrowser::Create(int nEngine, CWnd* pParent)
{
    m_nEngine = nEngine;
    // For another engine number m_pCtrl stays NULL, so the later calls return at their null
    // checks.
    if (nEngine == 0)
        m_pCtrl = new CCefWebCtrl(this);
    else if (nEngine == 1)
        m_pCtrl = new CIeWebCtrl(this);
    else
        return NULL; // no control exists for other engines
    m_pCtrl->Create(NULL, NULL, 0x50800000, CRect(0, 0, 0, 0), pParent, kControlId, NULL);
    return m_pCtrl;
}

void nvWebBrowser::Navigate(const wchar_t* pUrl)
{
    if (m_pCtrl == NULL)
        return;
    // The cast relies on m_nEngine still naming the class that Create made; the two must change
    // together.
    if (m_nEngine == 0)
        static_cast<CCefWebCtrl*>(m_pCtrl)->Navigate(pUrl);
    else if (m_nEngine == 1)
        static_cast<CIeWebCtrl*>(m_pCtrl)->Navigate(pUrl);
}

void nvWebBrowser::CallJavaScript(CString strFunc, CStringArray* pArgs)
{
    // A control object can exist while its window does not, so the handle is checked as well as
    // the pointer.
    if (m_pCtrl == NULL || m_pCtrl->GetSafeHwnd() == NULL)
        return;
    if (m_nEngine == 0)
        static_cast<CCefWebCtrl*>(m_pCtrl)->CallJavaScript(strFunc, pArgs);
    else if (m_nEngine == 1)
        static_cast<CIeWebCtrl*>(m_pCtrl)->CallJavaScript(strFunc, pArgs);
}

void nvWebBrowser::OnNotify(int) {}

const wchar_t nvWebBrowser::kMapServiceUnavailable[] =
    L"No map: it needs the online map service, which did not answer.";

void nvWebBrowser::ShowUnavailable(const wchar_t* pReason)
{
    if (m_pCtrl == NULL || m_pCtrl->GetSafeHwnd() == NULL)
        return;
    if (m_nEngine == 0)
        static_cast<CCefWebCtrl*>(m_pCtrl)->ShowReason(pReason);
    else
        zvweb::ShowReason(m_pCtrl->GetSafeHwnd(), pReason);
}

void nvWebBrowser::ShowHtml(CString strHtml, CString strPath)
{
    // The file has to be complete before Navigate asks for it. If writing fails, the user is told
    // and the control keeps what it was showing.
    utTextBuffer_C buffer;
    if (!buffer.Append(strHtml, strHtml.GetLength()) || !buffer.SaveToFile(strPath, utEncUtf8Bom))
    {
        AfxMessageBox(CString(L"Failed to write out the html file: ") + strPath);
        return;
    }
    Navigate(CString(L"file:///") + strPath);
}
