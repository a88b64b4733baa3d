// The ribbon drawing tests' fixture: fake ribbon objects behind the subject
// queries, probe skins of solid frames, and the themes the tests draw with.
#pragma once

#include "PaintPartsFixture.h"

#include "paint/ExtCmdIcon.h"
#include "paint/PaintRibbonRecords.h"
#include "toolbars/ExtBarButton.h"

#include <map>

namespace
{
typedef ExtRibbonButtonFacts Facts;
typedef CExtPaintManagerOffice2007_Impl O7;

struct GalleryItem : CObject
{
};

// Opaque keys for ribbon objects no class exists for yet.
template <class T> T* Key(int& slot)
{
    return reinterpret_cast<T*>(&slot);
}

class RibbonQueries : public CExtPaintSubjectQueries
{
public:
    RibbonQueries() : m_old(ExtSetPaintSubjectQueries(this)) {}
    ~RibbonQueries() override { ExtSetPaintSubjectQueries(m_old); }

    std::map<const void*, Facts> buttons;
    std::map<const void*, ExtRibbonPageFacts> pages;
    std::map<const void*, ExtRibbonBarFacts> bars;
    std::map<const void*, ExtRibbonGalleryFacts> galleries;
    std::map<const void*, ExtRibbonGalleryItemFacts> items;
    SIZE storedSize = {-1, -1};
    RECT storedRect = {-1, -1, -1, -1};

    Facts GetRibbonButtonFacts(CObject* b) override { return Find(buttons, b); }
    Facts GetRibbonGroupFacts(CExtRibbonButtonGroup* g) override { return Find(buttons, g); }
    Facts GetRibbonLauncherFacts(CExtRibbonButtonDialogLauncher* l) override { return Find(buttons, l); }
    Facts GetRibbonFileButtonFacts(CExtRibbonButtonFile* f) override { return Find(buttons, f); }
    void SetRibbonFileButtonRect(CExtRibbonButtonFile*, const RECT& r) override { storedRect = r; }
    void SetRibbonButtonSize(CObject*, const SIZE& s) override { storedSize = s; }
    ExtRibbonPageFacts GetRibbonPageFacts(CExtRibbonPage* p) override { return Find(pages, p); }
    ExtRibbonBarFacts GetRibbonBarFacts(CExtRibbonBar* b) override { return Find(bars, b); }
    ExtRibbonGalleryFacts GetRibbonGalleryFacts(CExtRibbonGalleryWnd* g) override { return Find(galleries, g); }
    ExtRibbonGalleryItemFacts GetRibbonGalleryItemFacts(CExtRibbonGalleryWnd*, CObject* i) override
    {
        return Find(items, i);
    }

private:
    template <class M> typename M::mapped_type Find(const M& m, const void* key)
    {
        auto it = m.find(key);
        return it == m.end() ? typename M::mapped_type() : it->second;
    }
    CExtPaintSubjectQueries* m_old;
};

typedef ReadyTheme<CExtPaintManager> Base;
typedef ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> Luna;
typedef ReadyTheme<CExtPaintManagerOffice2007_R1> Release1;
typedef ForcedHighContrast<CExtPaintManagerOffice2007_R2_LunaBlue> LunaHighContrast;

// A solid one-frame skin of `frames` stacked frames, frame f in colours[f].
inline void SetSolidSkin(CExtBitmap& skin, int width, int frameHeight, std::initializer_list<COLORREF> colors)
{
    std::vector<COLORREF> c(colors);
    skin.FromHBITMAP(
        MakeProbeBitmap(width, frameHeight * (int)c.size(), [&](int, int y) { return ArgbOf(c[y / frameHeight]); }),
        NULL, false, true);
}

class Ribbon : public ::testing::Test
{
protected:
    Ribbon()
    {
        m_facts.SetDpi(96, 96);
        m_small.CreateEmptyIcon(RGB(255, 0, 255), 16, 16);
        m_large.CreateEmptyIcon(RGB(255, 0, 255), 32, 32);
    }
    Facts Button(int kind, int mode, const wchar_t* text, bool icons, int parentKind = Facts::kNone)
    {
        Facts f;
        f.kind = kind;
        f.mode = mode;
        f.text = text;
        f.node = Key<CExtRibbonNode>(m_node);
        f.parentKind = parentKind;
        if (icons)
            f.smallIcon = &m_small, f.largeIcon = &m_large;
        return f;
    }
    int TextWidth(CExtPaintManager& pm, const wchar_t* text, UINT format = DT_SINGLELINE)
    {
        PaintDib dib(4, 4);
        HGDIOBJ old = ::SelectObject(dib.dc(), pm.m_fontRibbon.GetSafeHandle());
        CRect r(0, 0, 0, 0);
        dib.dc().DrawText(text, -1, &r, format | DT_CALCRECT);
        ::SelectObject(dib.dc(), old);
        return r.Width();
    }
    HolderFactsScope m_facts;
    RibbonQueries m_q;
    CExtCmdIcon m_small, m_large;
    int m_node = 0, m_group = 0, m_bar = 0, m_page = 0, m_gallery = 0;
    CExtBarButton m_button;
};
} // namespace
