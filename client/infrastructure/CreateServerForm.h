#pragma once

#include "ServerCreation.h"

#include <QWidget>

class AlertLine;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "Create a Minecraft server": the fields, the EULA box, the error and the two buttons.
// A field that fails the check takes the focus, with the reason under the grid.
class CreateServerForm : public QWidget
{
    Q_OBJECT
public:
    explicit CreateServerForm(const ViewContext &context, QWidget *parent = nullptr);

    ServerCreation &creation() const { return *m_creation; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();
    QWidget *field(const QString &label, QWidget *input);

    ServerCreation *m_creation;
    QLineEdit *m_name;
    QLineEdit *m_key;
    QComboBox *m_role;
    QSpinBox *m_maxPlayers;
    QComboBox *m_heap;
    QCheckBox *m_eula;
    AlertLine *m_invalid;
    AlertLine *m_error;
    QPushButton *m_create;
    QPushButton *m_cancel;
    ServerCreation::Field m_pointedAt = ServerCreation::Field::None;
};
