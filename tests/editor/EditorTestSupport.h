#pragma once

#include "editor/TarwenEditor.h"
#include "processor/TarwenProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace EditorTestSupport
{
// A processor with its editor, as the host would open it.
struct OpenEditor
{
    OpenEditor();
    ~OpenEditor();

    template <typename ComponentType>
    ComponentType& child (const juce::String& componentId) const
    {
        auto* c = dynamic_cast<ComponentType*> (editor->findChildWithID (componentId));
        if (c == nullptr)
            throw std::runtime_error ("no child " + componentId.toStdString());
        return *c;
    }

    float parameterValue (const juce::String& parameterId) const;

    TarwenProcessor processor;
    std::unique_ptr<TarwenEditor> editor;
};

// Records the areas a component asks to repaint, through the framework's
// cached-image hook (the component does not paint itself while recording).
class RepaintLog
{
public:
    explicit RepaintLog (juce::Component&);
    ~RepaintLog();

    std::vector<juce::Rectangle<int>> areas;

private:
    juce::Component& component;
};

// Runs the messages that are waiting on the message loop (asynchronous
// notifications, posted deletions).
void runPendingMessages();

// The editor on the desktop, so that pointer events reach it through the
// framework's own mouse handling.
class DesktopWindow
{
public:
    explicit DesktopWindow (juce::Component&);
    ~DesktopWindow();

    void moveTo (juce::Point<float> position);
    void press (juce::Point<float> position);
    void dragTo (juce::Point<float> position);
    void release (juce::Point<float> position);
    void scrollWheel (juce::Point<float> position, float deltaY);
    void doubleClick (juce::Point<float> position);

private:
    void send (juce::Point<float> position, juce::ModifierKeys buttons, int millisecondsLater = 1000);

    juce::Component& component;
    juce::int64 time;
};
} // namespace EditorTestSupport
