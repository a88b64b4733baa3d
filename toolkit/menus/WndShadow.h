// Popup shadows. CExtWndShadow paints a soft shadow into the right and
// bottom margins of a window rectangle on a DC, keeping the background it
// darkened so that repainting never darkens twice. CExtShadowCtrl is a
// click-through layered window behind a popup, drawn from one of six
// generated 32 x 32 templates with nine-part blending.
#pragma once

#include <afxwin.h>

#include "paint/ExtBitmap.h"

class CExtPaintManager;

// A 32-bit top-down DIB section; its pixels go to bits (NULL on failure).
HBITMAP MakeTopDownDib(int cx, int cy, DWORD** bits);

class CExtWndShadow
{
public:
    CExtWndShadow();
    virtual ~CExtWndShadow();

    // Stores the arguments, then paints; true on success. hWndA, hWndB and
    // pRectB compose a second window (B) into the shadow; both must exist
    // and B be visible, else they are ignored.
    bool Paint(CExtPaintManager* pm, CDC& dc, const RECT& rcWindow, const RECT& rcExclude1, const RECT& rcExclude2,
               int nSize, int nBrightnessMin, int nBrightnessMax, bool bCache, bool bTint, HWND hWndA = NULL,
               HWND hWndB = NULL, const RECT* pRectB = NULL);
    // Forgets both caches and the geometry (the popup moved, resized or hid).
    void Reset();
    // Takes the background under the bands from a picture of what lies
    // beneath the window, in the coordinates of the DC that Paint gets later,
    // unless it was taken already: a popup's own DC does not hold what lies
    // beneath before its first paint under Wine or desktop composition.
    void TakeBackground(CDC& beneath, const RECT& rcWindow, int nSize);

    // Brightness of band line i (0 next to the window) of a shadow of size s.
    static int BandBrightness(int i, int s, int min, int max) { return min + i * (max - min) / s; }

protected:
    bool PaintImpl(CExtPaintManager* pm, CDC& dc, HWND hWndA, HWND hWndB, const RECT* pRectB);
    bool PaintSoft(CExtPaintManager* pm, CDC& dc, HWND hWndA, HWND hWndB, const RECT* pRectB);
    bool PaintDithered(CDC& dc, HWND hWndA, HWND hWndB, const RECT* pRectB);
    bool ComposeWindowB(CDC& dcImage, HWND hWndA, HWND hWndB, const RECT* pRectB);
    // The clean background under the window and its shadow (cx x cy) into
    // mem, with window B composed; false when B cannot be.
    bool ComposeBackground(CDC& mem, CDC& dc, int cx, int cy, HWND hWndA, HWND hWndB, const RECT* pRectB);
    // The shadowed image from mem onto dc around the window, then cached.
    void PutShadow(CDC& dc, CDC& mem, int cx, int cy, bool& ok);
    void CaptureBackground(CDC& dc);
    void CachePainted(CDC& dc, bool& ok);
    void DarkenBands(DWORD* bits, int width, int height, COLORREF tint);
    void RightBandRect(RECT& r) const;
    void BottomBandRect(RECT& r) const;

    CRect m_rcWindow, m_rcExclude1, m_rcExclude2;
    int m_nSize, m_nBrightnessMin, m_nBrightnessMax;
    bool m_bCache : 1, m_bTint : 1;
    // Background under the bands before any darkening, and the finished bands.
    CBitmap m_bmpBackRight, m_bmpBackBottom, m_bmpDoneRight, m_bmpDoneBottom;
    CRgn m_rgnClip;
};

class CExtShadowCtrl : public CWnd
{
    DECLARE_DYNCREATE(CExtShadowCtrl)
public:
    CExtShadowCtrl();
    virtual ~CExtShadowCtrl();

    virtual bool IsAvailable() const;
    // Shows the shadow behind hWnd; false (nothing made) for a child or
    // invalid window, size index 0, or without layered windows.
    virtual bool Create(HWND hWnd, int nSize);
    virtual bool UpdateLayered(CBitmap* image, BYTE alpha);
    bool SetAlpha(BYTE alpha) { return UpdateLayered(&m_bmpComposed, alpha); }

    // Extent right and bottom, and nine-part margin, of a size index.
    static void GetSizeMetrics(int nSize, int& extent, int& margin, int& templateIndex);
    // The generated bitmap-file image of template 1..6 and its length.
    static const BYTE* GetTemplateImage(int index, UINT* size);

    HWND GetShadowedWindow() const { return m_hWndShadowed; }
    const RECT& GetExtents() const { return m_rcExtents; }
    const RECT& GetMargins() const { return m_rcMargins; }

    static LPCTSTR g_strClassName;
    // Whether the system blends layered windows with what lies beneath
    // (not under Wine); without it popups paint their own shadows.
    static bool g_bLayeredBlended;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool RegisterShadowClass();
    bool ComposeImage(HWND hWnd, const CRect& rcShadow, int nSize);
    // Shows the shadow right behind hWnd, on the screen too.
    void ShowBehind(HWND hWnd);

    CExtBitmap m_bmpTemplate;
    CBitmap m_bmpComposed;
    RECT m_rcExtents;
    RECT m_rcMargins;
    HWND m_hWndShadowed;
};
