#pragma once

// Helpers shared by the kit's tests: rendering components into images with
// the software renderer, saving them for inspection, reading pixels, and an
// on-screen window for tests that need real mouse and keyboard handling.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kittest
{
// Paints a component (and its children) over a solid background into an image
// of its size.
juce::Image render (juce::Component& component, juce::Colour background);

// Writes the image as <TARWEN_TEST_OUTPUT>/kit/<name>.png (or next to the
// test program when the variable is unset).
void savePng (const juce::Image& image, const juce::String& name);

// Largest difference of the four channels.
int channelDistance (juce::Colour a, juce::Colour b);

// True when the pixel is within `tolerance` of the colour in every channel.
::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 3);

// Smallest rectangle holding every pixel that satisfies the predicate; empty if none.
juce::Rectangle<int> boundsOfPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& predicate);

// Runs the message loop until the condition holds or the time runs out.
bool runUntil (const std::function<bool()>& condition, int timeoutMs = 2000);

// Lets pending asynchronous messages run for a while.
void dispatchPendingMessages (int milliseconds = 50);

// Delivers the messages already posted (as the loop would right after an event).
void deliverPostedMessages();

// A plain component shown in its own top-level window with the keyboard
// focus, fed with synthesised mouse and key events through its peer. Each
// event is followed by the delivery of the messages it posted.
class OnScreenHost
{
public:
    explicit OnScreenHost (int width = 400, int height = 400);
    ~OnScreenHost();

    juce::Component& content() noexcept { return root; }
    const juce::Component& content() const noexcept { return root; }
    bool hasFocus() const;

    // Position in the content's coordinates.
    void mouseDown (juce::Point<int> position);
    void mouseUp (juce::Point<int> position);
    void click (juce::Point<int> position);
    void doubleClick (juce::Point<int> position);
    void drag (juce::Point<int> from, juce::Point<int> to);

    void pressKey (const juce::KeyPress& key);
    void type (const juce::String& text);

private:
    void mouseEvent (juce::Point<int> position, juce::ModifierKeys modifiers);

    juce::Component root;
    juce::int64 eventTime = 0;
};
} // namespace kittest
