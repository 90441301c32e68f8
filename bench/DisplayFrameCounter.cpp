/*
 * Counts frames and blitted pixels by recording every MIT-SHM PutImage request that any client
 * sends to the X server. The constructor creates a RECORD context covering only that request and
 * starts a thread that blocks in XRecordEnableContext on the data connection. That thread hands
 * each recorded request to blitSeen through DisplayFrameCounterAccess. The destructor disables the
 * context from the control connection so the thread returns, then joins it and frees the context
 * before closing both displays.
 */
#include "DisplayFrameCounter.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/extensions/shmproto.h>

#include <initializer_list>

namespace
{
// Blits at most 4 ms apart in server time join the frame before them.
constexpr unsigned long sameFrameWithinMs = 4;
} // namespace

// RECORD needs two connections: one whose requests set the recording up and stop it, and one
// that does nothing but receive what the server recorded.
struct DisplayFrameCounter::Connections
{
    Display* control = nullptr;
    Display* data = nullptr;
    XRecordContext context = 0;
    int shmOpcode = 0;
};

struct DisplayFrameCounterAccess
{
    static void intercepted (XPointer closure, XRecordInterceptData* recorded)
    {
        auto& counter = *reinterpret_cast<DisplayFrameCounter*> (closure);

        // data_len counts 4-byte units, so a request shorter than xShmPutImageReq is skipped
        // before its fields are read.
        if (recorded->category == XRecordFromClient && recorded->data_len * 4 >= sz_xShmPutImageReq)
        {
            const auto* request = reinterpret_cast<const xShmPutImageReq*> (recorded->data);

            // The major opcode is the one the server gave MIT-SHM, and the minor one picks
            // PutImage.
            if (request->reqType == counter.x->shmOpcode && request->shmReqType == X_ShmPutImage)
                counter.blitSeen (recorded->server_time, (long long) request->srcWidth * request->srcHeight);
        }

        // Every record delivered to the callback is freed here, whether it is counted or not.
        XRecordFreeData (recorded);
    }
};

DisplayFrameCounter::DisplayFrameCounter()
    : x (std::make_unique<Connections>())
{
    x->control = XOpenDisplay (nullptr);
    x->data = XOpenDisplay (nullptr);
    int recordMajor = 0, recordMinor = 0, firstEvent = 0, firstError = 0;

    if (x->control == nullptr || x->data == nullptr
        || ! XRecordQueryVersion (x->control, &recordMajor, &recordMinor)
        || ! XQueryExtension (x->control, "MIT-SHM", &x->shmOpcode, &firstEvent, &firstError))
        return;

    auto* range = XRecordAllocRange();
    // The range covers one major and one minor opcode, MIT-SHM's PutImage and nothing else.
    range->ext_requests.ext_major = { (unsigned char) x->shmOpcode, (unsigned char) x->shmOpcode };
    range->ext_requests.ext_minor = { X_ShmPutImage, X_ShmPutImage };
    XRecordClientSpec clients = XRecordAllClients;
    // XRecordFromServerTime makes each record carry the server time that blitSeen groups frames
    // by.
    x->context = XRecordCreateContext (x->control, XRecordFromServerTime, &clients, 1, &range, 1);
    XFree (range);

    if (x->context == 0)
        return;

    // Syncing makes sure the context exists on the server before the other connection enables it.
    XSync (x->control, False);
    // Started only when every step above succeeded, which makes isCounting true.
    recordThread = std::thread ([this] { XRecordEnableContext (x->data, x->context, &DisplayFrameCounterAccess::intercepted, reinterpret_cast<XPointer> (this)); });
}

DisplayFrameCounter::~DisplayFrameCounter()
{
    if (recordThread.joinable())
    {
        // The data connection's XRecordEnableContext returns once the server ends the recording.
        XRecordDisableContext (x->control, x->context);
        XSync (x->control, False);
        recordThread.join();
        XRecordFreeContext (x->control, x->context);
    }

    for (auto* display : { x->data, x->control })
        if (display != nullptr)
            XCloseDisplay (display);
}

void DisplayFrameCounter::blitSeen (unsigned long serverTimeMs, long long blitPixels) noexcept
{
    // The first blit always starts a frame. After that, times of 100 and 103 ms differ by 3 and
    // share a frame, while 100 and 105 start a new one.
    if (! anyBlit || serverTimeMs - lastBlitMs > sameFrameWithinMs)
        frames.fetch_add (1);

    anyBlit = true;
    lastBlitMs = serverTimeMs;
    pixels.fetch_add (blitPixels);
}
