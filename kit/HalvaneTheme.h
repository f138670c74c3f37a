#pragma once

#include "kit/JuceCompat.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

// The kit's common look: the embedded typefaces, the font getters every
// painter uses, and the accent colours.
namespace HalvaneTheme
{
// Accent indices, used as plain ints.
enum Accent
{
    lime = 0,
    amber = 1,
    cyan = 2,
    slate = 3,
    violet = 4,
    teal = 5,
    steel = 6
};

namespace detail
{
// Process-wide typeface holders; empty until first loaded.
juce::Typeface::Ptr& regularTypeface();
juce::Typeface::Ptr& boldTypeface();
juce::Typeface::Ptr& monoTypeface();
juce::Typeface::Ptr& monoBoldTypeface();

// Empties the holders when the framework shuts its GUI support down.
struct TypefaceReleaser : juce::DeletedAtShutdown
{
    ~TypefaceReleaser() override;
};

// The live releaser, owned by the framework's shutdown list; null when none.
extern TypefaceReleaser* releaserInstance;

// Makes a typeface from font file data into a holder; an unreadable file
// leaves the holder empty. The first load registers the releaser.
void loadTypefaceInto (juce::Typeface::Ptr& holder, const void* data, size_t size);

void loadRegularTypeface();
void loadBoldTypeface();
void loadMonoTypeface();
void loadMonoBoldTypeface();
} // namespace detail

// Loads (or reloads) the four embedded typefaces when constructed.
struct FontLoader
{
    FontLoader();
};

// Font getters; heights below 10 (and NaN) give 10.
juce::Font font (float height);
juce::Font boldFont (float height);
juce::Font monoFont (float height);
juce::Font monoBoldFont (float height);

// monoFont when the monospaced typeface is loaded, otherwise the framework's
// default face at exactly the given height.
juce::Font monoFontOrDefault (float height);

// Accent colour of an index; lime for every index outside 0..6.
juce::Colour accent (int index);
} // namespace HalvaneTheme
