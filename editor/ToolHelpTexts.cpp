/*
 * Supplies the help tips for the toolbar tools from two sources. The first is a fixed table of
 * name/text pairs that fixedText scans. The second is four lead/tail sentence pairs that
 * bandResolution, drWindow, spectralTilt and snapshotOpacity wrap around the label of the current
 * choice. The first three of those take the label from an AnalysisChoices table through
 * labelOfRow, which clamps the row; snapshotOpacity takes it from SnapshotOpacity::stepFor. Each
 * text is built fresh on every call from constant data, so nothing is kept between calls and call
 * order does not matter.
 */
#include "editor/ToolHelpTexts.h"

#include "display/SnapshotOpacity.h"
#include "engine/AnalysisChoices.h"

namespace
{
// One fixed tip. name is the key that fixedText compares the caller's name against, and utf8Text
// is the body, held as raw bytes and decoded as UTF-8 only when looked up. Both point at string
// literals, which is what lets the table below be constexpr.
struct FixedText
{
    // Compared exactly and case-sensitively, so a caller must pass a name such as "Mid (M)" or
    // "Side (S)" with the brackets and spacing as written in the table.
    const char* name;
    const char* utf8Text;
};

// Non-ASCII characters are written as UTF-8 bytes so that every compiler reads the same text.
constexpr FixedText fixedTexts[]{
    { "FFT",
      "The full-resolution spectrum, drawn as a line rather than a filled curve so it stays readable where it crosses the RTA bars. Layers on top of them, and reads fine on its own." },
    { "FFT colour",
      "The colour the full-resolution spectrum trace is drawn in, and the peak overlay that rides it. The button wears the colour itself rather than a symbol for it. Drag up or down to walk the ten-colour palette, or click to pin the wheel and turn it directly. Per instance, and saved with the session." },
    { "RTA",
      "The constant-Q bar layer, split at whatever resolution the Bands button below offers. Off leaves the bars undrawn, and measurements then read the exact frequency under the cursor instead of snapping to a band." },
    { "Band colour",
      "The colour the RTA bars are filled in, from the palette's cyan default through to white. The button wears the colour itself rather than a symbol for it. Drag up or down to walk the ten-colour palette, or click to pin the wheel and turn it directly. Per instance, and saved with the session." },
    { "Reference Curve",
      "Overlays the curve the prescribed 20-second 0 dBFS logarithmic sweep (20 Hz - 20 kHz) is mathematically guaranteed to trace on this analyzer, for whichever source is selected below. Play the sweep and the trace should ride the dashed line: flat at 0 dBFS through the bass, then descending 3 dB per octave. The prediction is derived from arithmetic, not from another analyzer, so there is nothing to take on trust. On Side with dual-mono material the line becomes the expected silence floor instead - dotted, because anything above it is a fault worth finding." },
    { "Stereo",
      "Full stereo image: left and right combined by energy after the FFT, so the width content that Mid cancels is kept. This is not the mono (L+R)/2 sum - that is M." },
    { "Left",
      "Analyse the left channel only." },
    { "Right",
      "Analyse the right channel only." },
    { "Mid (M)",
      "Sum of L+R divided by two: the centre, mono-compatible image. All side (width) content cancels out." },
    { "Side (S)",
      "Difference of L-R divided by two: the stereo-width content. Reads silence when the input is fully centre-correlated. Audio is never modified." },
    { "Input monitoring",
      "Whether the plugin hears its input at all. Off feeds silence to both analyzers, so the bars and the trace fall away to the floor the way they do when a song ends, and come back the moment you light it again. Audio still passes through untouched and everything you have drawn stays where it is, which is the point: the display becomes yours to read on its own. A parameter like any other, so the host can automate it." },
    { "Layers",
      "Show or hide the Layers sidebar: your measurements and freehand strokes." },
    { "Snapshots",
      "Show or hide the Snapshots sidebar: captured frozen spectra for A/B comparison." },
    { "Hold",
      "Freeze the live display exactly where it is \xe2\x80\x94 the FFT trace, the peak overlay, the RTA bars and their envelopes all stop advancing and hold the frame they last drew \xe2\x80\x94 so you can study a passing moment, time a snapshot to it, or draw an annotation against a trace that is not moving underneath you. Switch it off and the live update resumes from that same frame. Per instance, and saved with the session." },
    { "Select",
      "Pick an annotation up without drawing on it or metering through it. Click a stroke, a meter, a band or a snapshot to select it; click empty space to select nothing. A stroke raises its colour and point-count cogs partway down this same strip, a meter its colour, and either one a note toggle and a delete. Double-click to open the note instead." },
    { "Measure",
      "Click a band or frequency to place a Level+DR meter. It comes up selected, with its colour, note and delete waiting in the notch partway down this same strip. Drag its bubble on the ruler to fine-tune. Clicking a meter that is already there does nothing at all \xe2\x80\x94 take one away with the delete button, or right-click its bubble." },
    { "Pencil",
      "Draw freehand marks straight onto the display. The line comes up selected when you release, with its options in the notch partway down this same strip. Right-click cancels a stroke in progress." },
    { "Snap",
      "Freeze the current analyzer into a snapshot group: whichever of the FFT and RTA layers are switched on, plus every visible meter's Level and DR and every visible drawing's line and polygon, captured as they are on this frame and paused there." },
    { "Stroke colour",
      "The colour this stroke is drawn in. The button wears the colour itself rather than a symbol for it. Drag up or down to walk the ten-colour palette, or click to pin the wheel and turn it directly." },
    { "Meter colour",
      "The colour this meter, its bubble and its labels are drawn in. Drag up or down to walk the ten-colour palette, or click to pin the wheel and turn it directly." },
    { "Stroke points",
      "How many vertices the drawn line is reduced to, from the points the drag actually produced. The numbered stops scale that count; the three-bar one between 1/2 and 2 gives the drawing back exactly as it was made; and the infinity one past 16 puts one vertex at the centre of each band the line crosses, which follows the Bands resolution as it changes. Fewer points dance more coarsely, more points follow the spectrum more closely. The line as drawn is always kept, so none of this destroys anything." },
    { "Drawing mode",
      "How this stroke behaves against the music under it. The button wears the shape it is set to: the line with both polygons dancing behind it, the line with the level polygon alone, the line dancing on its own, that line driven harder and made to jitter, or the two polygons with no line at all. Drag up or down to walk the five, or click to pin the wheel and turn it directly. The dance is drawn live from the signal and never written back, so the points you actually drew are kept either way." },
    { "Snapshot colour",
      "The colour this snapshot's frozen spectrum is tinted in \xe2\x80\x94 its RTA bars and, where the FFT trace was captured, that too. The button wears the colour itself rather than a symbol for it. Drag up or down to walk the palette, which runs to white, or click to pin the wheel and turn it directly." },
    { "Note",
      "Open this annotation's note, or close it again if it is already open. Lit while the note is up. The same note a double-click on the annotation opens, so labelling a line you have just selected needs no trip across the display." },
    { "Delete",
      "Remove the selected annotation, its note and its labels with it. One undo step brings it back. This is now the way in from the analyzer itself: the Measure tool no longer removes a meter on a second click, so whichever tool is up, select and delete." },
    { "Appearance",
      "Set your theme colour to light, dark or system to follow your current system  theme." },
};

// Each lead/tail pair below is joined by build with a label between them. The lead ends in ": "
// and the tail starts with ".", so a label L yields "How finely the RTA bars are split: L. Drag up
// or down ...".
constexpr const char* bandResolutionLead = "How finely the RTA bars are split: ";
constexpr const char* bandResolutionTail = ". Drag up or down to cycle the resolutions, with the wheel turning behind the notch to show where you have got to, or click to pin the wheel and turn it directly. Comes up on its own while the host or a bound controller is moving it. Dims while the RTA layer is off.";

constexpr const char* drWindowLead = "How far back the dynamic-range envelope looks: ";
constexpr const char* drWindowTail = ". Drag up or down to cycle the windows, with the wheel turning behind the notch to show where you have got to, or click to pin the wheel and turn it directly. Comes up on its own while the host or a bound controller is moving it.";

// The 1 kHz pivot in this tail is fixed text, not read from the tilt settings, so it stays as
// written whatever the tilt code does.
constexpr const char* spectralTiltLead = "Reads the live display against a sloped reference: ";
constexpr const char* spectralTiltTail = ". Each stop weights every bin by its distance from the 1 kHz pivot, so the downward slope a balanced mix naturally carries reads closer to level. Drag up or down to cycle the stops, with the wheel turning behind the notch and the button's slope icon following, or click to pin the wheel and turn it directly. Comes up on its own while the host or a bound controller is moving it. Display only: the audio is never touched, and the scrub-back history stays un-weighted.";

constexpr const char* snapshotOpacityLead = "How visible this snapshot is: ";
constexpr const char* snapshotOpacityTail = ". Drag up or down to walk the ladder, with the wheel turning behind the notch to show where you have got to, or click to pin the wheel and turn it directly. Per snapshot, so each frozen spectrum sits at its own depth behind the live trace \xe2\x80\x94 dim one to keep it as a reference while another stays full for the comparison you are making against the input.";

// Clamps row into [0, size - 1] before indexing, so an out-of-range row still names a real choice:
// with an eight-entry table, row -3 reads entry 0 and row 12 reads entry 7. The table must not be
// empty, since the upper bound would then be -1 and there is no entry to read. Any container with
// size(), a size_t subscript and entries carrying a const char* label fits.
template <typename Table>
const char* labelOfRow (const Table& table, int row)
{
    return table[(size_t) juce::jlimit (0, (int) table.size() - 1, row)].label;
}

// Decodes each of the three pieces as UTF-8 on its own and concatenates them, so multi-byte
// characters in any piece come out as characters rather than as separate bytes. The pieces carry
// their own spaces and punctuation, and build adds none.
juce::String build (const char* lead, const char* part, const char* tail)
{
    return juce::String::fromUTF8 (lead) + juce::String::fromUTF8 (part) + juce::String::fromUTF8 (tail);
}
} // namespace

namespace ToolHelpTexts
{
// Walks the table in order and returns the first entry whose name equals the argument, so if a
// name were listed twice the later text could never be reached. A hit is decoded from UTF-8 on
// every call.
juce::String fixedText (const juce::String& name)
{
    for (const auto& entry : fixedTexts)
        if (name == entry.name)
            return juce::String::fromUTF8 (entry.utf8Text);

    // An unknown name, or an empty one, falls through to an empty String, which callers can test
    // with isEmpty() to learn that no fixed tip exists.
    return {};
}

// The row is a position in AnalysisChoices::bandResolutionChoices, clamped by labelOfRow.
juce::String bandResolution (int row)
{
    return build (bandResolutionLead, labelOfRow (AnalysisChoices::bandResolutionChoices, row), bandResolutionTail);
}

juce::String drWindow (int row)
{
    // The row is a position in AnalysisChoices::drWindowChoices, clamped the same way.
    return build (drWindowLead, labelOfRow (AnalysisChoices::drWindowChoices, row), drWindowTail);
}

juce::String spectralTilt (int row)
{
    // The row is a position in AnalysisChoices::tiltChoices, clamped the same way.
    return build (spectralTiltLead, labelOfRow (AnalysisChoices::tiltChoices, row), spectralTiltTail);
}

// No clamping happens in this file: the step goes straight to SnapshotOpacity::stepFor, and
// whatever label that returns is spliced between lead and tail like the other three.
juce::String snapshotOpacity (int step)
{
    return build (snapshotOpacityLead, SnapshotOpacity::stepFor (step).label, snapshotOpacityTail);
}
} // namespace ToolHelpTexts
