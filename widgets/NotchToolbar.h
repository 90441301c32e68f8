#pragma once

#include "theme/Theme.h"
#include "widgets/Notch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// A themed tool strip whose outline is indented by rectangular notches holding tool buttons. It
// arranges notches and loose buttons in three groups (start, centre, end) along its length, hides
// what does not fit, paints the notched outline with rounded corners and draws the count badges
// of its buttons. Clicks on the strip itself and through its notch holes pass to what lies behind
// it (the cog wheels); its buttons take their own.
//
// Message thread only.
class NotchToolbar : public juce::Component,
                     public Theme::Listener
{
public:
    enum Group
    {
        startGroup = 0,
        centreGroup = 1,
        endGroup = 2
    };

    struct Item
    {
        Notch* notch = nullptr;
        LedToolButton* button = nullptr; // a loose button
        int group = startGroup;
        bool visible = true;
        bool fits = true;
    };

    struct NotchCut
    {
        int edge = Notch::rightEdge;
        juce::Rectangle<float> area; // in strip coordinates
        bool recessed = false;
    };

    struct OutlinePoint
    {
        // The cut's start is its lower coordinate along the edge, whichever way the edge is walked.
        enum Kind
        {
            boundsCorner = 0,    // a corner of the rectangle, or the end of one of its edges
            mouthAtCutStart = 1, // a notch's mouth corners lie on the edge line
            mouthAtCutEnd = 2,
            innerAtCutStart = 3, // a notch's inner corners lie inside the strip
            innerAtCutEnd = 4
        };

        float x = 0.0f;
        float y = 0.0f;
        int kind = boundsCorner; // Kind
    };

    // orientation 1: a vertical strip laid out top to bottom; anything else a horizontal one.
    // atStart: the strip sits at the left (vertical) or top (horizontal) edge of its parent.
    NotchToolbar (int orientation, bool atStart);
    ~NotchToolbar() override;

    Notch* addNotch (int placement, int group, bool recessed);
    LedToolButton* addButton (int group, const juce::String& name);

    void setNotchVisible (Notch* notch, bool shouldBeVisible);
    void setButtonVisible (LedToolButton* button, bool shouldBeVisible);

    int getPreferredThickness() const;
    int getItemLength (const Item& item) const;
    int getGroupLength (int group) const;

    const std::vector<Item>& getItems() const noexcept { return items; }
    const juce::OwnedArray<Notch>& getNotches() const noexcept { return notches; }
    bool isVertical() const noexcept { return orientation == 1; }

    // The outline of the bounds walked clockwise with the notch cuts indented into it; recessed
    // cuts only when asked for.
    static std::vector<OutlinePoint> buildOutline (juce::Rectangle<float> bounds, const std::vector<NotchCut>& cuts, bool includeRecessed);
    // Mouth corners 4, inner corners 7, the rectangle's own square; shrunk where neighbours would overlap.
    static std::vector<float> computeCornerRadii (const std::vector<OutlinePoint>& points);
    static juce::Path createRoundedPath (const std::vector<OutlinePoint>& points);

    // A count pill centred on the top edge of the button's icon box, right-aligned with the button.
    static juce::Rectangle<float> badgeBounds (const juce::String& text, juce::Rectangle<float> buttonBounds);
    static void paintBadge (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> buttonBounds);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void themeChanged() override;

private:
    // Shows or hides a strip item, laying the strip out again only when that changes something.
    void showItem (Item& item, bool shouldBeVisible);
    int groupLength (const std::vector<Item*>& list) const;
    void placeGroup (const std::vector<Item*>& list, int position);
    std::vector<NotchCut> visibleCuts() const;

    int orientation;
    bool atStart;
    juce::OwnedArray<Notch> notches;
    juce::OwnedArray<LedToolButton> looseButtons;
    std::vector<Item> items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotchToolbar)
};
