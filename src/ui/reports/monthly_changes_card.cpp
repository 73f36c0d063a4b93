/*
 * Shows what changed in a month against the month before: one sentence block per change, the
 * primary currency's blocks in a plain column, the other currencies' blocks in a disclosure group,
 * and an explanation group beneath. A card made for a month computes its own figures: refresh
 * packs the sync service's data into inputs and hands them to a DerivedValue, and signals from the
 * sync service, the transfer exclusions and the Prague day tick ask the RefreshWhenShown gate to
 * run refresh again. A card made with figures runs its DerivedValue synchronously and is fed
 * through setFigures. In both modes present rebuilds the widgets once per finished request. Each
 * contribution line carries "Teď" and "Dříve" buttons that open the row's movements over the
 * current or the previous interval.
 */
#include "ui/reports/monthly_changes_card.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_sync_service.h"
#include "core/kit/prague_day_tick.h"
#include "core/transfers/transfer_exclusions.h"
#include "platform/clock.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_disclosure_group.h"
#include "ui/design/vessa_fitting_layout.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/refresh_when_shown.h"
#include "ui/reports/period_comparison_card.h"
#include "ui/reports/report_link_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Returns the new widget and passes its layout back through the out parameter, so the caller fills
// the layout and places the widget. Margins default to zero on every side.
QWidget *column(QVBoxLayout **layout, int spacing, QMargins margins = {})
{
    auto *widget = new QWidget;
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(margins);
    (*layout)->setSpacing(spacing);
    return widget;
}

// Widgets inside take the group's 14-point font unless they set their own.
VessaDisclosureGroup *disclosure(const QString &title, const QString &identifier)
{
    auto *group = new VessaDisclosureGroup(title, 14, VessaTheme::Token::Text);
    vessaSetIdentifier(group, identifier);
    VessaTextPreferences::bindFont(group, 14);
    return group;
}

// Wraps when it must, but asks for the width of its one line, so that the row stacks
// only when the whole text and the buttons do not fit side by side.
class ContributionLabel final : public QLabel {
public:
    using QLabel::QLabel;
    // Asks for the whole text on one line: the text's advance plus the left and right margins plus
    // two pixels. For example, 300 px of text with 4 px margins on each side asks for 310 px. The
    // height is still the one QLabel computes.
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        return {fontMetrics().horizontalAdvance(text()) + m.left() + m.right() + 2, QLabel::sizeHint().height()};
    }
};

} // namespace

MonthlyChangesCard::MonthlyChangesCard(const ViewEnvironment &environment, std::optional<ReserveMonth> month,
                                       QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_month(month)
    , m_day(new PragueDayTick([clock = environment.clock] { return clock->now(); }, this))
    , m_gate(new RefreshWhenShown(this, [this] { refresh(); }))
{
    // A child, so that the figures of a screen left for another fall silent with it.
    m_figures.setParent(this);
    // The title is needed before any figures exist. It comes from the given month, or from the
    // clock's month when none was given, and present replaces it with the figures' own title.
    build(MonthlyChangesView::title(month.value_or(ReserveMonth(environment.clock->now())), environment.clock->now()));
    RefreshWhenShown *gate = m_gate;
    // Without a sync service, only the exclusions and the day tick can ask for new figures.
    if (VurSyncService *sync = environment.sync) {
        // Own accounts are heard from the transfer list below: the service has no signal for them.
        for (auto signal : {&VurSyncService::transactionsChanged, &VurSyncService::categoriesChanged,
                            &VurSyncService::accountChanged, &VurSyncService::historyCoverageChanged})
            connect(sync, signal, gate, &RefreshWhenShown::request);
    }
    if (environment.transferExclusions)
        connect(environment.transferExclusions, &TransferExclusions::entriesChanged, gate, &RefreshWhenShown::request);
    // The running month grows each day and a new month changes the title.
    connect(m_day, &PragueDayTick::dayChanged, gate, &RefreshWhenShown::request);
    // The first request goes out at once and does not wait for a change signal.
    refresh();
}

// m_figures runs synchronously here, and m_day and m_gate stay null, so nothing but setFigures
// ever changes this card.
MonthlyChangesCard::MonthlyChangesCard(const ViewEnvironment &environment, const Figures &figures, QWidget *parent)
    : QWidget(parent), m_environment(environment), m_figures(Figures(), DerivedValue<Figures>::Mode::synchronous)
{
    build(figures.title);
    setFigures(figures);
}

void MonthlyChangesCard::setFigures(const Figures &figures)
{
    // The lambda only returns its copy of the given figures. In synchronous mode the value is
    // ready when request returns, so present can show it straight away.
    m_figures.request([figures] { return figures; });
    present();
}

void MonthlyChangesCard::build(const QString &title)
{
    m_card = new VessaCard;
    vessaSetIdentifier(m_card, QStringLiteral("monthly-changes"));
    m_card->setTitle(title);
    m_card->setAccent(VessaTheme::Token::Blue);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_card);

    QVBoxLayout *content = nullptr;
    QWidget *body = column(&content, int(VessaCard::spacing));
    m_unavailable = vessaLabel(QString(), 14, VessaTheme::Token::SecondaryText);
    vessaSetIdentifier(m_unavailable, QStringLiteral("monthly-changes-unavailable"));
    content->addWidget(m_unavailable);
    m_primary = column(&m_primaryRows, 0);
    content->addWidget(m_primary);
    // The header title stays empty until present writes the count of other currencies into it.
    m_others = disclosure(QString(), QStringLiteral("monthly-changes-other-currencies"));
    content->addWidget(m_others);

    m_explanationGroup = disclosure(MonthlyChangesView::explanationTitle, QStringLiteral("monthly-changes-explanation"));
    QVBoxLayout *notes = nullptr;
    QWidget *explanation = column(&notes, 6);
    const auto note = [notes](const QString &text) {
        QLabel *label = vessaLabel(text, 12, VessaTheme::Token::SecondaryText);
        notes->addWidget(label);
        return label;
    };
    // These two notes change with every set of figures. The two notes after them are fixed texts.
    m_explanation = note(QString());
    m_periods = note(QString());
    note(MonthlyChangesView::sourceNote);
    note(MonthlyChangesView::contributionNote);
    m_explanationGroup->setContent(explanation, 6);
    content->addWidget(m_explanationGroup);
    m_card->setContent(body);
    // Title included; the overview and the report cannot dismiss it.
    m_cover = new VessaSensitive(m_card, false, {}, m_environment.privacy);

    // Both constructors call build before their first request, so these connections exist when the
    // first figures land. present hears both the value signal and the computing signal. Its
    // generation check makes sure each request is drawn once, whichever signal comes last.
    connect(&m_figures, &DerivedValueSignals::valueChanged, this, &MonthlyChangesCard::present);
    connect(&m_figures, &DerivedValueSignals::isComputingChanged, this, &MonthlyChangesCard::present);
}

MonthlyChangesCard::~MonthlyChangesCard() = default;

void MonthlyChangesCard::refresh()
{
    MonthlyChangesView::Inputs inputs;
    // One moment for the comparison, the insights and the title.
    inputs.now = m_environment.clock->now();
    inputs.month = m_month.value_or(ReserveMonth(inputs.now));
    // Without a sync service the inputs keep their defaults, and the view makes its figures from
    // the month and the moment alone.
    if (const VurSyncService *sync = m_environment.sync) {
        inputs.transactions = sync->transactions();
        inputs.categories = sync->categories();
        inputs.ownAccounts = sync->transferAccounts();
        inputs.account = sync->account();
        inputs.coverage = sync->historyCoverage();
    }
    // The inputs are moved into the lambda, so the computation works on its own copy and never
    // reads the sync service.
    m_figures.request([inputs = std::move(inputs)] { return MonthlyChangesView::make(inputs); });
    // In synchronous mode the figures are there already.
    present();
}

void MonthlyChangesCard::present()
{
    // Once per request, also when the figures came out the same.
    if (m_figures.isComputing() || m_figures.generation() == m_shownGeneration)
        return;
    // Recorded before drawing, so another signal for the same generation returns at once.
    m_shownGeneration = m_figures.generation();
    const Figures &figures = m_figures.value();
    m_card->setTitle(figures.title);
    m_unavailable->setText(figures.unavailableReason.value_or(QString()));
    m_unavailable->setVisible(bool(figures.unavailableReason));

    // takeAt returns null once the layout is empty, which ends the loop. Each old block widget is
    // deleted together with its layout item.
    while (QLayoutItem *item = m_primaryRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const MonthlyChangesView::Block &block : figures.primary)
        m_primaryRows->addWidget(insightBlock(block));
    m_primary->setVisible(!figures.primary.isEmpty());

    m_others->setVisible(!figures.others.isEmpty());
    // The header shows the prefix followed by the count, so two other currencies read as the
    // prefix plus "2".
    const QString othersTitle = MonthlyChangesView::otherCurrenciesPrefix + QString::number(figures.otherCurrencyCount);
    m_others->headerButton()->setText(othersTitle);
    m_others->headerButton()->setAccessibleName(othersTitle);
    QVBoxLayout *others = nullptr;
    // Every present builds a fresh column for the other currencies and hands it to the group,
    // instead of emptying the old one.
    QWidget *otherBlocks = column(&others, 0);
    for (const MonthlyChangesView::Block &block : figures.others)
        others->addWidget(insightBlock(block));
    // The group keeps whether it is open; only its content is new.
    m_others->setContent(otherBlocks, 0);

    m_explanation->setText(figures.explanation);
    m_periods->setText(figures.periods);
}

QWidget *MonthlyChangesCard::insightBlock(const MonthlyChangesView::Block &block)
{
    QVBoxLayout *layout = nullptr;
    QWidget *widget = column(&layout, 8, QMargins(0, 6, 0, 6));
    // Each block is named after its id, so a block with id x is found as
    // "monthly-changes-block-x".
    widget->setObjectName(QStringLiteral("monthly-changes-block-") + block.id);
    layout->addWidget(vessaLabel(block.sentence, 16, VessaTheme::Token::Text, QFont::DemiBold));
    for (const MonthlyChangesView::Contribution &row : block.contributions)
        layout->addWidget(contribution(row));
    return widget;
}

QWidget *MonthlyChangesCard::contribution(const MonthlyChangesView::Contribution &contribution)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("monthly-changes-contribution"));
    auto *text = new ContributionLabel(contribution.text);
    text->setWordWrap(true);
    // Plain text, so the text of a contribution is never read as markup.
    text->setTextFormat(Qt::PlainText);
    vessaStyleLabel(text, 14, VessaTheme::Token::Text);
    text->setObjectName(QStringLiteral("monthly-changes-contribution-text"));
    VessaFittingLayout::Shape shape;
    shape.rowSpacing = 16;
    shape.stackSpacing = 8;
    // The layout is made with row as its last argument and is not kept. It gets the label, whose
    // width hint is its one-line width, and the buttons. The spacing is 16 px when they sit side
    // by side and 8 px when they stack.
    new VessaFittingLayout(text, sourceButtons(contribution.row), shape, row);
    return row;
}

QWidget *MonthlyChangesCard::sourceButtons(const PeriodComparison::Change &row)
{
    auto *buttons = new QWidget;
    auto *line = new QHBoxLayout(buttons);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto *now = new ReportLinkButton(QStringLiteral("Teď"), 14, MonthlyChangesView::nowTooltip(row));
    vessaSetIdentifier(now, QStringLiteral("monthly-changes-now"), MonthlyChangesView::nowAccessibleName(row));
    auto *earlier = new ReportLinkButton(QStringLiteral("Dříve"), 14, MonthlyChangesView::earlierTooltip(row));
    vessaSetIdentifier(earlier, QStringLiteral("monthly-changes-earlier"),
                       MonthlyChangesView::earlierAccessibleName(row));
    // The row is captured by value, but the interval is read from the figures at click time. After
    // a refresh, an old row's button opens the newer interval.
    connect(now, &QAbstractButton::clicked, this,
            [this, row] { openComparisonRow(m_environment, row, m_figures.value().currentInterval); });
    connect(earlier, &QAbstractButton::clicked, this,
            [this, row] { openComparisonRow(m_environment, row, m_figures.value().previousInterval); });
    line->addWidget(now);
    line->addWidget(earlier);
    return buttons;
}

} // namespace zorvik
