// How the date-time field opens its drop-down month calendar. The popup
// menu that hosts a date picker (in the popup menus) installs the factory;
// until then the default shows nothing. The popup's picker reports back to
// the owner window through two registered messages: the init-content
// message (WPARAM = the CExtDatePickerWnd) when it is ready, and the
// picker's selection notification.
#pragma once

#include <afxwin.h>

class IExtDatePickerDropDown
{
public:
    virtual ~IExtDatePickerDropDown() {}
    // Creates the popup calendar of across x down months for the owner.
    virtual bool Create(HWND owner, int across, int down, DWORD windowStyle, DWORD pickerStyle) = 0;
    virtual void SetPickerStyle(DWORD pickerStyle) = 0;
    // Shows and tracks it at a screen point with the menu's alignment flags.
    // On success the popup deletes itself when it closes; on failure the
    // caller deletes it.
    virtual bool Track(POINT screen, UINT alignment) = 0;
};

typedef IExtDatePickerDropDown* (*CreateDatePickerDropDown_F)();
extern CreateDatePickerDropDown_F g_pfnCreateDatePickerDropDown;

// The installed factory's popup, or a silent stand-in that cannot be created.
IExtDatePickerDropDown* CreateDatePickerDropDown();
