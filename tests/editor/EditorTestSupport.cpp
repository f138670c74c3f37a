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
    if (editor == nullptr)
        throw std::runtime_error ("the processor made no TarwenEditor");
}

OpenEditor::~OpenEditor()
{
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

float OpenEditor::parameterValue (const juce::String& parameterId) const
{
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
}

RepaintLog::~RepaintLog()
{
    component.setCachedComponentImage (nullptr);
}

void runPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

DesktopWindow::DesktopWindow (juce::Component& c)
    : component (c), time (juce::Time::currentTimeMillis())
{
    component.setVisible (true);
    component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
}

DesktopWindow::~DesktopWindow()
{
    component.removeFromDesktop();
}

void DesktopWindow::send (juce::Point<float> position, juce::ModifierKeys buttons)
{
    // Events a little apart, so that two presses do not count as a double-click.
    time += 1000;
    component.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                           juce::MouseInputSource::defaultPressure,
                                           juce::MouseInputSource::defaultOrientation, time);
}

void DesktopWindow::moveTo (juce::Point<float> position)  { send (position, {}); }
void DesktopWindow::press (juce::Point<float> position)   { send (position, juce::ModifierKeys::leftButtonModifier); }
void DesktopWindow::dragTo (juce::Point<float> position)  { send (position, juce::ModifierKeys::leftButtonModifier); }
void DesktopWindow::release (juce::Point<float> position) { send (position, {}); }

void DesktopWindow::scrollWheel (juce::Point<float> position, float deltaY)
{
    time += 1000;
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    component.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position, time, wheel);
}
} // namespace EditorTestSupport
