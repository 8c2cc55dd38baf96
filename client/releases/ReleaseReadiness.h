#pragma once

#include "ReleaseDraft.h"

#include <QCoreApplication>

#include <optional>

// Whether the selected draft may be published or tested, and the first reason why not.
class ReleaseReadiness
{
    Q_DECLARE_TR_FUNCTIONS(ReleaseReadiness)
public:
    // What the rules look at.
    struct State
    {
        bool loading = false;
        bool busy = false;
        bool queueEnabled = false;
        bool testEnabled = false;
        bool nightlyEnabled = false;
        std::optional<ReleaseDraft> selected;
        bool changed = false;
        QJsonObject form;
    };

    static constexpr int TestTitleLimit = 153;
    static constexpr int NightlyArticleLimit = 19900;
    static constexpr int NightlyNotificationLimit = 293;

    static bool publicationReady(const State &state);
    // Empty when the local test may run.
    static QString testText(const State &state);
    // Empty when the nightly simulation may be queued or given its result.
    static QString nightlyText(const State &state);
};
