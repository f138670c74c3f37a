#pragma once

// Registers the engine's cases and their plain-chain floors, floor first.
void registerEngineBenchmarks();
