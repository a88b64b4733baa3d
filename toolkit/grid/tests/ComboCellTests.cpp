// Combo box cells without a window: items, search, selection, enumeration
// mode, stepping, the stored form and a damaged item count.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ExtGridCellCombo.h"
#include "ExtGridWnd.h"
#include "ImageListTestUtil.h"

namespace
{
CString Text(const CExtGridCell& cell)
{
    CString t;
    cell.GetText(t);
    return t;
}

// Copies the enumeration flag in through the stored form, its only way in.
void MakeEnum(CExtGridCellComboBox& cell)
{
    // The cell is stored, one byte is changed, and the bytes are loaded back into the same cell,
    // so its items and selection make the same trip.
    CMemFile file;
    {
        // The inner block ends the archive's life, which writes its buffer out. Without it the
        // length taken next could be too small.
        CArchive ar(&file, CArchive::store);
        cell.Serialize(ar);
    }
    BYTE* data = NULL;
    const ULONGLONG size = file.GetLength();
    file.SeekToBegin();
    std::vector<BYTE> bytes((size_t)size);
    file.Read(bytes.data(), (UINT)size);
    // Counting back from the end works only while the image-list part is a single byte, that is,
    // while the cell has no image list. A test that needs both must therefore set the images after
    // this call.
    bytes[bytes.size() - 2] = 1; // mode byte, before the image-list byte
    (void)data;
    CMemFile in(bytes.data(), (UINT)bytes.size());
    CArchive ar(&in, CArchive::load);
    cell.Serialize(ar);
}

// Stores a cell and loads the bytes into another; the load reads every byte.
void StoreAndLoad(CExtGridCell& from, CExtGridCell& to)
{
    CMemFile stored;
    {
        CArchive ar(&stored, CArchive::store);
        from.Serialize(ar);
    }
    stored.SeekToBegin();
    CArchive ar(&stored, CArchive::load);
    to.Serialize(ar);
    // The archive reads ahead in blocks, so the file position alone would be too far on. Taking
    // off what is still in the buffer gives the bytes really used.
    EXPECT_EQ(stored.GetLength(), stored.GetPosition() - ar.GetBufferedBytes()) << "nothing left unread";
}

TEST(ComboCell, AddStringPlacesItemsAndFindStringWrapsIgnoringCase)
{
    CExtGridCellComboBox cell;
    EXPECT_EQ(0, cell.AddString(_T("red"), 10));
    EXPECT_EQ(1, cell.AddString(_T("blue"), 20));
    EXPECT_EQ(2, cell.AddString(_T("red"), 30, -1));
    EXPECT_EQ(0, cell.AddString(_T("green"), 40, 0));
    // An index beyond the end appends, as -1 does, and NULL becomes an empty text. The order is
    // now green, red, blue, red and the empty one, which the searches below rely on.
    EXPECT_EQ(4, cell.AddString(NULL, 50, 9));
    EXPECT_STREQ(_T("green"), cell.GetItemText(0));
    EXPECT_STREQ(_T(""), cell.GetItemText(4));
    EXPECT_EQ(10u, cell.GetItemData(1));
    EXPECT_EQ(NULL, cell.GetItemText(5));
    // A bad index gives 0, which an item could also hold as its data. The text getter is clearer,
    // as it returns NULL for a bad index.
    EXPECT_EQ(0u, cell.GetItemData(-1));
    struct Case
    {
        LPCTSTR text;
        INT start, found;
    } cases[] = {
        {_T("RED"), -1, 1}, {_T("red"), 1, 3},   {_T("red"), 3, 1},    {_T("red"), 4, 1},
        {_T("red"), 5, -1}, {_T("red"), -2, -1}, {_T("pink"), -1, -1}, {_T("GREEN"), 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, cell.FindString(c.text, c.start)) << c.start;
    // a new cell is empty; adding items does not change that
    EXPECT_TRUE(cell.IsEmpty());
}

TEST(ComboCell, SetCurSelSelectsSetsTheTextAndRefusesBadIndexes)
{
    CExtGridCellComboBox cell;
    cell.AddString(_T("a"));
    cell.AddString(_T("b"));
    cell.AddString(_T("c"));
    EXPECT_TRUE(cell.SetCurSel(1));
    EXPECT_EQ(CString(_T("b")), Text(cell));
    // A refused index leaves the earlier selection in place instead of clearing it.
    EXPECT_FALSE(cell.SetCurSel(3));
    EXPECT_EQ(1, cell.GetCurSel());
    // With false the index moves alone, so item 2 is current while the cell still shows the text
    // of item 1.
    EXPECT_TRUE(cell.SetCurSel(2, false));
    EXPECT_EQ(CString(_T("b")), Text(cell)) << "the text stays";
    // Unlike 3, an index of -1 is accepted and means no selection. The cell then holds an empty
    // text, which is not the same as being empty, as the check after next shows.
    EXPECT_TRUE(cell.SetCurSel(-1, true));
    EXPECT_EQ(-1, cell.GetCurSel());
    EXPECT_EQ(CString(), Text(cell));
    EXPECT_FALSE(cell.IsEmpty());
    // outside enumeration mode a typed text selects nothing
    cell.SetText(_T("c"));
    EXPECT_EQ(-1, cell.GetCurSel());
    EXPECT_FALSE(cell.CanStepUp());
}

TEST(ComboCell, EnumerationModeKeepsTextAndItemInStepAndSteps)
{
    CExtGridCellComboBox cell;
    cell.AddString(_T("red"));
    cell.AddString(_T("blue"));
    MakeEnum(cell);
    ASSERT_TRUE(cell.IsEnumMode());
    // In this mode the text is looked up among the items without regard to case, and the match
    // becomes the current item.
    cell.SetText(_T("BLUE"));
    EXPECT_EQ(1, cell.GetCurSel());
    cell.SetText(_T(""));
    EXPECT_EQ(1, cell.GetCurSel()) << "an empty text keeps the item";
    // A text that matches no item is not kept: both the selection and the text are cleared.
    // ParseText reports such a text with a code of its own, so a caller can ask beforehand.
    cell.SetText(_T("purple"));
    EXPECT_EQ(-1, cell.GetCurSel());
    EXPECT_EQ(CString(), Text(cell));
    EXPECT_EQ(DISP_E_PARAMNOTFOUND, cell.ParseText(_T("purple")));
    EXPECT_EQ(S_OK, cell.ParseText(_T("Red")));
    // Up goes to the previous item, wrapping; Down to the next
    cell.SetCurSel(0);
    ASSERT_TRUE(cell.CanStepUp());
    // There are two items, so Up from 0 wraps to 1 and Down from 1 wraps back to 0.
    EXPECT_TRUE(cell.StepUp());
    EXPECT_EQ(CString(_T("blue")), Text(cell));
    EXPECT_TRUE(cell.StepDown());
    EXPECT_EQ(CString(_T("red")), Text(cell));
    // with no items: Up selects none, Down fails to select but answers true
    cell.ResetContent();
    EXPECT_TRUE(cell.StepUp());
    EXPECT_EQ(-1, cell.GetCurSel());
    EXPECT_TRUE(cell.StepDown());
    EXPECT_EQ(-1, cell.GetCurSel());
}

TEST(ComboCell, TheDropDownButtonIsDisabledWithoutItems)
{
    CExtGridWnd grid;
    CExtGridCellComboBox cell;
    bool enabled = true, pressed = false, tracks = false;
    UINT delay = 0;
    // The answer only says that the cell knows this button; whether it can be used comes back in
    // enabled. That variable starts as true, so the false must have been set by the call.
    ASSERT_TRUE(cell.GetButtonState(grid, __EBTT_DROPDOWN, enabled, pressed, tracks, delay));
    EXPECT_FALSE(enabled);
    cell.AddString(_T("x"));
    ASSERT_TRUE(cell.GetButtonState(grid, __EBTT_DROPDOWN, enabled, pressed, tracks, delay));
    EXPECT_TRUE(enabled);
}

TEST(ComboCell, ItemsAreStoredInTheirFixedFormAndReloaded)
{
    CExtGridCellComboBox::ITEM_INFO item;
    item.m_strText = _T("Ab");
    item.m_dwData = 0x01020304;
    item.m_nIndentLevel = 2;
    item.m_nFlags = 0;
    item.m_clrText = RGB(1, 2, 3);
    // The item is stored by itself, without a cell around it, so the file holds this one record
    // and nothing before or after it.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        item.Serialize(ar);
    }
    const BYTE expected[] = {
        0xFF, 0xFE, 0xFF, 2,    'A',  0,    'b',  0,    // text, wide
        4,    3,    2,    1,                            // data
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // list and cell icon
        0xFF, 0xFF, 0xFF, 0xFF,                         // selected list icon
        2,    0,    0,    0,    0,    0,    0,    0,    // indent, check
        0,                                              // disabled
        1,    2,    3,    0,    0xFF, 0xFF, 0xFF, 0xFF, // colours
    };
    // The parts add up to 8 + 4 + 8 + 4 + 8 + 1 + 8 = 41 bytes. The icons and the second colour
    // were not set above, so their FF bytes are the defaults of -1. A wrong size stops the test
    // here, before bytes that were not stored are compared.
    ASSERT_EQ(sizeof(expected), (size_t)file.GetLength());
    std::vector<BYTE> got(sizeof(expected));
    file.SeekToBegin();
    file.Read(got.data(), (UINT)got.size());
    EXPECT_EQ(0, memcmp(expected, got.data(), sizeof(expected)));

    CExtGridCellComboBox cell;
    cell.AddString(_T("one"), 1);
    cell.AddString(_T("two"), 2);
    cell.SetCurSel(1);
    CExtGridCellComboBox loaded;
    // Loading into a new cell has to restore the items with their data, the current index and the
    // text, which the checks below read one by one.
    StoreAndLoad(cell, loaded);
    ASSERT_EQ(2, loaded.GetItemCount());
    EXPECT_STREQ(_T("two"), loaded.GetItemText(1));
    EXPECT_EQ(2u, loaded.GetItemData(1));
    EXPECT_EQ(1, loaded.GetCurSel());
    EXPECT_EQ(CString(_T("two")), Text(loaded));
}

// Draws the icon into a small bitmap in memory and returns the pixel in its middle, which is
// enough to tell images of a single colour apart. The pixel is read before the cleanup, and the
// old bitmap is selected back first because a selected one cannot be deleted.
COLORREF IconCentre(HICON icon)
{
    HDC screen = ::GetDC(NULL);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::DrawIconEx(dc, 0, 0, icon, 16, 16, 0, NULL, DI_NORMAL);
    const COLORREF centre = ::GetPixel(dc, 8, 8);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(NULL, screen);
    return centre;
}

TEST(ComboCell, TheImageListIsTheCellsOwnCopyAndTravelsWithTheStoredCell)
{
    CImageList images;
    images.Attach(MakeColourImages({RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}));
    CExtGridCellComboBox cell;
    cell.AddString(_T("red"));
    cell.AddString(_T("blue"));
    cell.GetItem(0)->m_nIconList = 0;
    cell.GetItem(0)->m_nIconCell = 2;
    cell.GetItem(1)->m_nIconList = 7; // beyond the list: no icon
    cell.GetItem(1)->m_nIndentLevel = 3;
    cell.SetImageList(&images);
    ASSERT_NE((CImageList*)NULL, cell.GetImageList());
    EXPECT_NE(images.GetSafeHandle(), cell.GetImageList()->GetSafeHandle());
    // The original list is destroyed on purpose. From here on the cell would fail if it had kept
    // the caller's handle instead of a copy.
    images.DeleteImageList();
    EXPECT_EQ(0, cell.GetItemIndent(0));
    // Three levels give 30 pixels, so one level is 10.
    EXPECT_EQ(30, cell.GetItemIndent(1));
    // No item is current yet, so the cell has no icon to show. Selecting the first item, whose
    // cell icon is image 2, gives the size of an image in the list.
    EXPECT_EQ(CSize(0, 0), cell.GetIconSize());
    cell.SetCurSel(0);
    EXPECT_EQ(CSize(16, 16), cell.GetIconSize());

    CExtGridCellComboBox loaded;
    StoreAndLoad(cell, loaded);
    ASSERT_NE((CImageList*)NULL, loaded.GetImageList());
    EXPECT_EQ(3, loaded.GetImageList()->GetImageCount());
    // The clone is made from the loaded cell, so its images have been through the archive and a
    // copy. The smart pointer frees it when the test ends.
    std::unique_ptr<CExtGridCell> copy(loaded.Clone());
    const CExtGridCellComboBox* cells[] = {&loaded, static_cast<const CExtGridCellComboBox*>(copy.get())};
    for (const CExtGridCellComboBox* c : cells)
    {
        HICON list = NULL, selected = NULL, inCell = NULL;
        // The icons returned belong to the caller, and the loop destroys them after use. The
        // selected icon was left at its default, so it comes back as NULL.
        c->GetItemIcons(0, list, selected, inCell);
        ASSERT_NE((HICON)NULL, list);
        EXPECT_EQ((HICON)NULL, selected);
        ASSERT_NE((HICON)NULL, inCell);
        EXPECT_EQ(RGB(255, 0, 0), IconCentre(list));
        EXPECT_EQ(RGB(0, 0, 255), IconCentre(inCell));
        ::DestroyIcon(list);
        ::DestroyIcon(inCell);
        c->GetItemIcons(1, list, selected, inCell);
        EXPECT_EQ((HICON)NULL, list);
    }
}

TEST(ComboCell, AnItemCountTheArchiveCannotHoldIsRefusedBeforeAllocating)
{
    CExtGridCellComboBox cell;
    CMemFile stored;
    {
        CArchive ar(&stored, CArchive::store);
        cell.Serialize(ar);
    }
    std::vector<BYTE> bytes((size_t)stored.GetLength());
    stored.SeekToBegin();
    stored.Read(bytes.data(), (UINT)bytes.size());
    // the count follows the string cell's data: find the four zero bytes
    // that precede the current index (-1) and mode and image bytes
    const size_t countAt = bytes.size() - 4 - 4 - 2;
    // The first count is far beyond any file of this size. The second looks harmless, but only six
    // bytes follow it, and even the fixed fields of one item need more than that.
    for (DWORD count : {0x7FFFFFFFu, 2u})
    {
        memcpy(&bytes[countAt], &count, 4);
        CMemFile in(bytes.data(), (UINT)bytes.size());
        CArchive ar(&in, CArchive::load);
        CExtGridCellComboBox loaded;
        bool refused = false;
        try
        {
            loaded.Serialize(ar);
        }
        catch (CArchiveException* e)
        {
            refused = true;
            e->Delete();
        }
        EXPECT_TRUE(refused) << count;
        // After a refusal the cell must hold no items at all, not a list filled as far as the
        // bytes went.
        EXPECT_EQ(0, loaded.GetItemCount()) << count;
    }
}
// A fixed separator: the test does not depend on the machine's locale.
class SemicolonList : public CExtGridCellCheckListComboBox
{
public:
    void GetListSeparator(CString& separator) const override { separator = _T(";"); }
};

TEST(ComboCell, ACheckListsTextIsItsCheckedItemsBothWays)
{
    SemicolonList cell;
    cell.AddString(_T("Red"));
    cell.AddString(_T("Green"));
    cell.AddString(_T("Blue"));
    cell.SetItemCheck(0, 1);
    cell.SetItemCheck(2, 1);
    // The text lists the checked items in list order, each separator followed by a space.
    EXPECT_EQ(CString(_T("Red; Blue")), Text(cell));
    // Spaces around a name are ignored, the order does not matter and the unknown Pink is dropped.
    // Green is not named, so it ends up unchecked.
    cell.SetText(_T("Blue ;Red;Pink"));
    EXPECT_EQ(1, cell.GetItemCheck(0));
    EXPECT_EQ(0, cell.GetItemCheck(1));
    EXPECT_EQ(1, cell.GetItemCheck(2));
    cell.SetText(_T(""));
    EXPECT_EQ(CString(), Text(cell));
    EXPECT_FALSE(cell.SetItemCheck(3, 1));
    // the locale's separator, never empty
    CExtGridCellCheckListComboBox plain;
    CString separator;
    plain.GetListSeparator(separator);
    EXPECT_FALSE(separator.IsEmpty());
    // Windows limits the list separator to three characters and the closing zero.
    EXPECT_LE(separator.GetLength(), 3);
}

// The check-list keeps checks, not a current item: it answers no step
// question even in enumeration mode, and shows no item's icon in the cell.
TEST(ComboCell, ACheckListNeitherStepsNorShowsAnItemsIcon)
{
    CImageList images;
    images.Attach(MakeColourImages({RGB(255, 0, 0)}));
    CExtGridCellComboBox combo;
    SemicolonList checks;
    // Both cells get exactly the same setup, so any difference in the checks below comes from
    // their class. The casts give the list one pointer type.
    for (CExtGridCellComboBox* cell : {(CExtGridCellComboBox*)&combo, (CExtGridCellComboBox*)&checks})
    {
        cell->AddString(_T("Red"));
        cell->AddString(_T("Green"));
        cell->GetItem(0)->m_nIconCell = 0;
        // This must come before the image list is set, because the changed byte is found by
        // counting back from the end of a cell without images.
        MakeEnum(*cell);
        ASSERT_TRUE(cell->IsEnumMode());
        cell->SetImageList(&images);
        // Item 0 is made current without its text while item 1 is checked, so the two ways of
        // choosing point to different items.
        cell->SetCurSel(0, false);
        cell->SetItemCheck(1, 1);
    }
    EXPECT_TRUE(combo.CanStepUp());
    EXPECT_EQ(CSize(16, 16), combo.GetIconSize());

    EXPECT_FALSE(checks.CanStepUp());
    EXPECT_FALSE(checks.CanStepDown());
    EXPECT_FALSE(checks.StepUp());
    EXPECT_FALSE(checks.StepDown());
    EXPECT_EQ(0, checks.GetCurSel());
    // The text comes from the checked item, Green, although the current index is still on Red.
    EXPECT_EQ(CString(_T("Green")), Text(checks));
    // The size is compared with that of a plain string cell, so the test asks for the ordinary
    // behaviour and not for a certain number.
    EXPECT_EQ(CExtGridCellString().GetIconSize(), checks.GetIconSize());
}

} // namespace
