#pragma once

class VXNThreadClient;

// The one disk thread of the process. It exists while at least one client
// (instrument) is registered: the first registration starts it, the last
// removal stops it (signalled and joined). After each wake-up it runs the
// service job of every client in registration order.
namespace MDiskThread
{
// Registers a client; starts the thread when it is the first.
void registerClient(VXNThreadClient* client);
// Removes a client; when this returns, the thread no longer serves it. Stops
// and joins the thread when it was the last.
void unregisterClient(VXNThreadClient* client);
// Asks the thread for a pass over its clients at once: an atomic flag and a
// semaphore post that never blocks (for offline rendering and edits).
void wake();
// The audio thread's way to ask for a pass: sets a flag and makes no system
// call; the thread sees it within a millisecond.
void requestService() noexcept;
bool isRunning();
int clientCount();
} // namespace MDiskThread
