/*
 * Works on the writer's own C stream and reports a system error through fail(), after which
 * commit() refuses the file.
 */
#include "model/SafeFileOutputStream.h"

#include <cerrno>
#include <cstring>

void SafeFileOutputStream::flush()
{
    if (writer_.stream() != nullptr && std::fflush(writer_.stream()) != 0)
        writer_.fail(std::strerror(errno));
}

bool SafeFileOutputStream::setPosition(juce::int64 position)
{
    if (writer_.stream() == nullptr || writer_.failed() || position < 0)
        return false;
    if (fseeko(writer_.stream(), static_cast<off_t>(position), SEEK_SET) == 0)
        return true;
    writer_.fail(std::strerror(errno));
    return false;
}

juce::int64 SafeFileOutputStream::getPosition()
{
    // There is no stream before open() or after commit(), and the position is then -1.
    return writer_.stream() != nullptr ? static_cast<juce::int64>(ftello(writer_.stream())) : -1;
}
