/*
 * Lays a strip's notches and loose buttons out in start, centre and end groups, and paints the
 * strip as a panel outline with rectangular cuts where visible notches sit. addNotch and addButton
 * append items. resized hides the items whose group does not fit and places the rest through
 * placeGroup. paint walks the bounds clockwise with buildOutline, inserting four points per cut,
 * and rounds the polygon with createRoundedPath. It fills the base without recessed cuts, then the
 * notch fill, then the tint with all cuts removed. paintOverChildren then draws the buttons' count
 * badges on top.
 */
#include "widgets/NotchToolbar.h"

#include <algorithm>
#include <cmath>

namespace
{
// Points closer than this are treated as one when building the outline.
constexpr float samePointDistance = 0.001f;
// Control points sit this fraction of the radius from the curve ends, the usual cubic
// approximation of a quarter circle.
constexpr float bezierCircleKappa = 0.5522848f;
constexpr int maxRadiusPasses = 8;

struct Corner
{
    juce::Point<float> start, control1, control2, end;
    bool rounded = false;
};

using OutlinePoint = NotchToolbar::OutlinePoint;

// Mouth corners, where a cut meets the strip edge, take the notch radius, and inner corners take
// the toolbar radius; bounds corners stay sharp. Negative theme values count as 0.
float radiusForKind (int kind)
{
    switch (kind)
    {
        case OutlinePoint::mouthAtCutStart:
        case OutlinePoint::mouthAtCutEnd: return juce::jmax (0.0f, Theme::notchCornerRadius());
        case OutlinePoint::innerAtCutStart:
        case OutlinePoint::innerAtCutEnd: return juce::jmax (0.0f, Theme::toolbarCornerRadius());
        default: break;
    }

    return 0.0f;
}

juce::Point<float> pointOf (const OutlinePoint& p)
{
    return { p.x, p.y };
}

void addOutlinePoint (std::vector<OutlinePoint>& points, juce::Point<float> p, OutlinePoint::Kind kind)
{
    // Drops a point equal to the previous one, as when a cut starts flush at the edge's starting
    // corner or two cuts touch.
    if (! points.empty() && pointOf (points.back()).getDistanceFrom (p) <= samePointDistance)
        return;

    points.push_back ({ p.x, p.y, kind });
}

// The cuts are taken by value because they are sorted here into walking order.
void appendEdge (std::vector<OutlinePoint>& points,
                 juce::Point<float> start,
                 juce::Point<float> end,
                 juce::Point<float> inward,
                 std::vector<NotchToolbar::NotchCut> cuts)
{
    addOutlinePoint (points, start, OutlinePoint::boundsCorner);

    // The dominant axis sets the direction; forward means increasing x or y, so the top and right
    // edges walk forward and the bottom and left edges backward.
    const auto horizontal = std::abs (end.x - start.x) > std::abs (end.y - start.y);
    const auto forward = horizontal ? end.x > start.x : end.y > start.y;
    const auto startAlong = [horizontal] (const NotchToolbar::NotchCut& c) { return horizontal ? c.area.getX() : c.area.getY(); };
    const auto lengthAlong = [horizontal] (const NotchToolbar::NotchCut& c) { return horizontal ? c.area.getWidth() : c.area.getHeight(); };

    // The stable sort keeps the input order for cuts that start at the same place.
    std::stable_sort (cuts.begin(), cuts.end(), [&] (const auto& a, const auto& b) { return forward ? startAlong (a) < startAlong (b) : startAlong (a) > startAlong (b); });

    const auto onEdge = [&] (float along) { return horizontal ? juce::Point<float> (along, start.y) : juce::Point<float> (start.x, along); };

    // Walked forward, the near end of a cut is its start; walked backward, its end.
    const auto nearMouth = forward ? OutlinePoint::mouthAtCutStart : OutlinePoint::mouthAtCutEnd;
    const auto nearInner = forward ? OutlinePoint::innerAtCutStart : OutlinePoint::innerAtCutEnd;
    const auto farInner = forward ? OutlinePoint::innerAtCutEnd : OutlinePoint::innerAtCutStart;
    const auto farMouth = forward ? OutlinePoint::mouthAtCutEnd : OutlinePoint::mouthAtCutStart;

    for (const auto& cut : cuts)
    {
        // Walking the top edge forward with inward (0, 1), a cut at x 40 with width 30 and depth
        // 10 adds (40, y), (40, y + 10), (70, y + 10), (70, y).
        const auto near = forward ? startAlong (cut) : startAlong (cut) + lengthAlong (cut);
        const auto far = forward ? startAlong (cut) + lengthAlong (cut) : startAlong (cut);
        const auto depth = horizontal ? cut.area.getHeight() : cut.area.getWidth();
        const auto inset = inward * depth;

        addOutlinePoint (points, onEdge (near), nearMouth);
        addOutlinePoint (points, onEdge (near) + inset, nearInner);
        addOutlinePoint (points, onEdge (far) + inset, farInner);
        addOutlinePoint (points, onEdge (far), farMouth);
    }

    // This end corner equals the next edge's start, so that edge's first point is deduplicated.
    addOutlinePoint (points, end, OutlinePoint::boundsCorner);
}
} // namespace

//==============================================================================
NotchToolbar::NotchToolbar (int stripOrientation, bool sitsAtStart)
    : orientation (stripOrientation)
    , atStart (sitsAtStart)
{
    // Clicks on the strip itself pass through to what lies behind; only child components take
    // them.
    setInterceptsMouseClicks (false, true);
    Theme::addListener (this);
}

NotchToolbar::~NotchToolbar()
{
    Theme::removeListener (this);
}

Notch* NotchToolbar::addNotch (int placement, int group, bool recessed)
{
    auto* notch = new Notch (placement, recessed);

    // Placement 0 opens away from the parent edge the strip sits on: on the right (or bottom) edge
    // of a strip at the start, on the left (or top) edge of one at the end; another placement the
    // reverse.
    const auto onRightOrBottom = atStart == (placement == 0);

    if (isVertical())
        notch->setEdge (onRightOrBottom ? Notch::rightEdge : Notch::leftEdge);
    else
        notch->setEdge (onRightOrBottom ? Notch::bottomEdge : Notch::topEdge);

    // Lays the notch's buttons out for its new edge; where the notch itself goes is decided by the
    // toolbar's next resized.
    notch->resized();
    repaint();
    notches.add (notch);
    addAndMakeVisible (notch);
    // New items start visible and fitting; resized decides whether they stay shown.
    items.push_back ({ notch, nullptr, group, true, true });
    return notch;
}

LedToolButton* NotchToolbar::addButton (int group, const juce::String& name)
{
    auto* button = looseButtons.add (new LedToolButton (name, std::nullopt));
    addAndMakeVisible (button);
    items.push_back ({ nullptr, button, group, true, true });
    return button;
}

void NotchToolbar::setNotchVisible (Notch* notch, bool shouldBeVisible)
{
    if (notch == nullptr)
        return;

    // Only the first item holding the notch is changed; an unknown notch is ignored.
    for (auto& item : items)
        if (item.notch == notch)
            return showItem (item, shouldBeVisible);
}

void NotchToolbar::showItem (Item& item, bool shouldBeVisible)
{
    // A repeated call with the same value skips the re-layout and repaint.
    if (item.visible == shouldBeVisible)
        return;

    item.visible = shouldBeVisible;
    resized();
    repaint();
}

void NotchToolbar::setButtonVisible (LedToolButton* button, bool shouldBeVisible)
{
    if (button == nullptr)
        return;

    // Loose buttons are tracked as items; any other button is treated as a notch's button and
    // toggled directly.
    for (auto& item : items)
        if (item.button == button)
            return showItem (item, shouldBeVisible);

    if (button->isVisible() == shouldBeVisible)
        return;

    button->setVisible (shouldBeVisible);
    // A notch's preferred length depends on its visible buttons, so the toolbar re-lays its groups
    // and the owning notch re-lays its buttons.
    resized();

    for (auto* notch : notches)
        if (notch->getButtons().contains (button))
            notch->resized();

    repaint();
}

int NotchToolbar::getPreferredThickness() const
{
    return Theme::toolOptionsBarHeight();
}

int NotchToolbar::getItemLength (const Item& item) const
{
    return item.notch != nullptr ? item.notch->getPreferredLength() : Theme::toolButtonSize();
}

int NotchToolbar::groupLength (const std::vector<Item*>& list) const
{
    auto length = 0;

    // Gaps are counted only between items: lengths 96 and 28 with a gap of 8 give 132.
    for (size_t i = 0; i < list.size(); ++i)
        length += getItemLength (*list[i]) + (i > 0 ? Theme::notchGroupGap() : 0);

    return length;
}

int NotchToolbar::getGroupLength (int group) const
{
    std::vector<Item*> list;

    for (const auto& item : items)
        if (item.group == group)
            list.push_back (const_cast<Item*> (&item));

    return groupLength (list);
}

//==============================================================================
void NotchToolbar::resized()
{
    const auto vertical = isVertical();
    const auto length = vertical ? getHeight() : getWidth();
    const auto gap = Theme::notchGroupGap();
    const auto margin = Theme::toolbarMargin();

    std::vector<Item*> start, centre, end;

    for (auto& item : items)
    {
        // Each layout starts from the requested visibility, so an item dropped earlier can return
        // when the strip grows. Any group other than start or centre is laid out with the end
        // group.
        item.fits = item.visible;

        if (! item.visible)
            continue;

        (item.group == startGroup ? start : item.group == centreGroup ? centre
                                                                      : end)
            .push_back (&item);
    }

    // Marks a whole group as not fitting and empties it, so placeGroup positions nothing for it.
    const auto dropAll = [] (std::vector<Item*>& list) {
        for (auto* item : list)
            item->fits = false;

        list.clear();
    };

    // Trailing start items go first, one by one, until the rest fits between the margins.
    while (! start.empty() && groupLength (start) + margin > length - margin)
    {
        // With length 300 and margin 8, trailing items are dropped until the start group is at
        // most 284 long.
        start.back()->fits = false;
        start.pop_back();
    }

    // The first position the centre may take: after the start group and one gap.
    const auto startLimit = start.empty() ? margin : margin + groupLength (start) + gap;
    // Without a start group, the centre may reach the strip's very beginning, inside the margin.
    const auto minCentre = start.empty() ? 0 : startLimit;

    auto endStart = length - margin;

    if (! end.empty())
    {
        // The end group is right-aligned against the far margin. Unlike the start group, it is
        // dropped whole when it would overlap.
        endStart = length - margin - groupLength (end);

        if (endStart < startLimit)
        {
            dropAll (end);
            endStart = length - margin;
        }
    }

    const auto centreLimit = end.empty() ? length - margin : endStart - gap;
    auto centrePosition = 0;

    if (! centre.empty())
    {
        const auto centreLength = groupLength (centre);
        // Centred, but never before the start group; if it runs into the end group it is shifted
        // back, and if it still does not fit it is dropped. Length 400 and centre 100 give 150;
        // with the end starting at 220 and gap 8, the limit is 212, so it moves to 112.
        centrePosition = std::max ({ (length - centreLength) / 2, 0, minCentre });

        if (centrePosition + centreLength > centreLimit)
            centrePosition = centreLimit - centreLength;

        if (centrePosition < minCentre || centrePosition + centreLength > centreLimit)
            dropAll (centre);
    }

    auto visibilityChanged = false;

    for (const auto& item : items)
    {
        juce::Component* component = item.notch != nullptr ? static_cast<juce::Component*> (item.notch) : item.button;
        const auto show = item.visible && item.fits;

        // Visibility is set only on change, and the strip repaints only then, because its outline
        // follows the visible notches.
        if (component != nullptr && component->isVisible() != show)
        {
            component->setVisible (show);
            visibilityChanged = true;
        }
    }

    // Dropped groups are empty lists here and place nothing.
    placeGroup (start, margin);
    placeGroup (centre, centrePosition);
    placeGroup (end, endStart);

    if (visibilityChanged)
        repaint();
}

void NotchToolbar::placeGroup (const std::vector<Item*>& list, int position)
{
    const auto vertical = isVertical();
    // Notches fill the strip's full thickness so their cut reaches from the edge; loose buttons
    // are centred across it.
    const auto thickness = vertical ? getWidth() : getHeight();
    const auto size = Theme::toolButtonSize();

    for (auto* item : list)
    {
        const auto itemLength = getItemLength (*item);

        if (item->notch != nullptr)
        {
            item->notch->setBounds (vertical ? juce::Rectangle<int> (0, position, thickness, itemLength)
                                             : juce::Rectangle<int> (position, 0, itemLength, thickness));
        }
        else if (item->button != nullptr)
        {
            const auto cross = (thickness - size) / 2;
            item->button->setBounds (vertical ? juce::Rectangle<int> (cross, position, size, size)
                                              : juce::Rectangle<int> (position, cross, size, size));
        }

        // Advances by the same gap groupLength counts, so the placed items match the measured
        // group length.
        position += itemLength + Theme::notchGroupGap();
    }
}

//==============================================================================
std::vector<NotchToolbar::OutlinePoint> NotchToolbar::buildOutline (juce::Rectangle<float> bounds, const std::vector<NotchCut>& cuts, bool includeRecessed)
{
    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto r = bounds.getRight();
    const auto b = bounds.getBottom();

    struct Edge
    {
        juce::Point<float> start, end, inward;
        Notch::Edge number;
    };

    // The edges run clockwise on screen from the top-left corner, each with the unit normal
    // pointing into the strip.
    const Edge edges[] = { { { x, y }, { r, y }, { 0.0f, 1.0f }, Notch::topEdge },
                           { { r, y }, { r, b }, { -1.0f, 0.0f }, Notch::rightEdge },
                           { { r, b }, { x, b }, { 0.0f, -1.0f }, Notch::bottomEdge },
                           { { x, b }, { x, y }, { 1.0f, 0.0f }, Notch::leftEdge } };

    std::vector<OutlinePoint> points;

    for (const auto& edge : edges)
    {
        std::vector<NotchCut> edgeCuts;

        // Zero-sized cuts are skipped, and recessed ones join only when asked, which lets paint
        // build one outline for the base fill and one for the tint.
        for (const auto& cut : cuts)
            if (cut.edge == edge.number && cut.area.getWidth() > 0.0f && cut.area.getHeight() > 0.0f
                && (includeRecessed || ! cut.recessed))
                edgeCuts.push_back (cut);

        appendEdge (points, edge.start, edge.end, edge.inward, std::move (edgeCuts));
    }

    // The last edge ends back at the first point; removing that duplicate avoids a zero-length
    // closing side.
    if (points.size() > 1 && pointOf (points.back()).getDistanceFrom (pointOf (points.front())) <= samePointDistance)
        points.pop_back();

    return points;
}

std::vector<float> NotchToolbar::computeCornerRadii (const std::vector<OutlinePoint>& points)
{
    std::vector<float> radii;

    for (const auto& p : points)
        radii.push_back (radiusForKind (p.kind));

    const auto n = points.size();

    // Passes stop at the first one that changes nothing, after at most 8.
    for (int pass = 0; pass < maxRadiusPasses; ++pass)
    {
        auto changed = false;

        for (size_t i = 0; i < n; ++i)
        {
            // Wraps so the last point pairs with the first.
            const auto j = (i + 1) % n;
            const auto distance = pointOf (points[i]).getDistanceFrom (pointOf (points[j]));
            const auto sum = radii[i] + radii[j];

            // When two neighbouring radii overlap on their shared side, both shrink in proportion
            // until they meet exactly: a distance of 10 with radii 8 and 6 gives about 5.71 and
            // 4.29.
            if (distance < sum)
            {
                const auto scale = sum > 0.0f ? distance / sum : 0.0f;
                radii[i] *= scale;
                radii[j] *= scale;
                changed = true;
            }
        }

        if (! changed)
            break;
    }

    return radii;
}

juce::Path NotchToolbar::createRoundedPath (const std::vector<OutlinePoint>& points)
{
    juce::Path path;
    const auto n = points.size();

    // Two points or fewer enclose no area, so the path stays empty.
    if (n <= 2)
        return path;

    const auto radii = computeCornerRadii (points);
    std::vector<Corner> corners (n);

    for (size_t i = 0; i < n; ++i)
    {
        const auto p = pointOf (points[(i + n - 1) % n]);
        const auto c = pointOf (points[i]);
        const auto q = pointOf (points[(i + 1) % n]);
        const auto r = radii[i];
        const auto incoming = p.getDistanceFrom (c);
        const auto outgoing = c.getDistanceFrom (q);
        auto& corner = corners[i];

        // Sharp corners, and corners on a zero-length side, become a single point with no curve.
        if (r <= 0.0f || incoming <= 0.0f || outgoing <= 0.0f)
        {
            corner.start = corner.end = c;
            continue;
        }

        const auto u = (c - p) / incoming;
        const auto v = (q - c) / outgoing;
        corner.rounded = true;
        // The curve starts r back along the incoming side and ends r along the outgoing one, with
        // control points kappa times r toward the corner; for a right angle this approximates a
        // circular arc.
        corner.start = c - u * r;
        corner.control1 = corner.start + u * (r * bezierCircleKappa);
        corner.end = c + v * r;
        corner.control2 = corner.end - v * (r * bezierCircleKappa);
    }

    // Each corner's start is joined to the previous corner by a straight line; closeSubPath joins
    // the last corner's end back to the first corner's start.
    path.startNewSubPath (corners.front().start);

    for (size_t k = 0; k < n; ++k)
    {
        if (k > 0)
            path.lineTo (corners[k].start);

        if (corners[k].rounded)
            path.cubicTo (corners[k].control1, corners[k].control2, corners[k].end);
    }

    path.closeSubPath();
    return path;
}

//==============================================================================
std::vector<NotchToolbar::NotchCut> NotchToolbar::visibleCuts() const
{
    std::vector<NotchCut> cuts;

    // Notch areas are local to the notch, so they are shifted by its position into toolbar
    // coordinates.
    for (const auto* notch : notches)
        if (notch->isVisible())
            cuts.push_back ({ notch->getEdge(), notch->getNotchArea() + notch->getPosition().toFloat(), notch->isRecessed() });

    return cuts;
}

void NotchToolbar::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    // Nothing is painted for an empty strip.
    if (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
        return;

    const auto cuts = visibleCuts();

    // The base leaves out only non-recessed cuts, then every cut gets the notch fill, then the
    // tint leaves out all cuts; a recessed notch is thus cut only from the tint.
    Theme::fillPanel (g, createRoundedPath (buildOutline (bounds, cuts, false)));

    g.setColour (Theme::notchFill());

    for (const auto& cut : cuts)
        if (cut.area.getWidth() > 0.0f && cut.area.getHeight() > 0.0f)
            g.fillRect (cut.area);

    Theme::fillPanelTint (g, createRoundedPath (buildOutline (bounds, cuts, true)));
}

void NotchToolbar::paintOverChildren (juce::Graphics& g)
{
    // Badges are drawn after the children so they sit over the buttons; notch buttons are offset
    // by their notch's position.
    for (const auto* notch : notches)
    {
        if (! notch->isVisible())
            continue;

        for (const auto* button : notch->getButtons())
            if (button->isVisible() && button->getBadgeText().isNotEmpty())
                paintBadge (g, button->getBadgeText(), (button->getBounds() + notch->getPosition()).toFloat());
    }

    for (const auto* button : looseButtons)
        if (button->isVisible() && button->getBadgeText().isNotEmpty())
            paintBadge (g, button->getBadgeText(), button->getBounds().toFloat());
}

juce::Rectangle<float> NotchToolbar::badgeBounds (const juce::String& text, juce::Rectangle<float> buttonBounds)
{
    const auto height = Theme::badgeHeight();
    // Empty text counts as one character. One character gives a width equal to the height, a
    // circle once rounded; each further character adds the theme's character width, capped at a
    // fraction of the button width.
    const auto characters = (float) juce::jmax (text.length(), 1);
    const auto width = juce::jmin (buttonBounds.getWidth() * Theme::badgeMaxWidthFraction(),
                                   (characters - 1.0f) * Theme::badgeCharWidth() + height);
    // Right-aligned to the button and centred vertically on the top of the icon content box: for a
    // 28 px button, icon scale 0.75 and badge height 12, the badge's top sits at 3.5 − 6 = −2.5
    // relative to the button.
    const auto x = buttonBounds.getRight() - width;
    const auto y = buttonBounds.getY() + (1.0f - Theme::iconScale()) * buttonBounds.getHeight() / 2.0f - height / 2.0f;
    return { x, y, width, height };
}

void NotchToolbar::paintBadge (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> buttonBounds)
{
    const auto pill = badgeBounds (text, buttonBounds);

    g.setColour (Theme::notchActive());
    // A corner radius of half the height gives the pill round ends.
    g.fillRoundedRectangle (pill, pill.getHeight() / 2.0f);

    g.setColour (Theme::notchActiveContrast());
    g.setFont (juce::Font (juce::FontOptions (pill.getHeight() * Theme::badgeFontScale(), juce::Font::bold)));
    g.drawText (text, pill, juce::Justification::centred, false);
}

void NotchToolbar::themeChanged()
{
    // Repaints with the new theme's colours and radii.
    repaint();
}
