/*
 * Builds the card for the saved review pass: a block with the pass kind, the remaining line, a
 * fixed note and the resume button, then an error label, the discard button and a note on where
 * passes are kept. The card holds only the model pointer. Both buttons forward straight to the
 * model's resume and askDiscard, and every text is read from the model in refresh. The constructor
 * runs refresh once, and the review screen runs it again on each render while the card is visible.
 */
#include "ui/review/review_resume_card.h"

#include "core/review_screen/review_screen_model.h"
#include "core/workspace/account_workspace.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

ReviewResumeCard::ReviewResumeCard(ReviewScreenModel *model, QWidget *parent) : VessaCard(parent), m_model(model)
{
    // The title and the two notes are fixed; only the labels created empty and the resume button
    // get their text from the model in refresh.
    setTitle(QStringLiteral("Rozpracovaná kontrola"));
    vessaSetIdentifier(this, QStringLiteral("review-resume-card"));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // m_pass groups everything that belongs to a saved pass, so one setVisible in refresh shows or
    // hides the whole block.
    m_pass = new QWidget;
    auto *pass = new QVBoxLayout(m_pass);
    pass->setContentsMargins(0, 0, 0, 0);
    pass->setSpacing(8);
    m_kind = vessaLabel(QString(), 12, VessaTheme::Token::SecondaryText);
    m_remaining = vessaLabel(QString(), 14, VessaTheme::Token::Text);
    pass->addWidget(m_kind);
    pass->addWidget(m_remaining);
    pass->addWidget(vessaLabel(QStringLiteral("Po návratu používáme aktuální historii. Změněné nebo odstraněné "
                                              "podněty mohou být neaktuální; nové do tohoto průchodu nepřidáváme."),
                               12, VessaTheme::Token::SecondaryText));
    m_resume = new VessaPrimaryButton;
    vessaSetIdentifier(m_resume, QStringLiteral("review-resume"));
    pass->addWidget(m_resume, 0, Qt::AlignLeft);
    layout->addWidget(m_pass);

    m_error = vessaLabel(QString(), 12, VessaTheme::Token::Warning);
    vessaSetIdentifier(m_error, QStringLiteral("review-session-error"));
    layout->addWidget(m_error);
    m_discard = new VessaButton(QStringLiteral("Zahodit uložený průchod…"));
    m_discard->setRole(VessaButtonRole::Destructive);
    vessaSetIdentifier(m_discard, QStringLiteral("review-discard-session"), m_discard->text());
    layout->addWidget(m_discard, 0, Qt::AlignLeft);
    layout->addWidget(vessaLabel(QStringLiteral("Průchod se ukládá po účtech na tomto počítači. Již uložené kategorie, "
                                                "doklady a vlastní ověření zůstanou zachované."),
                                 12, VessaTheme::Token::SecondaryText));
    setContent(content);

    // The card does not act on the clicks itself: resuming and asking to discard are the model's
    // decisions, and the screen reacts to the model's signals.
    connect(m_resume, &QAbstractButton::clicked, model, &ReviewScreenModel::resume);
    connect(m_discard, &QAbstractButton::clicked, model, &ReviewScreenModel::askDiscard);
    refresh();
}

void ReviewResumeCard::refresh()
{
    const QString kind = m_model->resumeKindLine();
    // An empty kind line hides the kind, remaining line, note and resume button together, while
    // the error label and the discard button stay outside that block and remain usable.
    m_pass->setVisible(!kind.isEmpty());
    m_kind->setText(kind);
    m_remaining->setText(m_model->resumeRemainingLine());
    m_resume->setText(m_model->resumeTitle());
    // Set from the new text on every refresh, so the accessible name never lags behind the title
    // the model gives.
    m_resume->setAccessibleName(m_resume->text());
    const std::optional<QString> error = m_model->sessionError();
    // Without an error the label is hidden, and value_or clears its text so an old message cannot
    // reappear later.
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
}

} // namespace zorvik
