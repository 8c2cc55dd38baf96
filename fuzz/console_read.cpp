// A server console fed a script of answers to its reads: the output loop's polls and, every
// other answer, a read of earlier output. The shown lines must stay whole.
#include "FuzzInput.h"
#include "ServerConsole.h"
#include "SignedInFixture.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInput::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SignedInFixture f({QStringLiteral("servers.manage")});
    {
        ServerConsole console(f.context, QStringLiteral("lobby-1"), true, true);
        const auto answers = FuzzInput::answers(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        for (qsizetype i = 0; i < answers.size(); ++i) {
            ScriptedCall *read = f.transport.pending(QStringLiteral("/lobby-1/console"));
            if (!read) {
                f.clock.advance(ServerConsole::OutputPeriodMs);
                read = f.transport.pending(QStringLiteral("/lobby-1/console"));
            }
            if (!read)
                break;
            read->reply(answers[i].status, answers[i].body);
            if (i % 2 == 0)
                console.loadEarlier();
        }
        const ConsoleLineStore &shown = console.display();
        if (shown.displayText().count(QLatin1Char('\n')) + 1 != shown.lineCount())
            FuzzInput::broken("the shown text has as many lines as the store");
        console.badgeText();
        console.hintText();
        console.placeholderText();
        console.errorText();
    }
    f.clock.advance(ServerConsole::OutputTimeoutMs); // ends what is still waiting
    FuzzInput::deleteLeftovers();
    return 0;
}
