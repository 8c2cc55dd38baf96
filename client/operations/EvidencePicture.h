#pragma once

#include "ApiClient.h"
#include "ViewContext.h"

#include <QBuffer>
#include <QObject>

// The picture behind a report's evidence. A data URL is decoded in place; any other source
// is fetched only when it lies under the API base, with the session's token. A source on
// another host is never requested: the token and the staff member's address stay with
// the API.
class EvidencePicture : public QObject
{
    Q_OBJECT
public:
    static constexpr int TimeoutMs = 10000;

    explicit EvidencePicture(const ViewContext &context, QObject *parent = nullptr);

    // The path under the API base for a source on the API origin; nothing otherwise.
    static std::optional<QString> apiPath(const QString &apiBase, const QString &source);

    void show(const QString &source);
    QString source() const { return m_source; }
    // The picture's bytes once known; empty while loading, or when refused or failed.
    QByteArray bytes() const { return m_bytes; }

Q_SIGNALS:
    void changed();

private:
    ViewContext m_context;
    QString m_source;
    QByteArray m_bytes;
    QBuffer m_download;   // the fetched picture, written as it arrives
    RequestHandle m_fetch;
};
