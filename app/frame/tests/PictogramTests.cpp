// The program's command and page pictures as its resources hold them: each
// a real pictogram (a shape of many colours cut out of a transparent
// ground, no two alike), the tool bar's as the command profile loads them
// with the bar's transparent colour, the icons with masks that match their
// alpha.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ExtCmdManager.h"
#include "paint/ExtCmdIcon.h"

namespace
{

const UINT kToolBar = 128;
const UINT kButtons[] = {32778, 32779, 32781, 32780, 32795, 32783, 32777, 32774};

// What a picture is made of: its straight-alpha pixels, row by row.
struct Picture
{
    int size = 0;
    std::vector<DWORD> argb;

    BYTE Alpha(int x, int y) const { return argb[y * size + x] >> 24; }
    size_t OpaqueColours() const
    {
        std::set<DWORD> colours;
        for (DWORD p : argb)
            if ((p >> 24) == 255)
                colours.insert(p);
        return colours.size();
    }
    int Share(BYTE minAlpha) const
    {
        int n = 0;
        for (DWORD p : argb)
            n += (p >> 24) >= minAlpha;
        return n * 100 / (int)argb.size();
    }
};

// A pictogram, not a tile: a shape covering part of the square on a clear
// ground, with the shading of a drawn picture.
void ExpectPictogram(const Picture& pic, size_t minColours, const std::string& what)
{
    EXPECT_GE(pic.Share(255), 20) << what;
    EXPECT_LE(pic.Share(1), 97) << what;
    EXPECT_GE(pic.OpaqueColours(), minColours) << what;
}

Picture FromCmdIcon(CExtCmdIcon& icon)
{
    Picture pic;
    const CSize size = icon.GetSize();
    pic.size = size.cx;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
        {
            BYTE a = 0;
            const COLORREF c = icon.m_bmpNormal.GetPixelColor(x, y, &a);
            pic.argb.push_back(DWORD(a) << 24 | GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
        }
    return pic;
}

// One image of an icon resource, read from the compiled resource itself:
// 40-byte header, 32-bit colours bottom-up, then the 1-bit AND mask.
struct IconImage
{
    Picture pic;
    std::vector<bool> mask;
};

bool LoadIconImage(UINT id, int size, IconImage& out)
{
    HMODULE module = ::GetModuleHandle(NULL);
    HRSRC group = ::FindResource(module, MAKEINTRESOURCE(id), RT_GROUP_ICON);
    if (group == NULL)
        return false;
    PBYTE dir = static_cast<PBYTE>(::LockResource(::LoadResource(module, group)));
    const int imageId = ::LookupIconIdFromDirectoryEx(dir, TRUE, size, size, LR_DEFAULTCOLOR);
    HRSRC res = ::FindResource(module, MAKEINTRESOURCE(imageId), RT_ICON);
    if (res == NULL)
        return false;
    const BYTE* data = static_cast<const BYTE*>(::LockResource(::LoadResource(module, res)));
    const BITMAPINFOHEADER* head = reinterpret_cast<const BITMAPINFOHEADER*>(data);
    const int maskStride = (size + 31) / 32 * 4;
    if (head->biWidth != size || head->biHeight != 2 * size || head->biBitCount != 32 ||
        ::SizeofResource(module, res) < head->biSize + DWORD(size * size * 4 + maskStride * size))
        return false;
    const DWORD* colours = reinterpret_cast<const DWORD*>(data + head->biSize);
    const BYTE* mask = data + head->biSize + size * size * 4;
    out.pic.size = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int row = size - 1 - y;
            out.pic.argb.push_back(colours[row * size + x]);
            out.mask.push_back((mask[row * maskStride + x / 8] >> (7 - x % 8)) & 1);
        }
    return true;
}

} // namespace

TEST(Pictograms, EveryToolBarCommandLoadsAPictogramOfItsOwn)
{
    CExtCmdProfile profile;
    ASSERT_TRUE(
        profile.LoadFromToolBarResource(MAKEINTRESOURCE(kToolBar), NULL, NULL, false, false, RGB(192, 192, 192)));
    std::set<std::vector<DWORD>> seen;
    for (UINT id : kButtons)
    {
        CExtCmdIcon* icon = profile.GetCommandIcon(id);
        ASSERT_NE(nullptr, icon) << id;
        ASSERT_EQ(CSize(48, 48), icon->GetSize()) << id;
        const Picture pic = FromCmdIcon(*icon);
        ExpectPictogram(pic, 100, std::to_string(id));
        EXPECT_TRUE(seen.insert(pic.argb).second) << id << " looks like another button";
    }
}

TEST(Pictograms, PageAndProgramIconsArePictogramsWhoseMasksFollowTheirAlpha)
{
    struct Case
    {
        UINT id;
        int size;
    } cases[] = {{331, 24}, {345, 16}, {335, 24}, {338, 16}, {349, 24},
                 {350, 16}, {339, 24}, {340, 16}, {128, 32}, {128, 16}};
    std::set<std::vector<DWORD>> seen;
    for (const Case& c : cases)
    {
        const std::string what = std::to_string(c.id) + " at " + std::to_string(c.size);
        IconImage image;
        ASSERT_TRUE(LoadIconImage(c.id, c.size, image)) << what;
        ExpectPictogram(image.pic, c.size == 16 ? 24 : 48, what);
        EXPECT_TRUE(seen.insert(image.pic.argb).second) << what << " looks like another icon";
        int wrong = 0;
        for (size_t i = 0; i < image.mask.size(); ++i)
            wrong += image.mask[i] != ((image.pic.argb[i] >> 24) < 128);
        EXPECT_EQ(0, wrong) << what;
    }
}
