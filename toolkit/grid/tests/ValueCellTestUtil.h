// Shared by the value-cell tests: the locale pinned through the resource
// manager, a cell's own stored form, and texts as std::wstring.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ExtGridCell.h"
#include "GridTestUtil.h"
#include "foundation/ResourceManager.h"

// Number texts follow the resource manager's language while it lives.
class PinnedLanguage
{
public:
    explicit PinnedLanguage(WORD language)
        : m_before(g_ResourceManagerHolder->GetPreferredLanguage()),
          m_selecting(g_ResourceManagerHolder->IsLanguageSelectionOn())
    {
        g_ResourceManagerHolder->SetLanguageSelection(true);
        g_ResourceManagerHolder->SetPreferredLanguage(language);
    }
    ~PinnedLanguage()
    {
        g_ResourceManagerHolder->SetPreferredLanguage(m_before);
        g_ResourceManagerHolder->SetLanguageSelection(m_selecting);
    }

private:
    WORD m_before;
    bool m_selecting;
};

const WORD kEnglishUS = 0x0409;
const WORD kGerman = 0x0407;

// The bytes Serialize writes for the object (no class reference).
inline std::string SerializedBytes(CObject& object)
{
    return ArchivedBytes([&](CArchive& ar) { object.Serialize(ar); });
}

inline void DeserializeBytes(CObject& object, const std::string& bytes)
{
    CMemFile f((BYTE*)bytes.data(), (UINT)bytes.size());
    CArchive ar(&f, CArchive::load);
    object.Serialize(ar);
}

inline std::wstring CellText(const CExtGridCell& cell)
{
    CString s;
    cell.GetText(s);
    return std::wstring(s);
}

inline std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes)
    {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A VARIANT cleared when it goes.
struct OwnedVariant : VARIANT
{
    OwnedVariant() { ::VariantInit(this); }
    ~OwnedVariant() { ::VariantClear(this); }
    OwnedVariant(const OwnedVariant&) = delete;
    OwnedVariant& operator=(const OwnedVariant&) = delete;
};
