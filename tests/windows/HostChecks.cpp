#include "HostChecks.h"

#include <iostream>

namespace windowshost
{
void Checks::expect (bool ok, const juce::String& what)
{
    std::cout << (ok ? "ok    " : "FAIL  ") << what << std::endl;
    ++(ok ? passed : failed);
}

void Checks::expectEqual (const juce::String& actual, const juce::String& expected, const juce::String& what)
{
    expect (actual == expected, what + " is \"" + actual + "\" (expected \"" + expected + "\")");
}
} // namespace windowshost
