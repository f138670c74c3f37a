/*
 * Paints components into software images, saves them as PNG files, compares and locates pixels,
 * and drives a real top-level window with synthesised input. All message pumping steps the
 * framework queue one message at a time. OnScreenHost advances its own event clock, eventTime, by
 * 20 ms for each mouse event. It follows each mouse or key event with deliverPostedMessages, so
 * asynchronous reactions have run before a test checks state.
 */
#include "tests/kit/KitTestSupport.h"

#include <algorithm>
#include <cstdlib>

namespace juce
{
// One step of the framework's own message pump. MessageManager::runDispatchLoopUntil
// would do, but it exists only with modal loops, which the plug-in build leaves off.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace kittest
{
namespace
{
// The do-while makes one dispatch attempt even for zero milliseconds, and the 1 ms sleep keeps an
// empty queue from spinning the loop.
void pumpMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
    do
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() < end);
}
} // namespace

juce::Image render (juce::Component& component, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    // Passing true ignores the component's own alpha level, so a faded component still paints at
    // full strength.
    component.paintEntireComponent (g, true);
    return image;
}

void savePng (const juce::Image& image, const juce::String& name)
{
    const auto* root = std::getenv ("TARWEN_TEST_OUTPUT");
    const auto dir = (root != nullptr ? juce::File (juce::String::fromUTF8 (root))
                                      : juce::File::getCurrentWorkingDirectory().getChildFile ("test-output"))
                         .getChildFile ("kit");
    // A fatal assertion inside a helper returns from the helper only; the calling test records the
    // failure and goes on.
    ASSERT_TRUE (dir.createDirectory().wasOk());

    const auto file = dir.getChildFile (name + ".png");
    // FileOutputStream writes at the end of an existing file, so any earlier image is deleted
    // first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
}

int channelDistance (juce::Colour a, juce::Colour b)
{
    // Takes the largest channel gap, not a sum: ARGB (255,10,20,30) against (250,13,18,30) gives
    // 5, which comes from alpha.
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance)
{
    const auto actual = image.getPixelAt (x, y);
    if (channelDistance (actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x"
                                         << actual.toDisplayString (true) << ", expected 0x"
                                         << expected.toDisplayString (true);
}

juce::Rectangle<int> boundsOfPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& predicate)
{
    juce::Rectangle<int> bounds;
    bool found = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (predicate (image.getPixelAt (x, y)))
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                // The flag makes the first match the starting rectangle; matches at (3, 2) and (5,
                // 4) give x 3, y 2, width 3 and height 3.
                bounds = found ? bounds.getUnion (pixel) : pixel;
                found = true;
            }
    return bounds;
}

bool runUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    // The condition is tested before any pumping, so one that already holds returns at once;
    // otherwise it is checked again about every 5 ms.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        pumpMessagesFor (5);
    }
    return true;
}

void dispatchPendingMessages (int milliseconds)
{
    pumpMessagesFor (milliseconds);
}

void deliverPostedMessages()
{
    // Stops at the first empty queue without sleeping, or after 200 messages if a component keeps
    // posting to itself.
    for (int i = 0; i < 200 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

OnScreenHost::OnScreenHost (int width, int height)
{
    root.setBounds (60, 60, width, height);
    root.setWantsKeyboardFocus (true);
    root.addToDesktop (0);
    root.setVisible (true);
    root.toFront (true);

    // The window manager's focus changes reach the window as events that can
    // trail the first report of focus, and one arriving later would take the
    // focus from whatever a test opens: wait until the focus has stayed a while.
    auto focusedSince = juce::Time::getMillisecondCounter();
    // focusedSince restarts whenever the focus is absent, so this returns true only after 200 ms
    // of unbroken focus; after 3000 ms the constructor carries on regardless.
    runUntil ([this, &focusedSince] {
        const auto now = juce::Time::getMillisecondCounter();
        if (! hasFocus())
            focusedSince = now;
        return now - focusedSince >= 200;
    }, 3000);
    eventTime = juce::Time::currentTimeMillis();
}

OnScreenHost::~OnScreenHost()
{
    root.removeFromDesktop();
    // The focus moving on is delivered now, not into the next window's test.
    dispatchPendingMessages();
}

bool OnScreenHost::hasFocus() const
{
    auto* peer = root.getPeer();
    return peer != nullptr && peer->isFocused();
}

void OnScreenHost::mouseEvent (juce::Point<int> position, juce::ModifierKeys modifiers)
{
    eventTime += 20;
    // Sent through the peer, the event goes through hit-testing and click counting as a real one
    // would; root is the top-level component, so its coordinates are the peer's.
    root.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), modifiers,
                                      juce::MouseInputSource::defaultPressure,
                                      juce::MouseInputSource::defaultOrientation, eventTime);
}

void OnScreenHost::mouseDown (juce::Point<int> position)
{
    mouseEvent (position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    deliverPostedMessages();
}

void OnScreenHost::mouseUp (juce::Point<int> position)
{
    mouseEvent (position, juce::ModifierKeys());
    deliverPostedMessages();
}

void OnScreenHost::click (juce::Point<int> position)
{
    // Far enough apart from any earlier click not to count as its double-click.
    eventTime += 1000;
    mouseDown (position);
    mouseUp (position);
}

void OnScreenHost::doubleClick (juce::Point<int> position)
{
    // The second press follows the first release by one 20 ms step, while click alone first jumps
    // 1000 ms, so only these two presses lie close together.
    click (position);
    mouseDown (position);
    mouseUp (position);
}

void OnScreenHost::drag (juce::Point<int> from, juce::Point<int> to)
{
    eventTime += 1000;
    mouseDown (from);
    for (int step = 1; step <= 10; ++step)
        mouseDown (from + (to - from) * step / 10); // moves with the button held
    mouseUp (to);
}

void OnScreenHost::pressKey (const juce::KeyPress& key)
{
    root.getPeer()->handleKeyPress (key);
    deliverPostedMessages();
}

void OnScreenHost::type (const juce::String& text)
{
    for (auto c : text)
        pressKey (juce::KeyPress (static_cast<int> (c), juce::ModifierKeys(), c));
}
} // namespace kittest
