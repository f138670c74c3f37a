#pragma once

// Bridges the few JUCE 8 font calls the kit and the editor use to the JUCE 7
// that the build links. With JUCE 8 the framework's own versions are used and
// this header adds nothing but the forwarding shim for getStringWidth.

#include <juce_graphics/juce_graphics.h>

#if JUCE_MAJOR_VERSION < 8

namespace juce
{
// The options record from which JUCE 8 builds a Font, with the members this
// project uses (no underline, kerning, scale or fallback options). It converts
// implicitly to a Font, so `juce::Font (juce::FontOptions (...).withHeight (h))`
// reads as it does with JUCE 8. An empty name means the default sans-serif face.
// JUCE 7 knows only its legacy font metrics, so such fonts measure with those.
class FontOptions
{
public:
    FontOptions() = default;
    explicit FontOptions (float fontHeight) : height (fontHeight) {}
    FontOptions (const String& typefaceName, float fontHeight, int styleFlags)
        : name (typefaceName), style (styleNameFor (styleFlags)), height (fontHeight) {}
    FontOptions (const String& typefaceName, const String& typefaceStyle, float fontHeight)
        : name (typefaceName), style (typefaceStyle), height (fontHeight) {}
    explicit FontOptions (const Typeface::Ptr& face) { *this = withTypeface (face); }

    [[nodiscard]] FontOptions withName (const String& x) const     { auto o = *this; o.name = x; return o; }
    [[nodiscard]] FontOptions withStyle (const String& x) const    { auto o = *this; o.style = x; return o; }
    [[nodiscard]] FontOptions withHeight (float x) const           { auto o = *this; o.height = x; return o; }

    // Like JUCE 8: the typeface also gives the family and style names.
    [[nodiscard]] FontOptions withTypeface (const Typeface::Ptr& x) const
    {
        auto o = *this;
        o.typeface = x;
        if (x != nullptr)
        {
            o.name = x->getName();
            o.style = x->getStyle();
        }
        return o;
    }

    String getName() const                 { return name; }
    String getStyle() const                { return style; }
    Typeface::Ptr getTypeface() const      { return typeface; }
    float getHeight() const                { return height; }

    operator Font() const
    {
        if (typeface != nullptr)
            return Font (typeface).withHeight (height);

        return Font (name.isEmpty() ? Font::getDefaultSansSerifFontName() : name, style, height);
    }

private:
    static String styleNameFor (int styleFlags)
    {
        const bool bold = (styleFlags & Font::bold) != 0;
        const bool italic = (styleFlags & Font::italic) != 0;
        if (bold && italic) return "Bold Italic";
        if (bold)           return "Bold";
        if (italic)         return "Italic";
        return "Regular";
    }

    String name, style { "Regular" };
    Typeface::Ptr typeface;
    float height = 14.0f;
};
} // namespace juce

#endif

// JUCE 8 measures a text with the static juce::GlyphArrangement::getStringWidth;
// a static member cannot be added to JUCE 7's class, so the call is spelled
// JuceCompat::GlyphArrangement::getStringWidth with the same meaning: the
// width of the laid-out line, whitespace included.
namespace JuceCompat
{
struct GlyphArrangement
{
    static float getStringWidth (const juce::Font& font, const juce::String& text)
    {
       #if JUCE_MAJOR_VERSION < 8
        juce::GlyphArrangement arrangement;
        arrangement.addLineOfText (font, text, 0.0f, 0.0f);
        return arrangement.getBoundingBox (0, -1, true).getWidth();
       #else
        return juce::GlyphArrangement::getStringWidth (font, text);
       #endif
    }
};
} // namespace JuceCompat
