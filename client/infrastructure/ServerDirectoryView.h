#pragma once

#include "ServerDirectory.h"

#include <QWidget>

class AlertLine;
class QLabel;
class QPushButton;
class ServerCardGrid;
class ServerCardModel;

// The server directory: head row, the create form's place, the list error, and the cards.
class ServerDirectoryView : public QWidget
{
    Q_OBJECT
public:
    explicit ServerDirectoryView(ServerDirectory &directory, QWidget *parent = nullptr);

private:
    void render();

    ServerDirectory &m_directory;
    QPushButton *m_create;
    QWidget *m_createPlace = nullptr;
    class CreateServerForm *m_createForm = nullptr;
    AlertLine *m_error;
    QLabel *m_status;
    ServerCardModel *m_model;
    ServerCardGrid *m_grid;
};
