// Timings of the popup show effects and the soft shadow, run by hand.
#include <afxwin.h>

#include <stdio.h>
#include <vector>

#include "PopupEffects.h"

int main()
{
    return 0;
}
