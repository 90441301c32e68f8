#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the X server shows, read back from it, and the windows a plug-in placed inside the host's.
// Kept apart from JUCE code because the X11 headers clash with JUCE names; each call opens a
// connection of its own, so it never interleaves with the requests of either JUCE (the host's or
// the plug-in's). Any thread.
namespace ScreenGrab
{
// What a host program does to Xlib before any JUCE opens a display: thread support, and an error
// handler that ignores errors instead of exiting. Without a window manager, JUCE asks for
// window-manager atoms that may not exist (BadAtom), which Xlib's default handler makes fatal.
void prepareXlib();

// Whether the display that $DISPLAY names can be opened.
bool canConnect();

// The screen's pixels in a rectangle, as 0xffRRGGBB row by row (width x height values), clipped
// to the screen; empty when nothing could be read.
struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

Pixels grab (int screenX, int screenY, int width, int height);

// Every window below the given one, depth first, with its size, whether it is mapped and its
// name (the title a top-level window shows; empty when it has none).
struct WindowInfo
{
    unsigned long id = 0;
    int width = 0;
    int height = 0;
    bool mapped = false;
    std::string name;
};

std::vector<WindowInfo> descendantsOf (unsigned long window);

// The mapped windows of the whole screen that bear a name: a dialog of either JUCE, by its title.
std::vector<WindowInfo> mappedWindowsNamed (const std::string& name);
} // namespace ScreenGrab
