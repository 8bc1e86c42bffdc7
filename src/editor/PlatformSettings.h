#pragma once

// Process and thread settings the editor makes at start-up.

// Projects keep many sample files open at once: raises the soft limit of open
// files to at least wanted (or the hard limit). Returns the soft limit now in force.
long raiseOpenFileLimit(long wanted);

// Flush-to-zero and denormals-are-zero (MXCSR 0x8040) for the calling thread.
void enableFlushToZeroOnThisThread();

// True when the calling thread flushes denormals to zero.
bool isFlushToZeroEnabledOnThisThread();
