#include "engine/StoredXml.h"
#include "support/AttributeHeavyStates.h"

#include <benchmark/benchmark.h>

#include <string>

// The guard reads every byte of a stored state before JUCE's parser does, and counts attributes
// and names on the way: its time per byte must stay flat however large a state is and however its
// attributes are laid out. main() sets the time per attribute of each shape at 100 times the
// attributes against the same at the smaller size (the texts' sizes keep that ratio).
namespace
{
constexpr int smallCount = 4096;
constexpr int largeCount = 100 * smallCount;

// Distinct names up to the bound, beside the root's tag and "version" and the elements' tag.
constexpr int namesWithinTheBound = StoredXml::maxDistinctNames - 3;

void scanText (benchmark::State& state, const juce::String& text)
{
    const auto utf8 = text.toStdString();

    for (auto _ : state)
        if (! StoredXml::isPlainDocument (utf8.data(), (int) utf8.size()))
            state.SkipWithError ("the guard refused a state within its bounds");

    state.SetBytesProcessed (state.iterations() * (int64_t) utf8.size());
    state.counters["KB"] = (double) utf8.size() / 1024.0;
}

// Elements with as many attributes as one may have, of the same names in each.
void BM_GuardAttributesAtTheElementBound (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    scanText (state, AttributeHeavyStates::document ("a", count, StoredXml::maxAttributesPerElement, StoredXml::maxAttributesPerElement));
}

// As many distinct names as a document may use, in descending order, used over again.
void BM_GuardDistinctNamesDescending (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    scanText (state, AttributeHeavyStates::document ("a", count, StoredXml::maxAttributesPerElement, namesWithinTheBound));
}

// The same with names of 64 characters that differ only in their last few, so that every
// comparison between two of them reads most of both.
void BM_GuardLongNamesDescending (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    scanText (state, AttributeHeavyStates::document ("a", count, StoredXml::maxAttributesPerElement, namesWithinTheBound, 64));
}

// One attribute to an element, always of the same name.
void BM_GuardOneNameInEveryElement (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    scanText (state, AttributeHeavyStates::document ("a", count, 1, 1));
}

BENCHMARK (BM_GuardAttributesAtTheElementBound)->Arg (smallCount)->Arg (largeCount)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GuardDistinctNamesDescending)->Arg (smallCount)->Arg (largeCount)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GuardLongNamesDescending)->Arg (smallCount)->Arg (largeCount)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GuardOneNameInEveryElement)->Arg (smallCount)->Arg (largeCount)->Unit (benchmark::kMillisecond);
} // namespace
