/*
 * Fills in the program's identity, window sizes and API origin; KELDROWN_VERSION and
 * VELMORA_API_URL must expand to string literals.
 */
#include "ProgramIdentity.h"

ApplicationContext makeApplicationContext()
{
    return {
        {QStringLiteral("KELDROWN"), QStringLiteral(KELDROWN_VERSION), QStringLiteral("studio.ferncastle.keldrown"),
         QStringLiteral("ferncastle")},
        {QStringLiteral("KELDROWN"), QSize(1440, 900), QSize(1000, 700)},
        QStringLiteral(VELMORA_API_URL),
    };
}
