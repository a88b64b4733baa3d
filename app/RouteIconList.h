// CRouteIconList: the process-wide 16 x 16 image list of the small icons that
// POIs and routes show on the map: the two default icons of the program's
// resources, then every readable picture of the shared icon folder, found
// by icon name. Built once at start-up, after the main frame exists.
#pragma once

#include <afx.h>
#include <commctrl.h>

#include <string>
#include <unordered_map>

class IconMgr;

// h = 0, then h = h * 33 + c for every UTF-16 unit c.
unsigned HashIconName(const wchar_t* name);

class CRouteIconList
{
public:
    // The manager lists the named icons (the shared pool's in the program).
    explicit CRouteIconList(IconMgr* icons);
    ~CRouteIconList();
    CRouteIconList(const CRouteIconList&) = delete;
    CRouteIconList& operator=(const CRouteIconList&) = delete;

    // Empties and refills the list; resources come from the module of the
    // executable unless a test gives its own.
    void Rebuild(HINSTANCE resources = NULL);
    // A known non-empty name gives its image; otherwise exactly "Route"
    // gives the default route icon and anything else the default POI icon.
    int Lookup(const CString& name) const;

    HIMAGELIST GetImageList() const { return m_hImages; }
    int GetIconWidth() const { return m_nIconWidth; }
    int GetIconHeight() const { return m_nIconHeight; }
    int GetDefaultPoiIndex() const { return m_nDefaultPoi; }
    int GetDefaultRouteIndex() const { return m_nDefaultRoute; }

private:
    struct NameHash
    {
        size_t operator()(const std::wstring& name) const { return HashIconName(name.c_str()); }
    };
    int AddResourceIcon(HINSTANCE module, UINT id);
    int AddPicture(const CString& path);

    IconMgr* m_pIcons;
    int m_nIconWidth;
    int m_nIconHeight;
    HIMAGELIST m_hImages;
    std::unordered_map<std::wstring, int, NameHash> m_names;
    int m_nDefaultPoi;
    int m_nDefaultRoute;
};
