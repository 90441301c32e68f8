#include "XServer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<int> absorbedErrors{ 0 };
Display* controlDisplay = nullptr;

// Xlib's default handler exits the process on any error. Without a window manager, JUCE asks
// for window-manager properties that may not exist (BadAtom); those are harmless. Others are
// reported, and also absorbed, so that a test fails by its checks rather than by an exit.
int absorbError (Display* display, XErrorEvent* event)
{
    ++absorbedErrors;

    if (event->error_code != BadAtom)
    {
        char text[256] = {};
        XGetErrorText (display, event->error_code, text, (int) sizeof (text));
        std::fprintf (stderr, "X error absorbed: %s (request %d)\n", text, (int) event->request_code);
    }

    return 0;
}

void fakeButton (int button, bool press)
{
    if (controlDisplay == nullptr)
        return;

    XTestFakeButtonEvent (controlDisplay, (unsigned int) button, press ? True : False, CurrentTime);
    XSync (controlDisplay, False);
}

void fakeKey (const char* keysymName, bool press)
{
    if (controlDisplay == nullptr)
        return;

    const auto keycode = XKeysymToKeycode (controlDisplay, XStringToKeysym (keysymName));

    if (keycode == 0)
    {
        std::fprintf (stderr, "no key for the keysym %s\n", keysymName);
        return;
    }

    XTestFakeKeyEvent (controlDisplay, keycode, press ? True : False, CurrentTime);
    XSync (controlDisplay, False);
}
} // namespace

namespace XServer
{
void prepare()
{
    XInitThreads();
    XSetErrorHandler (absorbError);

    // A connection of its own, so that the fake input never interleaves with JUCE's requests.
    controlDisplay = XOpenDisplay (nullptr);

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (controlDisplay != nullptr && ! XTestQueryExtension (controlDisplay, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (controlDisplay);
        controlDisplay = nullptr;
    }
}

int absorbedErrorCount()
{
    return absorbedErrors.load();
}

bool hasPointerControl()
{
    return controlDisplay != nullptr;
}

void movePointer (int screenX, int screenY)
{
    if (controlDisplay == nullptr)
        return;

    XTestFakeMotionEvent (controlDisplay, -1, screenX, screenY, CurrentTime);
    XSync (controlDisplay, False);
}

void pressButton (int button)
{
    fakeButton (button, true);
}

void releaseButton (int button)
{
    fakeButton (button, false);
}

void clickButton (int button)
{
    if (controlDisplay == nullptr)
        return;

    XTestFakeButtonEvent (controlDisplay, (unsigned int) button, True, CurrentTime);
    XTestFakeButtonEvent (controlDisplay, (unsigned int) button, False, CurrentTime);
    XSync (controlDisplay, False);
}

void pressKey (const char* keysymName)
{
    fakeKey (keysymName, true);
}

void releaseKey (const char* keysymName)
{
    fakeKey (keysymName, false);
}
} // namespace XServer
