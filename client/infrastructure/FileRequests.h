#pragma once

#include "ApiClient.h"

#include <QCoreApplication>

// The request rule of the file calls: the base address with the target path form-encoded;
// a refusal reads as the answer's `error`, else "Upload limit is 128 MiB" for 413, else
// "File request failed (<status>)".
class FileRequests
{
    Q_DECLARE_TR_FUNCTIONS(FileRequests)
public:
    static constexpr qint64 MaxFileBytes = 134217728;

    // basePath relative to the API base, e.g. "/staff/infrastructure/host/files".
    static ApiRequest request(const QString &basePath, const QString &path, const QString &token, int timeoutMs,
                              bool download = false);
    static FailureRule rule();
};
