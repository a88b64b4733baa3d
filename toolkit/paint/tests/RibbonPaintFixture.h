// The ribbon drawing tests' fixture: real ribbon buttons, groups and pages
// built from ribbon nodes (pages without windows), real gallery windows on a
// hidden host, probe skins of solid frames, and the themes the tests draw
// with.
#pragma once

#include "PaintPartsFixture.h"

#include "paint/ExtCmdIcon.h"
#include "paint/PaintRibbonRecords.h"
#include "ribbon/ExtRibbonButtons.h"
#include "ribbon/ExtRibbonGallery.h"
#include "ribbon/ExtRibbonNode.h"
#include "ribbon/ExtRibbonPage.h"

#include <memory>
#include <vector>

namespace
{
typedef CExtPaintManagerOffice2007_Impl O7;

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

// Button states the drawing reads.
enum : unsigned
{
    kHover = 0x1,
    kPushed = 0x2,
    kDisabled = 0x4,
};

class Ribbon : public ::testing::Test
{
protected:
    Ribbon()
    {
        m_facts.SetDpi(96, 96);
        m_small.CreateEmptyIcon(RGB(255, 0, 255), 16, 16);
        m_large.CreateEmptyIcon(RGB(255, 0, 255), 32, 32);
        // Hosted in a popup, not as the minimised page: it shows one collapsed group.
        m_collapsedPage.SetPopupHost(NULL, NULL, false);
    }
    // A node of the given class with its text, size mode and (on request)
    // both icons; a drop-down node gets one child. Kept by the fixture.
    template <class N = CExtRibbonNode>
    N* Node(const wchar_t* text, int mode = 2, bool icons = false, bool drop = false)
    {
        N* node = new N;
        m_nodes.emplace_back(node);
        node->SetTextInToolbar(text);
        node->SetSizeMode(mode, 0);
        if (icons)
            node->SmallIcon() = m_small, node->LargeIcon() = m_large;
        if (drop)
            node->InsertNode(NULL, new CExtRibbonNode(902, 902));
        return node;
    }
    // A button of class B on `page` (the plain page by default) with `node`,
    // at `rect`, in the states given, under `parent` when given. Kept by the fixture.
    template <class B = CExtRibbonButton>
    B* Make(CExtCustomizeCmdTreeNode* node, const RECT& rect = RECT{}, unsigned states = 0,
            CExtBarButton* parent = NULL, CExtToolControlBar* page = NULL)
    {
        B* button = new B(page != NULL ? page : &m_page, 901);
        m_buttons.emplace_back(button);
        if (node != NULL)
            button->SetCmdNode(node);
        button->SetRect(rect);
        SetStates(button, states);
        if (parent != NULL)
            parent->ChildButtonInsertAt(parent->ChildButtonGetCount(), button);
        return button;
    }
    static void SetStates(CExtBarButton* button, unsigned states)
    {
        button->ModifyStyle((states & kPushed ? CExtBarButton::kStylePressed : 0) |
                                (states & kDisabled ? CExtBarButton::kStyleDisabled : 0),
                            (states & kPushed ? 0 : CExtBarButton::kStylePressed) |
                                (states & kDisabled ? 0 : CExtBarButton::kStyleDisabled));
        button->SetHover((states & kHover) != 0);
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
    // A gallery window on a hidden host far off the screen (the cursor is
    // never over it): the strip of a gallery button on the plain page, or
    // one of its own (as in a popup).
    CExtRibbonGalleryWnd* MakeGallery(bool inRibbon = false)
    {
        if (m_host.GetSafeHwnd() == NULL)
            m_host.CreateEx(0, _T("STATIC"), _T("host"), WS_POPUP, CRect(-3000, -3000, -2800, -2850), NULL, 0);
        CExtRibbonGalleryWnd* gallery = NULL;
        if (inRibbon)
            gallery = (m_galleryButton = Make<CExtRibbonButtonGallery>(NULL))->GetGalleryWnd();
        else
            gallery = (m_galleries.emplace_back(new CExtRibbonGalleryWnd), m_galleries.back().get());
        gallery->Create(&m_host, CRect(0, 0, 120, 80), 1, WS_CHILD | WS_VISIBLE, CExtRibbonGalleryWnd::kToolBoxStyle);
        return gallery;
    }
    // Sets exactly the hover, pressed and selected bits the drawing reads.
    static void SetItemStates(CExtToolBoxWnd::Item* item, bool hot, bool pressed, bool selected)
    {
        typedef CExtToolBoxWnd::Item I;
        item->m_dwStyle &= ~(I::kHover | I::kPressed | I::kSelected);
        item->m_dwStyle |= (hot ? I::kHover : 0) | (pressed ? I::kPressed : 0) | (selected ? I::kSelected : 0);
    }
    ~Ribbon() override
    {
        if (m_host.GetSafeHwnd() != NULL)
            m_host.DestroyWindow();
    }
    HolderFactsScope m_facts;
    CExtCmdIcon m_small, m_large;
    std::vector<std::unique_ptr<CExtCustomizeCmdTreeNode>> m_nodes;
    CExtRibbonPage m_page, m_collapsedPage;
    std::vector<std::unique_ptr<CExtBarButton>> m_buttons;
    std::vector<std::unique_ptr<CExtRibbonGalleryWnd>> m_galleries;
    CExtRibbonButtonGallery* m_galleryButton = nullptr;
    CWnd m_host;
};
} // namespace
