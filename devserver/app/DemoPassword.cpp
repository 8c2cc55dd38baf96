/*
 * Makes a random password from the operating system's secure generator, in hyphenated groups.
 */
#include "DemoPassword.h"

#include <QRandomGenerator>

namespace devserver::DemoPassword {

QString generate()
{
    static constexpr char alphabet[] = "abcdefghjkmnpqrstuvwxyz23456789";
    // Leaves out the terminating NUL; bounded() excludes its limit, so the NUL is never drawn.
    constexpr int alphabetSize = sizeof(alphabet) - 1;
    QString password;
    for (int i = 0; i < 16; ++i) {
        if (i > 0 && i % 4 == 0)
            password.append(QLatin1Char('-'));
        password.append(QLatin1Char(alphabet[QRandomGenerator::system()->bounded(alphabetSize)]));
    }
    return password;
}

} // namespace devserver::DemoPassword
