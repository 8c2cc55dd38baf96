// A sign-in whose four steps, and then a keep-alive, are answered by a script. Whatever the
// server says, no header that is sent may carry a line break or NUL, and a session only
// exists with a token of visible ASCII.
#include "FuzzInput.h"
#include "ManualClock.h"
#include "ScriptedTransport.h"
#include "StaffSession.h"

namespace {

bool visibleAscii(const QByteArray &text)
{
    for (const char c : text) {
        if (c <= 0x20 || c >= 0x7f)
            return false;
    }
    return !text.isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInput::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        ManualClock clock;
        ScriptedTransport transport;
        ApiClient api(ApiOrigin::parse(QStringLiteral("https://api.velmora.example")), transport, clock);
        StaffSession session(api, clock);
        session.setLogin(QStringLiteral("ada"));
        session.setPassword(QStringLiteral("pw"));
        session.signIn();
        for (const FuzzInput::Answer &answer :
             FuzzInput::answers(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)))) {
            ScriptedCall *call = transport.pending();
            if (!call && session.isSignedIn()) {
                clock.advance(StaffSession::KeepAliveMs);
                call = transport.pending();
            }
            if (!call)
                break;
            call->reply(answer.status, answer.body);
        }
        if (session.isSignedIn() && !visibleAscii(session.token().toUtf8()))
            FuzzInput::broken("a session holds a token of visible ASCII");
        for (const HttpRequest &request : transport.requests()) {
            for (const auto &header : request.headers) {
                if (header.second.contains('\r') || header.second.contains('\n') || header.second.contains('\0'))
                    FuzzInput::broken("no header carries CR, LF or NUL");
            }
        }
    }
    FuzzInput::deleteLeftovers();
    return 0;
}
