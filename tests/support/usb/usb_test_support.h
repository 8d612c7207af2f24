// For tests only: closes the emulator pipes and switches the emulator probe off again, so
// that another test can start them afresh. Linked only by tests and benchmarks.
#pragma once

void CloseEmulatorPipesForTest();
