#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class ReleaseDesk;

// Below the editor: the publication area, the local News test with its inline
// confirmation, and the nightly release simulation.
class ReleaseAreas : public QWidget
{
    Q_OBJECT
public:
    explicit ReleaseAreas(ReleaseDesk &desk, QWidget *parent = nullptr);

    void render();

private:
    ReleaseDesk &m_desk;
    QWidget *m_publication;
    QPushButton *m_publish;
    QLabel *m_publicationNote;
    QPushButton *m_test;
    QLabel *m_testNote;
    QFrame *m_testQuestion;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_queueNightly;
    QPushButton *m_simulateSuccess;
    QPushButton *m_simulateFailure;
    QLabel *m_nightlyNote;
};
