/*
 * Helpers for the editor tests. OpenEditor builds a processor and its editor and tears them down
 * in order. RepaintLog records every area a component asks to repaint, by installing a cached
 * image that logs the requests and draws nothing. runPendingMessages drains the message queue one
 * message at a time. DesktopWindow puts a component on the desktop and feeds mouse events to its
 * peer with a clock that the test controls.
 */
#include "tests/editor/EditorTestSupport.h"

// The framework's own step of its message loop. Test programs may not run
// modal loops, so they take one pending message at a time through it.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace EditorTestSupport
{
OpenEditor::OpenEditor()
    : editor (dynamic_cast<TarwenEditor*> (processor.createEditorIfNeeded()))
{
    // dynamic_cast gives null when the processor made some other editor, and the constructor fails
    // loudly then.
    if (editor == nullptr)
        throw std::runtime_error ("the processor made no TarwenEditor");
}

OpenEditor::~OpenEditor()
{
    // The processor hears of the deletion before the editor is freed.
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

float OpenEditor::parameterValue (const juce::String& parameterId) const
{
    // The raw value is on the parameter's own scale, 0..100 for the knobs.
    return processor.apvts.getRawParameterValue (parameterId)->load();
}

namespace
{
struct RecordingImage : juce::CachedComponentImage
{
    RecordingImage (juce::Component& c, std::vector<juce::Rectangle<int>>& log) : component (c), areas (log) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        // A full invalidation is logged as the component's whole local bounds.
        areas.push_back (component.getLocalBounds());
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return false;
    }
    void releaseResources() override {}

    juce::Component& component;
    std::vector<juce::Rectangle<int>>& areas;
};
} // namespace

RepaintLog::RepaintLog (juce::Component& c) : component (c)
{
    // Repaint requests only travel through visible components.
    component.setVisible (true);
    component.setCachedComponentImage (new RecordingImage (component, areas));
    // Only requests made after installation stay in the log.
    areas.clear(); // installing the hook repaints once
}

RepaintLog::~RepaintLog()
{
    component.setCachedComponentImage (nullptr);
}

void runPendingMessages()
{
    // Returns once dispatch reports that no message was pending.
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

DesktopWindow::DesktopWindow (juce::Component& c)
    : component (c), time (juce::Time::currentTimeMillis())
{
    component.setVisible (true);
    // A temporary window gives the component a peer to receive events.
    component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
}

DesktopWindow::~DesktopWindow()
{
    component.removeFromDesktop();
}

void DesktopWindow::send (juce::Point<float> position, juce::ModifierKeys buttons, int millisecondsLater)
{
    // By default events a second apart, so that two presses are no double-click.
    time += millisecondsLater;
    component.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                           juce::MouseInputSource::defaultPressure,
                                           juce::MouseInputSource::defaultOrientation, time);
}

void DesktopWindow::moveTo (juce::Point<float> position)  { send (position, {}); }
void DesktopWindow::press (juce::Point<float> position)   { send (position, juce::ModifierKeys::leftButtonModifier); }
void DesktopWindow::dragTo (juce::Point<float> position)  { send (position, juce::ModifierKeys::leftButtonModifier); }
void DesktopWindow::release (juce::Point<float> position) { send (position, {}); }

// A move first, then two press/release pairs 50 ms apart, so the second press lands close enough
// to count as a double-click.
void DesktopWindow::doubleClick (juce::Point<float> position)
{
    send (position, {});
    for (int click = 0; click < 2; ++click)
    {
        send (position, juce::ModifierKeys::leftButtonModifier, 50);
        send (position, {}, 50);
    }
}

void DesktopWindow::scrollWheel (juce::Point<float> position, float deltaY)
{
    // A wheel event also comes a second after the previous event.
    time += 1000;
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    component.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position, time, wheel);
}
} // namespace EditorTestSupport
