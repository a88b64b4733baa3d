// CExtWSGripper: the size-gripper child of a resizable window, a triangle in
// the bottom-right corner drawn by the paint manager. It answers the hit
// test with the sizing corner (bottom-left for a mirrored parent, nothing
// while the parent is maximised) and never activates on a click.
#pragma once

#include <afxwin.h>

class CExtPaintManager;

class CExtWSGripper : public CWnd
{
    DECLARE_DYNCREATE(CExtWSGripper)
public:
    CExtWSGripper() {}
    virtual CExtPaintManager* GetPaintManager();
    virtual void PaintGripper(CDC* dc);

    static LPCTSTR ClassName() { return _T("Calvadi-SizeGripper"); }
    // Registers the class in the application's instance; false on failure.
    static bool RegisterGripperClass();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
