#include "engine/StoredXml.h"

#include <cstring>
#include <map>
#include <string_view>

namespace
{
// Reads the text as JUCE's parser reads it, one token at a time, and stops at the first thing
// the plain form does not hold. Only markup decides where elements begin and end, and all of it
// is ASCII, so the UTF-8 bytes are scanned; any other byte inside a tag is refused, since JUCE
// reads Unicode letters into names and Unicode spaces as white space.
class PlainDocumentScan
{
public:
    PlainDocumentScan (const char* textToScan, int lengthBytes)
        : text (textToScan)
        , end (textToScan + lengthBytes)
    {}

    // Whether the scan stopped at a bound rather than at a text outside the form.
    bool stoppedAtABound() const { return boundReached; }

    bool nestsAtMost (int maxDepth)
    {
        skipSpace();

        // The parser skips the header as it skips any instruction: up to the first "?>".
        if (startsWith ("<?xml"))
        {
            if (! skipPast (2, "?>"))
                return false;

            skipSpace();
        }

        if (! (peek (0) == '<' && isNameChar (peek (1))))
            return false;

        int depth = 0;

        do
        {
            if (! readMarkupOrText (depth, maxDepth))
                return false;
        } while (depth > 0);

        // The parser stops after the root; only the writer's trailing white space may follow.
        skipSpace();
        return text == end;
    }

private:
    // One token at the current position: text, a reference, a CDATA section, a closing tag or a
    // whole opening tag. Opening and closing tags move the depth.
    bool readMarkupOrText (int& depth, int maxDepth)
    {
        if (text == end)
            return false;

        if (*text == '&')
            return readReference();

        if (*text != '<')
        {
            ++text;
            return true;
        }

        // The parser ends an element at the first '>' after "</", whatever name stands there.
        if (peek (1) == '/')
        {
            --depth;
            return skipPast (2, ">");
        }

        if (startsWith ("<![CDATA["))
            return skipPast (9, "]]>");

        // A comment, a declaration or an instruction: the parser skips the first two anywhere,
        // even between a tag's attributes, and loops on the third.
        if (! isNameChar (peek (1)))
            return false;

        // An empty element is a level of the tree, and of the parser's recursion, too.
        if (depth + 1 > maxDepth)
            return pastBound();

        bool opened = false;

        if (! readOpeningTag (opened))
            return false;

        if (opened)
            ++depth;

        return true;
    }

    // From the '<' to the '>' or "/>", the attributes' quoted values included.
    bool readOpeningTag (bool& opened)
    {
        ++text;

        if (noteName (readName()) == nullptr)
            return pastBound();

        ++elementSerial;
        int attributes = 0;

        for (;;)
        {
            skipSpace();

            if (startsWith ("/>"))
            {
                text += 2;
                return true;
            }

            if (peek (0) == '>')
            {
                ++text;
                opened = true;
                return true;
            }

            if (! isNameChar (peek (0)))
                return false;

            if (++attributes > StoredXml::maxAttributesPerElement)
                return pastBound();

            // Two attributes of one name are no XML, and JUCE's readers disagree on them: the
            // parameter tree acts on the first while the framework's writer keeps the last.
            auto* lastElement = noteName (readName());

            if (lastElement == nullptr || *lastElement == elementSerial)
                return pastBound();

            *lastElement = elementSerial;
            skipSpace();

            if (peek (0) != '=')
                return false;

            ++text;
            skipSpace();

            // An unquoted value leaves the parser's tag early and without an error.
            const auto quote = peek (0);

            if (quote != '"' && quote != '\'')
                return false;

            ++text;

            while (text < end && *text != quote)
                if (*text != '&')
                    ++text;
                else if (! readReference())
                    return false;

            if (text == end)
                return false;

            ++text;
        }
    }

    // One of the five predefined entities (the parser takes their names in any case) or a
    // character reference. Anything else the parser would look up among declared entities, and a
    // name it does not find it inserts as text, which it then parses as elements when it begins
    // with '<'.
    bool readReference()
    {
        ++text;

        for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (startsWithIgnoringCase (name))
            {
                text += std::strlen (name);
                return true;
            }
        }

        if (peek (0) != '#')
            return false;

        ++text;
        return readCharacterCode();
    }

    // The digits and the ';' of a character reference, as many digits as the parser reads at
    // most (it stops early and reads on differently past them). The writer stores every character
    // outside its short ASCII list in decimal, whatever code a string's decoder gives it: lone
    // surrogates, and codes past U+10FFFF from bytes that were never UTF-8, all come back here.
    // Past the largest code a string can hold, the parser's UTF-8 bytes decode to another code,
    // of another length, which string copies then overrun; zero adds nothing.
    bool readCharacterCode()
    {
        const bool hexadecimal = peek (0) == 'x' || peek (0) == 'X';

        if (hexadecimal)
            ++text;

        const int maxDigits = hexadecimal ? 8 : 12;
        juce::int64 code = 0;
        int digits = 0;

        for (; digits <= maxDigits && text < end && *text != ';'; ++digits, ++text)
        {
            const auto digit = hexadecimal ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) *text)
                                           : (*text >= '0' && *text <= '9' ? *text - '0' : -1);

            if (digit < 0)
                return false;

            code = code * (hexadecimal ? 16 : 10) + digit;
        }

        // A text that ends inside the reference makes the parser read past its end.
        if (digits == 0 || digits > maxDigits || peek (0) != ';')
            return false;

        ++text;
        return code <= StoredXml::maxCharacterCode;
    }

    // Stops the scan at a bound (or at a repeated name, which JUCE's readers take without a
    // complaint), not at a text outside the form.
    bool pastBound()
    {
        boundReached = true;
        return false;
    }

    static bool isNameChar (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':' || c == '.';
    }

    static bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

    char peek (int ahead) const { return end - text > ahead ? text[ahead] : 0; }

    bool startsWith (const char* prefix) const
    {
        const auto length = std::strlen (prefix);
        return (size_t) (end - text) >= length && std::memcmp (text, prefix, length) == 0;
    }

    // Only ASCII letters match: a byte of a longer character matches none, so the parser, which
    // folds the case of whole characters, reads no entity where this reads none.
    bool startsWithIgnoringCase (const char* prefix) const
    {
        const auto length = std::strlen (prefix);

        if ((size_t) (end - text) < length)
            return false;

        for (size_t i = 0; i < length; ++i)
            if ((text[i] >= 'A' && text[i] <= 'Z' ? text[i] - 'A' + 'a' : text[i]) != prefix[i])
                return false;

        return true;
    }

    void skipSpace()
    {
        while (text < end && isSpace (*text))
            ++text;
    }

    std::string_view readName()
    {
        const auto* start = text;

        while (text < end && isNameChar (*text))
            ++text;

        return { start, (size_t) (text - start) };
    }

    // The parser makes an identifier of every attribute name, and the parameter tree of every
    // element name below it, each kept in one sorted array that every new name is inserted into.
    // Where the serial of the last element with an attribute of this name is kept (0 for none),
    // or null when the name would be one more than a document may hold.
    int* noteName (std::string_view name)
    {
        if (auto found = names.find (name); found != names.end())
            return &found->second;

        if ((int) names.size() >= StoredXml::maxDistinctNames)
            return nullptr;

        return &names.emplace (name, 0).first->second;
    }

    // Past the first terminator found from the given offset on; false when there is none.
    bool skipPast (int offset, const char* terminator)
    {
        const auto length = std::strlen (terminator);

        for (auto* c = text + offset; (size_t) (end - c) >= length; ++c)
        {
            if (std::memcmp (c, terminator, length) == 0)
            {
                text = c + length;
                return true;
            }
        }

        return false;
    }

    const char* text;
    const char* const end;

    // Every name seen, at most maxDistinctNames. A tree: a lookup takes a few comparisons whatever
    // the names, where names made to collide would slow a hash table's to a list's.
    std::map<std::string_view, int> names;
    int elementSerial = 0;
    bool boundReached = false;
};
} // namespace

namespace StoredXml
{
bool isValidUtf8 (const char* text, int lengthBytes)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (text);
    const auto isContinuation = [] (juce::uint8 byte) { return (byte & 0xc0) == 0x80; };

    for (int i = 0; i < lengthBytes;)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
        int extra = 0;
        juce::uint8 secondLow = 0x80, secondHigh = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead == 0xe0)
        {
            extra = 2;
            secondLow = 0xa0;
        }
        else if (lead >= 0xe1 && lead <= 0xec)
            extra = 2;
        else if (lead == 0xed)
        {
            extra = 2;
            secondHigh = 0x9f;
        }
        else if (lead >= 0xee && lead <= 0xef)
            extra = 2;
        else if (lead == 0xf0)
        {
            extra = 3;
            secondLow = 0x90;
        }
        else if (lead >= 0xf1 && lead <= 0xf3)
            extra = 3;
        else if (lead == 0xf4)
        {
            extra = 3;
            secondHigh = 0x8f;
        }
        else
            return false;

        if (i + extra >= lengthBytes || bytes[i + 1] < secondLow || bytes[i + 1] > secondHigh)
            return false;

        for (int k = 2; k <= extra; ++k)
            if (! isContinuation (bytes[i + k]))
                return false;

        i += extra + 1;
    }

    return true;
}

PlainForm scanDocument (const char* text, int lengthBytes, int maxDepth)
{
    // The parser stops at a zero, so a text holding one would not be the text it reads.
    if (text == nullptr || lengthBytes <= 0 || std::memchr (text, 0, (size_t) lengthBytes) != nullptr)
        return PlainForm::outside;

    PlainDocumentScan scan (text, lengthBytes);

    if (scan.nestsAtMost (maxDepth))
        return PlainForm::within;

    return scan.stoppedAtABound() ? PlainForm::pastBounds : PlainForm::outside;
}

bool isPlainDocument (const char* text, int lengthBytes, int maxDepth)
{
    return scanDocument (text, lengthBytes, maxDepth) == PlainForm::within;
}

std::unique_ptr<juce::XmlElement> parse (const char* text, int lengthBytes, int maxDepth)
{
    if (! isValidUtf8 (text, lengthBytes) || ! isPlainDocument (text, lengthBytes, maxDepth))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, lengthBytes));
}
} // namespace StoredXml
