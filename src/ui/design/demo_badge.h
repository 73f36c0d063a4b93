#pragma once

#include <QAbstractButton>
#include <QPointer>

namespace zorvik {

// Marks a part of a screen that shows demonstration data; a click explains it in a popover.
class DemoBadge final : public QAbstractButton {
    Q_OBJECT

public:
    static inline const QString title = QStringLiteral("Ukázka");
    static inline const QString help = QStringLiteral("Zobraz vysvětlení ukázkových dat");
    static inline const QString explanationTitle = QStringLiteral("Prohlížíš si ukázková data");
    static inline const QString explanationText = QStringLiteral(
        "Ukázka patří jen označené části. Skutečný zůstatek, historii, kurzy ČNB a orientační odklad najdeš v "
        "samostatně označených částech.");

    explicit DemoBadge(QWidget *parent = nullptr);

    bool isShowingExplanation() const { return m_popover != nullptr; }
    QWidget *popover() const { return m_popover; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void toggleExplanation();
    QFont labelFont() const;

    QPointer<QWidget> m_popover;
};

// The product mark: the rising chart on the balance gradient, a rounded square.
class VessaMark final : public QWidget {
    Q_OBJECT

public:
    explicit VessaMark(qreal size, QWidget *parent = nullptr);

    qreal markSize() const { return m_size; }
    qreal symbolSize() const { return m_size * 0.48; }
    qreal cornerRadius() const { return m_size * 0.28; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_size;
};

} // namespace zorvik
