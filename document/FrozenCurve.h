#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <memory>
#include <vector>

// Levels in dB fixed when they were taken: a snapshot's spectra, the envelopes frozen into a
// snapshot's stroke. Copies share one store, which nothing can change: whoever keeps a curve (a
// still layer's key, an undo state) knows by its identity alone that the values are still those
// it saw, and keeps them without a copy. Giving a field another curve gives it another identity.
//
// Message thread only: the stored text is made there on first use.
class FrozenCurve
{
public:
    FrozenCurve() = default;
    // Implicit, so that a field takes a sequence as it would a vector: these values, frozen.
    FrozenCurve (std::vector<float> values);
    FrozenCurve (std::initializer_list<float> values);
    // With the stored format's text of exactly these values, which is then never made again.
    FrozenCurve (std::vector<float> values, juce::String storedText);

    const std::vector<float>& values() const noexcept;
    bool empty() const noexcept { return values().empty(); }
    size_t size() const noexcept { return values().size(); }
    const float* data() const noexcept { return values().data(); }
    float operator[] (size_t index) const noexcept { return values()[index]; }
    auto begin() const noexcept { return values().begin(); }
    auto end() const noexcept { return values().end(); }

    // One store, that is one curve copied, never two with equal values. Empty curves are all one.
    bool isSameAs (const FrozenCurve& other) const noexcept { return store == other.store; }

    // The values as DocumentXml::floatArrayToBase64 writes them, made once: every save and every
    // undo state that writes the curve shares the one text.
    const juce::String& storedText() const;

private:
    struct Store;
    std::shared_ptr<const Store> store; // null when empty
};
