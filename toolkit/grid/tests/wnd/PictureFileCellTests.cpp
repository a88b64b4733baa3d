// Picture cells painting into a memory bitmap, copying and storing their
// bitmap; file and folder cells with the dialogs' results injected.
#include <afxdlgs.h>
#include <gtest/gtest.h>
#include <olectl.h>
#include <shlobj.h>

#include "ExtGridCellFile.h"
#include "ExtGridCellPicture.h"
#include "ExtGridWnd.h"
#include "GridWndTestUtil.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

// Left half red, right half blue.
void MakeHalves(CExtBitmap& bmp, int cx, int cy)
{
    // The callback gives the colour for each pixel. With an even width the halves are equal: for
    // 16 columns, 0 to 7 are red and 8 to 15 blue.
    HBITMAP h = MakeProbeBitmap(cx, cy, [cx](int x, int) { return ArgbOf(x < cx / 2 ? kRed : kBlue); });
    ASSERT_TRUE(bmp.FromHBITMAP(h, NULL, false, true));
    ::DeleteObject(h);
}

template <class F> void RoundTrip(CExtGridCell& from, CExtGridCell& to, F check)
{
    CMemFile file;
    {
        // The inner block ends the storing archive, whose destructor flushes its buffer to the
        // file. Without it the load below could find data missing.
        CArchive ar(&file, CArchive::store);
        from.Serialize(ar);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    to.Serialize(ar);
    check();
    // A loading archive reads ahead, so the file position alone is too far on. Less the bytes
    // still in the buffer, it is what Serialize took, and that must be everything that was
    // written.
    EXPECT_EQ(file.GetLength(), file.GetPosition() - ar.GetBufferedBytes()) << "all read";
}

class PictureCell : public testing::Test
{
protected:
    CExtGridWnd grid; // never created: the picture cells do not ask it
    // Larger than the cell rectangles used below, so the tests can also look at pixels just
    // outside a cell.
    PaintDib dib{40, 20};
    void SetUp() override { g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager); }
    void TearDown() override { g_PaintManagerHolder.InstallPaintManager(NULL); }
    void Paint(const CExtGridCellPictureBase& cell, const CRect& rc, DWORD highlight = 0)
    {
        // White occurs in no test picture, so a white pixel afterwards is one the cell did not
        // paint.
        dib.Fill(kWhite);
        cell.PaintText(grid, dib.dc(), 0, 0, 0, 0, rc, 0, highlight);
    }
};
} // namespace

TEST_F(PictureCell, NaturalSizeIsAlignedThenSqueezedIntoTheCell)
{
    CExtGridCellPicture cell;
    MakeHalves(*cell.GetBitmap(), 16, 16);
    // The picture keeps its 16 columns at the left edge, while its 16 rows are squeezed into 10.
    // Column 16 and row 10 are therefore the first ones left white.
    Paint(cell, CRect(0, 0, 40, 10));
    EXPECT_EQ(kRed, dib.Px(0, 0));
    EXPECT_EQ(kRed, dib.Px(7, 9)) << "the whole height squeezed into 10 rows";
    EXPECT_EQ(kBlue, dib.Px(8, 9));
    EXPECT_EQ(kWhite, dib.Px(16, 5));
    EXPECT_EQ(kWhite, dib.Px(5, 10));

    // Centred, the 16 columns start at (40 - 16) / 2 = 12 and end at 27. Columns 11 and 28 are the
    // white neighbours on either side.
    cell.ModifyStyle(__EGCS_TA_HORZ_CENTER | __EGCS_TA_VERT_CENTER);
    // Highlights go through the memory surface: same picture.
    Paint(cell, CRect(0, 0, 40, 10), 0x400);
    EXPECT_EQ(kWhite, dib.Px(11, 5));
    EXPECT_EQ(kRed, dib.Px(12, 0));
    EXPECT_EQ(kBlue, dib.Px(27, 9));
    EXPECT_EQ(kWhite, dib.Px(28, 5));
}

TEST_F(PictureCell, TiledStretchedAndUnknownModes)
{
    CExtGridCellPicture cell;
    MakeHalves(*cell.GetBitmap(), 4, 4);
    const CRect rc(0, 0, 20, 20);
    cell.SetDrawMode(CExtGridCellPictureBase::DM_TILE);
    Paint(cell, rc);
    // A tile is 4 wide, red in its columns 0 and 1. Column 4 is column 0 of the second tile, 7 is
    // column 3 of the same one, and 17 is column 1 of the fifth.
    EXPECT_EQ(kRed, dib.Px(4, 19));
    EXPECT_EQ(kBlue, dib.Px(7, 5));
    EXPECT_EQ(kRed, dib.Px(17, 17));
    EXPECT_EQ(kWhite, dib.Px(21, 5));
    cell.SetDrawMode(CExtGridCellPictureBase::DM_STRETCH);
    Paint(cell, rc);
    // Stretched to 20 columns, the colours change at column 10.
    EXPECT_EQ(kRed, dib.Px(8, 19));
    EXPECT_EQ(kBlue, dib.Px(11, 0));
    // No picture is drawn in this mode, so even the corner stays white.
    cell.SetDrawMode(3);
    Paint(cell, rc);
    EXPECT_EQ(kWhite, dib.Px(0, 0));

    CSize measured = cell.Measure(grid, dib.dc(), 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(CSize(8, 8), measured);
    cell.SetDrawMode(CExtGridCellPictureBase::DM_STRETCH);
    // A stretched picture takes the size of its cell and asks for no room of its own; a tiled one
    // asks for a single tile.
    EXPECT_EQ(CSize(0, 0), cell.MeasureText(grid, dib.dc(), 0, 0, 0, 0, 0));
    cell.SetDrawMode(CExtGridCellPictureBase::DM_TILE);
    EXPECT_EQ(CSize(4, 4), cell.MeasureText(grid, dib.dc(), 0, 0, 0, 0, 0));
}

TEST_F(PictureCell, AnUndefinedCellPaintsNothingAndNeverReportsEmpty)
{
    CExtGridCellPicture cell;
    MakeHalves(*cell.GetBitmap(), 4, 4);
    EXPECT_EQ(0u, cell.GetStyleEx() & __EGCS_EX_EMPTY) << "a new image clears the empty flag";
    // The image stays in the cell, so the white pixel below is due to the undefined role alone.
    cell.ModifyStyleEx(__EGCS_EX_UNDEFINED_ROLE);
    Paint(cell, CRect(0, 0, 20, 20));
    EXPECT_EQ(kWhite, dib.Px(1, 1));
    EXPECT_FALSE(cell.IsEmpty());
    // Drops the image, and still IsEmpty answers false. Code that wants to know whether there is a
    // picture has to ask the bitmap.
    cell.SetEmpty();
    EXPECT_TRUE(cell.GetBitmap()->IsEmpty());
    EXPECT_FALSE(cell.IsEmpty());
    EXPECT_TRUE(cell.GetStyle() & __EGCS_READ_ONLY);
}

TEST_F(PictureCell, CopiesOwnTheBitmapWhileReferencesCopyNeitherBitmapNorMode)
{
    CExtGridCellPicture source;
    MakeHalves(*source.GetBitmap(), 6, 2);
    source.SetDrawMode(CExtGridCellPictureBase::DM_STRETCH);

    CExtGridCellPicture copy;
    // The copy gets a bitmap object of its own: same size, different address.
    copy.CopyFrom(source);
    EXPECT_EQ(CSize(6, 2), copy.GetBitmap()->GetSize());
    EXPECT_NE(source.GetBitmap(), copy.GetBitmap());
    EXPECT_EQ((DWORD)CExtGridCellPictureBase::DM_STRETCH, copy.GetDrawMode());

    CExtBitmap shown;
    // The reference only points to a bitmap that lives outside the cell. Copying into it must
    // neither redirect that pointer nor write the source's image into shown.
    CExtGridCellPictureRef ref(NULL, &shown);
    ref.CopyFrom(source);
    EXPECT_EQ(&shown, ref.GetBitmap());
    EXPECT_TRUE(shown.IsEmpty());
    EXPECT_EQ((DWORD)CExtGridCellPictureBase::DM_NATURAL, ref.GetDrawMode());

    CExtGridCellString text;
    // A source that is no picture cell has no image to give. The copy held a bitmap and the
    // stretch mode until now, and both go back to their empty and natural state.
    copy.CopyFrom(text);
    EXPECT_TRUE(copy.GetBitmap()->IsEmpty());
    EXPECT_EQ((DWORD)CExtGridCellPictureBase::DM_NATURAL, copy.GetDrawMode());

    // The caller owns the clone and deletes it. It is a reference cell too, but it does not take
    // over the pointer to the outside bitmap.
    CExtGridCell* pClone = ref.Clone();
    ASSERT_NE(nullptr, pClone);
    EXPECT_TRUE(pClone->IsKindOf(RUNTIME_CLASS(CExtGridCellPictureRef)));
    EXPECT_EQ(nullptr, static_cast<CExtGridCellPictureRef*>(pClone)->GetBitmap());
    delete pClone;
}

TEST_F(PictureCell, ComparesByBitmapPresenceThenDiagonal)
{
    CExtGridCellPicture none, small, wide, tall;
    // The squared diagonals are 8 for 2 by 2 and 25 for both 4 by 3 and 3 by 4, so the last two
    // compare equal although their shapes differ. A cell without an image comes before any with
    // one.
    MakeHalves(*small.GetBitmap(), 2, 2);
    MakeHalves(*wide.GetBitmap(), 4, 3);
    MakeHalves(*tall.GetBitmap(), 3, 4);
    EXPECT_LT(none.Compare(small), 0);
    EXPECT_GT(small.Compare(none), 0);
    EXPECT_LT(small.Compare(wide), 0);
    EXPECT_EQ(0, wide.Compare(tall)) << "equal diagonals fall to the cell comparison";
}

TEST_F(PictureCell, StoredFormRoundTripsAndAReferenceReadsPastTheBitmap)
{
    CExtGridCellPicture source, loaded;
    MakeHalves(*source.GetBitmap(), 6, 2);
    source.SetDrawMode(CExtGridCellPictureBase::DM_TILE);
    // Pixel (5, 1) is the last one of the 6 by 2 image, so its colour shows that the pixels
    // arrived and not just the size.
    RoundTrip(source, loaded,
              [&]
              {
                  EXPECT_EQ(CSize(6, 2), loaded.GetBitmap()->GetSize());
                  EXPECT_EQ(kBlue, loaded.GetBitmap()->GetPixelColor(5, 1));
                  EXPECT_EQ((DWORD)CExtGridCellPictureBase::DM_TILE, loaded.GetDrawMode());
              });
    CExtBitmap kept;
    CExtGridCellPictureRef ref(NULL, &kept);
    // The data was written by a cell that owns its bitmap. The reference must consume the image
    // without keeping it, or the byte count at the end of RoundTrip would not match.
    RoundTrip(source, ref,
              [&]
              {
                  EXPECT_TRUE(kept.IsEmpty());
                  EXPECT_EQ((DWORD)CExtGridCellPictureBase::DM_TILE, ref.GetDrawMode());
              });
}

TEST_F(PictureCell, VariantIsAPictureObjectOnlyWithAnImage)
{
    CExtGridCellPicture cell;
    VARIANT v;
    ::VariantInit(&v);
    cell.GetVariant(v);
    EXPECT_EQ(VT_EMPTY, v.vt);
    MakeHalves(*cell.GetBitmap(), 4, 4);
    cell.GetVariant(v);
    ASSERT_EQ(VT_DISPATCH, v.vt);
    IPicture* pPicture = NULL;
    // QueryInterface adds a reference of its own, which Release gives back below. The variant's
    // reference is separate and goes with VariantClear.
    ASSERT_EQ(S_OK, v.pdispVal->QueryInterface(IID_IPicture, (void**)&pPicture));
    SHORT type = 0;
    pPicture->get_Type(&type);
    EXPECT_EQ(PICTYPE_BITMAP, type);
    pPicture->Release();
    ::VariantClear(&v);
}

// --- file and folder cells -----------------------------------------------------

namespace
{
struct DialogCall
{
    int calls = 0;
    BOOL open = FALSE;
    DWORD flags = 0;
    CString filter, initial, defExt;
    const wchar_t* answer = nullptr; // null: cancelled
};
// Global because the dialog hook is a plain function pointer and carries no data of its own. SetUp
// replaces it with a fresh one for each test.
DialogCall g_dialog;

// Takes the place of showing the dialog: it records what the cell has set up and then answers as a
// user would, by filling the file buffer and returning TRUE, or by returning FALSE for a cancel.
BOOL AnswerDialog(CFileDialog& dlg, OPENFILENAMEW& ofn)
{
    g_dialog.calls++;
    g_dialog.open = dlg.m_bOpenFileDialog;
    g_dialog.flags = ofn.Flags;
    // Read before the answer is written, since both use the same buffer.
    g_dialog.initial = ofn.lpstrFile;
    g_dialog.defExt = ofn.lpstrDefExt ? ofn.lpstrDefExt : L"";
    g_dialog.filter.Empty();
    // A dialog filter is a row of zero-terminated strings that ends with an empty one. Each string
    // is added with a bar behind it, which gives "All Files (*.*)|*.*|" for one pair.
    for (LPCWSTR p = ofn.lpstrFilter; p != NULL && *p; p += wcslen(p) + 1)
        g_dialog.filter += CString(p) + L"|";
    if (g_dialog.answer == nullptr)
        return FALSE;
    lstrcpynW(ofn.lpstrFile, g_dialog.answer, ofn.nMaxFile);
    return TRUE;
}

class CompletingGrid : public CExtGridWnd
{
public:
    int completed = 0;
    void OnCellInputComplete(CExtGridCell& cell, LONG column, LONG row, INT ct, INT rt, HWND editor) override
    {
        completed++;
        CExtGridWnd::OnCellInputComplete(cell, column, row, ct, rt, editor);
    }
};

class FolderProbe : public CExtGridCellFolder
{
    DECLARE_SERIAL(FolderProbe)
public:
    explicit FolderProbe(CExtGridDataProvider* p = NULL) : CExtGridCellFolder(p) {}
    EXT_GRID_CELL_DECLARE_CLONE()
    static CString s_received, s_root, s_title;
    static const wchar_t* s_answer;
    // The path buffer goes both ways: it comes in with the folder to start from and leaves with
    // the choice. It is therefore recorded first, and "(none)" keeps a null argument apart from an
    // empty string.
    bool BrowseForFolder(LPCTSTR title, LPTSTR path, LPCTSTR root, HWND) override
    {
        s_received = path;
        s_root = root ? root : L"(none)";
        s_title = title ? title : L"(none)";
        // A cancel leaves the buffer as it came in and is reported only by the result.
        if (s_answer == nullptr)
            return false;
        lstrcpyn(path, s_answer, MAX_PATH);
        return true;
    }
};
CString FolderProbe::s_received, FolderProbe::s_root, FolderProbe::s_title;
const wchar_t* FolderProbe::s_answer = nullptr;
IMPLEMENT_SERIAL(FolderProbe, CExtGridCellFolder, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(FolderProbe)

class PathCell : public testing::Test
{
protected:
    CompletingGrid grid;
    void SetUp() override
    {
        g_dialog = DialogCall();
        // The hook is shared by all file dialogs of the process, so TearDown has to take it out
        // again.
        CFileDialog::g_pfnTestRun = AnswerDialog;
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(MakeGridWindow(grid, CExtGridBaseWnd::GRID_SEL_CELLS, 400, 200));
        grid.InsertColumns(0, 2, false);
        grid.InsertRows(0, 2, true);
    }
    void TearDown() override
    {
        CFileDialog::g_pfnTestRun = NULL;
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    // The cell belongs to the grid, so the tests never delete it. Its place must stay the one that
    // Press uses.
    CExtGridCell* Place(CRuntimeClass* rtc, LPCTSTR text)
    {
        CExtGridCell* cell = grid.GetCell(1, 1, 0, 0, rtc);
        cell->SetText(text);
        return cell;
    }
    // Presses the ellipsis button by calling the cell's handler directly, without a mouse. One
    // rectangle serves for both arguments.
    void Press(CExtGridCell* cell)
    {
        CRect rc;
        grid.CalcCellRect(1, 1, 0, 0, NULL, &rc);
        cell->OnButtonPressed(grid, __EBTT_ELLIPSIS, rc, rc, 1, 1, 0, 0);
    }
    CString TextOf(CExtGridCell* cell)
    {
        CString s;
        cell->GetText(s);
        return s;
    }
};
} // namespace

TEST_F(PathCell, TheFileDialogGetsTheCellsSettingsAndItsAnswerBecomesTheText)
{
    CExtGridCellFile* cell = static_cast<CExtGridCellFile*>(Place(RUNTIME_CLASS(CExtGridCellFile), L"C:\\old.txt"));
    EXPECT_TRUE(cell->GetStyle() & __EGCS_BUTTON_ELLIPSIS);
    g_dialog.answer = L"C:\\windows\\win.ini";
    Press(cell);
    EXPECT_EQ(1, g_dialog.calls);
    EXPECT_TRUE(g_dialog.open);
    EXPECT_EQ(CString(L"C:\\old.txt"), g_dialog.initial);
    EXPECT_EQ(CString(L"All Files (*.*)|*.*|"), g_dialog.filter);
    // Only these three flags are compared, because the dialog may carry others as well.
    EXPECT_EQ((DWORD)(OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST),
              g_dialog.flags & (OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST));
    EXPECT_EQ(CString(L"C:\\windows\\win.ini"), TextOf(cell));
    // An accepted answer completes the input once and moves the focus to the cell.
    EXPECT_EQ(1, grid.completed);
    EXPECT_EQ(CPoint(1, 1), grid.GetFocusedCell());

    // The save dialog, no filter and a default extension; cancelling changes nothing.
    cell->m_bOpenDialog = false;
    cell->m_strFilter.Empty();
    cell->m_strDefExt = L"gpx";
    // Cancelled this time, so the text and the count of completed inputs must both stay as the
    // first press left them.
    g_dialog.answer = nullptr;
    Press(cell);
    EXPECT_FALSE(g_dialog.open);
    EXPECT_TRUE(g_dialog.filter.IsEmpty());
    EXPECT_EQ(CString(L"gpx"), g_dialog.defExt);
    EXPECT_EQ(CString(L"C:\\windows\\win.ini"), TextOf(cell));
    EXPECT_EQ(1, grid.completed);
}

TEST_F(PathCell, FileSettingsCopyAndStoreByKind)
{
    CExtGridCellFile file;
    file.m_bOpenDialog = false;
    file.m_dwDialogFlags = OFN_OVERWRITEPROMPT;
    file.m_strDefExt = L"csv";
    file.SetText(L"a.csv");
    CExtGridCellFile loaded;
    RoundTrip(file, loaded,
              [&]
              {
                  EXPECT_FALSE(loaded.m_bOpenDialog);
                  EXPECT_EQ((DWORD)OFN_OVERWRITEPROMPT, loaded.m_dwDialogFlags);
                  EXPECT_EQ(CString(L"csv"), loaded.m_strDefExt);
                  // The cell keeps its filter with bars and two at the end; the dialog hook above
                  // saw the same filter split into strings.
                  EXPECT_EQ(CString(L"All Files (*.*)|*.*||"), loaded.m_strFilter);
              });
    CExtGridCellFileImage image;
    EXPECT_EQ(CString(CExtGridCellFileImage::g_szIconFilter), image.m_strFilter);
    // A plain string cell has no file settings to pass on, so the icon filter stays. Copying from
    // a file cell, as below, does bring its settings along.
    image.CopyFrom(CExtGridCellString());
    EXPECT_EQ(CString(CExtGridCellFileImage::g_szIconFilter), image.m_strFilter);
    image.CopyFrom(file);
    EXPECT_EQ(CString(L"csv"), image.m_strDefExt);

    CExtGridCellFolder folder, folderLoaded;
    folder.m_strRootFolder = L"C:\\";
    folder.m_strTitle = L"Pick";
    RoundTrip(folder, folderLoaded,
              [&]
              {
                  EXPECT_EQ(CString(L"C:\\"), folderLoaded.m_strRootFolder);
                  EXPECT_EQ(CString(L"Pick"), folderLoaded.m_strTitle);
                  EXPECT_EQ(folder.m_dwBrowseFlags, folderLoaded.m_dwBrowseFlags);
              });
    folder.CopyFrom(CExtGridCellString());
    // The browse flags hold these two bits even after copying from a cell that has none.
    EXPECT_EQ((DWORD)(BIF_RETURNONLYFSDIRS | BIF_EDITBOX), folder.m_dwBrowseFlags);
}

TEST_F(PathCell, TheFolderBrowserStartsFromTheTextOnlyWhenTheBufferHoldsIt)
{
    struct Case
    {
        // The buffer holds MAX_PATH, that is 260 characters with the final zero. A text of 259
        // just fits; one of 260 is not cut short but left out, and the browser starts with an
        // empty path.
        int length;
        bool preselected;
    } cases[] = {{3, true}, {259, true}, {260, false}, {400, false}};
    for (const Case& c : cases)
    {
        CString text(L'x', c.length);
        CExtGridCell* cell = Place(RUNTIME_CLASS(FolderProbe), text);
        FolderProbe::s_answer = L"C:\\windows";
        Press(cell);
        EXPECT_EQ(c.preselected ? text : CString(), FolderProbe::s_received) << c.length;
        EXPECT_EQ(CString(L"C:\\windows"), TextOf(cell)) << c.length;
    }
    FolderProbe::s_answer = nullptr;
    CExtGridCell* cell = Place(RUNTIME_CLASS(FolderProbe), L"C:\\keep");
    // Only the root is set, so the title seen below is the cell's default one.
    static_cast<FolderProbe*>(cell)->m_strRootFolder = L"C:\\";
    Press(cell);
    EXPECT_EQ(CString(L"C:\\"), FolderProbe::s_root);
    EXPECT_EQ(CString(L"Select Folder"), FolderProbe::s_title);
    EXPECT_EQ(CString(L"C:\\keep"), TextOf(cell)) << "a cancelled browser changes nothing";
}

TEST_F(PathCell, TheFileImageCellFramesTheIconOfItsFile)
{
    CExtGridCellFileImage cell;
    EXPECT_EQ(CSize(20, 13), cell.GetIconSize());
    EXPECT_EQ(CRect(6, 1, 1, 1), cell.GetRestMargins(grid, 0, 0, 0, 0));
    // Green is neither the frame nor the background colour, so it marks pixels the cell left
    // alone.
    PaintDib dib(30, 20, RGB(0, 200, 0));
    // 20 by 13 pixels, the icon size checked above. The right and bottom edges do not belong to
    // the rectangle, so its last pixel is (21, 14), and (1, 1) is just outside the frame.
    const CRect rc(2, 2, 22, 15);
    // There is no such file to take an icon from, yet the frame and the background must still be
    // painted.
    cell.SetText(L"C:\\no-such-file.ico");
    cell.PaintIcon(grid, dib.dc(), rc, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(RGB(0, 0, 0), dib.Px(2, 2));
    EXPECT_EQ(RGB(0, 0, 0), dib.Px(21, 14));
    EXPECT_EQ(grid.GetThemeColor(COLOR_WINDOW), dib.Px(10, 8)) << "no icon: the background only";
    EXPECT_EQ(RGB(0, 200, 0), dib.Px(1, 1));
}
