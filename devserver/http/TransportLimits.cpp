#include "TransportLimits.h"

#include <sys/resource.h>

namespace devserver {

namespace {

// The database with its journal files, the log, the signal pipe, the listening socket
// and room for a refusal or two.
constexpr rlim_t ReservedDescriptors = 64;

} // namespace

int connectionsWithinFileLimit(int wanted)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return wanted;
    const rlim_t room = limit.rlim_cur > ReservedDescriptors * 2 ? limit.rlim_cur - ReservedDescriptors
                                                                 : limit.rlim_cur / 2;
    return int(qMin<rlim_t>(rlim_t(wanted), room));
}

} // namespace devserver
