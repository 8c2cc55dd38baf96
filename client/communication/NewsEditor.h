#pragma once

#include "Card.h"

class NewsFeed;
class PictureLabel;
class PlannedTimeEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The article editor of the News page: renders the feed's draft and passes every edit
// back to it.
class NewsEditor : public Card
{
    Q_OBJECT
public:
    explicit NewsEditor(NewsFeed &feed, QWidget *parent = nullptr);

    void render();
    // Points the user at the field that keeps the article from being saved.
    void pointAtMissing();

private:
    NewsFeed &m_feed;
    QLineEdit *m_title;
    QPlainTextEdit *m_body;
    QComboBox *m_kind;
    QComboBox *m_status;
    PlannedTimeEdit *m_date;
    QCheckBox *m_featured;
    QPushButton *m_choose;
    PictureLabel *m_preview;
    QLabel *m_previewMissing;
    QPushButton *m_remove;
    QPushButton *m_save;
    QPushButton *m_cancel;
    bool m_wasOpen = false;
    QString m_shownId;
};
