// The hot-key edit's key-name service.
#include "ExtEditHotKeyBase.h"

CString CExtEditHotKeyBase::FormatKeyName(HKL layout, UINT virtualKey, LPCTSTR suffix, bool capitalise)
{
    UINT scanCode = ::MapVirtualKeyEx(virtualKey, MAPVK_VK_TO_VSC, layout);
    // A key with no scan code has no name; asking anyway can return
    // whatever name the layout gives scan code 0.
    if (scanCode == 0)
        return CString();
    // Page Up .. Help (arrows, Insert, Delete): extended key, either side.
    if (virtualKey >= 33 && virtualKey <= 47)
        scanCode |= 0x300;
    TCHAR buffer[256] = {};
    const int length = ::GetKeyNameText((LONG)((scanCode << 16) + 1), buffer, 256);
    if (length <= 0)
        return CString();
    CString name(buffer, length < 256 ? length : 255);
    if (capitalise)
    {
        name.MakeLower();
        bool wordStart = true;
        for (int i = 0; i < name.GetLength(); i++)
        {
            const TCHAR ch = name[i];
            if (wordStart && _istalpha(ch))
                name.SetAt(i, (TCHAR)_totupper(ch));
            wordStart = _istspace(ch) != 0;
        }
    }
    if (suffix != NULL)
        name += suffix;
    return name;
}
