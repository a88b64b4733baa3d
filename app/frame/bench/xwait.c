/* Start-up stopwatch on the X screen, built for the host (not for Wine):
 * starts a command and prints the milliseconds until the window whose name
 * holds TITLE is completely drawn as the screen shows it, then asks that
 * window to close and waits for the command to end.
 *   xwait TITLE SETTLE_MS TIMEOUT_MS command [args...]
 * Completely drawn: the window's area, read from the root window, stayed the
 * same (all but 0.2 % of its pixels) for SETTLE_MS and at most a quarter of it is
 * black, the colour of a window not painted yet. The time printed is that of
 * the first look at this final picture, so the settling is not counted. The
 * window is looked for in the whole window tree, so that a window manager's
 * frames do not hide it. Prints "-1" and says why on stderr when there is no
 * such window within TIMEOUT_MS; the command is then ended. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static int NameHas(Display* d, Window w, const char* title)
{
    char* name = NULL;
    int has = XFetchName(d, w, &name) && name && strstr(name, title);
    if (name)
        XFree(name);
    return has;
}

/* The largest viewable window of the tree under w whose name holds the
 * title: a managed window is a child of its frame, not of the root. */
static Window FindNamed(Display* d, Window w, const char* title, long* area)
{
    Window root, parent, *kids = NULL, found = 0;
    unsigned int n = 0;
    XWindowAttributes a;
    if (NameHas(d, w, title) && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable &&
        (long)a.width * a.height > *area)
    {
        *area = (long)a.width * a.height;
        found = w;
    }
    if (!XQueryTree(d, w, &root, &parent, &kids, &n))
        return found;
    for (unsigned int i = 0; i < n; ++i)
    {
        Window inner = FindNamed(d, kids[i], title, area);
        if (inner)
            found = inner;
    }
    if (kids)
        XFree(kids);
    return found;
}

/* What the screen shows of a window: its area read from the root window. */
typedef struct
{
    int x, y, width, height;
    uint32_t* pixels;
} Picture;

static int Look(Display* d, Window w, Picture* p)
{
    XWindowAttributes a;
    Window child;
    int x, y;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable ||
        !XTranslateCoordinates(d, w, a.root, 0, 0, &x, &y, &child))
        return 0;
    int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
    int width = a.width, height = a.height;
    if (x < 0)
        width += x, x = 0;
    if (y < 0)
        height += y, y = 0;
    if (x + width > sw)
        width = sw - x;
    if (y + height > sh)
        height = sh - y;
    if (width < 2 || height < 2)
        return 0;
    XImage* img = XGetImage(d, a.root, x, y, width, height, AllPlanes, ZPixmap);
    if (!img)
        return 0;
    p->pixels = malloc(sizeof(uint32_t) * width * height);
    for (int row = 0; row < height; ++row)
    {
        uint32_t* to = p->pixels + (long)row * width;
        if (img->bits_per_pixel == 32)
        {
            const uint32_t* from = (const uint32_t*)(img->data + (long)row * img->bytes_per_line);
            for (int col = 0; col < width; ++col)
                to[col] = from[col] & 0xFFFFFF;
        }
        else
        {
            for (int col = 0; col < width; ++col)
                to[col] = (uint32_t)XGetPixel(img, col, row) & 0xFFFFFF;
        }
    }
    XDestroyImage(img);
    p->x = x, p->y = y, p->width = width, p->height = height;
    return 1;
}

static long Differing(const Picture* a, const Picture* b)
{
    if (a->x != b->x || a->y != b->y || a->width != b->width || a->height != b->height)
        return -1;
    long n = 0;
    for (long i = 0, all = (long)a->width * a->height; i < all; ++i)
        n += a->pixels[i] != b->pixels[i];
    return n;
}

static long Black(const Picture* p)
{
    long n = 0;
    for (long i = 0, all = (long)p->width * p->height; i < all; ++i)
        n += p->pixels[i] == 0;
    return n;
}

static void AskToClose(Display* d, Window w)
{
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
}

static int IgnoreErrors(Display* d, XErrorEvent* e)
{
    /* Windows come and go between the query and the look. */
    (void)d;
    (void)e;
    return 0;
}

/* Waits up to ms for the child; ends it when it does not end by itself. */
static void EndChild(pid_t child, double ms)
{
    int status = 0;
    const double until = NowMs() + ms;
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        if (NowMs() > until)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return;
        }
        usleep(20000);
    }
}

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        fprintf(stderr, "usage: xwait TITLE SETTLE_MS TIMEOUT_MS command [args...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d)
    {
        fprintf(stderr, "xwait: no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const char* title = argv[1];
    const double settle = atof(argv[2]);
    const double timeout = atof(argv[3]);
    const double t0 = NowMs();
    pid_t child = fork();
    if (child == 0)
    {
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    Window w = 0;
    Picture last = {0, 0, 0, 0, NULL};
    double since = -1; /* first look at the picture shown since then */
    double complete = -1, now;
    int seen = 0;
    while (complete < 0 && (now = NowMs()) - t0 < timeout)
    {
        long area = 0;
        Window found = FindNamed(d, DefaultRootWindow(d), title, &area);
        Picture p;
        if (!found || !Look(d, found, &p))
        {
            usleep(20000);
            continue;
        }
        seen = 1;
        w = found;
        long all = (long)p.width * p.height;
        long differing = last.pixels ? Differing(&p, &last) : -1;
        if (differing < 0 || differing * 500 > all)
        {
            since = now;
            free(last.pixels);
            last = p;
        }
        else
        {
            free(p.pixels);
            if (now - since >= settle && Black(&last) * 4 <= all)
                complete = since - t0;
        }
        usleep(40000);
    }
    free(last.pixels);
    printf("%.0f\n", complete);
    fflush(stdout);
    if (complete < 0 && seen)
        fprintf(stderr, "xwait: the window \"%s\" was not completely drawn within %.0f s (still changing, or black)\n",
                title, timeout / 1000);
    else if (complete < 0)
        fprintf(stderr, "xwait: no window named \"%s\" within %.0f s\n", title, timeout / 1000);
    if (w)
        AskToClose(d, w);
    EndChild(child, complete < 0 ? 5000 : 120000);
    XCloseDisplay(d);
    return complete >= 0 ? 0 : 1;
}
