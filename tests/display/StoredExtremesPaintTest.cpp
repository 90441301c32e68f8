#include "display/AnnotationLayer.h"
#include "display/MeasurementBubbleLayer.h"
#include "display/SpectrumComponent.h"
#include "document/DocumentXml.h"
#include "engine/QuelvistoProcessor.h"
#include "support/StateFixtures.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <memory>

// Every number a stored document holds, at the extremes of float and int, loaded as a host loads a
// project and painted by the three views over the plot. A value may be absurd, but what the views
// map it to must stay a number they can turn into pixels: the renderer converts coordinates to int,
// and a conversion out of range is undefined (x86 flags it as an invalid operation).
namespace
{
const juce::StringArray extremes{ "1e-45", "-1e-45", "1e-38", "-1e-38", "3.4e38", "-3.4e38", "2147483647", "-2147483648" };

// The field's text in a document whose other fields are ordinary; "#" stands for the stored text,
// "@" for a float array holding that number among ordinary values. Items carry an id, as the views
// look up by id the items they draw. The root's palette indices and default drawing mode hold the
// number in every document.
struct StoredField
{
    const char* name;
    const char* items;
};

const StoredField storedFields[] = {
    { "measurement freq", R"(<Measurement id="00000000000000000000000000000001" freq="#"/>)" },
    { "measurement timeline", R"(<Measurement id="00000000000000000000000000000001" freq="1000" timeline="#"/>)" },
    { "frequency band value1", R"(<Band type="frequency" value1="#" value2="2000"/>)" },
    { "frequency band value2", R"(<Band type="frequency" value1="200" value2="#"/>)" },
    { "volume band value1", R"(<Band type="volume" value1="#" value2="-20"/>)" },
    { "volume band value2", R"(<Band type="volume" value1="-60" value2="#"/>)" },
    { "modification delta of a frequency band",
      R"(<Band id="0123456789abcdef0123456789abcdef" type="frequency" value1="200" value2="2000"/><Modification bandId="0123456789abcdef0123456789abcdef" delta="#" nearText="n" farText="f"/>)" },
    { "modification delta of a volume band",
      R"(<Band id="0123456789abcdef0123456789abcdef" type="volume" value1="-60" value2="-20"/><Modification bandId="0123456789abcdef0123456789abcdef" delta="#" nearText="n" farText="f"/>)" },
    { "stroke point freq", R"(<Stroke id="00000000000000000000000000000001" id="00000000000000000000000000000001"><SP freq="#" dB="-30"/><SP freq="500" dB="-40"/><SP freq="5000" dB="-20"/></Stroke>)" },
    { "stroke point dB", R"(<Stroke id="00000000000000000000000000000001" id="00000000000000000000000000000001"><SP freq="100" dB="#"/><SP freq="500" dB="-40"/><SP freq="5000" dB="-20"/></Stroke>)" },
    { "stroke point cap", R"(<Stroke id="00000000000000000000000000000001" id="00000000000000000000000000000001"><SP freq="100" dB="-30" cap="#"/><SP freq="500" dB="-40"/><SP freq="5000" dB="-20"/></Stroke>)" },
    { "stroke source freq on row 6",
      R"(<Stroke id="00000000000000000000000000000001" pointScale="6"><SP freq="100" dB="-30"/><SP freq="5000" dB="-20"/><SS freq="#" dB="-30"/><SS freq="500" dB="-40"/><SS freq="5000" dB="-20"/></Stroke>)" },
    { "stroke source dB on row 6",
      R"(<Stroke id="00000000000000000000000000000001" pointScale="6"><SP freq="100" dB="-30"/><SP freq="5000" dB="-20"/><SS freq="100" dB="#"/><SS freq="500" dB="-40"/><SS freq="5000" dB="-20"/></Stroke>)" },
    { "stroke source cap on the band-centre row",
      R"(<Stroke id="00000000000000000000000000000001" pointScale="9"><SP freq="100" dB="-30"/><SP freq="5000" dB="-20"/><SS freq="100" dB="-30" cap="#"/><SS freq="5000" dB="-20"/></Stroke>)" },
    { "stroke pointScale", R"(<Stroke id="00000000000000000000000000000001" pointScale="#"><SP freq="100" dB="-30"/><SP freq="500" dB="-40"/><SP freq="5000" dB="-20"/></Stroke>)" },
    { "stroke drawingMode", R"(<Stroke id="00000000000000000000000000000001" drawingMode="#"><SP freq="100" dB="-30"/><SP freq="500" dB="-40"/><SP freq="5000" dB="-20"/></Stroke>)" },
    { "snapshot sampleRate", R"(<Snapshot id="00000000000000000000000000000001" bandCount="3" sampleRate="#" fftSize="8" fftMagnitudes="|" bandMagnitudes="|" bandDrMin="|"/>)" },
    { "snapshot fftSize", R"(<Snapshot id="00000000000000000000000000000001" bandCount="3" sampleRate="48000" fftSize="#" fftMagnitudes="|" bandMagnitudes="|"/>)" },
    { "snapshot bandCount", R"(<Snapshot id="00000000000000000000000000000001" bandCount="#" sampleRate="48000" fftSize="8" fftMagnitudes="|" bandMagnitudes="|"/>)" },
    { "snapshot opacity", R"(<Snapshot id="00000000000000000000000000000001" bandCount="3" sampleRate="48000" fftSize="8" opacity="#" fftMagnitudes="|" bandMagnitudes="|"/>)" },
    { "snapshot fftMagnitudes value", R"(<Snapshot id="00000000000000000000000000000001" bandCount="3" sampleRate="48000" fftSize="8" fftMagnitudes="@"/>)" },
    { "snapshot bandMagnitudes value", R"(<Snapshot id="00000000000000000000000000000001" bandCount="3" sampleRate="48000" fftSize="8" bandMagnitudes="@" bandDrMin="|"/>)" },
    { "snapshot bandDrMin value", R"(<Snapshot id="00000000000000000000000000000001" bandCount="3" sampleRate="48000" fftSize="8" bandMagnitudes="|" bandDrMin="@"/>)" },
    { "snapshot meter freq", R"(<Snapshot id="00000000000000000000000000000001" fftMagnitudes="|"><M freq="#" level="-20" drMin="-40" drMax="-10"/></Snapshot>)" },
    { "snapshot meter level", R"(<Snapshot id="00000000000000000000000000000001" fftMagnitudes="|"><M freq="1000" level="#" drMin="-40" drMax="-10"/></Snapshot>)" },
    { "snapshot meter drMin", R"(<Snapshot id="00000000000000000000000000000001" fftMagnitudes="|"><M freq="1000" level="-20" drMin="#" drMax="-10"/></Snapshot>)" },
    { "snapshot meter drMax", R"(<Snapshot id="00000000000000000000000000000001" fftMagnitudes="|"><M freq="1000" level="-20" drMin="-40" drMax="#"/></Snapshot>)" },
    { "snapshot stroke point freq", R"(<Snapshot id="00000000000000000000000000000001" fftMagnitudes="|"><S><SP freq="#" dB="-30"/><SP freq="500" dB="-40"/><SP freq="5000" dB="-20"/></S></Snapshot>)" },
    { "snapshot stroke point dB", R"(<Snapshot id="00000000000000000000000000000001" fftMagnitudes="|"><S><SP freq="100" dB="#"/><SP freq="500" dB="-40"/><SP freq="5000" dB="-20"/></S></Snapshot>)" },
    { "snapshot stroke frozen curves",
      R"(<Snapshot id="00000000000000000000000000000001" fftMagnitudes="|"><S drawingMode="1" frozenDrUpper="@" frozenDrLower="@" frozenLevelEdge="@"><SP freq="100" dB="-30"/><SP freq="500" dB="-40"/><SP freq="5000" dB="-20"/></S></Snapshot>)" },
    { "viewport", R"(<Measurement id="00000000000000000000000000000001" freq="1000"/><Viewport minFreq="#" maxFreq="#" minDB="#" maxDB="#"/>)" },
    { "spectrum mode band count",
      R"(<Band type="volume" value1="-60" value2="-20"/><SpectrumMode bandCount="#" bandsVisible="1" fftVisible="1"/>)" },
};

// Three ordinary values, or the stored number among them, as the writer encodes float arrays.
juce::String levelArray (const juce::String& number)
{
    return DocumentXml::floatArrayToBase64 ({ -30.0f, number.isEmpty() ? -40.0f : (float) number.getDoubleValue(), -50.0f });
}

std::unique_ptr<juce::XmlElement> storedDocument (const StoredField& field, const juce::String& number)
{
    const auto items = juce::String (field.items).replace ("#", number).replace ("@", levelArray (number)).replace ("|", levelArray ({}));
    return juce::parseXML ("<Annotations version=\"6\" bandColourIndex=\"" + number + "\" sourceColours=\"" + number + "," + number
                           + "\" defaultDrawingMode=\"" + number + "\">" + items + "</Annotations>");
}

// The views of one instance, laid out over a small plot as the view fuzzer does, with the
// display ticking and both the bars and the FFT trace shown.
struct PaintedViews
{
    explicit PaintedViews (QuelvistoProcessor& p)
        : processor (p)
        , spectrum (p.mainAnalyzer, p.viewportRange, p.displayMode, p.annotationModel, p.rightAnalyzer, &p.analysisSource, &p.tiltDbPerOctave, [this] { return nowMs; })
        , layer (p.annotationModel, p.viewportRange)
        , bubbles (p.annotationModel, p.viewportRange)
    {
        spectrum.pauseUpdates();
        p.displayMode.fftVisible = true;
        p.displayMode.notifyListeners();
        layer.levelsAtFrequency = [this] (float hz, float& level, float& lo, float& hi) { return spectrum.levelsAt (hz, level, lo, hi); };
        layer.bandReadoutAtFrequency = [this] (float hz, float& level, float& amount, float& lo, float& hi) {
            return spectrum.bandReadoutAt (hz, level, amount, lo, hi);
        };
        layer.visibleBandCount = [this] { return processor.displayMode.bandsVisible ? processor.displayMode.bandCount : 0; };
        layer.bandCount = [this] { return processor.displayMode.bandCount; };

        for (juce::Component* view : { (juce::Component*) &spectrum, (juce::Component*) &layer, (juce::Component*) &bubbles })
            view->setBounds (0, 0, 240, 150);
    }

    // True when no step of the ticks and the paint did an invalid floating-point operation.
    bool paintWithoutInvalidOperation()
    {
        std::feclearexcept (FE_ALL_EXCEPT);

        for (int tick = 0; tick < 3; ++tick)
        {
            nowMs += 1000.0 / SpectrumComponent::ticksPerSecond;
            spectrum.timerCallback();
            layer.refreshBandCurves();
            layer.sampleStrokeEnvelopes();
        }

        juce::Image image (juce::Image::ARGB, 240, 150, true);
        juce::Graphics g (image);

        for (juce::Component* view : { (juce::Component*) &spectrum, (juce::Component*) &layer, (juce::Component*) &bubbles })
            view->paintEntireComponent (g, false);

        return ! std::fetestexcept (FE_INVALID);
    }

    QuelvistoProcessor& processor;
    double nowMs = 0.0;
    SpectrumComponent spectrum;
    AnnotationLayer layer;
    MeasurementBubbleLayer bubbles;
};

bool withinFrequencies (float hz) { return hz >= SpectrumLimits::lowestFrequencyHz && hz <= SpectrumLimits::highestFrequencyHz; }
bool withinLevels (float db) { return db >= SpectrumLimits::lowestLevelDb && db <= SpectrumLimits::highestLevelDb; }

// Where the items of a loaded document stand on the plot's two axes.
void expectPositionsWithinTheLimits (const AnnotationModel& model)
{
    for (const auto* m : model.measurements)
        EXPECT_TRUE (withinFrequencies (m->freq)) << m->freq;

    for (const auto* band : model.bands)
        for (const auto value : { band->value1, band->value2 })
            EXPECT_TRUE (band->isVolume ? withinLevels (value) : withinFrequencies (value)) << value;

    const auto expectStroke = [] (const FreehandStroke& stroke) {
        for (const auto* points : { &stroke.points, &stroke.sourcePoints })
            for (const auto& p : *points)
                EXPECT_TRUE (withinFrequencies (p.x) && withinLevels (p.y)) << p.x << " Hz, " << p.y << " dB";
    };

    for (const auto* stroke : model.strokes)
        expectStroke (*stroke);

    for (const auto* snapshot : model.snapshots)
    {
        for (const auto& m : snapshot->measurements)
            EXPECT_TRUE (withinFrequencies (m.freq)) << m.freq;

        for (const auto& stroke : snapshot->strokes)
            expectStroke (stroke);
    }
}
} // namespace

TEST (StoredNumbersAtTheExtremes, LoadWithinTheLimitsAndPaint)
{
    // The rig itself is sound: an ordinary document paints without an invalid operation.
    {
        QuelvistoProcessor processor;
        PaintedViews views (processor);
        EXPECT_TRUE (views.paintWithoutInvalidOperation());
    }

    for (const auto& field : storedFields)
    {
        for (const auto& number : extremes)
        {
            SCOPED_TRACE (juce::String (field.name) + " = " + number);
            const auto document = storedDocument (field, number);
            ASSERT_NE (document, nullptr);

            // Loaded with the views open, as a host restores a project into an open editor.
            QuelvistoProcessor processor;
            PaintedViews views (processor);
            const auto block = StateFixtures::toBlock (*document);
            processor.setStateInformation (block.getData(), (int) block.getSize());
            expectPositionsWithinTheLimits (processor.annotationModel);
            EXPECT_TRUE (views.paintWithoutInvalidOperation());
        }
    }
}
