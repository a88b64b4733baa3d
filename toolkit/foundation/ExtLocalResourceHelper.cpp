/*
 * Points MFC's resource handle at the instance handle, then restores the saved one once; nested
 * scopes must end innermost first.
 */
#include "ExtLocalResourceHelper.h"

CExtLocalResourceHelper::CExtLocalResourceHelper() : m_hInstPrevResource(::AfxGetResourceHandle()), m_bRestored(false)
{
    ::AfxSetResourceHandle(::AfxGetInstanceHandle());
}

CExtLocalResourceHelper::~CExtLocalResourceHelper()
{
    Restore();
}

void CExtLocalResourceHelper::Restore()
{
    if (m_bRestored)
        return;
    m_bRestored = true;
    ::AfxSetResourceHandle(m_hInstPrevResource);
}
