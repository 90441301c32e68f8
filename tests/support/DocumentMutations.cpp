/*
 * Makes a damaged stored document from a saved one. A copy of the tree takes one to three random
 * changes, each picked by changeTree from a fresh document-order list of places. The copy is then
 * written out as text, and one time in eight that text also gets an attribute written twice. Each
 * change returns a short description, and mutate joins them so that a failing input can be named.
 * Every choice comes from the caller's generator, so its state fixes the outcome.
 */
#include "support/DocumentMutations.h"

#include <vector>

namespace DocumentMutations
{
namespace
{
// An element with its parent, kept so that the changes which drop, duplicate or move an element
// can reach the list that holds it.
struct Place
{
    juce::XmlElement* element;
    juce::XmlElement* parent; // null for the root
};

// Every element of the tree in document order, the root first, text elements among them.
void collect (juce::XmlElement& element, juce::XmlElement* parent, std::vector<Place>& places)
{
    places.push_back ({ &element, parent });

    for (auto* child : element.getChildIterator())
        collect (*child, &element, places);
}

// What a damaged file may hold where a number, a flag, a word, a colour or an id stood.
const char* const strangeValues[] = { "", "0", "1", "-1", "4.5", " 7", "+3", "1,5", "0x10", "abc", "nan", "inf", "-inf", "1e39", "-1e39", "1e-45", "1e308", "2147483648", "-2147483649", "Left", "volume", "1.", "8.AAAA", "12.AAAAAAAAAAAAAAAA", "00000000000000000000000000000000" };

// Names of children a reader may meet where it did not expect them.
const char* const childNames[] = { "X", "M", "S", "SP", "SS", "Measurement", "Band", "Snapshot" };

// Chooses any entry of a fixed array with equal chance; std::size gives the count, so adding
// strings to a table needs no other change.
template <typename Array>
const char* pick (const Array& values, juce::Random& random)
{
    return values[(size_t) random.nextInt ((int) std::size (values))];
}

// Position of child among parent's child elements, or -1 when it is not one of them; duplication
// inserts the copy one past it.
int indexOf (const juce::XmlElement& parent, const juce::XmlElement& child)
{
    int index = 0;

    for (const auto* sibling : parent.getChildIterator())
    {
        if (sibling == &child)
            return index;

        ++index;
    }

    return -1;
}

// Text elements have no tag, so descriptions call them text.
juce::String nameOf (const Place& place)
{
    return place.element->isTextElement() ? juce::String ("text") : place.element->getTagName();
}

// A value of the same attribute elsewhere in the document: another item's id repeats an id.
juce::String sameAttributeElsewhere (const std::vector<Place>& places, const juce::String& name, juce::Random& random)
{
    juce::StringArray values;

    for (const auto& place : places)
        if (place.element->hasAttribute (name))
            values.add (place.element->getStringAttribute (name));

    // When changeTree calls this, the chosen element itself holds the attribute, so the list is
    // not empty there, and the element's own value may come back unchanged.
    return values[random.nextInt (values.size())];
}

juce::String alteredValue (const std::vector<Place>& places, const juce::String& name, const juce::String& value, juce::Random& random)
{
    // Four ways with equal chance: a value taken from elsewhere, a prefix of the old value (from
    // empty up to all of it), the old value with a strange tail, or a strange value alone.
    switch (random.nextInt (4))
    {
        case 0: return sameAttributeElsewhere (places, name, random);
        case 1: return value.substring (0, random.nextInt (value.length() + 1));
        case 2: return value + pick (strangeValues, random);
        default: return pick (strangeValues, random);
    }
}

// One change to the tree, described.
juce::String changeTree (juce::XmlElement& root, juce::Random& random)
{
    std::vector<Place> places;
    // Rebuilt at every call because an earlier change may have dropped, added or moved elements.
    collect (root, nullptr, places);
    const auto& place = places[(size_t) random.nextInt ((int) places.size())];
    auto& element = *place.element;
    // The number is the element's position in document order, taken from the pointer difference,
    // so the root is element 0.
    const auto where = nameOf (place) + " (element " + juce::String (&place - places.data()) + ")";
    const auto attributes = element.getNumAttributes();

    // A case that cannot apply to the chosen element (no attributes, the root, a text element)
    // changes nothing, and the call reports nothing instead of trying again.
    switch (random.nextInt (6))
    {
        case 0:
            if (attributes > 0)
            {
                const auto name = element.getAttributeName (random.nextInt (attributes));
                element.removeAttribute (name);
                return "drop " + name + " of " + where;
            }
            break;

        case 1:
            if (attributes > 0)
            {
                const auto name = element.getAttributeName (random.nextInt (attributes));
                const auto value = alteredValue (places, name, element.getStringAttribute (name), random);
                element.setAttribute (name, value);
                return "set " + name + " of " + where + " to \"" + value + "\"";
            }
            break;

        case 2:
            if (place.parent != nullptr)
            {
                // true deletes the element; the local list still points at it but is not read
                // again.
                place.parent->removeChildElement (&element, true);
                return "drop " + where;
            }
            break;

        case 3:
            if (place.parent != nullptr)
            {
                // The deep copy goes right after the original, so a child at index 2 gets its copy
                // at index 3.
                place.parent->insertChildElement (new juce::XmlElement (element), indexOf (*place.parent, element) + 1);
                return "duplicate " + where;
            }
            break;

        case 4:
            if (place.parent != nullptr)
            {
                // false keeps the element alive so it can be put back; the index runs over the
                // remaining children plus the end, so the element may land where it was.
                place.parent->removeChildElement (&element, false);
                const auto index = random.nextInt (place.parent->getNumChildElements() + 1);
                place.parent->insertChildElement (&element, index);
                return "move " + where + " to child " + juce::String (index);
            }
            break;

        default:
            // Only tag elements get a child: a text element or an empty element named from
            // childNames.
            if (! element.isTextElement())
            {
                const auto isText = random.nextBool();
                const juce::String name = isText ? "text" : pick (childNames, random);
                element.addChildElement (isText ? juce::XmlElement::createTextElement ("words") : new juce::XmlElement (name));
                return "add " + name + " to " + where;
            }
            break;
    }

    return "nothing";
}

// Writes one attribute of the text a second time, with its own value or another: the tree cannot
// hold two attributes of one name, the text can.
juce::String repeatAnAttribute (juce::String& text, const std::vector<Place>& places, juce::Random& random)
{
    // Searching starts at the end of the declaration, so its own attributes are never repeated.
    const auto bodyStart = text.indexOf ("?>");
    juce::Array<int> equalsSigns;

    for (auto i = text.indexOf (bodyStart, "=\""); i >= 0; i = text.indexOf (i + 2, "=\""))
        equalsSigns.add (i);

    if (equalsSigns.isEmpty())
        return "nothing";

    const auto equals = equalsSigns[random.nextInt (equalsSigns.size())];
    // The name runs from just after the last space before the sign, and the value ends at the next
    // quote, because a written value holds quotes only as &quot;.
    const auto nameStart = text.substring (0, equals).lastIndexOfChar (' ') + 1;
    const auto valueEnd = text.indexOf (equals + 2, "\"");
    const auto name = text.substring (nameStart, equals);
    const auto value = random.nextBool() ? text.substring (equals + 2, valueEnd)
                                         : alteredValue (places, name, {}, random).replace ("\"", "&quot;");
    // The copy follows the original's closing quote, which leaves the element with two attributes
    // of one name.
    text = text.substring (0, valueEnd + 1) + " " + name + "=\"" + value + "\"" + text.substring (valueEnd + 1);
    return "repeat " + name + " as \"" + value + "\"";
}
} // namespace

Mutation mutate (const juce::XmlElement& document, juce::Random& random)
{
    // The caller's document is copied, so it can be mutated again from the same start.
    juce::XmlElement root (document);
    juce::StringArray changes;
    const auto count = 1 + random.nextInt (3);

    for (int i = 0; i < count; ++i)
        changes.add (changeTree (root, random));

    auto text = root.toString();

    // The repeat comes after the text is written, since only the text can carry it, and it uses a
    // list of the changed tree so that taken values are current.
    if (random.nextInt (8) == 0)
    {
        std::vector<Place> places;
        collect (root, nullptr, places);
        changes.add (repeatAnAttribute (text, places, random));
    }

    return { text, changes.joinIntoString ("; ") };
}
} // namespace DocumentMutations
