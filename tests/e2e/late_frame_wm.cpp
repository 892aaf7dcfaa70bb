// A window manager of the least kind, for the tests: it maps and moves windows as they ask,
// draws no frame, and announces a frame (_NET_FRAME_EXTENTS) only when the test tells it to,
// by setting _BRINDEL_ANNOUNCE_FRAME (left, right, top, bottom) on the root window. So a test
// can have the frame announced long after a window first showed, as busy window managers do.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <vector>

namespace {

bool redirectRefused = false;

int onError(Display*, XErrorEvent* error)
{
    // Another window manager holds the redirect; any other error is a window gone meanwhile.
    if (error->request_code == 2 /* ChangeWindowAttributes */ && error->error_code == BadAccess)
        redirectRefused = true;
    return 0;
}

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "late_frame_wm: no display\n");
        return 1;
    }
    XSetErrorHandler(onError);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask | PropertyChangeMask);
    XSync(display, False);
    if (redirectRefused) {
        std::fprintf(stderr, "late_frame_wm: another window manager is running\n");
        return 1;
    }
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    const Atom announce = XInternAtom(display, "_BRINDEL_ANNOUNCE_FRAME", False);
    const Window self = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    XChangeProperty(display, self, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&self), 1);
    XChangeProperty(display, root, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&self), 1);
    XSync(display, False);

    std::vector<Window> managed;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case MapRequest:
            managed.push_back(event.xmaprequest.window);
            XMapWindow(display, event.xmaprequest.window);
            break;
        case ConfigureRequest: {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes{request.x, request.y, request.width, request.height, request.border_width,
                                   request.above, request.detail};
            XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask), &changes);
            break;
        }
        case PropertyNotify:
            if (event.xproperty.window == root && event.xproperty.atom == announce
                && event.xproperty.state == PropertyNewValue) {
                Atom type = 0;
                int format = 0;
                unsigned long count = 0, after = 0;
                unsigned char* data = nullptr;
                if (XGetWindowProperty(display, root, announce, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                                       &after, &data) == Success && format == 32 && count == 4) {
                    for (const Window window : managed)
                        XChangeProperty(display, window, extents, XA_CARDINAL, 32, PropModeReplace, data, 4);
                }
                if (data)
                    XFree(data);
            }
            break;
        }
        XFlush(display);
    }
}
