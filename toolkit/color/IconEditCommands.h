// The icon editor's commands without the dialog: the remembered tool
// variants, what each command does and when it shows checked, the Undo and
// Redo texts, the zoom chosen for an icon size, the saved state text and the
// keyboard shortcuts of the editing surface.
#pragma once

#include <afxwin.h>

enum
{
    IDC_ICONEDIT_CLEAR = 30156,
    IDC_ICONEDIT_GRID = 30065,
    IDC_ICONEDIT_SELECT = 30066,
    IDC_ICONEDIT_PICK = 30067,
    IDC_ICONEDIT_FILL = 30068,
    IDC_ICONEDIT_ZOOM = 30069,
    IDC_ICONEDIT_PENCIL = 30070,
    IDC_ICONEDIT_BRUSH = 30071,
    IDC_ICONEDIT_AIRBRUSH = 30072,
    IDC_ICONEDIT_LINE = 30073,
    IDC_ICONEDIT_RECT = 30074,
    IDC_ICONEDIT_RECT_FILLED_OUTLINE = 30075,
    IDC_ICONEDIT_RECT_FILLED = 30076,
    IDC_ICONEDIT_ROUND = 30077,
    IDC_ICONEDIT_ROUND_FILLED_OUTLINE = 30078,
    IDC_ICONEDIT_ROUND_FILLED = 30079,
    IDC_ICONEDIT_ELLIPSE = 30080,
    IDC_ICONEDIT_ELLIPSE_FILLED_OUTLINE = 30081,
    IDC_ICONEDIT_ELLIPSE_FILLED = 30082,
    IDC_ICONEDIT_ZOOM_FIRST = 30083,
    IDC_ICONEDIT_ZOOM_LAST = 30098,
    IDC_ICONEDIT_VARIANT_FIRST = 30099,
    IDC_ICONEDIT_VARIANT_LAST = 30155,
    IDC_ICONEDIT_UNDO = 30167,
    IDC_ICONEDIT_REDO = 30168,
    IDC_ICONEDIT_COPY = 30169,
    IDC_ICONEDIT_CUT = 30170,
    IDC_ICONEDIT_PASTE = 30171,
    IDC_ICONEDIT_SELECT_ALL = 57642,
};

// The nine remembered variants, in the order of the saved state.
struct CIconEditToolVariants
{
    enum
    {
        BrushTool,
        AirbrushTool,
        LineTool,
        RectangleTool,
        FilledRectangleTool,
        RoundRectTool,
        FilledRoundRectTool,
        EllipseTool,
        FilledEllipseTool,
        COUNT
    };
    CIconEditToolVariants();

    // The tool a tool command selects (storing a drop-down variant first); -1 for other commands.
    int ToolForCommand(UINT id);
    // Whether a tool or variant command shows checked for `tool`.
    bool IsToolChecked(UINT id, int tool) const;

    int tools[COUNT];
};

// Zoom of a zoom command (30083-30098), 0 for other commands.
UINT IconEditZoomForCommand(UINT id);
// The dialog's initial zoom for a picture size.
UINT IconEditInitialZoom(CSize size);
// The text naming a history reason, empty for none.
CString IconEditReasonText(UINT reason);
// "&Undo" or "&Redo", with a blank and the reason text when there is one.
CString IconEditHistoryCommandText(bool undo, const CString& reasonText);

// The saved editor state: 16 values in one text.
struct CIconEditState
{
    CIconEditState();
    CString Format() const;
    // False and unchanged unless the text holds all 16 values.
    bool Parse(LPCTSTR text);

    long zoom;
    long scrollX, scrollY;
    long foreground, background;
    long tool;
    long variants[CIconEditToolVariants::COUNT];
    long grid;
};

// What a key pressed in the editing surface does.
struct CIconEditKeyAction
{
    enum Kind
    {
        NOT_HANDLED,
        HANDLED,      // consumed, nothing else
        POST_COMMAND, // post `id` to the dialog
        SET_ZOOM,     // set zoom `id` and let the key go on
        STEP_ZOOM,    // set zoom `id`, handled
        DROP_DOWN,    // open the drop-down menu of button `id`
        SELECT_TOOL,  // SetTool(0)
    };
    Kind kind;
    UINT id;
};

struct CIconEditKeyState
{
    bool ctrl, shift;
    bool canCopy, canCut, canPaste;
    int tool;
    UINT zoom;
};

CIconEditKeyAction IconEditKeyAction(UINT vk, const CIconEditKeyState& state);
