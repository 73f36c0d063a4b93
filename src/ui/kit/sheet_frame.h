#pragma once

#include <QDialog>
#include <optional>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zorvik {

class PrivacyPreferences;
class VessaButton;
class VessaSensitive;

// The frame of every sheet: a window-modal dialog on the background colour with a
// 26-point title, its column 16 apart inside a 24 margin and a button row under it. Built
// anew for each presentation, it deletes itself once closed. Esc cancels; there is no
// default button unless a sheet asks Enter to confirm, so Enter in a field never saves by
// accident. The sheet never grows beyond the screen's available area: its column scrolls
// instead, and a sheet that grows while shown moves back wholly onto its screen. While busy (an export that must finish) Esc, the close button and cancel are
// refused.
class SheetFrame : public QDialog {
    Q_OBJECT

public:
    static constexpr int margin = 24;
    static constexpr int spacing = 16;
    static constexpr qreal titleSize = 26;

    // Who ends the sheet: by default it deletes itself once closed; a sheet whose presenter
    // keeps it (and deletes it) says so.
    enum class Lifetime { deletedOnClose, keptByPresenter };

    // An empty title shows no heading: for a sheet that heads itself.
    SheetFrame(const QString &title, QWidget *parent, Lifetime lifetime = Lifetime::deletedOnClose);

    QLabel *titleLabel() const { return m_title; }
    QVBoxLayout *column() const { return m_column; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // Where the row's free width goes: before both buttons, or between them (cancel at the
    // leading edge, confirm at the trailing one).
    enum class ButtonPlacement { atEnd, apart };

    // The row under the column: cancel then confirm at its end. Cancel closes the sheet;
    // what confirm does is the sheet's own. Either may be null.
    void setButtons(VessaButton *cancel, VessaButton *confirm, ButtonPlacement placement = ButtonPlacement::atEnd);
    QHBoxLayout *buttonRow() const { return m_buttons; }
    // A note at the start of the button row (a key hint); it takes the row's free width and
    // wraps rather than squeezing the buttons. The frame takes ownership.
    void setButtonRowNote(QWidget *note);
    VessaButton *cancelButton() const { return m_cancel; }
    VessaButton *confirmButton() const { return m_confirm; }
    // Enter presses the confirm button while it is enabled.
    void setConfirmsOnEnter(bool confirms) { m_confirmsOnEnter = confirms; }

    // The whole sheet is covered in privacy mode, with "Zavřít" to close it; `privacy`
    // defaults to the shared model.
    VessaSensitive *coverWhenPrivate(PrivacyPreferences *privacy = nullptr);
    VessaSensitive *cover() const { return m_cover; }

    // Keeps the sheet `width` wide at the standard text size, wider in step with larger
    // text so its lines keep their room; with `height`, the sheet that high at every size.
    void keepSize(int width, std::optional<int> height = std::nullopt);
    // Exactly `width` × `height` at every text size; the column scrolls when it needs more.
    void keepFixedSize(int width, int height);
    // At least `height` tall; taller while the column needs it.
    void keepMinimumHeight(int height);

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A sheet that grows while shown moves back inside its screen's available area.
    void keepOnScreen();

    QWidget *m_body;
    QLabel *m_title;
    QScrollArea *m_scroll;
    QWidget *m_columnArea;
    QVBoxLayout *m_column;
    QHBoxLayout *m_buttons;
    VessaButton *m_cancel = nullptr;
    VessaButton *m_confirm = nullptr;
    VessaSensitive *m_cover = nullptr;
    bool m_confirmsOnEnter = false;
    bool m_busy = false;
};

} // namespace zorvik
