/*
 * Loads embedded font data into four static typeface holders and builds fonts from them, falling
 * back to system fonts when a holder is empty. FontLoader's constructor fills all four holders.
 * The first load creates a TypefaceReleaser, whose destructor empties the holders again. Each font
 * getter except monoFontOrDefault's fallback raises the height to at least 10. accent maps an
 * index to one of seven colours.
 */
#include "kit/HalvaneTheme.h"

#include <BinaryData.h>

namespace HalvaneTheme
{
namespace detail
{
// Function-local statics are built on first use, so the holders exist whatever the order of static
// initialisation.
juce::Typeface::Ptr& regularTypeface()  { static juce::Typeface::Ptr holder; return holder; }
juce::Typeface::Ptr& boldTypeface()     { static juce::Typeface::Ptr holder; return holder; }
juce::Typeface::Ptr& monoTypeface()     { static juce::Typeface::Ptr holder; return holder; }
juce::Typeface::Ptr& monoBoldTypeface() { static juce::Typeface::Ptr holder; return holder; }

// Set by the first loadTypefaceInto; the releaser's destructor resets it to nullptr, so a later
// load creates a new one.
TypefaceReleaser* releaserInstance = nullptr;

TypefaceReleaser::~TypefaceReleaser()
{
    regularTypeface() = nullptr;
    boldTypeface() = nullptr;
    monoTypeface() = nullptr;
    monoBoldTypeface() = nullptr;
    releaserInstance = nullptr;
}

namespace
{
// True when the data holds a complete table directory of a single TrueType or
// OpenType font with the tables every face needs. JUCE 7 on Linux crashes on
// font data that FreeType cannot open, so nothing less reaches it.
bool isReadableFontFile (const void* data, size_t size)
{
    // Twelve bytes cover the directory header, which holds a 4-byte version followed by the table
    // count at offset 4.
    if (data == nullptr || size < 12)
        return false;

    const auto* bytes = static_cast<const char*> (data);
    const auto version = juce::ByteOrder::bigEndianInt (bytes);
    if (version != 0x00010000u && version != juce::ByteOrder::bigEndianInt ("true")
        && version != juce::ByteOrder::bigEndianInt ("OTTO"))
        return false;

    const size_t numTables = juce::ByteOrder::bigEndianShort (bytes + 4);
    // Each table record takes 16 bytes after the header, and the whole directory must fit; for
    // example, 10 tables need 172 bytes.
    if (numTables == 0 || 12 + 16 * numTables > size)
        return false;

    juce::StringArray tags;
    for (size_t i = 0; i < numTables; ++i)
    {
        const auto* entry = bytes + 12 + 16 * i;
        const size_t offset = juce::ByteOrder::bigEndianInt (entry + 8);
        const size_t length = juce::ByteOrder::bigEndianInt (entry + 12);
        // Comparing length with size - offset, after checking offset, avoids overflow in offset +
        // length.
        if (offset > size || length > size - offset)
            return false;
        // A record's first four bytes are its tag.
        tags.add (juce::String (entry, 4));
    }

    for (const auto* required : { "head", "hhea", "hmtx", "maxp", "cmap" })
        if (! tags.contains (required))
            return false;

    // Outlines must come either as glyf plus loca or as CFF.
    return (tags.contains ("glyf") && tags.contains ("loca")) || tags.contains ("CFF ");
}
} // namespace

void loadTypefaceInto (juce::Typeface::Ptr& holder, const void* data, size_t size)
{
    // The releaser exists before any holder is set.
    if (releaserInstance == nullptr)
        releaserInstance = new TypefaceReleaser();

    holder = isReadableFontFile (data, size) ? juce::Typeface::createSystemTypefaceFor (data, size) : nullptr;

    // A typeface that could not be read has no name (JUCE 7 still returns an
    // object for it): hold nothing, so the getters fall back to a system face.
    if (holder != nullptr && holder->getName().isEmpty())
        holder = nullptr;
}

void loadRegularTypeface()
{
    loadTypefaceInto (regularTypeface(), BinaryData::NotoSansJPSubset_ttf,
                      static_cast<size_t> (BinaryData::NotoSansJPSubset_ttfSize));
}

void loadBoldTypeface()
{
    loadTypefaceInto (boldTypeface(), BinaryData::NotoSansJPBoldSubset_ttf,
                      static_cast<size_t> (BinaryData::NotoSansJPBoldSubset_ttfSize));
}

void loadMonoTypeface()
{
    loadTypefaceInto (monoTypeface(), BinaryData::JetBrainsMonoRegular_ttf,
                      static_cast<size_t> (BinaryData::JetBrainsMonoRegular_ttfSize));
}

void loadMonoBoldTypeface()
{
    loadTypefaceInto (monoBoldTypeface(), BinaryData::JetBrainsMonoBoldSubset_ttf,
                      static_cast<size_t> (BinaryData::JetBrainsMonoBoldSubset_ttfSize));
}
} // namespace detail

FontLoader::FontLoader()
{
    detail::loadRegularTypeface();
    detail::loadBoldTypeface();
    detail::loadMonoTypeface();
    detail::loadMonoBoldTypeface();
}

namespace
{
constexpr float minimumHeight = 10.0f;

// Raises a height to the minimum; NaN fails the comparison and gives the minimum too.
float flooredHeight (float height)
{
    return height >= minimumHeight ? height : minimumHeight;
}

juce::Font fontFrom (const juce::Typeface::Ptr& typeface, float height)
{
    return juce::Font (juce::FontOptions (typeface).withHeight (height));
}
} // namespace

juce::Font font (float height)
{
    const auto h = flooredHeight (height);
    if (const auto& typeface = detail::regularTypeface())
        return fontFrom (typeface, h);

    return juce::Font (juce::Font::getDefaultSansSerifFontName(), h, juce::Font::plain);
}

juce::Font boldFont (float height)
{
    const auto h = flooredHeight (height);
    if (const auto& typeface = detail::boldTypeface())
        return fontFrom (typeface, h);

    // Without a bold face, the regular face gets the bold flag; without either, the default sans
    // serif font is used in bold.
    if (const auto& regular = detail::regularTypeface())
    {
        auto f = fontFrom (regular, h);
        f.setStyleFlags (juce::Font::bold);
        return f;
    }

    return juce::Font (juce::Font::getDefaultSansSerifFontName(), h, juce::Font::bold);
}

juce::Font monoFont (float height)
{
    const auto h = flooredHeight (height);
    if (const auto& typeface = detail::monoTypeface())
        return fontFrom (typeface, h);

    // Without the embedded face, the font is requested from the system by name.
    return juce::Font ("JetBrains Mono", h, juce::Font::plain);
}

juce::Font monoBoldFont (float height)
{
    const auto h = flooredHeight (height);
    if (const auto& typeface = detail::monoBoldTypeface())
        return fontFrom (typeface, h);

    // Bold is set as a flag on monoFont, which itself already falls back to a system font.
    auto f = monoFont (h);
    f.setStyleFlags (f.getStyleFlags() | juce::Font::bold);
    return f;
}

juce::Font monoFontOrDefault (float height)
{
    if (detail::monoTypeface() != nullptr)
        return monoFont (height);

    // In this fallback the height is not raised to the 10 px floor.
    return juce::Font (juce::FontOptions (juce::String(), height, juce::Font::plain));
}

juce::Colour accent (int index)
{
    static constexpr juce::uint32 colours[] = {
        0xffc5f536, // lime
        0xfff5a623, // amber
        0xff36d6e7, // cyan
        0xff94a3b8, // slate
        0xffa78bfa, // violet
        0xff2dd4bf, // teal
        0xff4a6070  // steel
    };

    // Indices outside 0..6 fall back to the entry at lime.
    if (index < 0 || index >= static_cast<int> (std::size (colours)))
        return juce::Colour (colours[lime]);

    return juce::Colour (colours[index]);
}
} // namespace HalvaneTheme
