#pragma once

#include <QSize>
#include <QString>

// What the program is called and how its one window opens, fixed at build time.
struct ProgramIdentity
{
    QString productName;
    QString version;
    QString applicationId;
    QString organisation;
};

struct WindowConfiguration
{
    QString title;
    QSize initialSize;
    QSize minimumSize;
};

struct ApplicationContext
{
    ProgramIdentity identity;
    WindowConfiguration window;
    QString apiOrigin;
};

ApplicationContext makeApplicationContext();
