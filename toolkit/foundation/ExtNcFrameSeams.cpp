/*
 * Supplies the caption tip: the installed factory is asked first, and a wrapper around the
 * toolkit's tip window serves when there is none or it returns null. The caller owns the tip and
 * deletes it.
 */
#include "ExtNcFrameSeams.h"

#include "menus/PopupTipWnd.h"

namespace
{
// The caption tip is the toolkit's tip window.
class CToolkitCaptionTip : public IExtNcCaptionTip
{
public:
    // A plain rectangle below the cursor, without shadow.
    CToolkitCaptionTip()
    {
        m_tip.SetTipType(CExtPopupMenuTipWnd::kTypeRectCursor);
        m_tip.SetShadowSize(0);
    }
    ~CToolkitCaptionTip() override
    {
        // The tip may never have been given a window, so the handle is tested before destroying
        // it.
        if (m_tip.GetSafeHwnd() != NULL)
            m_tip.DestroyWindow();
    }
    void SetText(LPCTSTR text) override { m_tip.SetText(text); }
    void Show(CWnd* owner, const RECT& area) override { m_tip.Show(owner, &area); }
    void Hide() override { m_tip.Hide(); }

private:
    CExtPopupMenuTipWnd m_tip;
};
} // namespace

CreateExtNcCaptionTip_F g_pfnCreateExtNcCaptionTip = NULL;

IExtNcCaptionTip* CreateExtNcCaptionTip()
{
    IExtNcCaptionTip* tip = g_pfnCreateExtNcCaptionTip != NULL ? g_pfnCreateExtNcCaptionTip() : NULL;
    return tip != NULL ? tip : new CToolkitCaptionTip;
}
