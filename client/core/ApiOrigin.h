#pragma once

#include <QString>
#include <QUrl>

// The build-time API origin, validated, with the two addresses derived from it.
class ApiOrigin
{
public:
    // Empty error means the origin was accepted.
    static ApiOrigin parse(const QString &setting);

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString apiBase() const { return m_apiBase; }
    QString socketUrl() const { return m_socketUrl; }

    static QString refusalMessage();

private:
    QString m_error;
    QString m_apiBase;
    QString m_socketUrl;
};
