#pragma once

// The SDK's headers trip this project's stricter warnings; they are not ours to change.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#endif
#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/funknownimpl.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// A read-only window onto the plug-in's two analyzers for this project's own hosts: the host
// tests and the playback tool. It crosses the VST3 boundary like any other interface: the host
// asks the plug-in's IComponent for it with queryInterface and holds it as an FUnknown. The
// plug-in owns the object; release() never deletes it, and a host drops it before it destroys
// the plug-in instance. The ID is private to this project and answers no other query.
// While a host holds it, the analyzers analyse what it plays, as they do for an open editor; with
// neither, they rest and their frame counts stand still.
//
// Analyzer 0 analyses the selected signal (the left channel for the stereo source), analyzer 1
// the right channel for the stereo source.
//
// Threads: getPeak() only on the message thread of the host that owns the instance (it takes the
// analyzer's newest frame, and the display is that frame's only other reader); getFrameCount()
// from any thread.
class IAnalyzerProbe : public Steinberg::FUnknown
{
public:
    // Frames the analyzer has published since it was constructed; -1 for an unknown index.
    virtual Steinberg::int64 PLUGIN_API getFrameCount (Steinberg::int32 analyzerIndex) = 0;

    // The strongest bin of the analyzer's newest frame, refined between its neighbours, in Hz and
    // in dB (a full-scale sine reads 0 dB). kResultFalse while nothing has been published or while
    // an editor is open (the display then reads the frames); kInvalidArgument for a bad index or
    // a null pointer.
    virtual Steinberg::tresult PLUGIN_API getPeak (Steinberg::int32 analyzerIndex, double* frequencyHz, double* levelDb) = 0;

    using IID = Steinberg::FUnknownImpl::UID<0x0864FEB6, 0x96FC4C46, 0x8402A0D3, 0x6029A246>;
};
