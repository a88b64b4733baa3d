#include "ExtNcFrameSeams.h"

namespace
{
class CSilentCaptionTip : public IExtNcCaptionTip
{
public:
    void SetText(LPCTSTR) override {}
    void Show(CWnd*, const RECT&) override {}
    void Hide() override {}
};
} // namespace

CreateExtNcCaptionTip_F g_pfnCreateExtNcCaptionTip = NULL;

IExtNcCaptionTip* CreateExtNcCaptionTip()
{
    IExtNcCaptionTip* tip = g_pfnCreateExtNcCaptionTip != NULL ? g_pfnCreateExtNcCaptionTip() : NULL;
    return tip != NULL ? tip : new CSilentCaptionTip;
}
