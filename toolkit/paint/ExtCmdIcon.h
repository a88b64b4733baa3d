// CExtCmdIcon: the icon of a toolkit command. A normal image plus three state
// images (disabled, hover, pressed); a state image is either explicit (its
// flag bit set, kept until the icon is emptied or assigned) or generated: only
// the disabled image is generated, on demand, by the installed theme or here.
// Generated images are never copied or stored; they are rebuilt when asked for
// after ClearStateImages (theme installation, system changes).
// Operations on an empty icon do nothing and answer false, NULL or 0 x 0.
#pragma once

#include "ExtBitmap.h"

class CExtPaintManager;

class CExtCmdIcon
{
public:
    enum
    {
        eStateNormal = 0,
        eStateDisabled = 1,
        eStateHover = 2,
        eStatePressed = 3,
        eStateHidden = 4,
    };
    enum
    {
        eFlagDisabledExplicit = 0x1,
        eFlagHoverExplicit = 0x2,
        eFlagPressedExplicit = 0x4,
    };

    CExtCmdIcon();
    CExtCmdIcon(const CExtCmdIcon& other);
    CExtCmdIcon& operator=(const CExtCmdIcon& other);

    // Virtual operations, in table order.
    virtual ~CExtCmdIcon();
    virtual void AssignFromOther(const CExtCmdIcon& other);
    // A null icon leaves the icon empty; unless keepIcon the HICON is destroyed.
    virtual bool AssignFromHICON(HICON icon, bool keepIcon = false, bool skipImageList = false);
    // The transparent colour (or -1) gets alpha 0. Unless keepBitmap the
    // HBITMAP is deleted after a successful load; on failure it stays the caller's.
    virtual bool AssignFromHBITMAP(HBITMAP bitmap, COLORREF transparent = COLORREF(-1), const RECT* rect = NULL,
                                   bool keepBitmap = false);
    virtual bool IsEmpty() const;
    virtual void Empty();
    virtual void Serialize(CArchive& ar);
    virtual CSize GetSize() const;
    virtual void ResetStateImages();
    virtual void ClearStateImages();
    virtual void OnIconChanged();
    virtual void SyncStateImages(CExtPaintManager* pm);
    virtual void OnSysColorChange(CExtPaintManager* pm);
    virtual void OnSettingChange(CExtPaintManager* pm, UINT flags, LPCTSTR section);
    virtual void OnDisplayChange(CExtPaintManager* pm, INT bitsPerPixel, INT width, INT height);
    virtual void OnThemeChanged(CExtPaintManager* pm, WPARAM wParam, LPARAM lParam);
    virtual bool Scale(const SIZE& size);
    virtual void AssignScaled(const CExtCmdIcon& source, const SIZE& size);
    // The check mark or radio dot centred on a background that becomes
    // transparent: glyph -1 is the theme's colour 1015, background -1 magenta
    // (light green when the glyph itself is magenta). False for no size.
    virtual bool CreateCheckMarkIcon(CExtPaintManager* pm, COLORREF glyph, COLORREF background, int width, int height);
    virtual bool CreateRadioDotIcon(CExtPaintManager* pm, COLORREF glyph, COLORREF background, int width, int height);
    virtual bool CreateEmptyIcon(COLORREF key, int width, int height);
    // The caller owns the HICON.
    virtual HICON ExtractHICON(bool replaceSysColors = true, COLORREF transparent = COLORREF(-1)) const;
    virtual CExtBitmap& GetStateBitmap(int state, CExtPaintManager* pm);
    virtual void Paint(CExtPaintManager* pm, HDC hDC, int x, int y, int width, int height, int state = 0);
    virtual void PaintEmbossed(CExtPaintManager* pm, HDC hDC, COLORREF color, int x, int y, int width, int height);
    virtual void PaintSilhouette(CExtPaintManager* pm, HDC hDC, COLORREF color, int x, int y, int width, int height);
    virtual void PaintTinted(CExtPaintManager* pm, HDC hDC, COLORREF color, int x, int y, int width, int height);
    virtual bool CreateKeyedHBITMAP(HBITMAP* bitmapOut, COLORREF* keyOut, CArray<DWORD, DWORD>* colors = NULL,
                                    void** bitsOut = NULL);

    // x, y from the rectangle's top-left corner, width and height its extent.
    void PaintRect(CExtPaintManager* pm, HDC hDC, const RECT& rect, int state = 0);

    CExtBitmap m_bmpNormal;
    CExtBitmap m_bmpDisabled;
    CExtBitmap m_bmpHover;
    CExtBitmap m_bmpPressed;
    DWORD m_dwFlags;

private:
    bool CreateGlyphIcon(CExtPaintManager* pm, COLORREF glyph, COLORREF background, int width, int height, bool radio);
    CExtBitmap* StateImage(int state);
    void PaintCopy(CExtBitmap& copy, HDC hDC, int x, int y, int width, int height);
    bool ResolveExtent(HDC hDC, int& width, int& height) const;
};
