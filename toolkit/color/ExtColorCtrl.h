// CExtColorCtrl: a child window that picks one colour in sixteen modes. Each
// mode is a picker record that owns its geometry, caches and mouse handling;
// the window keeps the reference, current and previous colours, routes paint
// and mouse input to the active record and tells its parent of changes with
// g_nMsgColorChanged (lParam points to the three colours, which the parent
// may write). The cell records are in ExtColorCells.cpp, the gradient records
// in ExtColorGradients.cpp and ExtColorCubes.cpp.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include "MemoryDC.h"
#include "paint/ExtPmBridge.h"

class CExtColorCtrl : public CWnd, public CExtMouseCaptureSink, public CExtPmBridge
{
public:
    enum
    {
        MODE_BASIC = 0,
        MODE_HSL_PANEL = 1,
        MODE_HSL_BASIC_HUE = 2,
        MODE_HSL_ROLLER = 3,
        MODE_RGB_CUBE = 4,
        MODE_RGB_MIXER = 5,
        MODE_GRAYSCALE_MIXER = 6,
        MODE_CMY_CUBE = 7,
        MODE_CMY_MIXER = 8,
        MODE_PLANE_RED = 9, // the planes run to 14 (yellow)
        MODE_DIFF = 15,
        MODE_COUNT = 16,
    };
    enum
    {
        DRAG_NONE = 0,
        DRAG_CUBE_FIRST = 1, // 1..3: the red (cyan), green (magenta), blue (yellow) handle
        DRAG_STRIP = 4,
        DRAG_PANEL = 5,
        DRAG_CELLS = 6,
    };

    // The HLS view: hue, lightness, saturation in 0..1.
    class any_picker_data_t
    {
    public:
        any_picker_data_t();
        virtual ~any_picker_data_t() {}
        virtual void Layout(CDC* dc, CPalette* palette, int width, int height, bool keep);
        virtual void FreeCache() = 0;
        virtual void Paint(CDC* dc, CPalette* palette) = 0;
        virtual void OnMouseDown(UINT flags, int x, int y) = 0;
        virtual void OnMouseUp(UINT flags, int x, int y);
        virtual void OnMouseMove(UINT flags, int x, int y) = 0;
        virtual void SetSecondColor(COLORREF colour) { m_clr2 = colour; }
        virtual void SetColor(COLORREF colour);
        virtual void SetHLS(double hue, double lightness, double saturation);
        // After SetColor and SetHLS stored the colour: derived geometry follows.
        virtual void ColorStored() {}

        int m_nDragState;
        int m_nWidth, m_nHeight;
        COLORREF m_clr;
        COLORREF m_clr2;
        double m_fLightness, m_fSaturation, m_fHue;
    };

    // One cell: the hexagon of six points (polygon true) or a rectangle.
    class cell_t
    {
    public:
        explicit cell_t(COLORREF colour = RGB(255, 255, 255));
        // As wide and as high as size, centred on (x, y); vertical sides span
        // size x 0.577.
        void SetHexagon(int x, int y, int size);
        bool HitTest(int x, int y) const;
        void Draw(CDC& dc, CPalette* palette, bool selected) const;

        COLORREF m_clr;
        RECT m_rc;
        int m_nShape;
        POINT m_pts[6];
        bool m_bPolygon;

    private:
        void DrawHexagon(CDC& dc, bool selected) const;
        void DrawRect(CDC& dc, CPalette* palette, bool selected) const;
    };
    typedef CArray<cell_t, const cell_t&> cell_array_t;

    // Mode 0: the honeycomb of 127 hue and lightness cells and a grey row.
    class cell_based_data_t : public any_picker_data_t
    {
    public:
        void Layout(CDC* dc, CPalette* palette, int width, int height, bool keep) override;
        void FreeCache() override { m_nDragState = DRAG_NONE; }
        void Paint(CDC* dc, CPalette* palette) override;
        void OnMouseDown(UINT flags, int x, int y) override;
        void OnMouseMove(UINT flags, int x, int y) override;
        // The first cell containing the point, or -1.
        int HitTestCells(int x, int y) const;
        void LayoutBasicColors(bool keep);
        static int CalcAngleDegrees(int dx, int dy);

        cell_array_t m_cells;

    protected:
        // Rows of the mixers: `count` rectangle cells per column of 256.
        void LayoutMixerColumns(int columns, bool keep);
        void PaintCells(CDC& dc, CPalette* palette, const int* selected, int selectedCount);
    };

    // Mode 6: 256 grey bars, black at the top.
    class grayscale_mixer_data_t : public cell_based_data_t
    {
    public:
        void Layout(CDC* dc, CPalette* palette, int width, int height, bool keep) override;
        void Paint(CDC* dc, CPalette* palette) override;
    };

    // Mode 5: red, green and blue columns of 256 bars; a bar sets its channel.
    class rgb_mixer_data_t : public cell_based_data_t
    {
    public:
        void Layout(CDC* dc, CPalette* palette, int width, int height, bool keep) override;
        void Paint(CDC* dc, CPalette* palette) override;
        void OnMouseMove(UINT flags, int x, int y) override;

    protected:
        virtual bool IsInverted() const { return false; }
    };

    // Mode 8: the RGB mixer on the inverted colour (cyan, magenta, yellow).
    class cmy_mixer_data_t : public rgb_mixer_data_t
    {
    protected:
        bool IsInverted() const override { return true; }
    };

    // Mode 15: the colour above, the second colour below.
    class diff_data_t : public grayscale_mixer_data_t
    {
    public:
        void LayoutCells(bool keep);
        void Layout(CDC* dc, CPalette* palette, int width, int height, bool keep) override;
        void Paint(CDC* dc, CPalette* palette) override;
        void ColorStored() override { LayoutCells(false); }
    };

    // A memory DC holding a bitmap of at least 1 x 1 that stays selected until
    // Free. With a DIB the pixels are written straight into the bits, which
    // gives the same pixels as SetPixelV on a true-colour display.
    class CColorCache
    {
    public:
        CColorCache();
        ~CColorCache() { Free(); }
        bool CreateCacheBitmap(CDC* dc, int width, int height);
        void Free();
        bool IsEmpty() const { return m_dc.GetSafeHdc() == NULL; }
        // Ready for Set after GDI drawing (flushes GDI before direct writes).
        void BeginPixels();
        void Set(int x, int y, COLORREF colour);
        // The 8-bit display path: a 4 x 4 solid square around the sample.
        void SetSquare(int x, int y, COLORREF colour);
        HBITMAP GetBitmap() const { return (HBITMAP)m_bitmap.GetSafeHandle(); }

        CDC m_dc;
        CBitmap m_bitmap;
        CBitmap* m_pOld;
        DWORD* m_pBits;
        int m_nWidth, m_nHeight;
    };

    // Mode 1 and the base of the HSL family: a panel over a strip.
    class hsl_panel_data_t : public any_picker_data_t
    {
    public:
        hsl_panel_data_t();
        void Layout(CDC* dc, CPalette* palette, int width, int height, bool keep) override;
        void FreeCache() override { FreeBitmaps(); }
        void Paint(CDC* dc, CPalette* palette) override;
        void OnMouseDown(UINT flags, int x, int y) override;
        void OnMouseMove(UINT flags, int x, int y) override;
        void ColorStored() override;
        virtual void BuildStrip(CDC* dc, CPalette* palette);
        virtual void BuildPanel(CDC* dc, CPalette* palette);
        void FreeBitmaps();
        static void DrawMarker(POINT centre, CDC& dc, SIZE size);

        CColorCache m_panel;
        CColorCache m_strip;
        bool m_bPanelValid, m_bStripValid;
        int m_nPanelX, m_nPanelY;
        int m_nPanelWidth, m_nPanelHeight, m_nStripWidth, m_nStripHeight;
        int m_nStripHeightConfig;
        int m_nMargin;

    protected:
        virtual POINT PanelMarker() const;
        virtual int StripMarker() const;
        virtual void PaintPanelCache(CDC& dc);
        virtual void DragStrip(int x);
        virtual void DragPanel(int x, int y);
        virtual bool CanDrag() const { return m_bPanelValid; }
        // Rebuilds an invalid or absent cache with fill(); then it is valid.
        template <class F>
        void BuildCache(CColorCache& cache, bool& valid, CDC* dc, CPalette* palette, int width, int height, F fill);
        // The strip as full-height columns (solid fills), colour by column.
        template <class F> void BuildStripColumns(CDC* dc, CPalette* palette, F colourAt);
        // The panel point by point (4 x 4 squares every 4 points on palette displays).
        template <class F> void BuildPanelPixels(CDC* dc, CPalette* palette, F colourAt);
        int ClampX(int x, int limit) const;
        int ClampY(int y) const;
        void ApplyAxisKeys(UINT flags, int& x, int& y) const;
    };

    // Mode 2: saturation across, lightness down, for the current hue.
    class hsl_basic_hue_data_t : public hsl_panel_data_t
    {
    public:
        void BuildStrip(CDC* dc, CPalette* palette) override;
        void BuildPanel(CDC* dc, CPalette* palette) override;

        void ColorStored() override { m_bPanelValid = false; }

    protected:
        POINT PanelMarker() const override;
        int StripMarker() const override;
        void DragStrip(int x) override;
        void DragPanel(int x, int y) override;
        bool CanDrag() const override { return m_bStripValid; }
    };

    // Mode 3: the hue wheel with the lightness strip.
    class hsl_roller_data_t : public hsl_panel_data_t
    {
    public:
        hsl_roller_data_t();
        void BuildPanel(CDC* dc, CPalette* palette) override;
        void OnMouseDown(UINT flags, int x, int y) override;
        void OnMouseMove(UINT flags, int x, int y) override;

        int m_nCenterX, m_nCenterY;
        CRgn m_rgnWheel;
        CRgn m_rgnOuter;
        int m_nRadius;

    protected:
        POINT PanelMarker() const override;
        void PaintPanelCache(CDC& dc) override;
        bool InOuter(int x, int y) const;
        void DragWheel(int x, int y);
        void PaintWheel();
    };

    // Modes 9..14: a plane of two channels with the third fixed (axis 0..5:
    // red, green, blue, cyan, magenta, yellow).
    class xyz_plain_data_t : public hsl_panel_data_t
    {
    public:
        explicit xyz_plain_data_t(int axis = 0);
        void BuildStrip(CDC* dc, CPalette* palette) override;
        void BuildPanel(CDC* dc, CPalette* palette) override;
        COLORREF GetPlaneColor(int x, int y) const;
        COLORREF GetStripColor(int x) const;
        void GetMarkerPos(int& x, int& y, int& strip, bool scaled) const;
        void SetAxisValue(int value);

        void ColorStored() override { m_bPanelValid = false; }

        int m_nAxis;

    protected:
        POINT PanelMarker() const override;
        int StripMarker() const override;
        void DragStrip(int x) override;
        void DragPanel(int x, int y) override;
        bool CanDrag() const override { return m_bStripValid; }
        bool IsInverted() const { return m_nAxis >= 3; }
    };

    // Mode 4: the RGB cube with three handles; mode 7 its inversion.
    class rgb_cube_data_t : public any_picker_data_t
    {
    public:
        rgb_cube_data_t();
        void Layout(CDC* dc, CPalette* palette, int width, int height, bool keep) override;
        void FreeCache() override;
        void Paint(CDC* dc, CPalette* palette) override;
        void OnMouseDown(UINT flags, int x, int y) override;
        void OnMouseMove(UINT flags, int x, int y) override;
        void ColorStored() override { UpdateHandles(); }
        void BuildCubeBitmap(CDC* dc, CPalette* palette);
        void UpdateHandles();

        CColorCache m_cube;
        SIZE m_sizeHandle;
        RECT m_rcCube;
        int m_nMargin;
        POINT m_ptTop, m_ptLeft, m_ptRight, m_ptCenter;
        // Handles red, green, blue, then the inner box corners rgb, rg, rb, gb.
        POINT m_ptR, m_ptG, m_ptB, m_ptRGB, m_ptRG, m_ptRB, m_ptGB;

    protected:
        virtual bool IsInverted() const { return false; }
        COLORREF Shown(COLORREF colour) const;
        bool PickFace(UINT flags, int x, int y);
    };

    class cmy_cube_data_t : public rgb_cube_data_t
    {
    protected:
        bool IsInverted() const override { return true; }
    };

    explicit CExtColorCtrl(int mode = MODE_BASIC);
    ~CExtColorCtrl() override;
    static CObject* PASCAL CreateObject();

    void SetColor(COLORREF colour, bool notify);
    void RecalcLayout(bool keep);
    void FreeAllCaches();
    COLORREF GetBkColor() const { return m_clrBackground; }
    void SetTracking(bool on);
    // Empty for modes outside 0..14.
    static void GetModeName(CString& out, int mode);
    any_picker_data_t* GetPicker(int mode) const { return m_pickers[mode]; }
    any_picker_data_t* ActivePicker() const { return m_pickers[m_nMode]; }

    virtual void NotifyColorChanged();
    virtual void DoPaint(CDC* dc, const RECT* rect);

    // CExtPmBridge
    void RegisterWithPaintManager() override;
    void UnregisterFromPaintManager() override;
    HWND GetBridgedHwnd() override { return m_hWnd; }
    CExtPaintManager* GetPaintManager() override;

    // Channel 0 is the low byte (red, or cyan of an inverted colour).
    static int GetChannel(COLORREF colour, int channel) { return (int)((colour >> (8 * channel)) & 0xFF); }
    static COLORREF SetChannel(COLORREF colour, int channel, int value)
    {
        const int shift = 8 * channel;
        return (colour & ~((COLORREF)0xFF << shift)) | ((COLORREF)(value & 0xFF) << shift);
    }

    static UINT g_nMsgColorChanged;
    // The gradient caches are written into 32-bit DIBs instead of pixel by
    // pixel; only on displays of more than 8 bits (the pixels are the same).
    static bool g_bDibFill;

    int m_nMode;
    int m_nTracking;
    // Kept in this order: the notification points at the first.
    COLORREF m_clrRef, m_clrCurrent, m_clrPrev;

    cell_based_data_t m_basic;
    grayscale_mixer_data_t m_grayscale;
    rgb_mixer_data_t m_rgbMixer;
    rgb_cube_data_t m_rgbCube;
    cmy_mixer_data_t m_cmyMixer;
    cmy_cube_data_t m_cmyCube;
    hsl_panel_data_t m_hslPanel;
    hsl_basic_hue_data_t m_hslBasicHue;
    hsl_roller_data_t m_hslRoller;
    xyz_plain_data_t m_planes[6];
    diff_data_t m_diff;
    any_picker_data_t* m_pickers[MODE_COUNT];
    COLORREF m_clrBackground;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // After a mouse event: the record's colour becomes the current one.
    void TakeRecordColor();
    void RepaintNow();
    CPalette* DevicePalette(CDC& dc) const;

    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT, UINT, UINT) {}
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT, CPoint) {}
    afx_msg void OnRButtonDown(UINT, CPoint) {}
    afx_msg void OnRButtonUp(UINT, CPoint) {}
    afx_msg void OnRButtonDblClk(UINT, CPoint) {}
    afx_msg void OnMButtonDown(UINT, CPoint) {}
    afx_msg void OnMButtonUp(UINT, CPoint) {}
    afx_msg void OnMButtonDblClk(UINT, CPoint) {}
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnPaint();
    afx_msg BOOL OnQueryNewPalette();
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
