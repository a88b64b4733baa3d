// CExtBitmap: the toolkit's device-independent image with alpha. It owns one
// DIB block (a mask and flag prefix, a BITMAPINFOHEADER, the colour table and
// bottom-up rows, header and rows on 16-byte boundaries); NULL means empty.
// This file: storage, BMP reading and writing (files, buffers, resources,
// archives, the serialised form), conversions from and to GDI, pixels, and
// drawing. Loading operations empty the bitmap first, so a failed load leaves
// it empty; streams are checked before anything is allocated.
#pragma once

#include <afxwin.h>

class CExtBitmap
{
public:
    // A resampling kernel: one of thirteen types, a support half-width and ten
    // parameters (only Bicubic uses them).
    class Filter
    {
    public:
        enum
        {
            Box,
            Linear,
            Bilinear,
            Hermite,
            Sinc,
            CatmullRom,
            BSpline,
            Blackman,
            Lanczos,
            Quadratic,
            Gaussian,
            Hamming,
            Bicubic
        };
        explicit Filter(int type = Box, const double* params = NULL, int count = 0);
        virtual ~Filter() {}
        virtual double Evaluate(double x) const;
        virtual int GetType() const { return m_nType; }
        virtual void SetType(int type) { m_nType = type; }
        virtual double GetWidth() const { return m_width; }
        virtual void SetWidth(double width) { m_width = width; }
        virtual void ResetWidth();
        virtual bool UsesWidth() const;
        virtual int GetParamCount() const { return 10; }
        virtual double GetParam(int index) const;
        virtual void SetParam(int index, double value);
        virtual LPCWSTR GetName() const;

    protected:
        int m_nType;
        double m_width;
        double m_params[10];
    };

    CExtBitmap();
    CExtBitmap(const CExtBitmap& other);
    CExtBitmap& operator=(const CExtBitmap& other);
    virtual ~CExtBitmap();

    // Virtual operations, in table order.
    virtual bool AssignFromHICON(HICON icon, bool skipImageList = false);
    virtual bool AssignFromOther(const CExtBitmap& other, bool enableThrow = false);
    virtual void Empty();
    virtual bool IsEmpty() const;
    virtual void Serialize(CArchive& ar);
    virtual bool Flip(bool horizontally, bool vertically, const RECT* rect = NULL);
    // Box filter.
    virtual bool Scale(int newWidth, int newHeight);
    virtual bool CreateKeyedHBITMAP(HBITMAP* bitmapOut, COLORREF* keyOut, CArray<DWORD, DWORD>* colors = NULL,
                                    void** bitsOut = NULL);
    virtual HICON CreateHICON(bool replaceSysColors = true, COLORREF transparent = COLORREF(-1)) const;
    virtual bool CanPreMultiplyInPlace() const;
    virtual void PreMultiplyRGBChannels(bool multiply = true);
    virtual bool IsPreMultiplied() const;
    virtual void SetPreMultiplied(bool preMultiplied);
    virtual int DrawNative(HDC hDC, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                           int srcHeight, DWORD rop = SRCCOPY) const;
    virtual int Draw(HDC hDC, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                     DWORD rop = SRCCOPY) const;
    virtual bool DrawSkinParts(HDC hDC, const RECT& dst, const RECT& src, const RECT& margins, int extraDstTop,
                               int extraSrcTop, bool drawCenter = true, bool halftone = false,
                               DWORD rop = SRCCOPY) const;
    virtual bool DrawSkinPartsEx(HDC hDC, const RECT& dst, const RECT& src, const RECT& margins, int type,
                                 bool drawCenter = true, bool halftone = false, DWORD rop = SRCCOPY) const;
    virtual int AlphaBlend(HDC hDC, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                           int srcHeight, BYTE constantAlpha = 255);
    virtual bool AlphaBlendSkinPartsEx(HDC hDC, const RECT& dst, const RECT& src, const RECT& margins, int type,
                                       bool drawCenter = true, bool halftone = false, BYTE constantAlpha = 255);
    virtual bool GetPixel(int x, int y, RGBQUAD& quad) const;
    virtual bool SetPixel(int x, int y, const RGBQUAD& quad, bool red = true, bool green = true, bool blue = true,
                          bool alpha = true);
    virtual void OnLoad();
    virtual void OnContentChanged();

    // Queries (neutral answers on an empty bitmap).
    CSize GetSize() const;
    int GetBPP() const;
    DWORD GetAlphaMask() const;
    DWORD GetDibFlags() const;
    void SetDibFlags(DWORD flags);
    bool HasAlpha() const { return GetBPP() == 32 && GetAlphaMask() != 0; }
    // COLORREF of a pixel, or -1 when it cannot be read (empty, outside, palette image).
    COLORREF GetPixelColor(int x, int y, BYTE* alpha = NULL) const;
    const BITMAPINFOHEADER* GetInfoHeader() const;
    const BYTE* GetScanLine(int y) const; // y from the top; NULL outside

    // Loading: make32 converts to 32 bits after the read; enableThrow raises
    // (CUserException, or the file/archive exception) instead of answering false.
    bool LoadFromResource(LPCTSTR name, LPCTSTR type = RT_BITMAP, HINSTANCE module = NULL, bool make32 = false,
                          bool enableThrow = false);
    bool LoadFromLocatedResource(HINSTANCE module, HRSRC resource, bool make32 = false, bool enableThrow = false);
    bool LoadFromFile(LPCTSTR path, bool make32 = false, bool enableThrow = false, bool noFileHeader = false);
    bool LoadFromBuffer(const BYTE* data, UINT size, bool make32 = false, bool enableThrow = false,
                        bool noFileHeader = false);
    bool LoadFromCFile(CFile& file, bool make32 = false, bool enableThrow = false, bool noFileHeader = false);
    bool LoadFromArchive(CArchive& ar, bool make32 = false, bool enableThrow = false, bool noFileHeader = false);
    // A complete BMP file image (rle8: 8-bit rows RLE8-encoded).
    bool SaveToArchive(CArchive& ar, bool enableThrow = false, bool rle8 = false) const;

    bool FromBitmapPart(const CExtBitmap& source, const RECT* rect = NULL, bool enableThrow = false);
    bool FromHBITMAP(HBITMAP bitmap, const RECT* rect = NULL, bool enableThrow = false, bool keepAlpha = false);
    bool FromSurface(HDC hDC, const RECT& rect, bool enableThrow = false);

    HBITMAP CreateHBITMAP(HDC hDC = NULL, bool deviceDependent = false) const;
    HBITMAP CreateOpaqueDIBSection(HDC hDC = NULL, void** bitsOut = NULL, COLORREF background = COLORREF(-1)) const;
    static HGLOBAL HBITMAPToDIB(HBITMAP bitmap, HPALETTE palette = NULL);
    static HBITMAP CopyHBITMAPPart(HBITMAP bitmap, const RECT* rect = NULL, void** bitsOut = NULL);

    // Pixel, colour and region operations. Rectangles are clipped to the
    // bitmap; NULL is the whole bitmap.
    bool FlipHorizontally(const RECT* rect = NULL) { return Flip(true, false, rect); }
    bool CreateRotated(const CExtBitmap& source, int angle, int partCount, int partWidth, int partHeight,
                       bool sourceSideBySide, bool resultSideBySide);
    void AdjustAlpha(double factor, const RECT* rect = NULL);
    void SetAlphaForColorRange(COLORREF color, COLORREF tolerance, BYTE alpha, const RECT* rect = NULL);
    void SetAlphaInRect(const RECT* rect, BYTE alpha, COLORREF transparent = COLORREF(-1),
                        COLORREF opaque = COLORREF(-1));
    void AdjustHLS(COLORREF excluded, COLORREF tolerance, double hue, double lightness, double saturation,
                   const RECT* rect = NULL);
    void Colorize(COLORREF excluded, COLORREF tint, const RECT* rect = NULL);
    void MakeMono(COLORREF tint = COLORREF(-1), const RECT* rect = NULL);
    // Key and tolerance in the byte order of the stored pixels (0x00RRGGBB).
    HRGN GenerateRgn(bool mirror, DWORD key, DWORD tolerance = 0) const;
    HRGN GenerateSkinFrameRgn(bool mirror, const RECT& dst, const RECT* src, const RECT& margins, BYTE lowestAlpha,
                              BYTE highestAlpha) const;

    static void RGBToHLS(COLORREF color, double* hue, double* saturation, double* lightness);
    static COLORREF HLSToRGB(double hue, double lightness, double saturation);
    static COLORREF AdjustColorHLS(COLORREF color, double hue, double lightness, double saturation);
    static COLORREF HLSToRGBDegrees(double hue, double lightness, double saturation);
    static COLORREF BlendColors(COLORREF color1, COLORREF color2, int alpha);
    static COLORREF BlendColorsByRatio(COLORREF color1, COLORREF color2, int ratio);
    static COLORREF InvertColor(COLORREF color);

    // Two separable passes with the filter, the axis that shrinks most first.
    // Alpha images are resampled with alpha-weighted colours (no dark fringes);
    // 16-bit images channel by channel.
    bool Scale(int newWidth, int newHeight, const Filter& filter);

    bool Make32(bool enableThrow = false);
    void CollectColors(CArray<DWORD, DWORD>& colors) const;
    int CountColors(CMap<COLORREF, COLORREF, DWORD, DWORD>& counts) const;

    int DrawRects(HDC hDC, const RECT& dst, const RECT& src, DWORD rop = SRCCOPY) const;
    int DrawRect(HDC hDC, const RECT& dst, DWORD rop = SRCCOPY) const;
    int DrawXY(HDC hDC, int x, int y, int width, int height, DWORD rop = SRCCOPY) const;
    int AlphaBlendRects(HDC hDC, const RECT& dst, const RECT& src, BYTE constantAlpha = 255);
    int AlphaBlendRect(HDC hDC, const RECT& dst, BYTE constantAlpha = 255);
    int AlphaBlendXY(HDC hDC, int x, int y, int width, int height, BYTE constantAlpha = 255);
    bool DrawSkinPartsRect(HDC hDC, const RECT& dst, const RECT& margins, int type, bool drawCenter = true,
                           bool halftone = false, DWORD rop = SRCCOPY) const;
    bool AlphaBlendSkinParts(HDC hDC, const RECT& dst, const RECT& margins, int type, bool drawCenter = true,
                             bool halftone = false, BYTE constantAlpha = 255);

    // Blocks.
    static BYTE* AllocDIB(int width, int height, int bpp, DWORD redMask, DWORD greenMask, DWORD blueMask,
                          DWORD alphaMask, DWORD flags);
    static void FreeDIB(BYTE* block);
    static int GetColorTableSize(int bpp);
    static DWORD GetRowPitch(int width, int bpp);
    static size_t GetDIBSize(int width, int height, int bpp);
    static BYTE* GetDIBBits(BYTE* block);
    static BYTE* GetScanLine(BYTE* block, int storedRow, DWORD pitch);
    // Images larger than this (pixel rows, in bytes) are refused when read.
    static const size_t kMaxPixelBytes = (size_t)256 * 1024 * 1024;
    static const int kMaxDimension = 32768;

    // One BMP image from the archive's position; NULL on failure.
    static BYTE* ReadBMP(CArchive& ar, bool enableThrow, bool noFileHeader);
    static bool WriteBMP(const BYTE* block, CArchive& ar, bool enableThrow, bool rle8);
    static BYTE* ConvertTo32(const BYTE* block, bool enableThrow);

    // The blend without the system AlphaBlend (also what the system path falls back to).
    int AlphaBlendManual(HDC hDC, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                         BYTE constantAlpha = 255);

protected:
    BYTE* m_pDib;

    void Attach(BYTE* block); // frees the old block; no notification
    // SetPixel without the notification, for the pixel loops.
    bool StorePixel(int x, int y, const RGBQUAD& quad, bool red, bool green, bool blue, bool alpha);
    bool ClipRect(const RECT* rect, RECT& out) const;
    void DivideBack();
    // False unless the bitmap is 32-bit (only those keep an alpha) and rect meets it; then out
    // is rect clipped to the bitmap and the colours are divided back.
    bool BeginAlphaEdit(const RECT* rect, RECT& out);
};

// A new bitmap with a copy of the bitmap or of its part: a bottom-up 32-bit
// DIB section when bitsOut asks for its pixels, else a bitmap compatible
// with the screen (whatever the source's format). Null on failure; the
// caller owns the result.
HBITMAP DuplicateBitmapHandle(HBITMAP bitmap, const RECT* rect = NULL, void** bitsOut = NULL);
// target's old bitmap deleted and the copy of source (as above) attached;
// false, target untouched, when source has no bitmap or the copy fails.
bool CopyBitmapObject(CBitmap& target, const CBitmap& source, const RECT* rect = NULL, void** bitsOut = NULL);
