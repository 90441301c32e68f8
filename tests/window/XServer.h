#pragma once

// The test program's own dealings with the X server, kept apart from JUCE code because the X11
// headers clash with JUCE names.
//
// prepare() does what a JUCE standalone application does to Xlib before it opens its display,
// and a console test program has to do itself: thread support, and an error handler that does
// not exit on the harmless errors of a server without a window manager. Call it first, before
// JUCE opens a display.
//
// The pointer functions drive the server's real pointer through the XTest extension, so that
// JUCE receives the events from the server exactly as from a user, and its live pointer queries
// agree with them. Screen coordinates. Each returns once the server has taken the event and sent
// it on to the window's client; JUCE sees it when the message loop next runs.
namespace XServer
{
void prepare();

// How many X errors the handler has absorbed so far (BadAtom and others).
int absorbedErrorCount();

bool hasPointerControl();
void movePointer (int screenX, int screenY);
void pressButton (int button); // 1 left, 4 wheel up, 5 wheel down
void releaseButton (int button);
// A press and release that the server takes one right after the other.
void clickButton (int button);

// Keys by their X keysym names ("z", "Control_L", "Escape"), as the keyboard would press them:
// they go to the window that has the input focus.
void pressKey (const char* keysymName);
void releaseKey (const char* keysymName);
} // namespace XServer
