// Helpers of the ribbon node tests: memory archives and a small ribbon tree.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ribbon/ExtRibbonNode.h"
#include "../../../toolbars/tests/custmodel/TreeTestUtil.h"

// A solid 32-bit icon of the given size.
inline CExtCmdIcon SolidIcon(int size, DWORD bgra = 0xFF2040C0)
{
    CExtCmdIcon icon;
    icon.AssignFromHBITMAP(SolidDib(size, size, bgra));
    return icon;
}

// Root: tab pages "Home" (groups Clipboard with Paste/Cut and Font) and
// "View" (group Zoom), quick access Save, right buttons Help, file node.
struct RibbonFixtureTree
{
    std::unique_ptr<CExtRibbonNode> root;
    CExtRibbonNodeTabPageCollection* pages = NULL;
    CExtRibbonNodeQuickAccessButtonsCollection* quick = NULL;
    CExtRibbonNodeRightButtonsCollection* right = NULL;

    RibbonFixtureTree() : root(new CExtRibbonNode)
    {
        pages = new CExtRibbonNodeTabPageCollection;
        root->InsertNode(NULL, pages);
        CExtRibbonNodeTabPage* home = new CExtRibbonNodeTabPage(0, NULL, _T("Home"));
        pages->InsertNode(NULL, home);
        CExtRibbonNodeGroup* clip = new CExtRibbonNodeGroup(0, NULL, 0, _T("Clipboard"));
        home->InsertNode(NULL, clip);
        clip->InsertNode(NULL, new CExtRibbonNode(101, 101, NULL, 0, _T("Paste")));
        clip->InsertNode(NULL, new CExtRibbonNode(102, 102, NULL, 0, _T("Cut")));
        home->InsertNode(NULL, new CExtRibbonNodeGroup(0, NULL, 0, _T("Font")));
        CExtRibbonNodeTabPage* view = new CExtRibbonNodeTabPage(0, NULL, _T("View"));
        pages->InsertNode(NULL, view);
        CExtRibbonNodeGroup* zoom = new CExtRibbonNodeGroup(0, NULL, 0, _T("Zoom"));
        view->InsertNode(NULL, zoom);
        zoom->InsertNode(NULL, new CExtRibbonNode(201, 201, NULL, 0, _T("Zoom in")));
        pages->SetSelectedPage(0);
        quick = new CExtRibbonNodeQuickAccessButtonsCollection;
        root->InsertNode(NULL, quick);
        quick->InsertNode(NULL, new CExtRibbonNode(301, 301, NULL, 0, _T("Save")));
        right = new CExtRibbonNodeRightButtonsCollection;
        root->InsertNode(NULL, right);
        right->InsertNode(NULL, new CExtRibbonNode(401, 401, NULL, 0, _T("Help")));
        root->InsertNode(NULL, new CExtRibbonNodeFile);
    }
};
