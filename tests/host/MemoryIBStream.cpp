/*
 * Keeps an IBStream in a growable MemoryBlock with one position shared by read, write, seek and
 * tell. After writing, a reader must seek back before reading. queryInterface hands out this
 * object for IBStream and FUnknown without counting references.
 */
#include "MemoryIBStream.h"

Steinberg::tresult PLUGIN_API MemoryIBStream::queryInterface (const Steinberg::TUID queriedIid, void** obj)
{
    if (Steinberg::FUnknownPrivate::iidEqual (queriedIid, Steinberg::IBStream::iid)
        || Steinberg::FUnknownPrivate::iidEqual (queriedIid, Steinberg::FUnknown::iid))
    {
        *obj = this;
        return Steinberg::kResultOk;
    }

    *obj = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::tresult PLUGIN_API MemoryIBStream::read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead)
{
    // Clamped at zero; with a size of 10 and a position of 8, a request for 5 bytes yields 2.
    const auto available = juce::jmax ((Steinberg::int64) 0, (Steinberg::int64) data.getSize() - position);
    // A negative request reads nothing and still returns kResultOk.
    const auto count = (Steinberg::int32) juce::jmin ((Steinberg::int64) juce::jmax (0, numBytes), available);

    if (count > 0)
        std::memcpy (buffer, static_cast<const char*> (data.getData()) + position, (size_t) count);

    position += count;

    if (numBytesRead != nullptr)
        *numBytesRead = count;

    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API MemoryIBStream::write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten)
{
    if (numBytes < 0)
        return Steinberg::kInvalidArgument;

    // Writing past the end grows the block and keeps its contents; from position 2 of 4 bytes, 5
    // bytes make it 7 long.
    const auto end = (size_t) position + (size_t) numBytes;
    if (end > data.getSize())
        data.setSize (end, true);

    std::memcpy (static_cast<char*> (data.getData()) + position, buffer, (size_t) numBytes);
    position = (Steinberg::int64) end;

    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;

    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API MemoryIBStream::seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result)
{
    // Any mode other than current or end counts from the start.
    const auto base = mode == Steinberg::IBStream::kIBSeekCur ? position : mode == Steinberg::IBStream::kIBSeekEnd ? (Steinberg::int64) data.getSize()
                                                                                                                   : 0;
    // Kept within the data: seeking 3 back from position 2 lands on 0.
    position = juce::jlimit ((Steinberg::int64) 0, (Steinberg::int64) data.getSize(), base + pos);

    if (result != nullptr)
        *result = position;

    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API MemoryIBStream::tell (Steinberg::int64* pos)
{
    if (pos == nullptr)
        return Steinberg::kInvalidArgument;

    *pos = position;
    return Steinberg::kResultOk;
}
