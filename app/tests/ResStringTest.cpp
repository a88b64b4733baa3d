/*
 * Checks which text LoadResString puts into a CString for each choice of language. Choose sets the
 * language on the global resource manager, and a table of language, id and expected text drives
 * the lookups.
 */
#include "ResString.h"
#include "ResourceManager.h"

#include <gtest/gtest.h>

namespace
{

class ResStringTest : public testing::Test
{
protected:
    // The second test expects the selection to be off and US English preferred, so what Choose
    // sets must not outlive its test.
    void TearDown() override { g_ResourceManagerHolder.Install(NULL); }
    void Choose(LANGID language)
    {
        g_ResourceManagerHolder->SetLanguageSelection(true);
        g_ResourceManagerHolder->SetPreferredLanguage(language);
    }
};

TEST_F(ResStringTest, LooksInTheLanguageThenInUSEnglish)
{
    const LANGID german = 0x0407, english = 0x0409, french = 0x040C;
    const struct
    {
        LANGID language;
        UINT id;
        const wchar_t* expected;
    } cases[] = {
        {english, 100, L"Read device log..."}, // cut at the line feed
        {german, 100, L"Geraeteprotokoll lesen..."},
        {german, 101, L"Cancel"}, // empty in German: English
        {german, 102, L"Nur Deutsch"},
        {english, 102, L""}, // empty in English too
        {english, 103, L"Line one"},
        {german, 103, L""},                   // the first line is empty
        {german, 200, L"English only"},       // no German block at all
        {french, 100, L"Read device log..."}, // a language without tables
        {german, 300, L"Block nur auf Deutsch"},
        {english, 300, L""}, // no English block
        {german, 999, L""},  // exists nowhere
        {english, 999, L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.language << "/" << c.id);
        Choose(c.language);
        // The leftover text shows that an id without any text must empty the string: for 999 the
        // result is L"", not the old content.
        CString text = L"left over";
        LoadResString(c.id, text);
        EXPECT_STREQ(c.expected, text);
    }
}

TEST_F(ResStringTest, StartsWithThePlainLoaderInUSEnglish)
{
    EXPECT_FALSE(g_ResourceManagerHolder->IsLanguageSelectionOn());
    // 0x0409 is US English, the language the lookups of the first test fall back to.
    EXPECT_EQ(0x0409, g_ResourceManagerHolder->GetPreferredLanguage());
    CString text;
    LoadResString(100, text);
    EXPECT_STREQ(L"Read device log...", text);
}

} // namespace
