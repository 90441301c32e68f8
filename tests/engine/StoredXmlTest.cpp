#include "engine/StoredXml.h"
#include "support/AttributeHeavyStates.h"

#include <gtest/gtest.h>

namespace
{
bool isPlain (const std::string& text, int maxDepth = StoredXml::maxElementDepth)
{
    return StoredXml::isPlainDocument (text.data(), (int) text.size(), maxDepth);
}

int depthOf (const juce::XmlElement& element)
{
    int deepest = 0;

    for (auto* child : element.getChildIterator())
        if (! child->isTextElement())
            deepest = juce::jmax (deepest, depthOf (*child));

    return deepest + 1;
}
} // namespace

TEST (StoredXml, AcceptsOnlyThePlainFormTheWriterProduces)
{
    const std::pair<std::string, bool> cases[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Annotations version=\"6\"/>\r\n", true },
        { "<a n=\"&lt;&AMP;&#x41;&#65;&#1;&#x10FFFF;\">&quot;&apos;&gt; \xc3\xa9</a>", true },
        { "<a\n  x = \"1\"y='2' z=\"<b>\"><b></b ></a>", true },
        { "<a><![CDATA[<b><!-- <?p?>]]>&amp;</a>", true },

        // Comments, instructions and declarations, wherever they stand.
        { "<Annotations<!--\"-->><a/></Annotations>", false },
        { "<a><!-- x --></a>", false },
        { "<!-- x --><a/>", false },
        { "<?xml version=\"1.0\"?><!-- x --><a/>", false },
        { "<a/><!-- x -->", false },
        { "<a><?p?>text</a>", false },
        { "<?xml version=\"1.0\"?><?other?><a/>", false },
        { "<?xml version=\"1.0\"", false },
        { "<!DOCTYPE a [ <!ENTITY e \"&e;&e;\"> ]><a>&e;</a>", false },
        { "<a><!ENTITY e \"x\"></a>", false },

        // References the parser would look up among declared entities, or read past.
        { "<a>&e;</a>", false },
        { "<a>&<b><b><b>;</a>", false },
        { "<a>&#x4", false },
        { "<a n=\"&#X1f", false },
        { "<a>&#x4g;</a>", false },
        { "<a>&#x;</a>", false },
        { "<a>&#;</a>", false },
        { "<a>&#1a;</a>", false },
        { "<a>&amp</a>", false },
        { "<a>&am\xc3\xa9;</a>", false },

        // Tags the parser would end early or read differently.
        { "<a x=1><b></b></a>", false },
        { "<a x></a>", false },
        { "<a x=\"1></a>", false },
        { "<a\xc3\xa9/>", false },
        { "<a x\xc2\xa0=\"1\"/>", false },
        { "< a/>", false },
        { "<a/ >", false },
        { "<a></a", false },
        { "<a><b></b>", false },
        { "<a><![CDATA[ </a>", false },
        { std::string ("<a n=\"\0\"/>", 10), false },
        { "x<a/>", false },
        { "<a/>x", false },
        { "", false },
    };

    for (const auto& [text, plain] : cases)
        EXPECT_EQ (isPlain (text), plain) << text;
}

// JUCE's writer stores every character outside a short ASCII list as the decimal code its
// decoder reads from the string: up to the largest code a string's UTF-8 holds, surrogates and
// codes past U+10FFFF included. Every such reference passes, and the parser reads it as that
// code; past it, the parser's bytes would decode to a shorter character than they take.
TEST (StoredXml, AcceptsEveryReferenceTheWriterStoresAndNoLargerCode)
{
    constexpr juce::juce_wchar refused = -1, nothing = 0;
    const std::pair<const char*, juce::juce_wchar> cases[] = {
        { "&#65;", 'A' },
        { "&#55357;", 0xd83d }, // a lone surrogate
        { "&#57343;", 0xdfff },
        { "&#1114112;", 0x110000 }, // past U+10FFFF
        { "&#4194303;", 0x3fffff }, // the largest code a string holds
        { "&#x3FFFFF;", 0x3fffff },
        { "&#000000000065;", 'A' }, // twelve digits, as many as the parser reads
        { "&#x00000041;", 'A' },    // eight hexadecimal digits
        { "&#0;", nothing },        // the parser adds nothing for it
        { "&#4194304;", refused },
        { "&#x400000;", refused },
        { "&#4294967361;", refused }, // 'A' once the parser narrows it
        { "&#999999999999;", refused },
        { "&#0000000000065;", refused }, // thirteen digits: the parser reads on differently
        { "&#x000000041;", refused },
    };

    for (const auto& [reference, code] : cases)
    {
        for (const auto& text : { "<a n=\"" + std::string (reference) + "\"/>", "<a>" + std::string (reference) + "</a>" })
        {
            SCOPED_TRACE (text);
            ASSERT_EQ (isPlain (text), code != refused);

            if (code == refused)
                continue;

            const auto xml = StoredXml::parse (text.data(), (int) text.size());
            ASSERT_NE (xml, nullptr);
            const auto read = xml->hasAttribute ("n") ? xml->getStringAttribute ("n") : xml->getAllSubText();
            EXPECT_EQ (read, code == nothing ? juce::String() : juce::String::charToString (code));
        }
    }
}

// JUCE's parser and XML classes take time quadratic in the attributes of one element and in the
// distinct names of a document; an element with two attributes of one name is no XML and reads
// differently in different classes of JUCE.
TEST (StoredXml, BoundsAttributesAndNamesAndRefusesTwoAttributesOfOneName)
{
    using AttributeHeavyStates::document;
    constexpr int perElement = StoredXml::maxAttributesPerElement;

    // Beside the attributes' names, "Annotations", "version" and "a".
    constexpr int attributeNamesWithinTheBound = StoredXml::maxDistinctNames - 3;

    using Form = StoredXml::PlainForm;
    const std::tuple<const char*, juce::String, Form> cases[] = {
        { "attributes at the element bound", document ("a", perElement, perElement, perElement), Form::within },
        { "one attribute past it", document ("a", perElement + 1, perElement + 1, perElement + 1), Form::pastBounds },
        { "the same names in many elements", document ("a", 100 * perElement, perElement, perElement), Form::within },
        { "names at the document bound", document ("a", attributeNamesWithinTheBound, perElement, attributeNamesWithinTheBound), Form::within },
        { "one name past it", document ("a", attributeNamesWithinTheBound + 1, perElement, attributeNamesWithinTheBound + 1), Form::pastBounds },
        { "element names count too", document ("a", attributeNamesWithinTheBound, perElement, attributeNamesWithinTheBound).replace ("</Annotations>", "<b/></Annotations>"), Form::pastBounds },
        { "a name repeated in one element", document ("a", 2, 2, 1), Form::pastBounds },
        { "a name repeated after others", "<a x=\"1\" y='2' x=\"3\"/>", Form::pastBounds },
        { "a name repeated in a later element", "<r><a x=\"1\"/><a x=\"1\" y=\"2\" x=\"3\"/></r>", Form::pastBounds },
        { "a name in each of two elements", "<a x=\"1\"><b x=\"1\"/><b x=\"1\"/></a>", Form::within },
        { "an attribute named as its element", "<x x=\"1\"/>", Form::within },
        { "names that differ in case", "<a x=\"1\" X=\"2\"/>", Form::within },
        { "a comment before the bounds are reached", "<a><!-- c --></a>", Form::outside },
    };

    // A bound stops the scan as such, so that a reader can tell it from a text outside the form.
    for (const auto& [name, text, form] : cases)
    {
        const auto utf8 = text.toStdString();
        EXPECT_EQ (StoredXml::scanDocument (utf8.data(), (int) utf8.size()), form) << name;
        EXPECT_EQ (isPlain (utf8), form == Form::within) << name;
    }
}

TEST (StoredXml, CountsNestingAsTheParserNestsIt)
{
    EXPECT_TRUE (isPlain ("<a><b/><c x='/>'><d/></c></a>", 3));
    EXPECT_FALSE (isPlain ("<a><b/><c x='/>'><d/></c></a>", 2));
    EXPECT_FALSE (isPlain ("<a x=\"/>\"><a x=\"/>\"><a/></a></a>", 2));

    const auto nested = [] (int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };

    EXPECT_TRUE (isPlain (nested (StoredXml::maxElementDepth)));
    EXPECT_FALSE (isPlain (nested (StoredXml::maxElementDepth + 1)));
    EXPECT_FALSE (isPlain (nested (200000)));

    // Texts made of markup pieces at random: wherever the guard accepts one and JUCE parses it,
    // the least depth the guard accepts is the depth of JUCE's tree.
    const char* const pieces[] = { "<a", "<b", ">", "/>", "</a>", "</", " ", " x=", "\"", "'", "=", "&amp;", "&#x41;", "&", ";", "<![CDATA[", "]]>", "t", "<?", "<!--", "-->" };
    juce::Random random (20260);
    int compared = 0;

    for (int trial = 0; trial < 100000; ++trial)
    {
        std::string text = "<r>";
        const auto count = random.nextInt (14);
        for (int i = 0; i < count; ++i)
            text += pieces[random.nextInt ((int) std::size (pieces))];
        text += "</r>";

        if (! isPlain (text, 16))
            continue;

        const auto xml = StoredXml::parse (text.data(), (int) text.size(), 16);
        if (xml == nullptr)
            continue;

        int least = 1;
        while (! isPlain (text, least))
            ++least;

        ASSERT_EQ (least, depthOf (*xml)) << text;
        ++compared;
    }

    EXPECT_GT (compared, 1000);
}

TEST (StoredXml, AcceptsOnlyStrictUtf8)
{
    const std::pair<std::string, bool> cases[] = {
        { "plain <ASCII/>", true },
        { "\xc3\xa9t\xc3\xa9 \xe2\x88\x9e \xf0\x9f\x8e\xb5", true }, // two, three and four bytes
        { "\xde\xde", false },                                       // a lead byte where a continuation belongs
        { "\xc3", false },                                           // cut short at the end
        { "\x80", false },                                           // a stray continuation byte
        { "\xc0\xaf", false },                                       // overlong
        { "\xe0\x80\xaf", false },                                   // overlong
        { "\xed\xa0\x80", false },                                   // a surrogate
        { "\xf4\x90\x80\x80", false },                               // past U+10FFFF
        { "\xe2\x88", false },
    };

    for (const auto& [text, valid] : cases)
        EXPECT_EQ (StoredXml::isValidUtf8 (text.data(), (int) text.size()), valid) << juce::String::toHexString (text.data(), (int) text.size());
}
