/*
 * Keeps a curve's values in one immutable store shared by all copies, so identity comparison shows
 * whether two curves hold the same data. Empty values get no store, so every empty curve compares
 * as the same. The encoded text is made on first request and cached in the shared store.
 */
#include "document/FrozenCurve.h"

#include "document/DocumentXml.h"

struct FrozenCurve::Store
{
    const std::vector<float> values;
    // Made from the values alone, so making it changes nothing anyone can see of the curve.
    mutable juce::String text;
};

FrozenCurve::FrozenCurve (std::vector<float> values)
    : FrozenCurve (std::move (values), {})
{
}

FrozenCurve::FrozenCurve (std::initializer_list<float> values)
    : FrozenCurve (std::vector<float> (values), {})
{
}

// Empty values leave the store null, and any given text is dropped with them.
FrozenCurve::FrozenCurve (std::vector<float> values, juce::String storedText)
{
    if (! values.empty())
        store = std::make_shared<const Store> (Store{ std::move (values), std::move (storedText) });
}

const std::vector<float>& FrozenCurve::values() const noexcept
{
    static const std::vector<float> none;
    return store != nullptr ? store->values : none;
}

const juce::String& FrozenCurve::storedText() const
{
    static const juce::String none;

    if (store == nullptr)
        return none;

    // The text is written once into the shared store, so every copy reuses it.
    if (store->text.isEmpty())
        store->text = DocumentXml::floatArrayToBase64 (store->values);

    return store->text;
}
