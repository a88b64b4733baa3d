/*
 * Turns command ids and keys into tools, zooms and actions by table lookup, without touching a
 * window. A drop-down command is first matched to its range, stored as the remembered variant and
 * then handled as its toolbar button, so the button alone later gives the same tool. Keys mostly
 * become commands to post, with the special keys and tool tables consulted before the plain Ctrl
 * shortcuts. The saved state is a comma-separated text whose field order Format and Parse must
 * share.
 */
#include "IconEditCommands.h"

#include <cstdio>

namespace
{
// A drop-down range: commands first..last store tool id - offset in one variant.
struct VariantRange
{
    UINT first, last;
    // Subtracted from the command id to give the tool: 30146 - 30099 = 47 and 30141 - 30089 = 52.
    // The results must stay inside the checked range of the same button in kToolButtons.
    int offset;
    int variant;
    // The toolbar button that stands for this range; ToolForCommand goes on as if it had been
    // pressed.
    UINT button;
};

// The filled rounded-rectangle and ellipse menus break the common offset: their
// command numbers were given out of order.
const VariantRange kVariantRanges[] = {
    {30099, 30110, 30094, CIconEditToolVariants::BrushTool, IDC_ICONEDIT_BRUSH},
    {30111, 30113, 30094, CIconEditToolVariants::AirbrushTool, IDC_ICONEDIT_AIRBRUSH},
    {30114, 30125, 30094, CIconEditToolVariants::LineTool, IDC_ICONEDIT_LINE},
    {30126, 30130, 30094, CIconEditToolVariants::RectangleTool, IDC_ICONEDIT_RECT},
    {30131, 30135, 30094, CIconEditToolVariants::FilledRectangleTool, IDC_ICONEDIT_RECT_FILLED_OUTLINE},
    {30136, 30140, 30094, CIconEditToolVariants::RoundRectTool, IDC_ICONEDIT_ROUND},
    {30146, 30150, 30099, CIconEditToolVariants::FilledRoundRectTool, IDC_ICONEDIT_ROUND_FILLED_OUTLINE},
    {30141, 30145, 30089, CIconEditToolVariants::EllipseTool, IDC_ICONEDIT_ELLIPSE},
    {30151, 30155, 30094, CIconEditToolVariants::FilledEllipseTool, IDC_ICONEDIT_ELLIPSE_FILLED_OUTLINE},
};

// Tool buttons: a fixed tool (variant -1) or the remembered variant, and the tools they show checked for.
struct ToolButton
{
    UINT id;
    // Read only when the variant is -1; rows with a variant hold a 0 here that is not used.
    int tool;
    int variant;
    int checkedFirst, checkedLast;
};

// The checked ranges cover tools 0 to 64 once each, so exactly one button shows checked for any
// tool in that span. Keep them disjoint when adding tools.
const ToolButton kToolButtons[] = {
    {IDC_ICONEDIT_SELECT, 0, -1, 0, 0},
    {IDC_ICONEDIT_PICK, 1, -1, 1, 1},
    {IDC_ICONEDIT_FILL, 2, -1, 2, 2},
    {IDC_ICONEDIT_ZOOM, 3, -1, 3, 3},
    {IDC_ICONEDIT_PENCIL, 4, -1, 4, 4},
    {IDC_ICONEDIT_BRUSH, 0, CIconEditToolVariants::BrushTool, 5, 16},
    {IDC_ICONEDIT_AIRBRUSH, 0, CIconEditToolVariants::AirbrushTool, 17, 19},
    {IDC_ICONEDIT_LINE, 0, CIconEditToolVariants::LineTool, 20, 31},
    {IDC_ICONEDIT_RECT, 0, CIconEditToolVariants::RectangleTool, 32, 36},
    {IDC_ICONEDIT_RECT_FILLED_OUTLINE, 0, CIconEditToolVariants::FilledRectangleTool, 37, 41},
    {IDC_ICONEDIT_RECT_FILLED, 62, -1, 62, 62},
    {IDC_ICONEDIT_ROUND, 0, CIconEditToolVariants::RoundRectTool, 42, 46},
    {IDC_ICONEDIT_ROUND_FILLED_OUTLINE, 0, CIconEditToolVariants::FilledRoundRectTool, 47, 51},
    {IDC_ICONEDIT_ROUND_FILLED, 63, -1, 63, 63},
    {IDC_ICONEDIT_ELLIPSE, 0, CIconEditToolVariants::EllipseTool, 52, 56},
    {IDC_ICONEDIT_ELLIPSE_FILLED_OUTLINE, 0, CIconEditToolVariants::FilledEllipseTool, 57, 61},
    {IDC_ICONEDIT_ELLIPSE_FILLED, 64, -1, 64, 64},
};

// The ranges do not overlap, so the first match is the only one; NULL means that the id is no
// drop-down command.
const VariantRange* FindRange(UINT id)
{
    for (const VariantRange& range : kVariantRanges)
    {
        if (id >= range.first && id <= range.last)
            return &range;
    }
    return NULL;
}

const ToolButton* FindButton(UINT id)
{
    for (const ToolButton& button : kToolButtons)
    {
        if (button.id == id)
            return &button;
    }
    return NULL;
}
} // namespace

// The defaults follow the order of the enum, and each lies in the checked range of its own button,
// such as 7 in 5 to 16 for the brush.
CIconEditToolVariants::CIconEditToolVariants() : tools{7, 18, 20, 32, 37, 42, 47, 52, 57} {}

// Changes the remembered variant for drop-down commands, so use IsToolChecked when only asking
// about state.
int CIconEditToolVariants::ToolForCommand(UINT id)
{
    if (const VariantRange* range = FindRange(id))
    {
        // Command 30128 stores 30128 - 30094 = 34 as the rectangle variant; the id then becomes
        // the rectangle button, whose lookup returns the 34 just stored.
        tools[range->variant] = (int)id - range->offset;
        id = range->button;
    }
    const ToolButton* button = FindButton(id);
    if (button == NULL)
        return -1;
    return button->variant < 0 ? button->tool : tools[button->variant];
}

bool CIconEditToolVariants::IsToolChecked(UINT id, int tool) const
{
    // A menu item is compared with the remembered variant and not with the current tool, so a menu
    // marks its variant even while another tool is active.
    if (const VariantRange* range = FindRange(id))
        return (int)id - range->offset == tools[range->variant];
    const ToolButton* button = FindButton(id);
    return button != NULL && tool >= button->checkedFirst && tool <= button->checkedLast;
}

UINT IconEditZoomForCommand(UINT id)
{
    // The base is one below the first zoom command, so 30083 gives 1 and 30098 gives 16.
    return id >= IDC_ICONEDIT_ZOOM_FIRST && id <= IDC_ICONEDIT_ZOOM_LAST ? id - 30082 : 0;
}

UINT IconEditInitialZoom(CSize size)
{
    const struct
    {
        int least;
        UINT zoom;
    } steps[] = {{65, 1}, {33, 2}, {17, 4}};
    // The largest limit must come first, as the first match wins. Both sides have to reach it: 48
    // x 48 gives 2, 32 x 32 gives 4, and 64 x 16 falls through to 8.
    for (const auto& step : steps)
    {
        if (size.cx >= step.least && size.cy >= step.least)
            return step.zoom;
    }
    return 8;
}

CString IconEditReasonText(UINT reason)
{
    // The reason number is the index, so the repeated texts hold places and must not be merged. A
    // number past the end gives an empty text.
    static const LPCTSTR texts[] = {
        _T(""),
        _T("Transparency"),
        _T("Image Resizing"),
        _T("Selection Resizing"),
        _T("Fill"),
        _T("Pencil Drawing"),
        _T("Brush Drawing"),
        _T("Airbrush Drawing"),
        _T("Line Drawing"),
        _T("Rectangle Drawing"),
        _T("Rectangle Drawing"),
        _T("Rectangle Drawing"),
        _T("Rounded Rectangle Drawing"),
        _T("Rounded Rectangle Drawing"),
        _T("Rounded Rectangle Drawing"),
        _T("Ellipse Drawing"),
        _T("Ellipse Drawing"),
        _T("Ellipse Drawing"),
        _T("Selection Moving"),
        _T("Selection Delete"),
        _T("Image Cut To Clipboard"),
        _T("Selection Cut To Clipboard"),
        _T("Paste From Clipboard"),
    };
    return reason < sizeof(texts) / sizeof(texts[0]) ? CString(texts[reason]) : CString();
}

// With the reason text "Fill" this gives "&Undo Fill"; the ampersand marks the menu's access key.
CString IconEditHistoryCommandText(bool undo, const CString& reasonText)
{
    CString text = undo ? _T("&Undo") : _T("&Redo");
    if (!reasonText.IsEmpty())
        text += _T(" ") + reasonText;
    return text;
}

CIconEditState::CIconEditState()
    : zoom(1), scrollX(0), scrollY(0), foreground(0), background(0xFFFFFF), tool(0), grid(0)
{
    // Taken from a fresh variants object, so the defaults are kept in one place.
    CIconEditToolVariants defaults;
    for (int i = 0; i < CIconEditToolVariants::COUNT; ++i)
        variants[i] = defaults.tools[i];
}

CString CIconEditState::Format() const
{
    CString text;
    // Parse reads the fields in this order, so a change here must be made there too. A default
    // state gives "1,0,0,0,16777215,0,7,18,20,32,37,42,47,52,57,0".
    text.Format(_T("%d,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld"), (int)zoom, scrollX, scrollY,
                foreground, background, tool, variants[0], variants[1], variants[2], variants[3], variants[4],
                variants[5], variants[6], variants[7], variants[8], grid);
    return text;
}

bool CIconEditState::Parse(LPCTSTR text)
{
    if (text == NULL)
        return false;
    // Values are read into a local array first, so a text that fails leaves the state untouched.
    long v[16];
    // Receives the number of characters read, through %n, which does not count towards the result
    // of the scan. It is set only once all 16 values have matched, hence the count is tested
    // first.
    int used = 0;
    int count = _stscanf(text, _T("%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld%n"), &v[0], &v[1],
                         &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13], &v[14],
                         &v[15], &used);
    // Trailing text means the record is not ours: keep the defaults.
    if (count != 16 || text[used] != 0)
        return false;
    zoom = v[0];
    scrollX = v[1];
    scrollY = v[2];
    foreground = v[3];
    background = v[4];
    tool = v[5];
    // Values 6 to 14 are the nine variants, which leaves 15 for the grid.
    for (int i = 0; i < CIconEditToolVariants::COUNT; ++i)
        variants[i] = v[6 + i];
    grid = v[15];
    return true;
}

namespace
{
CIconEditKeyAction Post(UINT id)
{
    return CIconEditKeyAction{CIconEditKeyAction::POST_COMMAND, id};
}

const CIconEditKeyAction kNotHandled = {CIconEditKeyAction::NOT_HANDLED, 0};

// Keys whose command depends only on Ctrl, then Shift, then neither.
struct ModifiedKey
{
    UINT vk;
    UINT ctrl, shift, plain;
};

// Rows with the same command three times make the key ignore Ctrl and Shift. As this table is
// searched before ControlKey, a letter listed here never reaches it: Ctrl+S picks the selection
// tool.
const ModifiedKey kModifiedKeys[] = {
    {'E', IDC_ICONEDIT_ELLIPSE_FILLED, IDC_ICONEDIT_ELLIPSE_FILLED_OUTLINE, IDC_ICONEDIT_ELLIPSE},
    {'O', IDC_ICONEDIT_ROUND_FILLED, IDC_ICONEDIT_ROUND_FILLED_OUTLINE, IDC_ICONEDIT_ROUND},
    {'R', IDC_ICONEDIT_RECT_FILLED, IDC_ICONEDIT_RECT_FILLED_OUTLINE, IDC_ICONEDIT_RECT},
    {'F', IDC_ICONEDIT_FILL, IDC_ICONEDIT_FILL, IDC_ICONEDIT_FILL},
    {'G', IDC_ICONEDIT_GRID, IDC_ICONEDIT_GRID, IDC_ICONEDIT_GRID},
    {'P', IDC_ICONEDIT_PENCIL, IDC_ICONEDIT_PENCIL, IDC_ICONEDIT_PENCIL},
    {'S', IDC_ICONEDIT_SELECT, IDC_ICONEDIT_SELECT, IDC_ICONEDIT_SELECT},
};

// Ctrl opens the button's drop-down; the key alone selects its tool.
struct DropDownKey
{
    UINT vk;
    UINT button;
};

const DropDownKey kDropDownKeys[] = {
    {'B', IDC_ICONEDIT_BRUSH},
    {'I', IDC_ICONEDIT_AIRBRUSH},
    {'L', IDC_ICONEDIT_LINE},
    {'M', IDC_ICONEDIT_ZOOM},
};

// Steps stay within 1 to 15. A step beyond that is still reported as handled, so the key is
// consumed and the zoom stays as it is.
CIconEditKeyAction StepZoom(UINT zoom, int step)
{
    int next = (int)zoom + step;
    if (next < 1 || next > 15)
        return CIconEditKeyAction{CIconEditKeyAction::HANDLED, 0};
    return CIconEditKeyAction{CIconEditKeyAction::STEP_ZOOM, (UINT)next};
}

// Reached only with Ctrl down and after both key tables have failed to match.
CIconEditKeyAction ControlKey(UINT vk, const CIconEditKeyState& s)
{
    // Key codes of digits equal their characters, so Ctrl+5 gives zoom 5; Ctrl+0 stands for 10.
    if (vk >= '1' && vk <= '9')
        return CIconEditKeyAction{CIconEditKeyAction::SET_ZOOM, vk - '0'};
    switch (vk)
    {
    case '0':
        return CIconEditKeyAction{CIconEditKeyAction::SET_ZOOM, 10};
    case 'A':
        return Post(IDC_ICONEDIT_SELECT_ALL);
    case 'C':
        // When the clipboard action is not available, the key is left unhandled instead of being
        // swallowed.
        return s.canCopy ? Post(IDC_ICONEDIT_COPY) : kNotHandled;
    case 'V':
        return s.canPaste ? Post(IDC_ICONEDIT_PASTE) : kNotHandled;
    case 'X':
        return s.canCut ? Post(IDC_ICONEDIT_CUT) : kNotHandled;
    case 'Y':
        return Post(IDC_ICONEDIT_REDO);
    case 'Z':
        return Post(IDC_ICONEDIT_UNDO);
    }
    return kNotHandled;
}
} // namespace

// The order of the tests sets the priority: special keys, the two tables, Ctrl shortcuts, then the
// plain letters left over.
CIconEditKeyAction IconEditKeyAction(UINT vk, const CIconEditKeyState& s)
{
    switch (vk)
    {
    case VK_BACK:
        return Post(IDC_ICONEDIT_UNDO);
    case VK_RETURN:
        return s.ctrl || s.shift ? kNotHandled : Post(IDOK);
    case VK_ESCAPE:
        // Escape works in two stages: with another tool active it returns to tool 0, and only with
        // tool 0 does it cancel the dialog.
        return s.tool != 0 ? CIconEditKeyAction{CIconEditKeyAction::SELECT_TOOL, 0} : Post(IDCANCEL);
    case VK_INSERT:
        // Ctrl is tested before Shift, so Ctrl+Shift+Insert copies; Insert alone is not handled.
        if (s.ctrl)
            return s.canCopy ? Post(IDC_ICONEDIT_COPY) : kNotHandled;
        return s.shift && s.canPaste ? Post(IDC_ICONEDIT_PASTE) : kNotHandled;
    case VK_DELETE:
        // Shift+Delete that cannot cut does not fall back to clearing.
        if (s.shift)
            return s.canCut ? Post(IDC_ICONEDIT_CUT) : kNotHandled;
        return Post(IDC_ICONEDIT_CLEAR);
    case VK_ADD:
        return StepZoom(s.zoom, 1);
    case VK_SUBTRACT:
        return StepZoom(s.zoom, -1);
    }
    for (const DropDownKey& key : kDropDownKeys)
    {
        if (key.vk == vk)
            return s.ctrl ? CIconEditKeyAction{CIconEditKeyAction::DROP_DOWN, key.button} : Post(key.button);
    }
    for (const ModifiedKey& key : kModifiedKeys)
    {
        if (key.vk == vk)
            return Post(s.ctrl ? key.ctrl : s.shift ? key.shift : key.plain);
    }
    // Must come before the plain letters, or Ctrl+A and Ctrl+C would be taken for A and C.
    if (s.ctrl)
        return ControlKey(vk, s);
    // A without Ctrl is consumed and does nothing.
    if (vk == 'A')
        return CIconEditKeyAction{CIconEditKeyAction::HANDLED, 0};
    if (vk == 'C')
        return Post(IDC_ICONEDIT_PICK);
    return kNotHandled;
}
