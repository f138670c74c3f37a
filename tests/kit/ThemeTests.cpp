// The theme: font getters and their fallbacks, typeface lifecycle, accents.

#include "kit/HalvaneTheme.h"
#include "tests/kit/KitTestSupport.h"

#include <BinaryData.h>

#include <cmath>
#include <limits>

namespace
{
using namespace HalvaneTheme;

juce::Typeface::Ptr& holderAt (int index)
{
    // Each detail function returns a reference to one process-wide typeface holder, so assigning
    // through the result changes what the getters see; indices 0 to 3 are regular, bold, mono and
    // mono bold.
    juce::Typeface::Ptr& (*holders[])() = { detail::regularTypeface, detail::boldTypeface,
                                            detail::monoTypeface, detail::monoBoldTypeface };
    return holders[index]();
}

void emptyAllHolders()
{
    // Setting the holders to null returns the getters to their unloaded fallbacks, the state every
    // test here starts from.
    for (int i = 0; i < 4; ++i)
        holderAt (i) = nullptr;
}

// Each test starts from a known process-wide state: nothing loaded.
class ThemeTest : public ::testing::Test
{
protected:
    void SetUp() override { emptyAllHolders(); }
    // Emptying the holders in TearDown as well keeps faces loaded by a test, including one that
    // fails, from reaching tests outside this fixture.
    void TearDown() override { emptyAllHolders(); }
};

const float nan = std::numeric_limits<float>::quiet_NaN();

TEST_F (ThemeTest, GettersNeverGoBelowTenPixelsLoadedOrNot)
{
    struct Case { float asked, expected; };
    // NaN, negative values and minus infinity all become the 10-pixel minimum; heights at or above
    // it, such as 13.5, are kept.
    const Case cases[] = { { 8.0f, 10.0f }, { 13.5f, 13.5f }, { nan, 10.0f }, { -5.0f, 10.0f },
                           { 10.0f, 10.0f }, { -std::numeric_limits<float>::infinity(), 10.0f } };

    // The table runs twice, first with empty holders and then after a FontLoader has been
    // constructed.
    for (bool loaded : { false, true })
    {
        if (loaded)
            FontLoader loader;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String ("loaded ") + (loaded ? "yes" : "no") + ", height " + juce::String (c.asked));
            EXPECT_FLOAT_EQ (font (c.asked).getHeight(), c.expected);
            EXPECT_FLOAT_EQ (boldFont (c.asked).getHeight(), c.expected);
            EXPECT_FLOAT_EQ (monoFont (c.asked).getHeight(), c.expected);
            EXPECT_FLOAT_EQ (monoBoldFont (c.asked).getHeight(), c.expected);
        }
    }
}

TEST_F (ThemeTest, BeforeAnyLoadGettersAskForSystemFaces)
{
    // With every holder empty, regular and bold name the system's default sans-serif face and mono
    // asks for its family by name; the bold getters differ only in the bold style flag.
    const auto regular = font (12.0f);
    EXPECT_EQ (regular.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_EQ (regular.getStyleFlags(), juce::Font::plain);

    const auto bold = boldFont (12.0f);
    EXPECT_EQ (bold.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_EQ (bold.getStyleFlags(), juce::Font::bold);

    const auto mono = monoFont (12.0f);
    EXPECT_EQ (mono.getTypefaceName(), "JetBrains Mono");
    EXPECT_EQ (mono.getStyleFlags(), juce::Font::plain);

    const auto monoBold = monoBoldFont (12.0f);
    EXPECT_EQ (monoBold.getTypefaceName(), "JetBrains Mono");
    EXPECT_EQ (monoBold.getStyleFlags(), juce::Font::bold);
}

TEST_F (ThemeTest, LoadedGettersUseTheEmbeddedFaces)
{
    // After loading, each getter's font holds the very typeface object in its holder, compared by
    // pointer. The bold UI face is a family of its own with style Regular, while mono bold shares
    // the mono family with style Bold.
    FontLoader loader;

    struct Case { juce::Font font; const juce::Typeface::Ptr& typeface; const char* family; const char* style; };
    const Case cases[] = { { font (14.0f), detail::regularTypeface(), "Noto Sans JP", "Regular" },
                           { boldFont (14.0f), detail::boldTypeface(), "Noto Sans JP Bold", "Regular" },
                           { monoFont (14.0f), detail::monoTypeface(), "JetBrains Mono", "Regular" },
                           { monoBoldFont (14.0f), detail::monoBoldTypeface(), "JetBrains Mono", "Bold" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.family);
        ASSERT_NE (c.typeface, nullptr);
        EXPECT_EQ (c.typeface->getName(), c.family);
        EXPECT_EQ (c.typeface->getStyle(), c.style);
        EXPECT_EQ (c.font.getTypefacePtr(), c.typeface);
        EXPECT_FLOAT_EQ (c.font.getHeight(), 14.0f);
    }
}

TEST_F (ThemeTest, EmbeddedFontFilesAreTrueTypeWithGlyfOutlines)
{
    const std::pair<const char*, int> files[] = {
        { BinaryData::NotoSansJPSubset_ttf, BinaryData::NotoSansJPSubset_ttfSize },
        { BinaryData::NotoSansJPBoldSubset_ttf, BinaryData::NotoSansJPBoldSubset_ttfSize },
        { BinaryData::JetBrainsMonoRegular_ttf, BinaryData::JetBrainsMonoRegular_ttfSize },
        { BinaryData::JetBrainsMonoBoldSubset_ttf, BinaryData::JetBrainsMonoBoldSubset_ttfSize },
    };

    for (const auto& [data, size] : files)
    {
        // The size check comes first so that reading the header and the table records stays within
        // the data.
        ASSERT_GT (size, 1000);
        // An sfnt file opens with a big-endian version, then a 16-bit table count at byte 4. The
        // table records begin at byte 12 and are 16 bytes each, with the 4-character tag first, so
        // record 2's tag is bytes 44 to 47.
        EXPECT_EQ (juce::ByteOrder::bigEndianInt (data), 0x00010000u) << "sfnt version 1.0";

        juce::StringArray tables;
        const auto numTables = juce::ByteOrder::bigEndianShort (data + 4);
        for (int i = 0; i < numTables; ++i)
            tables.add (juce::String (data + 12 + 16 * i, 4));
        EXPECT_TRUE (tables.contains ("glyf")) << "TrueType outlines";
        // A glyf table with no CFF table means the file holds only quadratic TrueType outlines.
        EXPECT_FALSE (tables.contains ("CFF ")) << "no cubic outlines";
    }
}

// The UI faces must draw the editor's Japanese texts: every character has its
// own outline, not the missing-glyph box.
TEST_F (ThemeTest, UiFacesHoldTheJapaneseCharacters)
{
    FontLoader loader;
    const juce::String sample = juce::String::fromUTF8 (
        "\xe5\xa3\xb0\xe3\x81\xae\xe5\xa4\xa7\xe3\x81\x8d\xe3\x81\x95"          // 声の大きさ
        "\xe3\x82\xb5\xe8\xa1\x8c\xe3\x82\x92\xe6\x8a\x91\xe3\x81\x88\xe4\xb8\xad" // サ行を抑え中
        "\xe3\x81\x8a\xe3\x81\xbe\xe3\x81\x8b\xe3\x81\x9b"                      // おまかせ
        "\xe9\x9b\x91\xe9\x9f\xb3\xe6\x95\xb4\xe6\x8f\x83"                      // 雑音整揃
        "\xe3\x80\x81\xe3\x80\x82\xe3\x83\xbb\xc2\xb7"                          // 、。・·
        "AZaz09%+-");

    for (const auto* typeface : { detail::regularTypeface().get(), detail::boldTypeface().get() })
    {
        ASSERT_NE (typeface, nullptr);
        juce::Path missing;
        // The outline for 0xe000 stands for this face's missing-glyph shape; each sample character
        // must give a non-empty outline that differs from it. The const_cast is there because
        // getOutlineForGlyph is not const.
        const_cast<juce::Typeface*> (typeface)->getOutlineForGlyph (0xe000, missing);

        for (auto c : sample)
        {
            juce::Path outline;
            const_cast<juce::Typeface*> (typeface)->getOutlineForGlyph (static_cast<int> (c), outline);
            EXPECT_FALSE (outline.isEmpty()) << "U+" << juce::String::toHexString (static_cast<int> (c));
            EXPECT_NE (outline.toString(), missing.toString()) << "U+" << juce::String::toHexString (static_cast<int> (c));
        }
    }
}

// A sheet of the four faces with Japanese and English texts, to look at.
TEST_F (ThemeTest, FacesDrawJapaneseAndEnglishTexts)
{
    FontLoader loader;
    const juce::String japanese = juce::String::fromUTF8 (
        "\xe5\xa3\xb0\xe3\x81\x8c\xe7\xb4\xb0\xe3\x81\x84\xe3\x83\xbb"
        "\xe8\xbb\xbd\xe3\x81\x84\xe3\x80\x81\xe3\x82\xb5\xe8\xa1\x8c\xe3\x80\x82"); // 声が細い・軽い、サ行。
    struct Row { juce::Font font; juce::String text; };
    const Row rows[] = { { font (20.0f), japanese + " Hover over a knob" },
                         { boldFont (20.0f), "TARWEN " + japanese },
                         { monoFont (20.0f), juce::String::fromUTF8 ("VOICE \xc2\xb7 CHANNEL \xc2\xb7 TW-1 v1.2.0") },
                         { monoBoldFont (20.0f), "WARMTH PRESENCE AUTO PRO 0123456789" } };

    juce::Image image (juce::Image::ARGB, 520, 40 * 4, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::white);
        for (int i = 0; i < 4; ++i)
        {
            g.setFont (rows[i].font);
            g.drawText (rows[i].text, 8, 40 * i, 504, 40, juce::Justification::centredLeft, false);
        }
    }
    kittest::savePng (image, "theme_faces");

    // Rows are 40 pixels tall and the text starts 8 pixels in; each row's bright pixels must span
    // more than 200 pixels, so a face that draws little or nothing fails.
    for (int i = 0; i < 4; ++i)
    {
        const auto inked = kittest::boundsOfPixels (image.getClippedImage ({ 0, 40 * i, 520, 40 }),
                                                    [] (juce::Colour c) { return c.getBrightness() > 0.5f; });
        EXPECT_GT (inked.getWidth(), 200) << "row " << i;
    }
}

TEST_F (ThemeTest, BoldFallsBackToTheRegularFaceWithTheBoldFlag)
{
    // Only the regular face is loaded, so boldFont falls back to it with the bold flag; the mask
    // checks that flag without requiring the other flags to be clear.
    detail::loadRegularTypeface();

    const auto bold = boldFont (12.0f);
    EXPECT_EQ (bold.getTypefaceName(), "Noto Sans JP");
    EXPECT_EQ (bold.getStyleFlags() & juce::Font::bold, juce::Font::bold);
    EXPECT_FLOAT_EQ (bold.getHeight(), 12.0f);
}

TEST_F (ThemeTest, MonoBoldFallsBackToTheMonoFaceWithTheBoldFlag)
{
    detail::loadMonoTypeface();

    const auto monoBold = monoBoldFont (12.0f);
    EXPECT_EQ (monoBold.getTypefaceName(), "JetBrains Mono");
    EXPECT_EQ (monoBold.getStyleFlags() & juce::Font::bold, juce::Font::bold);
}

TEST_F (ThemeTest, MonoFontOrDefaultKeepsTheMinimumOnlyWithTheMonoFace)
{
    // Without the mono face this getter returns the default sans-serif face at the requested 8
    // pixels, with no minimum; once the mono face is loaded it applies the 10-pixel floor and uses
    // that face's typeface object.
    EXPECT_FLOAT_EQ (monoFontOrDefault (8.0f).getHeight(), 8.0f);
    EXPECT_EQ (monoFontOrDefault (8.0f).getTypefaceName(), juce::Font::getDefaultSansSerifFontName());

    detail::loadMonoTypeface();
    EXPECT_FLOAT_EQ (monoFontOrDefault (8.0f).getHeight(), 10.0f);
    EXPECT_EQ (monoFontOrDefault (8.0f).getTypefacePtr(), detail::monoTypeface());
}

TEST_F (ThemeTest, UnreadableFontDataLeavesTheHolderEmptyAndTheGetterFallsBack)
{
    const char garbage[] = "this is not a font file at all";
    // A valid header over a file cut short after it.
    const unsigned char truncated[] = { 0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 'g', 'l', 'y', 'f' };

    // The inputs are text that is not a font, a valid header over a cut-short file, the first half
    // of a real font, zero bytes, and a null pointer. Loading the mono face each round shows that
    // the regular holder stays empty even while another holder is filled.
    for (auto [data, size] : { std::pair<const void*, size_t> { garbage, sizeof (garbage) },
                               std::pair<const void*, size_t> { truncated, sizeof (truncated) },
                               std::pair<const void*, size_t> { BinaryData::JetBrainsMonoRegular_ttf,
                                                                BinaryData::JetBrainsMonoRegular_ttfSize / 2 },
                               std::pair<const void*, size_t> { garbage, 0 },
                               std::pair<const void*, size_t> { nullptr, 0 } })
    {
        detail::loadMonoTypeface();
        detail::loadTypefaceInto (detail::regularTypeface(), data, size);
        // The streamed size shows which input failed.
        EXPECT_EQ (detail::regularTypeface(), nullptr) << size << " bytes";
    }

    // With the regular holder empty, the getter falls back to the system sans-serif face, and
    // drawing with it must still leave some pixel above half opacity.
    const auto fallback = font (20.0f);
    EXPECT_EQ (fallback.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());

    // The system face still draws.
    juce::Image image (juce::Image::ARGB, 120, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (fallback);
        g.drawText ("Hello", image.getBounds(), juce::Justification::centred);
    }
    EXPECT_FALSE (kittest::boundsOfPixels (image, [] (juce::Colour c) { return c.getAlpha() > 128; }).isEmpty());
}

TEST_F (ThemeTest, EveryLoadMakesNewTypefacesAndOlderFontsStillDraw)
{
    FontLoader first;
    // Keeps the first releaser's address to check that the second load reuses it.
    auto* releaser = detail::releaserInstance;
    ASSERT_NE (releaser, nullptr);
    const auto firstRegular = detail::regularTypeface();
    const auto oldFont = font (24.0f);

    FontLoader second;
    EXPECT_EQ (detail::releaserInstance, releaser) << "one releaser for all loads";
    for (int i = 0; i < 4; ++i)
        EXPECT_NE (holderAt (i), nullptr);
    // The second load puts new typeface objects in every holder, yet oldFont, made from the first
    // load, must still draw visible text.
    EXPECT_NE (detail::regularTypeface(), firstRegular);
    EXPECT_EQ (font (24.0f).getTypefacePtr(), detail::regularTypeface());

    juce::Image image (juce::Image::ARGB, 160, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (oldFont);
        g.drawText (juce::String::fromUTF8 ("\xe5\xa3\xb0 Voice"), image.getBounds(), juce::Justification::centred);
    }
    EXPECT_FALSE (kittest::boundsOfPixels (image, [] (juce::Colour c) { return c.getAlpha() > 128; }).isEmpty());
}

TEST_F (ThemeTest, ReleaserEmptiesTheHoldersAndTheNextLoadMakesANewOne)
{
    FontLoader loader;
    auto* releaser = detail::releaserInstance;
    ASSERT_NE (releaser, nullptr);

    // Deleting the releaser empties all four holders and clears releaserInstance. The getters then
    // fall back, with monoBoldFont carrying only the bold flag. The next FontLoader creates a new
    // releaser and loads the faces again.
    delete releaser; // as the framework's shutdown list does
    EXPECT_EQ (detail::releaserInstance, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (holderAt (i), nullptr);
    EXPECT_EQ (font (12.0f).getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_EQ (monoBoldFont (12.0f).getStyleFlags(), juce::Font::bold);

    FontLoader again;
    EXPECT_NE (detail::releaserInstance, nullptr);
    EXPECT_NE (detail::regularTypeface(), nullptr);
}

TEST (ThemeAccent, TableAndOutOfRangeIndices)
{
    struct Case { int index; juce::uint32 argb; };
    // Out-of-range indices, down to the int extremes, all give the same colour as the lime accent,
    // so accent accepts any int.
    const Case cases[] = { { Accent::lime, 0xffc5f536 },  { Accent::amber, 0xfff5a623 },
                           { Accent::cyan, 0xff36d6e7 },  { Accent::slate, 0xff94a3b8 },
                           { Accent::violet, 0xffa78bfa }, { Accent::teal, 0xff2dd4bf },
                           { Accent::steel, 0xff4a6070 }, { 7, 0xffc5f536 },
                           { -1, 0xffc5f536 },            { std::numeric_limits<int>::min(), 0xffc5f536 },
                           { std::numeric_limits<int>::max(), 0xffc5f536 } };

    for (const auto& c : cases)
        EXPECT_EQ (accent (c.index).getARGB(), c.argb) << "index " << c.index;

    // Violet and steel are pinned to 4 and 6 because KnobTests passes those raw indices and
    // expects their colours.
    EXPECT_EQ (Accent::violet, 4);
    EXPECT_EQ (Accent::steel, 6);
}
} // namespace
