#pragma once

#include "ui/design/vessa_card.h"

class QLabel;

namespace zorvik {

class ReviewScreenModel;
class VessaButton;

// The pass saved for the active account: its kind and start, how much is still open,
// and the ways back into it or out of it; also the sentence of an unreadable pass.
class ReviewResumeCard final : public VessaCard {
    Q_OBJECT

public:
    explicit ReviewResumeCard(ReviewScreenModel *model, QWidget *parent = nullptr);

    void refresh();

    QLabel *kindLabel() const { return m_kind; }
    QLabel *remainingLabel() const { return m_remaining; }
    QLabel *errorLabel() const { return m_error; }
    VessaButton *resumeButton() const { return m_resume; }
    VessaButton *discardButton() const { return m_discard; }

private:
    ReviewScreenModel *m_model;
    QWidget *m_pass = nullptr;
    QLabel *m_kind = nullptr;
    QLabel *m_remaining = nullptr;
    QLabel *m_error = nullptr;
    VessaButton *m_resume = nullptr;
    VessaButton *m_discard = nullptr;
};

} // namespace zorvik
