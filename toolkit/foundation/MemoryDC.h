// Small helpers the toolkit's windows share: CExtMemoryDC, an off-screen
// buffer over an area of a target DC that is copied back when the object
// goes; CExtMouseCaptureSink, the capture mix-in a derived class may
// redirect; CExtImageList, an image list cut from one bitmap resource.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

class CExtMemoryDC : public CDC
{
public:
    enum
    {
        MDCOPT_TO_MEMORY = 0x001,           // buffer off-screen (not for printers unless 0x100)
        MDCOPT_FILL_SURFACE = 0x002,        // fill with the target's background colour
        MDCOPT_FORCE_BLACK_WHITE = 0x004,   // 1 bit per pixel
        MDCOPT_FORCE_DIB = 0x008,           // 32-bit DIB section; bits in GetDibBits()
        MDCOPT_NO_COPY_OPT = 0x010,         // keep the memory DC's own layout and mapping
        MDCOPT_FILL_BITS = 0x020,           // start with the target's pixels of the area
        MDCOPT_RTL_COMPATIBILITY = 0x040,   // with 0x8: negative width in the header
        MDCOPT_DIB_NEGATIVE_HEIGHT = 0x080, // with 0x8: top-down rows
        MDCOPT_FORCE_BUFFER = 0x100,        // buffer for printers too; screen-compatible DC
        MDCOPT_DEFAULT = MDCOPT_TO_MEMORY | MDCOPT_FILL_SURFACE,
    };

    CExtMemoryDC();
    // NULL area: the target's clip box.
    CExtMemoryDC(CDC* target, const RECT* area = NULL, DWORD flags = MDCOPT_DEFAULT);
    virtual ~CExtMemoryDC();

    void InitBuffer(CDC* target, const RECT* area = NULL, DWORD flags = MDCOPT_DEFAULT);
    // Copies the picture to the target (when asked) and returns to idle.
    void FlushBuffer(bool copyToTarget = true);

    bool IsBuffered() const { return m_bBuffered; }
    CDC* GetTarget() const { return m_pTarget; }
    const RECT& GetArea() const { return m_rcArea; }
    void* GetDibBits() const { return m_pDibBits; }
    CBitmap& GetBufferBitmap() { return m_bitmap; }

protected:
    CGdiObject* m_pOldBitmap;
    CDC* m_pTarget;
    RECT m_rcArea;
    bool m_bBuffered;
    void* m_pDibBits;
    CBitmap m_bitmap;
    RECT m_rcDevice;  // the area in the target's device units
    bool m_bMirrored; // the target has a right-to-left layout

private:
    bool CreateBufferBitmap(DWORD flags, int width, int height);
    void FillArea(DWORD flags);
};

class CExtMouseCaptureSink
{
public:
    virtual ~CExtMouseCaptureSink() {}
    // The previous capture window.
    virtual HWND SetCapture(HWND hWnd) { return ::SetCapture(hWnd); }
};

class CExtImageList : public CImageList
{
public:
    CExtImageList() {}
    // Images of imageWidth pixels cut from a bitmap resource of the module
    // (the executable when NULL), magenta transparent. Failures leave it empty.
    CExtImageList(UINT bitmapId, int imageWidth, HINSTANCE instance = NULL, COLORREF = 0, int = 0);
};
