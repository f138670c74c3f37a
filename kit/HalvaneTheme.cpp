#include "kit/HalvaneTheme.h"

#include <BinaryData.h>

namespace HalvaneTheme
{
namespace detail
{
juce::Typeface::Ptr& regularTypeface()  { static juce::Typeface::Ptr holder; return holder; }
juce::Typeface::Ptr& boldTypeface()     { static juce::Typeface::Ptr holder; return holder; }
juce::Typeface::Ptr& monoTypeface()     { static juce::Typeface::Ptr holder; return holder; }
juce::Typeface::Ptr& monoBoldTypeface() { static juce::Typeface::Ptr holder; return holder; }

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
void loadInto (juce::Typeface::Ptr& holder, const char* data, int size)
{
    if (releaserInstance == nullptr)
        releaserInstance = new TypefaceReleaser();

    holder = juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
}
} // namespace

void loadRegularTypeface()
{
    loadInto (regularTypeface(), BinaryData::NotoSansJPSubset_ttf, BinaryData::NotoSansJPSubset_ttfSize);
}

void loadBoldTypeface()
{
    loadInto (boldTypeface(), BinaryData::NotoSansJPBoldSubset_ttf, BinaryData::NotoSansJPBoldSubset_ttfSize);
}

void loadMonoTypeface()
{
    loadInto (monoTypeface(), BinaryData::JetBrainsMonoRegular_ttf, BinaryData::JetBrainsMonoRegular_ttfSize);
}

void loadMonoBoldTypeface()
{
    loadInto (monoBoldTypeface(), BinaryData::JetBrainsMonoBoldSubset_ttf, BinaryData::JetBrainsMonoBoldSubset_ttfSize);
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

    return juce::Font ("JetBrains Mono", h, juce::Font::plain);
}

juce::Font monoBoldFont (float height)
{
    const auto h = flooredHeight (height);
    if (const auto& typeface = detail::monoBoldTypeface())
        return fontFrom (typeface, h);

    auto f = monoFont (h);
    f.setStyleFlags (f.getStyleFlags() | juce::Font::bold);
    return f;
}

juce::Font monoFontOrDefault (float height)
{
    if (detail::monoTypeface() != nullptr)
        return monoFont (height);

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

    if (index < 0 || index >= static_cast<int> (std::size (colours)))
        return juce::Colour (colours[lime]);

    return juce::Colour (colours[index]);
}
} // namespace HalvaneTheme
