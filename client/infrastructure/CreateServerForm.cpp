/*
 * Builds the form for creating a Minecraft server and ties it to a ServerCreation object, which
 * holds the entered values and the state of the request. Input goes one way, from the widgets'
 * signals to its setters, submit() and cancel(). Its changed() signal brings the result back
 * through render(), which updates the key, buttons, messages, marks and focus. The constructor
 * calls render() once at the end, so the form shows that state from the start.
 */
#include "CreateServerForm.h"

#include "AlertLine.h"
#include "Card.h"
#include "CardGridLayout.h"
#include "FormFields.h"
#include "StyledButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int FieldMinimumPx = 165;

} // namespace

CreateServerForm::CreateServerForm(const ViewContext &context, QWidget *parent)
    : QWidget(parent), m_creation(new ServerCreation(context, this)), m_name(new QLineEdit), m_key(new QLineEdit),
      m_role(new QComboBox), m_maxPlayers(new QSpinBox), m_heap(new QComboBox),
      m_eula(new QCheckBox(tr("I accept the Minecraft EULA for this instance"))), m_invalid(new AlertLine),
      m_error(new AlertLine), m_create(styledButton(tr("Create instance"), QStringLiteral("PrimaryButton"))),
      m_cancel(styledButton(tr("Cancel"), QStringLiteral("SecondaryButton")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *card = new Card(tr("Create a Minecraft server"));
    layout->addWidget(card);
    card->addText(tr("Fabric 26.3 · New world · Owner-managed allowlist"));

    m_name->setMaxLength(ServerCreation::MaxNameLength);
    m_key->setToolTip(tr("2–24 lowercase letters, digits or hyphens. Begin with a letter."));
    // The untranslated key is stored as item data and is what setRole() receives, so the
    // translated label can change freely.
    for (const auto &[key, label] : {std::pair{"auth", tr("Auth")}, std::pair{"lobby", tr("Lobby")},
                                     std::pair{"survival", tr("Survival")}, std::pair{"custom", tr("Custom")}})
        m_role->addItem(label, QString::fromLatin1(key));
    // These starting values are set before the signals are connected, so m_creation is not told of
    // them. Changing one here changes only what the form shows.
    m_role->setCurrentIndex(1);
    m_maxPlayers->setRange(1, 20);
    m_maxPlayers->setValue(4);
    // The number beside the label is what setMemoryMb() gets; the two must be kept in step.
    m_heap->addItem(tr("768 MiB"), 768);
    m_heap->addItem(tr("1024 MiB"), 1024);

    auto *fields = new QWidget;
    auto *grid = new CardGridLayout(fields);
    grid->setMinimumColumnWidth(FieldMinimumPx);
    grid->setSpacing(12);
    grid->addWidget(field(tr("Name"), m_name));
    grid->addWidget(field(tr("Server key"), m_key));
    grid->addWidget(field(tr("Role"), m_role));
    grid->addWidget(field(tr("Max players"), m_maxPlayers));
    grid->addWidget(field(tr("Java heap"), m_heap));
    card->body()->addWidget(fields);
    m_eula->setAccessibleName(m_eula->text());
    card->body()->addWidget(m_eula);
    card->addText(tr("Create prepares the files. Start runs the server when capacity is available."));
    card->body()->addWidget(m_invalid);
    card->body()->addWidget(m_error);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_create);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    card->body()->addLayout(buttons);

    // textEdited fires for typing but not for setText(), so the key that render() writes into the
    // field is not sent back as if the user had entered it.
    connect(m_name, &QLineEdit::textEdited, m_creation, &ServerCreation::setName);
    connect(m_key, &QLineEdit::textEdited, m_creation, &ServerCreation::setKey);
    connect(m_role, &QComboBox::currentIndexChanged, m_creation,
            [this](int index) { m_creation->setRole(m_role->itemData(index).toString()); });
    // Passes the text rather than the number, so m_creation also hears of input that is still
    // being typed.
    connect(m_maxPlayers, &QSpinBox::textChanged, m_creation, &ServerCreation::setMaxPlayers);
    connect(m_heap, &QComboBox::currentIndexChanged, m_creation,
            [this](int index) { m_creation->setMemoryMb(m_heap->itemData(index).toInt()); });
    connect(m_eula, &QCheckBox::toggled, m_creation, &ServerCreation::setEulaAccepted);
    // Enter in either field calls submit() directly, so the enabled state of the Create button
    // does not hold it back.
    for (QLineEdit *input : {m_name, m_key})
        connect(input, &QLineEdit::returnPressed, m_creation, &ServerCreation::submit);
    connect(m_create, &QPushButton::clicked, m_creation, &ServerCreation::submit);
    connect(m_cancel, &QPushButton::clicked, m_creation, &ServerCreation::cancel);
    connect(m_creation, &ServerCreation::changed, this, &CreateServerForm::render);
    render();
}

// Stacks a caption over an input in a box that takes ownership of both. The box is at least as
// wide as the grid's minimum column.
QWidget *CreateServerForm::field(const QString &label, QWidget *input)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *caption = new QLabel(label);
    caption->setObjectName(QStringLiteral("SmallMuted"));
    caption->setBuddy(input);
    FormFields::prepare(input, label);
    layout->addWidget(caption);
    layout->addWidget(input);
    box->setMinimumWidth(FieldMinimumPx);
    return box;
}

// Runs each time the form is shown, not just the first. With m_name as its context, the delayed
// call is dropped if the field is destroyed before then.
void CreateServerForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the layout has settled, so the focus is not taken back.
    QTimer::singleShot(0, m_name, [this] { m_name->setFocus(); });
}

void CreateServerForm::render()
{
    // Writes the key only when it differs, because setText() moves the cursor to the end and
    // clears the undo history, which would disturb someone typing in the middle.
    if (m_key->text() != m_creation->key())
        m_key->setText(m_creation->key());
    const bool busy = m_creation->isBusy();
    m_create->setText(busy ? tr("Creating…") : tr("Create instance"));
    m_create->setAccessibleName(m_create->text());
    m_create->setEnabled(m_creation->canSubmit());
    // Cancel is off only while a request runs, whereas Create follows canSubmit().
    m_cancel->setEnabled(!busy);
    m_invalid->setMessage(m_creation->invalidText());
    m_error->setMessage(m_creation->errorText());
    const ServerCreation::Field invalid = m_creation->invalidField();
    FormFields::markMissing(m_name, invalid == ServerCreation::Field::Name);
    FormFields::markMissing(m_key, invalid == ServerCreation::Field::Key);
    FormFields::markMissing(m_maxPlayers, invalid == ServerCreation::Field::MaxPlayers);
    // The focus moves only when the invalid field changes. Otherwise every changed() signal would
    // pull the user back to the same field while they work in another. Once the invalid field has
    // changed to something else, a later problem with the first one gets the focus again.
    if (invalid != m_pointedAt) {
        m_pointedAt = invalid;
        // The casts give all branches one type, which the conditional needs. A value that matches
        // none of the four gives nullptr and leaves the focus where it is.
        QWidget *target = invalid == ServerCreation::Field::Name         ? static_cast<QWidget *>(m_name)
                        : invalid == ServerCreation::Field::Key          ? static_cast<QWidget *>(m_key)
                        : invalid == ServerCreation::Field::MaxPlayers   ? static_cast<QWidget *>(m_maxPlayers)
                        : invalid == ServerCreation::Field::Eula         ? static_cast<QWidget *>(m_eula)
                                                                         : nullptr;
        if (target)
            target->setFocus();
    }
}
