#include "platform/SessionBus.h"

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

const char* const kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
// An address of a transport that no library knows: connecting fails at once,
// and nothing is launched in its place.
const char* const kNoBusAddress = "disabled:";

} // namespace

void ForbidSessionBusAutolaunch()
{
    const char* address = std::getenv(kAddressVariable);
    if (!address || !*address) ::setenv(kAddressVariable, kNoBusAddress, 1);
}

bool HasSessionBus()
{
    const char* address = std::getenv(kAddressVariable);
    return address && *address && std::strcmp(address, kNoBusAddress) != 0;
}

} // namespace platform
