/*
 * Orders ids by a memcmp of their 16 raw bytes, so the set needs no hash; insert reports whether
 * the id was new.
 */
#include "document/UuidSet.h"

#include <cstring>

namespace
{
constexpr size_t uuidBytes = 16;
} // namespace

bool UuidSet::RawBytesLess::operator() (const juce::Uuid& a, const juce::Uuid& b) const noexcept
{
    return std::memcmp (a.getRawData(), b.getRawData(), uuidBytes) < 0;
}

bool UuidSet::insert (const juce::Uuid& id)
{
    return ids.insert (id).second;
}

bool UuidSet::contains (const juce::Uuid& id) const
{
    return ids.count (id) > 0;
}
