#pragma once

// Getting a bare X server (Xvfb without a window manager) ready for real windows in the test
// program. A console test program is no JUCE application, so JUCE neither initialises Xlib's
// threads nor installs its error handler, and Xlib's default handler exits on a harmless BadAtom.
// Kept apart from JUCE code because the X11 headers clash with JUCE names. Message thread.
namespace X11TestDisplay
{
// True when a DISPLAY is set; then Xlib's threads are initialised and BadAtom errors ignored
// (other errors are printed). Safe to call more than once.
bool prepare();
} // namespace X11TestDisplay
