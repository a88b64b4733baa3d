// Seam: the providers' icon table holds icons through this stand-in until
// the toolkit's command icon class lands; it only copies and deletes an
// icon handle it owns. The grid window issue replaces it by the real class.
#pragma once

#include <windows.h>

class CExtGridIconStandIn
{
public:
    CExtGridIconStandIn() : m_hIcon(NULL) {}
    // Takes a copy of the icon; the caller keeps its own handle.
    explicit CExtGridIconStandIn(HICON hIcon) : m_hIcon(hIcon ? CopyIcon(hIcon) : NULL) {}
    CExtGridIconStandIn(const CExtGridIconStandIn& other) : m_hIcon(other.m_hIcon ? CopyIcon(other.m_hIcon) : NULL) {}
    CExtGridIconStandIn& operator=(const CExtGridIconStandIn& other)
    {
        if (this != &other)
        {
            Empty();
            m_hIcon = other.m_hIcon ? CopyIcon(other.m_hIcon) : NULL;
        }
        return *this;
    }
    virtual ~CExtGridIconStandIn() { Empty(); }

    void Empty()
    {
        if (m_hIcon)
            DestroyIcon(m_hIcon);
        m_hIcon = NULL;
    }
    bool IsEmpty() const { return m_hIcon == NULL; }
    HICON GetIcon() const { return m_hIcon; }
    // Pixel size of the icon, (0, 0) when empty.
    SIZE GetSize() const
    {
        SIZE size = {0, 0};
        ICONINFO ii;
        if (m_hIcon && GetIconInfo(m_hIcon, &ii))
        {
            BITMAP bm;
            HBITMAP h = ii.hbmColor ? ii.hbmColor : ii.hbmMask;
            if (GetObject(h, sizeof(bm), &bm))
            {
                size.cx = bm.bmWidth;
                size.cy = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
            }
            if (ii.hbmColor)
                DeleteObject(ii.hbmColor);
            if (ii.hbmMask)
                DeleteObject(ii.hbmMask);
        }
        return size;
    }

private:
    HICON m_hIcon;
};
