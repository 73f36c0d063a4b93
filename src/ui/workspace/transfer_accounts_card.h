#pragma once

#include "core/workspace/transfer_account_views.h"
#include "ui/kit/view_environment.h"

#include <QPointer>
#include <QWidget>

class QMessageBox;
class QVBoxLayout;

namespace zorvik {

class TransferAccountEditor;
class VessaButton;
class VessaCard;
class VessaSensitive;

// The settings card of the active account's own accounts: what the list does, the
// synced account that always counts, the listed accounts with masked IBANs, and adding,
// renaming and removing them.
class TransferAccountsCard final : public QWidget {
    Q_OBJECT

public:
    explicit TransferAccountsCard(const ViewEnvironment &environment, QWidget *parent = nullptr);

    VessaCard *card() const { return m_card; }
    VessaButton *addButton() const { return m_add; }
    TransferAccountEditor *editor() const;
    QMessageBox *removalDialog() const;
    VessaSensitive *privacyCover() const { return m_cover; }

    void openEditor(const std::optional<TransferExclusionEntry> &entry);
    void confirmRemoval(const TransferExclusionEntry &entry);

private:
    void refresh();
    QWidget *entryRow(const TransferExclusionEntry &entry);

    ViewEnvironment m_environment;
    VessaCard *m_card;
    VessaButton *m_add;
    QVBoxLayout *m_dynamicLayout;
    QWidget *m_dynamic = nullptr;
    VessaSensitive *m_cover;
    QPointer<TransferAccountEditor> m_editor;
    QPointer<QMessageBox> m_removal;
};

} // namespace zorvik
