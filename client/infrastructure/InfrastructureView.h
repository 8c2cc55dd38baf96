#pragma once

#include <QJsonObject>
#include <QWidget>

class QLabel;

// The game infrastructure, shown by the frame in one of three modes:
// "overview" (the dashboard card), "servers" and "logs".
class InfrastructureView : public QWidget
{
    Q_OBJECT
public:
    InfrastructureView(const QString &mode, const QJsonObject &server, QWidget *parent = nullptr);

    QString mode() const { return m_mode; }
    // The live game server status; read by mode "overview" only.
    void setServer(const QJsonObject &server);

private:
    QString m_mode;
    QLabel *m_overviewLine = nullptr;
};
