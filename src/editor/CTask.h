#pragma once

// The background task that opens, saves, imports and exports, one run at a
// time. Only the state the main component asks about exists so far; the
// task thread comes with the background tasks.
class CTask
{
public:
    bool isRunning() const { return false; }
};
