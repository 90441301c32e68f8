/*
 * Readies Xlib for real test windows. Nothing happens without a DISPLAY. Otherwise threads are
 * initialised and the error handler is installed, once per process.
 */
#include "X11TestDisplay.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace
{
int tolerateBadAtom (Display*, XErrorEvent* error)
{
    if (error->error_code != BadAtom)
        std::fprintf (stderr, "X error %d (request %d)\n", (int) error->error_code, (int) error->request_code);

    // Returning 0 lets Xlib carry on where its default handler would exit.
    return 0;
}
} // namespace

namespace X11TestDisplay
{
bool prepare()
{
    const auto* display = std::getenv ("DISPLAY");

    if (display == nullptr || *display == '\0')
        return false;

    // The static is initialised once, on the first call that finds a DISPLAY, and XInitThreads
    // runs there before any other Xlib call in this file.
    static const bool prepared = []
    {
        XInitThreads();
        XSetErrorHandler (tolerateBadAtom);
        return true;
    }();

    return prepared;
}
} // namespace X11TestDisplay
