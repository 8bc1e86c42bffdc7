#pragma once

#include <string>

// Named temporaries of the safe writer are called ".vorla-PID-XXXXXX" after
// the process that made them, so that a later writer can tell the leftovers
// of a killed process from the files of one still writing.

// A fresh temporary name for this process.
std::string makeTemporaryName();
// True when name is a temporary of this pattern; pid receives its maker.
bool parseTemporaryName(const std::string& name, long& pid);
// Removes the temporaries in folder whose process is gone.
void removeStaleTemporaries(const std::string& folder);

// Remembers a named temporary for the signal handlers; returns a slot for
// forgetTemporary, or -1 when every slot is taken (the next writer's
// clean-up then covers it).
int rememberTemporary(const std::string& path);
void forgetTemporary(int slot);

// Installs handlers for SIGTERM, SIGINT and SIGHUP that remove the
// remembered temporaries and then end the process as the signal would have.
// Handlers already installed by someone else are left alone.
void removeTemporariesOnSignals();
