/*
 * Selects which slice of a console stream answers a client's query, falling back to the latest
 * lines whenever no continuation results.
 */
#include "ConsoleRead.h"

namespace devserver::ConsoleRead {

ConsoleSnapshot read(const ConsoleStream *stream, const ConsoleQuery &query)
{
    if (!stream)
        return {};
    std::optional<ConsoleSlice> slice;
    // Offsets count only within one stream, so one from an earlier process must not be applied
    // here.
    if (query.stream == stream->id()) {
        if (query.kind == ConsoleQuery::Kind::After)
            slice = stream->after(query.offset);
        else if (query.kind == ConsoleQuery::Kind::Before)
            slice = stream->before(query.offset, PageLines);
    }
    return {stream->id(), stream->oldest(), slice ? std::move(*slice) : stream->tail(TailLines)};
}

} // namespace devserver::ConsoleRead
