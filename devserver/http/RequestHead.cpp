/*
 * Turns the raw bytes of a request head into a RequestHead, or into a refusal with its status. The
 * request line is parsed first, then the header lines one by one, and the rules about repeated,
 * missing or conflicting fields come last because they need the complete list. The first failure
 * ends the parse. Names are lower-cased on the way in, which lets the lookups compare bytes
 * exactly.
 */
#include "RequestHead.h"

#include <algorithm>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

bool isTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    // all_of is true for an empty range, so emptiness needs its own test.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

// Visible ASCII only: a target with blanks or control bytes cannot be routed safely.
bool isTarget(QByteArrayView text)
{
    return text.startsWith('/') && std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127; });
}

// Looks for one item of a comma-separated list, ignoring case and blanks around it: "keep-alive,
// Close" contains "close", but "closed" does not.
bool hasToken(QByteArrayView list, QByteArrayView token)
{
    for (const QByteArray &item : list.toByteArray().split(','))
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

HeadRefusal refusal(Status status, const char *message)
{
    return {status, QString::fromLatin1(message)};
}

std::variant<RequestHead, HeadRefusal> parseRequestLine(QByteArrayView line)
{
    const QList<QByteArray> parts = line.toByteArray().split(' ');
    // Two blanks in a row produce an empty fourth part, so the line passes only with single blanks
    // between method, target and version.
    if (parts.size() != 3 || !isToken(parts.at(0)) || !isTarget(parts.at(1)))
        return refusal(Status::BadRequest, "Malformed request line");
    RequestHead head;
    head.method = parts.at(0);
    head.target = parts.at(1);
    const QByteArray &version = parts.at(2);
    if (version == "HTTP/1.1" || version == "HTTP/1.0")
        head.minorVersion = version.back() - '0';
    else if (version.startsWith("HTTP/"))
        return refusal(Status::HttpVersionNotSupported, "Only HTTP/1.0 and HTTP/1.1 are served");
    else
        return refusal(Status::BadRequest, "Malformed request line");
    return head;
}

std::optional<qint64> parseLength(QByteArrayView text)
{
    // Digits only: no sign, no blanks, no list; 18 digits keep it inside qint64.
    if (text.isEmpty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // The largest value that gets here is 999999999999999999, below the qint64 maximum of
    // 9223372036854775807, so the conversion cannot overflow. Leading zeros are accepted: "007" is
    // 7.
    return text.toLongLong();
}

} // namespace

QByteArray RequestHead::field(QByteArrayView name) const
{
    for (const Field &field : fields) {
        if (field.first == name)
            return field.second;
    }
    return QByteArray();
}

bool RequestHead::hasField(QByteArrayView name) const
{
    return std::any_of(fields.begin(), fields.end(), [name](const Field &field) { return field.first == name; });
}

bool RequestHead::keepsConnection() const
{
    return minorVersion == 1 && !hasToken(field("connection"), "close");
}

bool RequestHead::expectsContinue() const
{
    return field("expect").compare("100-continue", Qt::CaseInsensitive) == 0;
}

std::variant<RequestHead, HeadRefusal> parseRequestHead(QByteArrayView bytes)
{
    // The last line must come without its line feed. A trailing one would add an empty line, which
    // has no colon and is refused as a malformed field.
    const QList<QByteArray> lines = bytes.toByteArray().split('\n');
    const auto withoutCr = [](QByteArray line) {
        if (line.endsWith('\r'))
            line.chop(1);
        return line;
    };
    std::variant<RequestHead, HeadRefusal> parsed = parseRequestLine(withoutCr(lines.first()));
    // Points into parsed, so the fields and length stored through head are part of what is
    // returned at the end.
    RequestHead *head = std::get_if<RequestHead>(&parsed);
    if (!head)
        return parsed;

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = withoutCr(lines.at(i));
        // The first colon splits the line, so a value may hold more of them: "Host:
        // localhost:8080" gives "localhost:8080". An index of -1 means no colon, 0 an empty name.
        const qsizetype colon = line.indexOf(':');
        // A folded line or a name with blanks before the colon can be read two ways.
        if (colon <= 0 || !isToken(QByteArrayView(line).first(colon)))
            return refusal(Status::BadRequest, "Malformed header field");
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Trimming has already removed carriage returns at the ends, so this finds those inside
        // the value.
        if (value.contains('\0') || value.contains('\r'))
            return refusal(Status::BadRequest, "Malformed header field");
        head->fields.append({line.first(colon).toLower(), value});
    }

    const auto count = [head](QByteArrayView name) {
        return std::count_if(head->fields.begin(), head->fields.end(), [name](const RequestHead::Field &field) {
            return field.first == name;
        });
    };
    if (head->hasField("transfer-encoding"))
        return refusal(Status::LengthRequired, "Send the body with a Content-Length; transfer codings are not taken");
    // Repeated lengths are refused even when they agree, so field(), which returns the first,
    // reads the only one.
    if (count("content-length") > 1)
        return refusal(Status::BadRequest, "Duplicate Content-Length");
    if (head->hasField("content-length")) {
        const std::optional<qint64> length = parseLength(head->field("content-length"));
        if (!length)
            return refusal(Status::BadRequest, "Malformed Content-Length");
        head->contentLength = *length;
    }
    // HTTP/1.0 may leave Host out, but may not repeat it either.
    if (count("host") > 1 || (head->minorVersion == 1 && count("host") == 0))
        return refusal(Status::BadRequest, "A request needs exactly one Host");
    return parsed;
}

} // namespace devserver
