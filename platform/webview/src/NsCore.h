// The HTML engine's front end on GDI: it registers our window, drawing,
// font, bitmap, file and scheduling tables with the engine's core and gives
// the page view a narrow C interface. The core is not thread-safe: every
// function here takes one process-wide lock, and the host callbacks run
// while it is held, so they must only post or invalidate, never call back.
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C"
{
#endif

    typedef struct zvns_view zvns_view;

    typedef struct zvns_host
    {
        void* ctx;
        // Part of the page (page coordinates) needs painting; NULL: all of it.
        void (*invalidate)(void* ctx, const RECT* rc);
        // The page's size changed (layout done, images arrived).
        void (*extent)(void* ctx);
        // A script asked for another address (a location assignment), UTF-8.
        void (*navigate)(void* ctx, const char* url);
        // The core scheduled work: call zvns_run_due within ms milliseconds.
        void (*wake)(void* ctx, int ms);
    } zvns_host;

    // Starts the core once per process; false when it cannot run.
    int zvns_init(void);

    zvns_view* zvns_view_create(const zvns_host* host, int width, int height);
    void zvns_view_destroy(zvns_view* v);
    // Loads the address (one the core can fetch: file:, data:, about:) and runs
    // the core until the page and its parts are in; false when it failed.
    int zvns_view_load(zvns_view* v, const char* url);
    void zvns_view_resize(zvns_view* v, int width, int height);
    // Paints the part clip (view coordinates) of the page scrolled by (sx, sy).
    void zvns_view_paint(zvns_view* v, HDC hdc, int sx, int sy, const RECT* clip);
    void zvns_view_extent(zvns_view* v, int* width, int* height);
    // The address of the link at page point (x, y), UTF-8, free(); or NULL.
    char* zvns_view_link_at(zvns_view* v, int x, int y);
    // Runs script text in the page; false when the page has no script context.
    int zvns_view_exec(zvns_view* v, const char* js, size_t len);
    // Runs the scheduled work that is due; returns the milliseconds until the
    // next, or -1 when nothing is scheduled.
    int zvns_run_due(void);

    // The drawing and font layer, for tests of its own.
    void zvns_text_width(int family, int size_pt, int weight, const char* utf8, size_t len, int* width);

#ifdef __cplusplus
}
#endif
