// Puts the plug-in logic linked into a test program back into its state at load, so one
// program can run many independent cases against it.
#pragma once

void resetPluginState();
