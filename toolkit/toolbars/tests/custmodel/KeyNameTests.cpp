// Key names: the hot-key edit's name service and the site's spelling of a
// key combination, checked against the running keyboard layout (Wine's
// names differ from the system's, so nothing English is written here).
#include <afxwin.h>
#include <gtest/gtest.h>

#include "controls/ExtEditHotKeyBase.h"
#include "toolbars/ExtCustomizeSite.h"

namespace
{

// The layout's own name of a key, as GetKeyNameTextW gives it.
CString RawName(UINT vk, bool extended)
{
    const HKL layout = ::GetKeyboardLayout(0);
    const UINT scan = ::MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, layout);
    WCHAR buffer[256] = {};
    // The argument has the layout of a key message's lParam: repeat count 1 in the low word, scan
    // code from bit 16 and the extended flag in bit 24. 0x300 sets bits 24 and 25 after the shift.
    // Delete, with scan code 0x53, gives 0x03530001.
    const int length = ::GetKeyNameTextW((LONG)(((scan | (extended ? 0x300 : 0)) << 16) + 1), buffer, 256);
    return CString(buffer, length > 0 ? length : 0);
}

// A letter after white space or at the start must be upper case, any other letter must not be.
// "Page Up" passes and "PAGE UP" fails at its second letter. Digits and signs are ignored.
bool IsTitleCase(const CString& name)
{
    bool wordStart = true;
    for (int i = 0; i < name.GetLength(); i++)
    {
        const TCHAR ch = name[i];
        if (_istalpha(ch) && (wordStart ? !_istupper(ch) : _istupper(ch)))
            return false;
        wordStart = _istspace(ch) != 0;
    }
    return true;
}

CString Name(UINT vk, LPCTSTR suffix = NULL, bool capitalise = true)
{
    return CExtEditHotKeyBase::FormatKeyName(::GetKeyboardLayout(0), vk, suffix, capitalise);
}

} // namespace

TEST(KeyNameTest, NamesComeFromTheLayoutInTitleCase)
{
    struct Case
    {
        UINT vk;
        // Delete, Page Up and the arrows share scan codes with the numeric pad; without the
        // extended flag the layout would name the pad's key.
        bool extended;
    } cases[] = {{'S', false},       {VK_F5, false},    {VK_CONTROL, false}, {VK_SPACE, false},
                 {VK_RETURN, false}, {VK_DELETE, true}, {VK_PRIOR, true},    {VK_LEFT, true}};
    for (const Case& c : cases)
    {
        const CString raw = RawName(c.vk, c.extended);
        ASSERT_FALSE(raw.IsEmpty()) << "the layout names key " << c.vk;
        const CString name = Name(c.vk);
        // Only the case may differ from the layout's own name.
        EXPECT_EQ(0, name.CompareNoCase(raw)) << CStringA(name).GetString() << " / " << CStringA(raw).GetString();
        EXPECT_TRUE(IsTitleCase(name)) << CStringA(name).GetString();
        EXPECT_EQ(raw, Name(c.vk, NULL, false)) << "unchanged without capitalising";
        EXPECT_EQ(name + _T("+"), Name(c.vk, _T("+")));
    }
}

TEST(KeyNameTest, AKeyWithoutScanCodeHasNoNameAndNoSuffix)
{
    // The test depends on this: a mouse button has no scan code, so the layout has nothing to
    // name.
    ASSERT_EQ(0u, ::MapVirtualKeyExW(VK_LBUTTON, MAPVK_VK_TO_VSC, ::GetKeyboardLayout(0)));
    EXPECT_EQ(CString(), Name(VK_LBUTTON, _T("+")));
    EXPECT_EQ(CString(), Name(0, _T("+")));
}

TEST(KeyNameTest, CombinationsSpellCtrlShiftAltThenTheKey)
{
    typedef CExtCustomizeSite::CCmdKeyInfo Key;
    // The expected texts are put together from the same name service, so they hold for any layout
    // language.
    const CString ctrl = Name(VK_CONTROL, _T("+")), shift = Name(VK_SHIFT, _T("+")), alt = Name(VK_MENU, _T("+"));
    ASSERT_FALSE(ctrl.IsEmpty());
    ASSERT_FALSE(shift.IsEmpty());
    ASSERT_FALSE(alt.IsEmpty());
    const CString s = Name('S'), f5 = Name(VK_F5);
    struct Case
    {
        // The constructor takes virtual key, Ctrl, Alt, Shift and the key, while the spelling puts
        // Shift before Alt.
        Key key;
        CString expected;
    } cases[] = {
        {Key(true, true, true, false, 'S'), ctrl + alt + s},
        {Key(true, true, true, true, 'S'), ctrl + shift + alt + s},
        {Key(true, false, true, true, VK_F5), shift + alt + f5},
        {Key(true, false, false, false, VK_F5), f5},
        {Key(false, true, false, false, 'q'), ctrl + _T("q")}, // a character shows as itself
        {Key(false, false, false, false, 0x00E9), CString(_T("\x00E9"))},
        {Key(false, true, false, false, 0), ctrl},
    };
    // The last case has Ctrl but no key, and its text ends in the plus sign.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ExtFormatCmdKeyName(c.key)) << std::hex << c.key.ToDWORD();
}
