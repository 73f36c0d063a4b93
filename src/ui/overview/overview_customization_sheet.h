/*
 * Declares the customisation sheet, which keeps a working OverviewCustomizationDraft built from
 * the saved configuration and a callback that receives the edited configuration when the user
 * applies it. The accessors return the draft and each child control, so other code can find and
 * drive the rows, the period picker and the buttons from outside. The private members pair the
 * controls with the card-to-checkbox map and the flag that marks a rebuild of the list.
 */
#pragma once

#include "core/overview/overview_card_rules.h"
#include "ui/kit/sheet_frame.h"

#include <QHash>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;

namespace zorvik {

class VessaButton;
struct ViewEnvironment;

// The modal sheet in which the user picks the overview's cards, their order and its
// default period. It edits a working copy and hands it to `save` only on "Použít".
class OverviewCustomizationSheet : public SheetFrame {
    Q_OBJECT

public:
    // The fixed size the constructor keeps the sheet at.
    static constexpr int sheetWidth = 580;
    static constexpr int sheetHeight = 600;

    OverviewCustomizationSheet(const ViewEnvironment &environment, const OverviewConfiguration &saved,
                               std::function<void(const OverviewConfiguration &)> save, QWidget *parent = nullptr);

    const OverviewCustomizationDraft &draft() const { return m_draft; }
    void selectCard(OverviewCard card);
    QCheckBox *visibilityBox(OverviewCard card) const;
    QListWidget *cardList() const { return m_list; }
    QComboBox *periodPicker() const { return m_period; }
    VessaButton *moveUpButton() const { return m_up; }
    VessaButton *moveDownButton() const { return m_down; }
    QLabel *positionLabel() const { return m_position; }
    VessaButton *applyButton() const { return m_apply; }
    VessaButton *resetButton() const { return m_reset; }
    VessaButton *cancelButton() const { return m_cancel; }

private:
    void rebuildList();
    void refresh();
    void apply();

    OverviewCustomizationDraft m_draft;
    std::function<void(const OverviewConfiguration &)> m_save;
    QComboBox *m_period;
    QListWidget *m_list;
    VessaButton *m_up;
    VessaButton *m_down;
    QLabel *m_position;
    VessaButton *m_reset;
    VessaButton *m_cancel;
    VessaButton *m_apply;
    // One entry per row of the current list, replaced on each rebuild.
    QHash<OverviewCard, QCheckBox *> m_boxes;
    // True only while rebuildList replaces rows, so the list's row signals are ignored.
    bool m_rebuilding = false;
};

} // namespace zorvik
