#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

// Hand-made stored documents far larger than any editor makes, shared by the document and host
// tests and the benches: a reader must take them in time and memory in proportion to their size.
namespace LargeDocuments
{
// count distinct ids that share one juce::Uuid::hash. That hash adds up byte i times 101^(15 - i),
// so one more in a byte and 101 fewer in the next leave it unchanged; a walk of such steps from
// one id reaches as many others as asked for. The same ids at every call.
inline std::vector<juce::Uuid> idsSharingOneHash (int count)
{
    std::array<juce::uint8, 16> bytes;
    bytes.fill (128);
    std::set<std::array<juce::uint8, 16>> seen{ bytes };
    std::vector<juce::Uuid> ids{ juce::Uuid (bytes.data()) };
    juce::Random random (1234);

    while ((int) ids.size() < count)
    {
        const auto i = (size_t) random.nextInt (15);
        const auto up = random.nextBool();

        if (up ? (bytes[i] == 255 || bytes[i + 1] < 101) : (bytes[i] == 0 || bytes[i + 1] > 154))
            continue;

        bytes[i] = (juce::uint8) (up ? bytes[i] + 1 : bytes[i] - 1);
        bytes[i + 1] = (juce::uint8) (up ? bytes[i + 1] - 101 : bytes[i + 1] + 101);

        if (seen.insert (bytes).second)
            ids.push_back (juce::Uuid (bytes.data()));
    }

    return ids;
}

// JUCE's addChildElement walks the whole child list at each call; children put in front cost one
// step, so each document is built from its last child back.
inline void prependChild (juce::XmlElement& parent, std::unique_ptr<juce::XmlElement> child)
{
    parent.prependChildElement (child.release());
}

// An "Annotations" document of one band per id, each followed, after all the bands, by a
// modification of it, and then as many modifications of bands that are not there (ids of the
// same hash again), which a reader drops.
inline std::unique_ptr<juce::XmlElement> bandsAndModifications (const std::vector<juce::Uuid>& bandIds,
                                                                const std::vector<juce::Uuid>& missingBandIds)
{
    auto root = std::make_unique<juce::XmlElement> ("Annotations");
    root->setAttribute ("version", 6);

    const auto modification = [] (const juce::Uuid& bandId, int n) {
        auto e = std::make_unique<juce::XmlElement> ("Modification");
        e->setAttribute ("id", juce::Uuid().toString());
        e->setAttribute ("bandId", bandId.toString());
        e->setAttribute ("delta", n);
        return e;
    };

    for (auto i = missingBandIds.size(); i-- > 0;)
        prependChild (*root, modification (missingBandIds[i], -1));

    for (auto i = bandIds.size(); i-- > 0;)
        prependChild (*root, modification (bandIds[i], (int) i));

    for (auto i = bandIds.size(); i-- > 0;)
    {
        auto band = std::make_unique<juce::XmlElement> ("Band");
        band->setAttribute ("id", bandIds[i].toString());
        band->setAttribute ("value1", 100.0);
        band->setAttribute ("value2", 200.0);
        prependChild (*root, std::move (band));
    }

    return root;
}

// The stored text of the i-th of count points of a curve that rises through every frequency from
// 20 Hz to 20 kHz and swings 20 dB around -50 dB ten times on the way, {Hz, dB}, with as many
// decimals as a hand-made document might give them.
inline std::pair<juce::String, juce::String> wavePointText (int i, int count)
{
    const auto t = (double) i / (double) juce::jmax (count - 1, 1);
    return { juce::String (20.0 * std::pow (1000.0, t), 3), juce::String (-50.0 + 20.0 * std::sin (t * 20.0 * juce::MathConstants<double>::pi), 2) };
}

// That point as a reader takes it in.
inline juce::Point<float> wavePoint (int i, int count)
{
    const auto [hz, db] = wavePointText (i, count);
    return { hz.getFloatValue(), db.getFloatValue() };
}

// A "Stroke" element of count display points ("SP", no "SS") along wavePoint, on the given row of
// the point-scale table.
inline std::unique_ptr<juce::XmlElement> waveStroke (int count, int pointScaleRow)
{
    auto stroke = std::make_unique<juce::XmlElement> ("Stroke");
    stroke->setAttribute ("id", juce::Uuid().toString());
    stroke->setAttribute ("completed", 1);
    stroke->setAttribute ("pointScale", pointScaleRow);

    for (auto i = count; i-- > 0;)
    {
        const auto [hz, db] = wavePointText (i, count);
        auto point = std::make_unique<juce::XmlElement> ("SP");
        point->setAttribute ("freq", hz);
        point->setAttribute ("dB", db);
        prependChild (*stroke, std::move (point));
    }

    return stroke;
}

inline std::unique_ptr<juce::XmlElement> documentOf (std::unique_ptr<juce::XmlElement> item)
{
    auto root = std::make_unique<juce::XmlElement> ("Annotations");
    root->setAttribute ("version", 6);
    root->addChildElement (item.release());
    return root;
}
} // namespace LargeDocuments
