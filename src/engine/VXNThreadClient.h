#pragma once

// Something the disk thread serves. The disk thread calls the service job of
// every registered client after each wake-up.
class VXNThreadClient
{
public:
    virtual ~VXNThreadClient() = default;

    // Serves the pending refill requests. False when the client could not be
    // served now (a structural edit holds it) and wants another pass soon.
    virtual bool serviceDiskRequests() = 0;
};
