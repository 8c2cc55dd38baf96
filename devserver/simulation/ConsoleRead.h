#pragma once

#include "ConsoleStream.h"

namespace devserver {

// What a client asks of a server's console: the recent tail, or a continuation of the
// stream it already shows, forwards (after) or backwards (before) from an offset.
struct ConsoleQuery
{
    enum class Kind { Tail, After, Before };

    Kind kind = Kind::Tail;
    QString stream;
    qint64 offset = 0;
};

struct ConsoleSnapshot
{
    QString stream;           // empty: the server has no live stream
    qint64 oldest = 0;
    ConsoleSlice slice;
};

// Answers the query from the server's live stream, if any. A continuation that does not
// fit the current stream (another stream, or an offset it cannot continue from) gets the
// recent tail instead, which the client recognises by its stream or start.
namespace ConsoleRead {

inline constexpr int TailLines = 200;
inline constexpr int PageLines = 200;

ConsoleSnapshot read(const ConsoleStream *stream, const ConsoleQuery &query);

} // namespace ConsoleRead

} // namespace devserver
