/* Start-up stopwatch on the X screen, built for the host (not for Wine):
 * starts a command and prints the milliseconds until a viewable top-level
 * window whose name holds TITLE shows at least COLOURS distinct colours on
 * the screen (painted, not only mapped), then asks that window to close and
 * waits for the command to end.
 *   xwait TITLE COLOURS TIMEOUT_MS command [args...]
 * Prints "-1" and kills nothing when the window never comes. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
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

/* Distinct colours in rows spread over the window's screen area; a window
 * that is mapped but not yet painted shows one or two. Rows, not the whole
 * window, keep the polling from loading the X server the program uses. */
static int ColoursShown(Display* d, Window w, int enough)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width < 2 || a.height < 2)
        return 0;
    unsigned long seen[256];
    int count = 0;
    for (int row = 0; row < 32 && count < enough; ++row)
    {
        XImage* img = XGetImage(d, w, 0, row * a.height / 32, a.width, 1, AllPlanes, ZPixmap);
        if (!img)
            return 0;
        for (int x = 0; x < a.width && count < enough; ++x)
        {
            unsigned long p = XGetPixel(img, x, 0);
            int i = 0;
            while (i < count && seen[i] != p)
                ++i;
            if (i == count)
                seen[count++] = p;
        }
        XDestroyImage(img);
    }
    return count;
}

static Window FindPainted(Display* d, const char* title, int colours)
{
    Window root = DefaultRootWindow(d), parent, *kids = NULL;
    unsigned int n = 0;
    Window found = 0;
    if (!XQueryTree(d, root, &root, &parent, &kids, &n))
        return 0;
    for (unsigned int i = 0; i < n && !found; ++i)
        if (NameHas(d, kids[i], title) && ColoursShown(d, kids[i], colours) >= colours)
            found = kids[i];
    if (kids)
        XFree(kids);
    return found;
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

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        fprintf(stderr, "usage: xwait TITLE COLOURS TIMEOUT_MS command [args...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d)
        return 2;
    XSetErrorHandler(IgnoreErrors);
    const int colours = atoi(argv[2]) > 255 ? 255 : atoi(argv[2]);
    const double timeout = atof(argv[3]);
    const double t0 = NowMs();
    pid_t child = fork();
    if (child == 0)
    {
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    Window w = 0;
    double elapsed = 0;
    while (!w && (elapsed = NowMs() - t0) < timeout)
    {
        w = FindPainted(d, argv[1], colours);
        if (!w)
            usleep(5000);
    }
    printf("%.0f\n", w ? elapsed : -1.0);
    fflush(stdout);
    if (w)
        AskToClose(d, w);
    int status = 0;
    waitpid(child, &status, 0);
    XCloseDisplay(d);
    return w ? 0 : 1;
}
