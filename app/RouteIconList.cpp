// The route and POI icon list.
#include "RouteIconList.h"

#include "IconMgr.h"
#include "ZvImage.h"

namespace
{
const UINT kDefaultPoiIcon = 156;
const UINT kDefaultRouteIcon = 240;
const size_t kNameBuckets = 51;
const COLORREF kMaskWhite = RGB(255, 255, 255);

// A top-down 32-bit bitmap of the picture's pixels.
HBITMAP MakeBitmap(const ZvImage& image)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = image.GetWidth();
    // The negative height makes row 0 the top row, so the copy below can run straight through
    // without flipping rows.
    bi.bmiHeader.biHeight = -image.GetHeight();
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    if (bmp == NULL)
        return NULL;
    const uint8_t* src = image.GetBits();
    uint8_t* dst = static_cast<uint8_t*>(bits);
    size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    // Swaps the first and third byte of each pixel, since a 32-bit DIB stores blue first: source
    // bytes 10, 20, 30, 255 become 30, 20, 10, 255. Rows of 4-byte pixels need no padding, so one
    // run covers the whole picture.
    for (size_t i = 0; i < count; ++i, src += 4, dst += 4)
    {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = src[3];
    }
    return bmp;
}
} // namespace

unsigned HashIconName(const wchar_t* name)
{
    // For "AB" this gives 65 * 33 + 66 = 2211. Long names wrap around as unsigned arithmetic; a
    // null or empty name gives 0.
    unsigned h = 0;
    for (; name != nullptr && *name; ++name)
        h = h * 33 + unsigned(*name);
    return h;
}

CRouteIconList::CRouteIconList(IconMgr* icons)
    : m_pIcons(icons), m_nIconWidth(16), m_nIconHeight(16), m_hImages(NULL), m_names(kNameBuckets), m_nDefaultPoi(-1),
      m_nDefaultRoute(-1)
{
}

CRouteIconList::~CRouteIconList()
{
    m_names.clear();
    if (m_hImages != NULL)
        ImageList_Destroy(m_hImages);
}

int CRouteIconList::AddResourceIcon(HINSTANCE module, UINT id)
{
    HICON icon =
        (HICON)::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, m_nIconWidth, m_nIconHeight, LR_DEFAULTCOLOR);
    // Index -1 appends. The list keeps its own copy of the image, so the icon can be destroyed
    // right after.
    int index = ImageList_ReplaceIcon(m_hImages, -1, icon);
    if (icon != NULL)
        ::DestroyIcon(icon);
    return index;
}

int CRouteIconList::AddPicture(const CString& path)
{
    ZvImage picture;
    if (path.IsEmpty() || !picture.Load(path))
        return -1;
    // A larger picture would be cut into several images, one of them shown.
    if ((picture.GetWidth() != m_nIconWidth || picture.GetHeight() != m_nIconHeight) &&
        !picture.Shrink(m_nIconWidth, m_nIconHeight))
        return -1;
    HBITMAP bmp = MakeBitmap(picture);
    if (bmp == NULL)
        return -1;
    int index = ImageList_AddMasked(m_hImages, bmp, kMaskWhite);
    ::DeleteObject(bmp);
    return index;
}

void CRouteIconList::Rebuild(HINSTANCE resources)
{
    // The stored indices point into the old image list, so both are dropped together.
    m_names.clear();
    if (m_hImages != NULL)
        ImageList_Destroy(m_hImages);
    m_hImages = ImageList_Create(m_nIconWidth, m_nIconHeight, ILC_COLOR32, 0, 1);
    HINSTANCE module = resources != NULL ? resources : ::GetModuleHandleW(NULL);
    m_nDefaultPoi = AddResourceIcon(module, kDefaultPoiIcon);
    m_nDefaultRoute = AddResourceIcon(module, kDefaultRouteIcon);
    // Entered before the loop, so a listed icon of the same name replaces this entry.
    m_names[L"DefaultRouteIcon"] = m_nDefaultRoute;
    if (m_pIcons == nullptr)
        return;
    CNamePathArray icons;
    int count = m_pIcons->GetIconList(icons);
    for (int i = 0; i < count; ++i)
    {
        CString name = icons.GetName(i);
        int index = AddPicture(m_pIcons->GetIconPath(name));
        // A picture that failed has no entry, and Lookup then answers with a default. For a
        // repeated name the later index wins.
        if (index >= 0)
            m_names[(LPCWSTR)name] = index;
    }
}

int CRouteIconList::Lookup(const CString& name) const
{
    if (!name.IsEmpty())
    {
        auto it = m_names.find((LPCWSTR)name);
        if (it != m_names.end())
            return it->second;
    }
    // Reached only when the map has no such name, so a listed icon called "Route" takes precedence
    // over the default.
    return name == L"Route" ? m_nDefaultRoute : m_nDefaultPoi;
}
