// CPNHyperLinkButton: the link-style command button of the program's command
// panels. A click sends the control's command to the parent like a push
// button (no address is opened); the text is blue in every state on white,
// underlined while hovered or pressed, and no focus rectangle is drawn.
#pragma once

#include "ExtHyperLinkButton.h"

class CPNHyperLinkButton : public CExtHyperLinkButton
{
public:
    CPNHyperLinkButton();
};

// WM_PAINT and WM_ERASEBKGND of a window its links sit on (a command panel,
// the trip page): plain white, the links' own background, so that no link
// stands on a box of another colour. True when the message was handled.
bool PaintWhiteBackground(CWnd& wnd, UINT message, LRESULT& result);
