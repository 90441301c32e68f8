/*
 * Talks to the X server through Xlib to walk window trees and to copy a rectangle of the root
 * window into opaque ARGB pixels. Each public call opens its own display connection, which closes
 * when the call returns, so no call shares a connection with another. prepareXlib has to run
 * before any other Xlib use in the process, because XInitThreads must be the first Xlib call.
 */
#include "ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace
{
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

DisplayConnection connect()
{
    return DisplayConnection (XOpenDisplay (nullptr));
}

// The value of one channel mask in 0..255, whatever the visual's bit layout.
std::uint32_t channel (unsigned long pixel, unsigned long mask)
{
    // A zero mask would make the shift search below never stop, so the channel reads as 0.
    if (mask == 0)
        return 0;

    int shift = 0;

    // With a 5-bit red mask 0xf800 the shift is 11 and the maximum 31: a field of 31 gives 255 and
    // one of 16 gives 131.
    while (((mask >> shift) & 1) == 0)
        ++shift;

    const auto maximum = mask >> shift;
    return (std::uint32_t) (((pixel & mask) >> shift) * 255 / maximum);
}

void collect (Display* display, Window window, std::vector<ScreenGrab::WindowInfo>& found)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    // If the query fails, this subtree adds nothing to found.
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes{};

        // A child whose attributes cannot be read gets no entry, but its descendants are still
        // walked.
        if (XGetWindowAttributes (display, children[i], &attributes) != 0)
        {
            // JUCE gives WM_NAME as UTF-8 text, which XFetchName does not return: the bytes as they are.
            XTextProperty name{};
            std::string text;

            if (XGetWMName (display, children[i], &name) != 0 && name.value != nullptr)
            {
                text.assign (reinterpret_cast<const char*> (name.value), name.nitems);
                XFree (name.value);
            }

            // IsViewable means the window and all of its ancestors are mapped, not just the window
            // itself.
            found.push_back ({ children[i], attributes.width, attributes.height, attributes.map_state == IsViewable, text });
        }

        // Depth-first: each window is listed before its own descendants and after its earlier
        // siblings' subtrees.
        collect (display, children[i], found);
    }

    if (children != nullptr)
        XFree (children);
}
} // namespace

namespace ScreenGrab
{
void prepareXlib()
{
    XInitThreads();

    // Besides BadAtom, a closing editor's windows draw BadWindow from requests still in flight
    // from the other JUCE's side (the host's or the plug-in's); neither changes what is shown.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}

bool canConnect()
{
    return connect() != nullptr;
}

Pixels grab (int screenX, int screenY, int width, int height)
{
    Pixels pixels;
    const auto display = connect();

    if (display == nullptr)
        return pixels;

    const auto screen = DefaultScreen (display.get());
    // Clips the request to the screen: x = -10 with width 100 on a wider screen grabs columns 0 to
    // 89, so the result is 90 wide.
    const auto left = std::max (0, screenX);
    const auto top = std::max (0, screenY);
    const auto right = std::min (screenX + width, DisplayWidth (display.get(), screen));
    const auto bottom = std::min (screenY + height, DisplayHeight (display.get(), screen));

    // A rectangle wholly off screen returns Pixels with zero width and height and no data.
    if (right <= left || bottom <= top)
        return pixels;

    auto* image = XGetImage (display.get(), RootWindow (display.get(), screen), left, top, (unsigned int) (right - left), (unsigned int) (bottom - top), AllPlanes, ZPixmap);

    if (image == nullptr)
        return pixels;

    pixels.width = right - left;
    pixels.height = bottom - top;
    pixels.argb.reserve ((size_t) (pixels.width * pixels.height));

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto pixel = XGetPixel (image, x, y);
            // Alpha is always opaque; each colour channel is rescaled from the visual's masks into
            // 8 bits.
            pixels.argb.push_back (0xff000000u | (channel (pixel, image->red_mask) << 16) | (channel (pixel, image->green_mask) << 8) | channel (pixel, image->blue_mask));
        }
    }

    XDestroyImage (image);
    return pixels;
}

std::vector<WindowInfo> descendantsOf (unsigned long window)
{
    std::vector<WindowInfo> found;

    if (const auto display = connect())
        collect (display.get(), (Window) window, found);

    return found;
}

std::vector<WindowInfo> mappedWindowsNamed (const std::string& name)
{
    std::vector<WindowInfo> all;

    if (const auto display = connect())
        collect (display.get(), DefaultRootWindow (display.get()), all);

    std::vector<WindowInfo> named;
    // Keeps only mapped windows whose WM_NAME bytes equal name exactly.
    std::copy_if (all.begin(), all.end(), std::back_inserter (named), [&name] (const WindowInfo& w) { return w.mapped && w.name == name; });
    return named;
}
} // namespace ScreenGrab
