// The engine's core behind one lock: start-up, the window, misc, fetch and
// file tables, the schedule and the page view of NsCore.h. Drawing, fonts
// and bitmaps are in NsPlot.c.
#include "NsCore.h"
#include "NsPlot.h"

#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "utils/errors.h"
#include "utils/file.h"
#include "utils/nsoption.h"
#include "utils/nsurl.h"
#include "utils/url.h"
#include "netsurf/browser_window.h"
#include "netsurf/fetch.h"
#include "netsurf/misc.h"
#include "netsurf/netsurf.h"
#include "netsurf/plotters.h"
#include "netsurf/window.h"
#include "desktop/gui_table.h"

// Runs one NetSurf core for the whole process and offers page views on it. The first view starts
// the core through StartCore, which registers the callback tables; calls on a browser window are
// then made under g_lock. The core's pending work waits in g_sched and runs inside a load, a
// resize or a destroy, or when a host timer, asked for through host.wake, calls zvns_run_due. What
// the core reports for a window arrives in the window table, whose functions reach the view
// through gui_window and pass redraws, extent changes and script navigations to the host.
struct gui_window
{
    zvns_view* view;
};

// Allocated by zvns_view_create and freed by zvns_view_destroy. gw is embedded, so the window
// handed to the core lives exactly as long as its view.
struct zvns_view
{
    zvns_host host;
    struct browser_window* bw;
    struct gui_window gw;
    int width, height;
    // Scroll position from the last paint or from the core's own request; WinGetScroll gives it
    // back to the core.
    int sx, sy;
    // Follows the core's throbber events; zvns_view_load runs the schedule until it turns false.
    bool loading;
};

// ---------------------------------------------------------------------------
// The lock: recursive, so a host call made while a core call runs on the
// same thread (a paint from a message the core's callback dispatched) works.

static CRITICAL_SECTION g_lock;
// A critical section has to be initialised at run time; this makes whichever thread calls Lock
// first do it exactly once.
static INIT_ONCE g_lockOnce = INIT_ONCE_STATIC_INIT;

static BOOL CALLBACK InitLock(PINIT_ONCE once, PVOID param, PVOID* ctx)
{
    (void)once;
    (void)param;
    (void)ctx;
    InitializeCriticalSection(&g_lock);
    return TRUE;
}

static void Lock(void)
{
    InitOnceExecuteOnce(&g_lockOnce, InitLock, NULL, NULL);
    EnterCriticalSection(&g_lock);
}

static void Unlock(void)
{
    LeaveCriticalSection(&g_lock);
}

// ---------------------------------------------------------------------------
// Schedule: a short list in due order. Whoever holds the lock runs it.

typedef struct sched
{
    struct sched* next;
    ULONGLONG due;
    void (*cb)(void* p);
    void* p;
} sched;

// Sorted by due time and owned by the list; touch it only with the lock held, as the views share
// it.
static sched* g_sched;
static zvns_view* g_wakeView; // the view asked to run the schedule

// An entry matches only when both callback and argument do, so another object's entry with the
// same callback stays. Walking the link pointers lets the head be removed like any other entry.
static void Unschedule(void (*cb)(void* p), void* p)
{
    for (sched** pp = &g_sched; *pp != NULL;)
    {
        if ((*pp)->cb == cb && (*pp)->p == p)
        {
            sched* dead = *pp;
            *pp = dead->next;
            free(dead);
        }
        else
            pp = &(*pp)->next;
    }
}

// A callback and argument pair has at most one entry: scheduling it for 50 ms and then for 10 ms
// leaves only the second. A negative t just cancels.
static nserror Schedule(int t, void (*cb)(void* p), void* p)
{
    Unschedule(cb, p);
    if (t < 0)
        return NSERROR_OK;
    sched* s = malloc(sizeof(*s));
    if (s == NULL)
        return NSERROR_NOMEM;
    s->due = GetTickCount64() + (ULONGLONG)t;
    s->cb = cb;
    s->p = p;
    sched** pp = &g_sched;
    // The comparison includes equality, so entries with the same due time run in the order they
    // were scheduled.
    while (*pp != NULL && (*pp)->due <= s->due)
        pp = &(*pp)->next;
    s->next = *pp;
    *pp = s;
    // A load sets g_wakeView to NULL while it runs the schedule itself, so no wake-ups go out
    // during that time.
    if (g_wakeView != NULL && g_wakeView->host.wake != NULL)
        g_wakeView->host.wake(g_wakeView->host.ctx, t);
    return NSERROR_OK;
}

// Runs the first entry when it is due (or always, when bForce); true when one ran.
static bool RunOne(bool bForce)
{
    sched* s = g_sched;
    if (s == NULL || (!bForce && s->due > GetTickCount64()))
        return false;
    // The entry is unlinked and freed before its callback runs, because the callback may schedule
    // or cancel entries, its own pair included, and so change the list.
    g_sched = s->next;
    void (*cb)(void*) = s->cb;
    void* p = s->p;
    free(s);
    cb(p);
    return true;
}

static int NextDue(void)
{
    if (g_sched == NULL)
        return -1;
    ULONGLONG now = GetTickCount64();
    // Overdue entries give 0, which also keeps the unsigned subtraction from wrapping: due 1500 at
    // time 1200 gives 300, at time 1600 it gives 0.
    return g_sched->due <= now ? 0 : (int)(g_sched->due - now);
}

int zvns_run_due(void)
{
    Lock();
    // Bounded, so a script's zero-delay timer loop cannot hold the thread.
    for (int n = 0; n < 1000 && RunOne(false); n++)
    {
    }
    // If the bound was reached, the remaining entries are overdue and this is 0, so the host's
    // timer calls again after its message loop has had a turn.
    int next = NextDue();
    Unlock();
    return next;
}

// ---------------------------------------------------------------------------
// Window table

static zvns_view* g_creating;

// g_creating is set only while zvns_view_create is inside browser_window_create; at other times
// the NULL refuses the window.
static struct gui_window* WinCreate(struct browser_window* bw, struct gui_window* existing,
                                    gui_window_create_flags flags)
{
    (void)bw;
    (void)existing;
    (void)flags;
    // Pop-ups and new windows have no place here: only the view's own.
    return g_creating != NULL ? &g_creating->gw : NULL;
}

// Nothing to free: the structure is part of the view, which zvns_view_destroy releases.
static void WinDestroy(struct gui_window* gw)
{
    (void)gw;
}

static nserror WinInvalidate(struct gui_window* gw, const struct rect* r)
{
    zvns_view* v = gw->view;
    if (v->host.invalidate == NULL)
        return NSERROR_OK;
    if (r == NULL)
        v->host.invalidate(v->host.ctx, NULL);
    else
    {
        RECT rc = {r->x0, r->y0, r->x1, r->y1};
        v->host.invalidate(v->host.ctx, &rc);
    }
    return NSERROR_OK;
}

static bool WinGetScroll(struct gui_window* gw, int* sx, int* sy)
{
    *sx = gw->view->sx;
    *sy = gw->view->sy;
    return true;
}

static nserror WinSetScroll(struct gui_window* gw, const struct rect* r)
{
    gw->view->sx = r->x0 > 0 ? r->x0 : 0;
    gw->view->sy = r->y0 > 0 ? r->y0 : 0;
    return WinInvalidate(gw, NULL);
}

static nserror WinGetDimensions(struct gui_window* gw, int* width, int* height)
{
    *width = gw->view->width;
    *height = gw->view->height;
    return NSERROR_OK;
}

// The throbber events mark the start and end of loading, and the stop event is what ends the loop
// in zvns_view_load. Extent and content changes only notify the host, which asks for the new size
// itself.
static nserror WinEvent(struct gui_window* gw, enum gui_window_event event)
{
    zvns_view* v = gw->view;
    switch (event)
    {
    case GW_EVENT_START_THROBBER:
        v->loading = true;
        break;
    case GW_EVENT_STOP_THROBBER:
        v->loading = false;
        break;
    case GW_EVENT_UPDATE_EXTENT:
    case GW_EVENT_NEW_CONTENT:
        if (v->host.extent != NULL)
            v->host.extent(v->host.ctx);
        break;
    default:
        break;
    }
    return NSERROR_OK;
}

static void WinSetTitle(struct gui_window* gw, const char* title)
{
    (void)gw;
    (void)title;
}

static nserror WinSetUrl(struct gui_window* gw, struct nsurl* url)
{
    (void)gw;
    (void)url;
    return NSERROR_OK;
}

static void WinSetIcon(struct gui_window* gw, struct hlcache_handle* icon)
{
    (void)gw;
    (void)icon;
}

// Scripts reach the host through the console: our page glue logs a marked
// line for a location assignment (see the C++ side).
static void WinConsoleLog(struct gui_window* gw, browser_window_console_source src, const char* msg, size_t len,
                          browser_window_console_flags flags)
{
    (void)src;
    (void)flags;
    // Must be the same text as the prefix that kGlue logs in HtmlPage.cpp, or the page's location
    // assignments are dropped without notice.
    static const char mark[] = "\x01zv-navigate\x01";
    const size_t n = sizeof(mark) - 1;
    // The length test comes first, so memcmp stays within the message; a mark with no address
    // after it is ignored too.
    if (len <= n || memcmp(msg, mark, n) != 0 || gw->view->host.navigate == NULL)
        return;
    // The message is counted by len, so the address is copied to gain a terminator: 13 mark bytes
    // and "a.htm" make 18, and 5 + 1 bytes are allocated.
    char* url = malloc(len - n + 1);
    if (url == NULL)
        return;
    memcpy(url, msg + n, len - n);
    url[len - n] = 0;
    // The host gets the text only for the duration of the call, and the lock is still held by the
    // running script, so the host should queue the address, as HostNavigate does.
    gw->view->host.navigate(gw->view->host.ctx, url);
    free(url);
}

static struct gui_window_table g_windowTable = {
    .create = WinCreate,
    .destroy = WinDestroy,
    .invalidate = WinInvalidate,
    .get_scroll = WinGetScroll,
    .set_scroll = WinSetScroll,
    .get_dimensions = WinGetDimensions,
    .event = WinEvent,
    .set_title = WinSetTitle,
    .set_url = WinSetUrl,
    .set_icon = WinSetIcon,
    .console_log = WinConsoleLog,
};

// ---------------------------------------------------------------------------
// Misc, fetch and file tables

static nserror LaunchUrl(struct nsurl* url)
{
    // Addresses the core cannot fetch (cmd:, the pages' own schemes) reach
    // the host through the page glue before they get here; others are dropped.
    (void)url;
    return NSERROR_OK;
}

static struct gui_misc_table g_miscTable = {
    .schedule = Schedule,
    .launch_url = LaunchUrl,
};

static const char* FileType(const char* path)
{
    // The last dot counts and case does not: "a.min.JS" is a script. Without a dot, or with an
    // extension not in the table, the type is plain text; a dot in a folder name leads there too,
    // as the rest of the path matches no entry.
    const char* dot = strrchr(path, '.');
    static const struct
    {
        const char* ext;
        const char* type;
    } types[] = {
        {".htm", "text/html"}, {".html", "text/html"},   {".xhtml", "text/html"},           {".css", "text/css"},
        {".png", "image/png"}, {".jpg", "image/jpeg"},   {".jpeg", "image/jpeg"},           {".gif", "image/gif"},
        {".bmp", "image/bmp"}, {".ico", "image/x-icon"}, {".js", "application/javascript"},
    };
    if (dot != NULL)
        for (size_t i = 0; i < sizeof(types) / sizeof(types[0]); i++)
            if (_stricmp(dot, types[i].ext) == 0)
                return types[i].type;
    return "text/plain";
}

static nserror ResourceData(const char* path, const uint8_t** data, size_t* len)
{
    return ZvNsResource(path, data, len) ? NSERROR_OK : NSERROR_NOT_FOUND;
}

static nserror ReleaseResource(const uint8_t* data)
{
    (void)data; // compiled in
    return NSERROR_OK;
}

static struct nsurl* ResourceUrl(const char* path)
{
    (void)path;
    return NULL;
}

static struct gui_fetch_table g_fetchTable = {
    .filetype = FileType,
    .get_resource_url = ResourceUrl,
    .get_resource_data = ResourceData,
    .release_resource_data = ReleaseResource,
};

// "file:///C:/a%20b/c.htm" -> "C:\a b\c.htm"
static nserror UrlToPath(struct nsurl* url, char** out)
{
    lwc_string* p = nsurl_get_component(url, NSURL_PATH);
    if (p == NULL)
        return NSERROR_BAD_PARAMETER;
    char* path = NULL;
    size_t n = 0;
    // Allocates path, which passes to the caller on success. The component is no longer needed
    // after this, so its reference is dropped before the error check.
    nserror err = url_unescape(lwc_string_data(p), lwc_string_length(p), &n, &path);
    lwc_string_unref(p);
    if (err != NSERROR_OK)
        return err;
    // Only a slash before a drive letter is removed. "/C:/a" has 5 characters, so moving 5 bytes
    // from the second one takes "C:/a" together with its terminator.
    if (path[0] == '/' && path[1] != 0 && path[2] == ':')
        memmove(path, path + 1, n--);
    for (char* c = path; *c != 0; c++)
        if (*c == '/')
            *c = '\\';
    *out = path;
    return NSERROR_OK;
}

static nserror PathToUrl(const char* path, struct nsurl** url)
{
    size_t n = strlen(path);
    char* s = malloc(n + 16);
    if (s == NULL)
        return NSERROR_NOMEM;
    strcpy(s, "file:///");
    char* d = s + 8;
    for (const char* c = path; *c != 0; c++)
        *d++ = *c == '\\' ? '/' : *c;
    *d = 0;
    nserror err = nsurl_create(s, url);
    free(s);
    return err;
}

static nserror MkPath(char** str, size_t* size, size_t nelm, va_list ap)
{
    size_t total = 1;
    va_list aq;
    // The arguments are read twice, once to measure and once to join, and a va_list cannot be
    // walked again after use, so the first pass takes a copy.
    va_copy(aq, ap);
    for (size_t i = 0; i < nelm; i++)
        total += strlen(va_arg(aq, const char*)) + 1;
    va_end(aq);
    char* s = *str != NULL && *size >= total ? *str : malloc(total);
    if (s == NULL)
        return NSERROR_NOMEM;
    s[0] = 0;
    for (size_t i = 0; i < nelm; i++)
    {
        if (i > 0)
            strcat(s, "\\");
        strcat(s, va_arg(ap, const char*));
    }
    *str = s;
    if (size != NULL)
        *size = total;
    return NSERROR_OK;
}

// Gives the part after the last slash of either kind, as a heap copy the caller owns; a path that
// ends in a slash gives an empty text.
static nserror BaseName(const char* path, char** str, size_t* size)
{
    const char* b = path;
    for (const char* c = path; *c != 0; c++)
        if (*c == '\\' || *c == '/')
            b = c + 1;
    *str = _strdup(b);
    if (*str == NULL)
        return NSERROR_NOMEM;
    if (size != NULL)
        *size = strlen(*str);
    return NSERROR_OK;
}

static nserror MkDirAll(const char* path)
{
    (void)path; // nothing is stored
    return NSERROR_NOT_IMPLEMENTED;
}

static struct gui_file_table g_fileTable = {
    .mkpath = MkPath,
    .basename = BaseName,
    .nsurl_to_path = UrlToPath,
    .path_to_nsurl = PathToUrl,
    .mkdir_all = MkDirAll,
};

// ---------------------------------------------------------------------------
// Start-up

static nserror OptionDefaults(struct nsoption_s* defaults)
{
    (void)defaults;
    return NSERROR_OK;
}

static int g_started; // 1 running, -1 failed

// Returns TRUE on failure as well: that completes the one-time start, so a failed start is not
// tried again. The outcome is in g_started alone.
static BOOL CALLBACK StartCore(PINIT_ONCE once, PVOID param, PVOID* ctx)
{
    (void)once;
    (void)param;
    (void)ctx;
    static struct netsurf_table table = {
        .misc = &g_miscTable,
        .window = &g_windowTable,
        .fetch = &g_fetchTable,
        .file = &g_fileTable,
        .bitmap = &g_zvBitmapTable,
        .layout = &g_zvLayoutTable,
    };
    // Set to failed first, so each early return below leaves the right state.
    g_started = -1;
    if (netsurf_register(&table) != NSERROR_OK)
        return TRUE;
    if (nsoption_init(OptionDefaults, &nsoptions, &nsoptions_default) != NSERROR_OK)
        return TRUE;
    // Options are set between nsoption_init, which fills in the defaults, and netsurf_init, which
    // already reads some of them, such as the cache size.
    nsoption_set_bool(enable_javascript, true);
    nsoption_set_bool(block_advertisements, false);
    nsoption_set_bool(animate_images, false);
    nsoption_set_bool(foreground_images, true);
    nsoption_set_bool(background_images, true);
    nsoption_set_int(font_size, 100); // 10pt, in tenths
    nsoption_set_int(font_min_size, 70);
    nsoption_set_int(memory_cache_size, 2 * 1024 * 1024);
    if (netsurf_init(NULL) != NSERROR_OK)
        return TRUE;
    g_started = 1;
    return TRUE;
}

int zvns_init(void)
{
    static INIT_ONCE once = INIT_ONCE_STATIC_INIT;
    // Held during the start because the core may call Schedule from it; the lock is recursive, so
    // a caller may hold it already.
    Lock();
    InitOnceExecuteOnce(&once, StartCore, NULL, NULL);
    Unlock();
    return g_started == 1;
}

// ---------------------------------------------------------------------------
// Views

zvns_view* zvns_view_create(const zvns_host* host, int width, int height)
{
    if (!zvns_init())
        return NULL;
    zvns_view* v = calloc(1, sizeof(*v));
    if (v == NULL)
        return NULL;
    // The structure is copied, so the caller's may be a local variable, but whatever ctx points to
    // must outlive the view.
    v->host = *host;
    // This and the size must be in place before browser_window_create, as the core may call the
    // window table from inside it.
    v->gw.view = v;
    v->width = width;
    v->height = height;
    Lock();
    g_creating = v;
    nserror err = browser_window_create(BW_CREATE_HISTORY, NULL, NULL, NULL, &v->bw);
    g_creating = NULL;
    // The schedule is shared by all views, so a single host is enough to wake it.
    if (g_wakeView == NULL)
        g_wakeView = v;
    Unlock();
    if (err != NSERROR_OK)
    {
        free(v);
        return NULL;
    }
    return v;
}

void zvns_view_destroy(zvns_view* v)
{
    if (v == NULL)
        return;
    Lock();
    browser_window_destroy(v->bw);
    // The core finishes a window's teardown from the schedule.
    for (int n = 0; n < 1000 && RunOne(false); n++)
    {
    }
    if (g_wakeView == v)
        g_wakeView = NULL;
    Unlock();
    // Freed only after the schedule has run, since the core's late teardown may still use the
    // embedded window.
    free(v);
}

int zvns_view_load(zvns_view* v, const char* url)
{
    nsurl* u = NULL;
    if (nsurl_create(url, &u) != NSERROR_OK)
        return 0;
    Lock();
    zvns_view* wake = g_wakeView;
    g_wakeView = NULL; // run here, not from a timer
    // Set before navigating, so a stop event that arrives during the call is not overwritten.
    v->loading = true;
    nserror err = browser_window_navigate(v->bw, u, NULL, BW_NAVIGATE_HISTORY, NULL, NULL, NULL);
    nsurl_unref(u);
    // The page, its style sheets and images arrive through the schedule:
    // run it at once until the page is done. Bounded, for a page whose
    // script keeps scheduling itself.
    ULONGLONG until = GetTickCount64() + 10000;
    // Ends on an error, on the stop event, after ten seconds or when nothing is left to run.
    // Forcing runs entries ahead of their due time, so an entry due in 300 ms does not hold the
    // load up.
    while (err == NSERROR_OK && v->loading && GetTickCount64() < until && RunOne(true))
    {
    }
    // A page still loading at the time limit counts as failed, even when part of it has arrived.
    bool ok = err == NSERROR_OK && !v->loading && browser_window_has_content(v->bw);
    v->loading = false;
    g_wakeView = wake != NULL ? wake : v;
    // Entries added during the load caused no wake-up, so the host is told about the first one
    // now; otherwise they would wait until something else ran the schedule.
    int next = NextDue();
    if (next >= 0 && g_wakeView->host.wake != NULL)
        g_wakeView->host.wake(g_wakeView->host.ctx, next);
    Unlock();
    return ok;
}

void zvns_view_resize(zvns_view* v, int width, int height)
{
    Lock();
    if (v->width != width || v->height != height)
    {
        // Stored before the reformat is scheduled, because the core reads the size back through
        // WinGetDimensions.
        v->width = width;
        v->height = height;
        browser_window_schedule_reformat(v->bw);
        // Runs what is already due, so the new layout can be ready on return; entries due later
        // are left to the host's timer.
        for (int n = 0; n < 100 && RunOne(false); n++)
        {
        }
    }
    Unlock();
}

void zvns_view_paint(zvns_view* v, HDC hdc, int sx, int sy, const RECT* clip)
{
    Lock();
    struct rect r = {clip->left, clip->top, clip->right, clip->bottom};
    struct redraw_context ctx = {
        .interactive = true,
        .background_images = true,
        .plot = &g_zvPlotters,
        .priv = hdc,
    };
    v->sx = sx;
    v->sy = sy;
    ZvPlotBegin(hdc, clip);
    // The page is drawn shifted by the scroll position: with sy at 400, page row 500 lands on row
    // 100. When the core cannot draw, the clip area is blanked instead.
    if (!browser_window_redraw(v->bw, -sx, -sy, &r, &ctx))
        ZvPlotBlank(hdc, clip);
    ZvPlotEnd(hdc);
    Unlock();
}

void zvns_view_extent(zvns_view* v, int* width, int* height)
{
    Lock();
    *width = 0;
    *height = 0;
    // Without content both sizes stay 0, which callers take as nothing to scroll.
    if (browser_window_has_content(v->bw))
        browser_window_get_extents(v->bw, false, width, height);
    Unlock();
}

char* zvns_view_link_at(zvns_view* v, int x, int y)
{
    char* out = NULL;
    Lock();
    struct browser_window_features f;
    memset(&f, 0, sizeof(f));
    if (browser_window_has_content(v->bw) && browser_window_get_features(v->bw, x, y, &f) == NSERROR_OK &&
        f.link != NULL)
        out = _strdup(nsurl_access(f.link));
    Unlock();
    return out;
}

int zvns_view_exec(zvns_view* v, const char* js, size_t len)
{
    Lock();
    // The script runs with the lock held, so host callbacks made from it must not wait for another
    // thread that needs the engine.
    bool ok = browser_window_has_content(v->bw) && browser_window_exec(v->bw, js, len);
    Unlock();
    return ok;
}
