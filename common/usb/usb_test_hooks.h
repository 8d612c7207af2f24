// For tests only: closes the emulator pipes and switches the emulator probe off again, so
// that another test can start them afresh.
#pragma once

void CloseEmulatorPipesForTest();
