// The resource manager against resources in U.S. English and German.
#include "ResourceManager.h"
#include "paint/ExtBitmap.h"

#include <gtest/gtest.h>

namespace
{

// The low ten bits of a language id hold the primary language and the bits above it the
// sublanguage. The cases below use French as a preferred language that has to fall back to
// English.
const WORD kEnglish = 0x0409, kGerman = 0x0407, kFrench = 0x040C;

CExtResourceManager* Selecting(WORD language)
{
    // The caller owns the result: the tests hold it in a unique_ptr or hand it to Install, which
    // takes it over.
    return new CExtResourceManager(true, language);
}

TEST(ResourceManager, TheDefaultManagerUsesThePlainLoaders)
{
    CExtResourceManager::CExtResourceManagerAutoPtr holder;
    // The holder starts empty. The default manager is made on first use through operator->, so
    // this check has to come before the next line.
    EXPECT_EQ(nullptr, holder.GetInstalled());
    CExtResourceManager* rm = holder.operator->();
    ASSERT_NE(nullptr, rm);
    EXPECT_FALSE(rm->IsLanguageSelectionOn());
    EXPECT_EQ(kEnglish, rm->GetPreferredLanguage());
    // -1 means no override, which lets the language decide the layout direction.
    EXPECT_EQ(-1, rm->GetLayoutOverride());
    EXPECT_EQ(kEnglish, rm->GetFallbackLanguage());
    CString text;
    WORD language = 0;
    EXPECT_TRUE(rm->LoadString(text, 30005, &language));
    EXPECT_EQ(kEnglish, language);
    EXPECT_FALSE(text.IsEmpty());
    HRSRC resource = NULL;
    EXPECT_NE(nullptr, rm->FindResource(RT_MENU, MAKEINTRESOURCE(300), NULL, &resource));
    EXPECT_NE(nullptr, resource);
    // Install replaces (and deletes) the manager; NULL gives a new default one.
    holder.Install(Selecting(kGerman));
    EXPECT_TRUE(holder->IsLanguageSelectionOn());
    holder.Install(NULL);
    EXPECT_FALSE(holder->IsLanguageSelectionOn());
}

TEST(ResourceManager, StringsByBlockInThePreferredLanguageThenEnglish)
{
    std::unique_ptr<CExtResourceManager> rm(Selecting(kGerman));
    // A string id is looked up in block id / 16 + 1 at entry id % 16. For 30005 that is block
    // 1876, entry 5, for 30016 block 1877, entry 0, and for 31001 block 1938, entry 9. The
    // fallback to English works on whole blocks, not on single entries, so an empty German entry
    // counts as found and hides an English text with the same id.
    struct Case
    {
        UINT id;
        WORD preferred;
        bool found;
        const wchar_t* text;
        WORD language;
    } cases[] = {
        {30005, kGerman, true, L"fuenf", kGerman}, // entry 5 of block 1876
        {30000, kGerman, true, L"null", kGerman},
        {30006, kGerman, true, L"", kGerman},            // empty entry: found, empty
        {30016, kGerman, true, L"next block", kEnglish}, // block missing in German
        {31001, kGerman, true, L"", kGerman},            // block exists in German, entry empty there
        {30005, kFrench, true, L"five", kEnglish},
        {30005, kEnglish, true, L"five", kEnglish},
        {30100, kGerman, false, L"", kEnglish}, // no block anywhere
    };
    for (const Case& c : cases)
    {
        rm->SetPreferredLanguage(c.preferred);
        // The old text shows that LoadString replaces the string even when it fails: id 30100 must
        // come back empty, with English as the reported language.
        CString text(L"old");
        WORD language = 0;
        EXPECT_EQ(c.found, rm->LoadString(text, c.id, &language)) << c.id;
        EXPECT_STREQ(c.text, text.GetString()) << c.id;
        EXPECT_EQ(c.language, language) << c.id;
    }
    CString text;
    // Asking for English directly shows that the text exists, although the German lookup of 31001
    // above yields an empty string.
    EXPECT_TRUE(rm->LoadStringForLanguages(text, 31001, kEnglish, kEnglish));
    EXPECT_STREQ(L"English only", text.GetString());
}

// A manager whose only module is a block of bytes we give it.
class BrokenBlockManager : public CExtResourceManager
{
public:
    // The vector stands for one string block: each entry is a length word followed by that many
    // characters, with no terminator.
    explicit BrokenBlockManager(std::vector<WORD> block) : CExtResourceManager(true, 0x0409), m_block(block) {}
    // Overriding the data loader alone leaves the parsing in LoadString under test. The block is
    // returned whatever type, name or language is asked for.
    bool LoadResourceDataForLanguage(CExtResourceMemoryBuffer& buffer, LPCTSTR, LPCTSTR, WORD language,
                                     WORD* languageOut, HINSTANCE*) override
    {
        // Alloc takes bytes, so the number of words is doubled.
        buffer.Alloc((DWORD)(m_block.size() * 2));
        memcpy(buffer.GetBuffer(), m_block.data(), m_block.size() * 2);
        if (languageOut != NULL)
            *languageOut = language;
        return true;
    }
    std::vector<WORD> m_block;
};

TEST(ResourceManager, ABrokenStringBlockIsNeverReadPastItsEnd)
{
    // Entry 0 claims 40 characters in a block of 3 words; entry 1 lies past the end.
    BrokenBlockManager longEntry({40, L'a', L'b'});
    CString text;
    EXPECT_FALSE(longEntry.LoadString(text, 0));
    EXPECT_FALSE(longEntry.LoadString(text, 1));
    EXPECT_TRUE(text.IsEmpty());
    // Entry 0 takes words 0 and 1, entry 1 takes words 2 to 4. Entry 2 would begin at word 5,
    // which is the end of the block, so its length cannot be read and the load fails.
    BrokenBlockManager fine({1, L'a', 2, L'b', L'c'});
    EXPECT_TRUE(fine.LoadString(text, 1));
    EXPECT_STREQ(L"bc", text.GetString());
    EXPECT_FALSE(fine.LoadString(text, 2));
}

TEST(ResourceManager, MenusFallBackToEnglishAndReportTheLanguage)
{
    std::unique_ptr<CExtResourceManager> rm(Selecting(kGerman));
    CMenu menu;
    WORD language = 0;
    ASSERT_TRUE(rm->LoadMenu(&menu, 300, &language));
    EXPECT_EQ(kGerman, language);
    WCHAR caption[32] = {};
    ::GetMenuStringW(menu.GetSafeHmenu(), 0, caption, 32, MF_BYPOSITION);
    EXPECT_STREQ(L"&Datei", caption);
    // Loading again destroys the menu held before.
    ASSERT_TRUE(rm->LoadMenu(&menu, 301, &language));
    EXPECT_EQ(kEnglish, language);
    EXPECT_EQ(1, ::GetMenuItemCount(menu.GetSafeHmenu()));
    EXPECT_FALSE(rm->LoadMenu(&menu, 399, &language));
    // Even a failed load sets the language, which ends as the fallback one.
    EXPECT_EQ(kEnglish, language);
}

TEST(ResourceManager, AcceleratorsAreBuiltFromTheResourceEntries)
{
    std::unique_ptr<CExtResourceManager> rm(Selecting(kEnglish));
    HACCEL accel = rm->LoadAccelerators(400);
    ASSERT_NE(nullptr, accel);
    ACCEL entries[8] = {};
    ASSERT_EQ(3, ::CopyAcceleratorTableW(accel, entries, 8));
    EXPECT_EQ('O', entries[0].key);
    EXPECT_EQ(100, entries[0].cmd);
    // Bit 0x80 marks the last entry in an accelerator resource. It is masked out so that the
    // modifier flags alone are compared.
    EXPECT_EQ(FVIRTKEY | FCONTROL, entries[0].fVirt & ~0x80);
    EXPECT_EQ(VK_F5, entries[1].key);
    EXPECT_EQ('x', entries[2].key);
    EXPECT_EQ(102, entries[2].cmd);
    ::DestroyAcceleratorTable(accel);

    rm->SetPreferredLanguage(kGerman);
    accel = rm->LoadAccelerators(400);
    // The German table replaces the English one as a whole: one entry comes back, not a mix with
    // the three English ones.
    ASSERT_EQ(1, ::CopyAcceleratorTableW(accel, entries, 8));
    EXPECT_EQ(201, entries[0].cmd);
    ::DestroyAcceleratorTable(accel);
}

TEST(ResourceManager, BitmapsByLanguage)
{
    std::unique_ptr<CExtResourceManager> rm(Selecting(kGerman));
    CExtBitmap bitmap;
    WORD language = 0;
    ASSERT_TRUE(rm->LoadBitmap(bitmap, 201, &language));
    EXPECT_EQ(kGerman, language);
    EXPECT_EQ(RGB(40, 50, 60), bitmap.GetPixelColor(0, 0));
    ASSERT_TRUE(rm->LoadBitmap(bitmap, 202, &language));
    EXPECT_EQ(kEnglish, language);
    EXPECT_EQ(RGB(10, 20, 30), bitmap.GetPixelColor(3, 3));
    EXPECT_FALSE(rm->LoadBitmap(bitmap, 299));
    // The bitmap still held image 202, so a failed load has to empty it.
    EXPECT_TRUE(bitmap.IsEmpty());
}

TEST(ResourceManager, RightToLeftByLanguageAndOverride)
{
    // 0x040D is Hebrew, a language written from right to left.
    std::unique_ptr<CExtResourceManager> rm(Selecting(0x040D));
    EXPECT_EQ(1, rm->IsRightToLeft());
    rm->SetPreferredLanguage(kEnglish);
    EXPECT_EQ(0, rm->IsRightToLeft());
    // Arabic, Persian, and Arabic with another sublanguage. 0x4001 & 0x3FF = 1 is the same primary
    // language as in 0x0401, so the sublanguage must not matter.
    for (WORD l : {0x0401, 0x0429, 0x4001})
    {
        rm->SetPreferredLanguage(l);
        EXPECT_EQ(1, rm->IsRightToLeft()) << l;
    }
    // The setter returns the previous override: -1 at first, then the 0 set here. An override wins
    // over the language, which is still a right-to-left one at this point.
    EXPECT_EQ(-1, rm->SetLayoutOverride(0));
    EXPECT_EQ(0, rm->IsRightToLeft());
    EXPECT_EQ(0, rm->SetLayoutOverride(7));
    // The override is passed through as it is and not reduced to 0 or 1.
    EXPECT_EQ(7, rm->IsRightToLeft());
}

TEST(ResourceManager, LocaleFormatsFallBackToTheDefaultLocales)
{
    std::unique_ptr<CExtResourceManager> rm(Selecting(0x7FFF)); // no such language
    WCHAR text[64] = {};
    EXPECT_GT(rm->GetLocaleInfo(LOCALE_SDECIMAL, text, 64), 0);
    EXPECT_GT(wcslen(text), 0u);
    // The fields are year, month, day of week, day, hour and minute, so this is Saturday, 12
    // December 2026, 10:30.
    SYSTEMTIME st = {2026, 12, 6, 12, 10, 30, 0, 0};
    EXPECT_GT(rm->GetDateFormat(0, &st, L"yyyy-MM-dd", text, 64), 0);
    EXPECT_STREQ(L"2026-12-12", text);
    // Text in single quotes is copied as it stands, so the colon does not depend on the locale in
    // use.
    EXPECT_GT(rm->GetTimeFormat(0, &st, L"HH':'mm", text, 64), 0);
    EXPECT_STREQ(L"10:30", text);
    // Just the length is checked here, because separators and the currency sign follow the
    // machine's default locale.
    EXPECT_GT(rm->GetNumberFormat(0, L"1234.5", NULL, text, 64), 0);
    EXPECT_GT(rm->GetCurrencyFormat(0, L"3", NULL, text, 64), 0);
    rm->SetPreferredLanguage(kGerman);
    EXPECT_GT(rm->GetLocaleInfo(LOCALE_SDECIMAL, text, 64), 0);
    // With a known language its own locale is used, and German has a decimal comma.
    EXPECT_STREQ(L",", text);
}

TEST(ResourceManager, DialogFontFaceIsKeptUntilChanged)
{
    CExtResourceManager rm;
    EXPECT_EQ(nullptr, rm.GetDialogFontFace());
    EXPECT_EQ(nullptr, rm.GetDialogFont());
    rm.SetDialogFontFace(L"Tahoma");
    EXPECT_STREQ(L"Tahoma", rm.GetDialogFontFace());
    // An empty name clears the face, and the getter then returns null as if none had been set.
    rm.SetDialogFontFace(L"");
    EXPECT_EQ(nullptr, rm.GetDialogFontFace());
    // No dialog font: applying changes nothing and does not fail.
    rm.ApplyDialogFont(NULL, 3);
}

} // namespace
