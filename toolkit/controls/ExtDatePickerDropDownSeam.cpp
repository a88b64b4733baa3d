#include "ExtDatePickerDropDownSeam.h"

namespace
{
class CSilentDropDown : public IExtDatePickerDropDown
{
public:
    bool Create(HWND, int, int, DWORD, DWORD) override { return false; }
    void SetPickerStyle(DWORD) override {}
    bool Track(POINT, UINT) override { return false; }
};
} // namespace

CreateDatePickerDropDown_F g_pfnCreateDatePickerDropDown = NULL;

IExtDatePickerDropDown* CreateDatePickerDropDown()
{
    if (g_pfnCreateDatePickerDropDown != NULL)
        return g_pfnCreateDatePickerDropDown();
    return new CSilentDropDown;
}
