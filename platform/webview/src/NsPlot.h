// The engine front end's drawing, font and bitmap tables on GDI, and the
// style sheets compiled into the engine's resource library.
#pragma once

#include <windows.h>

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "utils/errors.h"
#include "netsurf/types.h"
#include "netsurf/bitmap.h"
#include "netsurf/layout.h"
#include "netsurf/plotters.h"

extern const struct plotter_table g_zvPlotters;
extern struct gui_layout_table g_zvLayoutTable;
extern struct gui_bitmap_table g_zvBitmapTable;

// Around one redraw into hdc: keeps the DC's state, clips to clip.
void ZvPlotBegin(HDC hdc, const RECT* clip);
void ZvPlotEnd(HDC hdc);
// What shows where there is no page yet.
void ZvPlotBlank(HDC hdc, const RECT* clip);

bool ZvNsResource(const char* path, const uint8_t** data, size_t* len);
