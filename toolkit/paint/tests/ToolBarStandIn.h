// A tool-bar stand-in for the drawing tests: a fixed toolkit bar of a fixed
// size whose run-time class carries the tool bar's name (the real one once
// its area registers it), so the themes treat it as a tool bar.
#pragma once

#include "bars/ExtControlBar.h"

class PaintTestToolBar : public CExtControlBar
{
public:
    explicit PaintTestToolBar(CSize size = CSize(200, 33)) : m_size(size)
    {
        m_dwBarFlags |= kFixedMode;
        m_nTrackFlags &= ~kTrackFitChild; // its child keeps its place
    }
    CRuntimeClass* GetRuntimeClass() const override
    {
        static CRuntimeClass* rc = NamedClass();
        return rc;
    }
    CSize CalcFixedLayout(BOOL, BOOL) override { return m_size; }

private:
    static CRuntimeClass* NamedClass()
    {
        static CRuntimeClass storage;
        if (CRuntimeClass* rc = CRuntimeClass::FromName("CExtToolControlBar"))
            return rc;
        storage = {
            "CExtToolControlBar", sizeof(PaintTestToolBar), 0xFFFF, NULL, RUNTIME_CLASS(CExtControlBar), NULL, NULL};
        AfxClassInit(&storage);
        return &storage;
    }
    CSize m_size;
};
