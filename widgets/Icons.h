#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The editor's pictograms: vector art written as a small SVG document in the colour asked for and
// parsed into a drawable on every call. Nothing is cached here; the buttons and wheels that keep an
// icon function call it again only when their tint changes.
//
// Message thread only (the drawables are components).
namespace Icons
{
using IconFunction = std::function<std::unique_ptr<juce::Drawable> (juce::Colour)>;

//==============================================================================
// SVG text

// "#" and the colour as eight lower-case hex digits in the order red, green, blue, alpha.
juce::String colourText (juce::Colour colour);

// A full circle of four cubic segments, from the bottom through the left, the top and the right:
// clockwise on screen. Every number has three decimals except the two literal zeros.
juce::String circlePathData (float centreX, float centreY, float radius);

// Stroked line art in a 24 unit box; the content is the icon's path elements.
juce::String outlineSvgIcon (const juce::String& content, juce::Colour colour);
// Filled art in a 24 unit box.
juce::String filledSvgIcon (const juce::String& content, juce::Colour colour);
// One filled path element per path-data string in a box of size by size units.
juce::String pathSvgIcon (const juce::StringArray& paths, juce::Colour colour, int size, bool evenOdd);
// Filled paths in a 24 unit box, each at the colour's alpha times its own (path data, alpha).
juce::String layeredSvgIcon (const std::vector<std::pair<juce::String, float>>& layers, juce::Colour colour);

//==============================================================================
// Drawables

// Parses SVG text; null when it is not a readable SVG document.
std::unique_ptr<juce::Drawable> fromSvg (const juce::String& svgText);

// The area a drawable was drawn for: the view box of parsed SVG, else its painted extent.
juce::Rectangle<float> viewBoxOf (const juce::Drawable& drawable);

// Draws the drawable's view box fitted into the area, centred and keeping its proportions, at the
// given opacity. Fitting the painted extent instead would size every icon by its stroke reach.
void drawFitted (juce::Graphics& g, const juce::Drawable& drawable, juce::Rectangle<float> area, float opacity = 1.0f);

//==============================================================================
// The icons

std::unique_ptr<juce::Drawable> pencilIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> selectIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> measureIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> snapIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> helpIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> layersIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> snapshotsIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> noteIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> deleteIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> holdIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> stereoIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> infinityIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> oneToOneIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> cogHubIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> swatchDiscIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> appearanceIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> tiltFlatIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> tiltGentleIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> tiltSteepIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> referenceCurveIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> undoIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> redoIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> drawingModeIcon0 (juce::Colour colour);
std::unique_ptr<juce::Drawable> drawingModeIcon1 (juce::Colour colour);
std::unique_ptr<juce::Drawable> drawingModeIcon2 (juce::Colour colour);
std::unique_ptr<juce::Drawable> drawingModeIcon3 (juce::Colour colour);
std::unique_ptr<juce::Drawable> drawingModeIcon4 (juce::Colour colour);
std::unique_ptr<juce::Drawable> eyeIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> eyeSlashIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> downloadIcon (juce::Colour colour);
std::unique_ptr<juce::Drawable> resetIcon (juce::Colour colour);

// The drawing-mode icon of modes 1 to 4; any other mode gives the icon of mode 0.
IconFunction drawingModeIcon (int mode);

struct NamedIcon
{
    const char* name;
    IconFunction make;
};

// Every icon above, in the order declared.
const std::vector<NamedIcon>& allIcons();
} // namespace Icons
