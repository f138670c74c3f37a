/*
 * Runs the Windows half of a state and audio exchange between two fresh instances. One instance
 * must restore the state file the Linux side left and report the Linux amounts. The other is set
 * to the Windows amounts, saves its state for the Linux side, and renders the shared input at all
 * amounts into the output file. Both instances must exist before any file is touched.
 */
#include "HostChecks.h"

namespace windowshost
{
void runExchange (Checks& checks, const CreateInstance& createInstance, const juce::File& directory)
{
    auto fromLinux = createInstance();
    auto forLinux = createInstance();
    // A failed creation becomes one failed check, and no file is read or written.
    if (fromLinux == nullptr || forLinux == nullptr)
        return checks.expect (false, "instances for the exchange");

    const auto linuxState = directory.getChildFile (exchange::linuxStateFile);
    checks.expect (exchange::restoreState (linuxState, *fromLinux), "read " + linuxState.getFullPathName());
    checks.expectEqual (exchange::amountsText (*fromLinux), exchange::amountsText (exchange::linuxAmounts), "amounts from the state the Linux module saved");

    exchange::setAmounts (*forLinux, exchange::windowsAmounts);
    const auto windowsState = directory.getChildFile (exchange::windowsStateFile);
    checks.expect (exchange::writeState (windowsState, *forLinux), "state saved as " + windowsState.getFullPathName());

    const auto inputFile = directory.getChildFile (exchange::inputFile);
    const auto input = exchange::readSignal (inputFile);
    checks.expect (input.getNumSamples() > 0, "input read from " + inputFile.getFullPathName());
    // An empty buffer means the input could not be read, so no output is rendered from it.
    if (input.getNumSamples() == 0)
        return;
    const auto outputFile = directory.getChildFile (exchange::windowsOutputFile);
    checks.expect (exchange::writeSignal (outputFile, exchange::renderAtAllAmounts (*forLinux, input)),
                   "output written to " + outputFile.getFullPathName());
}
} // namespace windowshost
