#pragma once

#include <atomic>
#include <memory>
#include <thread>

// The frames that reach the X server, as a viewer sees them: every image that any client blits
// into a window through MIT-SHM (XShmPutImage, as JUCE's software renderer does on Linux), read
// with the RECORD extension on connections of its own. Blits that follow each other within 4 ms
// count as one frame: JUCE blits each rectangle of a repainted region apart, one after another.
// Kept apart from JUCE code because the X11 headers clash with JUCE names.
//
// Threads: construct, read and destroy on one thread; a thread of its own reads the server.
class DisplayFrameCounter
{
public:
    DisplayFrameCounter();
    ~DisplayFrameCounter();

    // False when the display offers no RECORD or MIT-SHM: nothing is counted then.
    bool isCounting() const noexcept { return recordThread.joinable(); }

    struct Count
    {
        long long frames = 0;
        long long pixels = 0; // blitted in all, over every frame
    };

    // Since the counter was made.
    Count count() const noexcept { return { frames.load(), pixels.load() }; }

    DisplayFrameCounter (const DisplayFrameCounter&) = delete;
    DisplayFrameCounter& operator= (const DisplayFrameCounter&) = delete;

    struct Connections; // the X side, in the source file

private:
    void blitSeen (unsigned long serverTimeMs, long long blitPixels) noexcept;

    std::unique_ptr<Connections> x;
    std::thread recordThread;
    std::atomic<long long> frames{ 0 };
    std::atomic<long long> pixels{ 0 };
    unsigned long lastBlitMs = 0; // the record thread's
    bool anyBlit = false;         // the record thread's

    friend struct DisplayFrameCounterAccess;
};
