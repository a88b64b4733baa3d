// Slider cells without a window: the in-place slider's layout as a pure
// function, its range, caption and steps, and the stored forms.
#include "ExtGridCellSlider.h"
#include "ValueCellTestUtil.h"

namespace
{
// Copies the plain RECT into a CRect, so that the checks can call Width, Height and IsRectEmpty on
// the part.
CRect Part(const RECT* parts, int n)
{
    return CRect(parts[n]);
}

// Gives the rectangle as text, so that a failed comparison prints all four coordinates. A 32-bit
// long takes at most 11 characters, so with three commas and the terminator no more than 48 of the
// 64 bytes are used.
std::string Str(const CRect& r)
{
    char text[64];
    snprintf(text, sizeof(text), "%ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom);
    return text;
}
} // namespace

TEST(SliderLayout, PartsFollowSizesRangeAndPosition)
{
    // The flags before and after tell whether the page areas on either side of the thumb have any
    // pixels. In the first case the thumb is 84 * 10 / 100 = 8 pixels long, which leaves 76 to
    // travel; 76 * 45 / 90 = 38, so it starts at 16 + 38 = 54.
    struct Case
    {
        SliderGeometry g;
        CRect area;
        UINT range;
        CRect track, thumb;
        bool before, after;
    } cases[] = {
        // Total 100, page 10, buttons 16 in a 116-pixel area: track 84, thumb 8, 38 pixels in at 45.
        {{false, 0, 16, 45, 10, 100},
         CRect(0, 0, 116, 20),
         90,
         CRect(16, 0, 100, 20),
         CRect(54, 0, 62, 20),
         true,
         true},
        // Page 0 and no buttons: a 6-pixel thumb over the whole total.
        {{false, 0, 0, 0, 0, 50}, CRect(10, 0, 110, 10), 50, CRect(10, 0, 110, 10), CRect(10, 0, 16, 10), false, true},
        {{false, 0, 0, 50, 0, 50},
         CRect(10, 0, 110, 10),
         50,
         CRect(10, 0, 110, 10),
         CRect(104, 0, 110, 10),
         true,
         false},
        // A slider strip of 40 at the right end.
        {{false, 40, 10, 0, 5, 10}, CRect(0, 0, 100, 10), 5, CRect(70, 0, 90, 10), CRect(70, 0, 80, 10), false, true},
        // Vertical: the strip at the bottom, buttons at top and bottom.
        {{true, 0, 10, 10, 20, 40}, CRect(0, 0, 12, 100), 20, CRect(0, 10, 12, 90), CRect(0, 30, 12, 70), true, true},
        {{true, 0, 10, 20, 20, 40}, CRect(0, 0, 12, 100), 20, CRect(0, 10, 12, 90), CRect(0, 50, 12, 90), true, false},
        // The page not below the total: nothing to scroll, no thumb.
        {{false, 0, 10, 0, 100, 100}, CRect(0, 0, 100, 10), 0, CRect(10, 0, 90, 10), CRect(), false, false},
        // A track under 6 pixels: only the buttons.
        {{false, 0, 10, 1, 1, 10}, CRect(0, 0, 25, 10), 9, CRect(10, 0, 15, 10), CRect(), false, false},
    };
    for (const Case& c : cases)
    {
        RECT parts[__ESP_COUNT];
        CalcSliderRects(c.g, c.area, parts);
        EXPECT_EQ(SliderRange(c.g), c.range);
        EXPECT_EQ(Str(Part(parts, __ESP_TRACK)), Str(c.track)) << c.g.nPosition;
        EXPECT_EQ(Str(Part(parts, __ESP_THUMB)), Str(c.thumb)) << c.g.nPosition;
        // At position 0 the thumb touches the start of the track and the area before it is empty;
        // at the end of the range the same holds for the area after it. Without a thumb both are
        // empty.
        EXPECT_EQ(!Part(parts, __ESP_PAGE_BEFORE).IsRectEmpty(), c.before) << c.g.nPosition;
        EXPECT_EQ(!Part(parts, __ESP_PAGE_AFTER).IsRectEmpty(), c.after) << c.g.nPosition;
        if (c.g.nButtonExtent > 0)
        {
            // Comparing areas checks the button's length and its full cross extent in one number,
            // for either orientation.
            EXPECT_EQ(Part(parts, __ESP_BUTTON_START).Width() * Part(parts, __ESP_BUTTON_START).Height(),
                      c.g.nButtonExtent * (c.g.bVertical ? c.area.Width() : c.area.Height()));
        }
    }
}

TEST(InplaceSliderCell, CaptionIsTheTextAndStepsStayInTheRange)
{
    CExtGridCellInplaceSlider cell;
    cell.SetSliderTotalRange(10);
    cell.SetSliderPageSize(4);
    cell.SetButtonExtentHorz(8);
    cell.SetSliderPosition(5);
    cell.SetText(_T("Volume"));
    EXPECT_EQ(CellText(cell), L"Volume");
    EXPECT_EQ(cell.GetSliderPosition(), 5u) << "the caption leaves the position";
    EXPECT_EQ(cell.GetSliderRange(), 6u);
    // The range is the total less the page, 10 - 4 = 6, so 6 is the last position and a step up
    // has nowhere to go.
    cell.SetSliderPosition(6);
    EXPECT_FALSE(cell.CanStepUp());
    EXPECT_TRUE(cell.StepDown());
    EXPECT_EQ(cell.GetSliderPosition(), 5u);
    // The setter returns the previous total, 10. The position drops from 5 to 3, the new total
    // itself.
    EXPECT_EQ(cell.SetSliderTotalRange(3), 10u);
    EXPECT_EQ(cell.GetSliderPosition(), 3u) << "a smaller total pulls the position in";
    cell.SetSliderPosition(0);
    EXPECT_FALSE(cell.CanStepDown());
    cell.SetEmpty();
    EXPECT_EQ(CellText(cell), L"");
    EXPECT_EQ(cell.GetSliderTotalRange(), 0u);
}

TEST(SliderCells, StoredForms)
{
    CExtGridCellSlider slider;
    slider.SetInt(30);
    slider.m_nPageSize = 7;
    CExtGridCellVariant value;
    value.SetInt(30);
    // The slider adds four little-endian 32-bit values to the bytes of a plain variant: 1, the
    // page size 7, 0 and 100. The length 16 must be given because the literal contains zero bytes.
    EXPECT_EQ(Hex(SerializedBytes(slider)),
              Hex(SerializedBytes(value) + std::string("\x01\0\0\0\x07\0\0\0\0\0\0\0\x64\0\0\0", 16)));
    CExtGridCellSlider sliderBack;
    DeserializeBytes(sliderBack, SerializedBytes(slider));
    EXPECT_EQ(sliderBack.m_nPageSize, 7);
    EXPECT_EQ(sliderBack.GetIntValue(), 30);

    CExtGridCellInplaceSlider inplace;
    inplace.SetSliderTotalRange(100);
    inplace.SetSliderPosition(40);
    inplace.SetThumbExtentVert(9);
    inplace.SetText(_T("A"));
    const std::string bytes = SerializedBytes(inplace);
    // FF FE FF marks a Unicode CString in an MFC archive; 01 is its length and 41 00 the letter A.
    // The total, 64 hex = 100, follows it, and the vertical thumb extent 9 comes last. The
    // position 40 is not in this tail, so it has to be stored ahead of the caption.
    EXPECT_EQ(Hex(bytes.substr(bytes.size() - 30)),
              "FF FE FF 01 41 00 64 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 09 00 00 00");
    CExtGridCellInplaceSlider back;
    DeserializeBytes(back, bytes);
    EXPECT_EQ(back.GetSliderPosition(), 40u);
    EXPECT_EQ(back.GetThumbExtentVert(), 9);
    EXPECT_EQ(CellText(back), L"A");
}
