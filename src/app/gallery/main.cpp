// The design gallery: every building block of the design system in one window.
#include "screen_blocks.h"
#include "platform/memory_settings_store.h"
#include "ui/design/demo_badge.h"
#include "ui/design/desktop_appearance.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/privacy_toggle.h"
#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_row_button.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace zorvik;

namespace {

using T = VessaTheme::Token;

// A 28×28 colour sample of one theme token, also used, resized, as the 6×6 legend dot.
class Swatch final : public QWidget {
public:
    Swatch(T token, QWidget *parent) : QWidget(parent), m_token(token) { setFixedSize(28, 28); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(VessaTheme::border(), 1));
        p.setBrush(VessaTheme::surface());
        // The half-pixel inset puts the 1-pixel border on pixel centres, inside the widget. The
        // same rectangle is filled twice: first with the surface colour, then with the token. A
        // token with transparency therefore shows as it blends over a card's surface, not over the
        // window.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setBrush(VessaTheme::color(m_token));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

private:
    T m_token;
};

// The label has no parent: the layout it is added to adopts it. The size, weight and colour token
// go to the text-preference and theme binders instead of being set on the label directly.
QLabel *label(const QString &text, qreal size = 14, T color = T::Text, QFont::Weight weight = QFont::Normal)
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    VessaTextPreferences::bindFont(l, size, weight);
    VessaTheme::bindForeground(l, color);
    return l;
}

// The 28 tokens fill a grid of 4 columns. Index i goes to row i / 4 and column i % 4, so Warning
// at index 9 lands in row 2, column 1, and the grid has 7 rows.
QWidget *tokensCard()
{
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(6);
    const QList<T> tokens = {T::Background, T::Sidebar, T::Surface, T::Inset, T::Brand, T::Blue, T::Steel,
                             T::Income, T::Expense, T::Warning, T::Info, T::ChartPink, T::ChartSky, T::Cyan,
                             T::Teal, T::SecondaryText, T::Border, T::PrimaryFill, T::DestructiveFill,
                             T::ExpenseSoft, T::WarningSoft, T::SuccessSoft, T::InfoSoft, T::BrandSoft,
                             T::Success, T::Muted, T::Hover, T::Text};
    const int columns = 4;
    for (int i = 0; i < tokens.size(); ++i) {
        auto *cell = new QWidget;
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new Swatch(tokens[i], cell));
        // Stretch 1 gives the name the spare width, so the swatch keeps its fixed size.
        row->addWidget(label(VessaTheme::tokenName(tokens[i]), 12, T::SecondaryText), 1);
        layout->addWidget(cell, i / columns, i % columns);
    }
    auto *card = new VessaCard;
    card->setTitle(QStringLiteral("Barvy"));
    card->setContent(grid);
    return card;
}

QWidget *buttonsCard()
{
    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(14);
    // Each button is pinned top-left in its cell, so it keeps its own size instead of stretching
    // to the column.
    auto add = [&](VessaButton *b, int row, int column) { grid->addWidget(b, row, column, Qt::AlignLeft | Qt::AlignTop); };

    // Row 0 shows the two button kinds in their normal and destructive roles. Row 1 shows them
    // disabled and held pressed. Row 2 shows a symbol, keyboard focus and wrapping text.
    add(new VessaPrimaryButton(QStringLiteral("Uložit token")), 0, 0);
    add(new VessaSecondaryButton(QStringLiteral("Otevřít nastavení")), 0, 1);
    auto *pDestructive = new VessaPrimaryButton(QStringLiteral("Smazat účet"));
    pDestructive->setRole(VessaButtonRole::Destructive);
    add(pDestructive, 0, 2);
    auto *sDestructive = new VessaSecondaryButton(QStringLiteral("Odebrat token"));
    sDestructive->setRole(VessaButtonRole::Destructive);
    add(sDestructive, 0, 3);

    auto *pDisabled = new VessaPrimaryButton(QStringLiteral("Načíst historii"));
    pDisabled->setEnabled(false);
    add(pDisabled, 1, 0);
    auto *sDisabled = new VessaSecondaryButton(QStringLiteral("Zrušit"));
    sDisabled->setEnabled(false);
    add(sDisabled, 1, 1);
    auto *pressed = new VessaPrimaryButton(QStringLiteral("Stisknuté"));
    // setDown shows the pressed look without a mouse, so a screenshot can capture it.
    pressed->setDown(true);
    add(pressed, 1, 2);
    auto *sPressed = new VessaSecondaryButton(QStringLiteral("Stisknuté"));
    sPressed->setDown(true);
    add(sPressed, 1, 3);

    auto *withSymbol = new VessaPrimaryButton(QStringLiteral("Skrýt údaje"));
    withSymbol->setSymbol(QStringLiteral("eye.slash"));
    add(withSymbol, 2, 0);
    auto *focused = new VessaSecondaryButton(QStringLiteral("Se zaměřením"));
    // main finds this name and gives the button focus before each screenshot.
    focused->setObjectName(QStringLiteral("gallery-focused-button"));
    add(focused, 2, 1);
    auto *wrapping = new VessaSecondaryButton(
        QStringLiteral("Dlouhý popisek tlačítka se zalomí na další řádek a nikdy se neořízne"));
    // The fixed 220-pixel width forces the long caption onto several lines. The button spans
    // columns 2 and 3.
    wrapping->setFixedWidth(220);
    grid->addWidget(wrapping, 2, 2, 1, 2, Qt::AlignLeft | Qt::AlignTop);

    auto *card = new VessaCard;
    card->setTitle(QStringLiteral("Tlačítka"));
    card->setContent(body);
    return card;
}

VessaRowButton *legendRow(T color, const QString &title, const QString &share, const QString &amount)
{
    auto *row = new VessaRowButton;
    // The fixed height of 26 keeps every legend row the same height, whatever its title holds.
    row->setFixedHeight(26);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(8);
    auto *dot = new Swatch(color, row);
    // This overrides the Swatch's own 28×28 size.
    dot->setFixedSize(6, 6);
    layout->addWidget(dot);
    layout->addWidget(label(title, 12), 1);
    // Figures stay on one line and take the room they need at every text size.
    auto *s = label(share, 12, T::SecondaryText);
    s->setWordWrap(false);
    s->setMinimumWidth(48);
    s->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(s);
    auto *a = label(amount, 12);
    a->setWordWrap(false);
    a->setMinimumWidth(88);
    a->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(a);
    return row;
}

QWidget *donutCard()
{
    auto *ring = new VessaDonutRing;
    // The segment values add up to 100 and match the legend's percentages. Each legend amount is
    // that share of 31 750 Kč: 31 % of 31 750 is 9 842,50, and 8 % is 2 540.
    ring->setSegments({{31, T::Brand}, {22, T::ChartSky}, {17, T::Teal}, {12, T::ChartPink}, {10, T::Warning}, {8, T::Steel}});
    ring->setActiveIndex(1);
    auto *legend = new QWidget;
    auto *column = new QVBoxLayout(legend);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(legendRow(T::Brand, QStringLiteral("Bydlení"), QStringLiteral("31 %"), QStringLiteral("9 842,50 Kč")));
    column->addWidget(legendRow(T::ChartSky, QStringLiteral("Potraviny"), QStringLiteral("22 %"), QStringLiteral("6 985 Kč")));
    column->addWidget(legendRow(T::Teal, QStringLiteral("Doprava"), QStringLiteral("17 %"), QStringLiteral("5 397,50 Kč")));
    column->addWidget(legendRow(T::ChartPink, QStringLiteral("Restaurace"), QStringLiteral("12 %"), QStringLiteral("3 810 Kč")));
    column->addWidget(legendRow(T::Warning, QStringLiteral("Zábava"), QStringLiteral("10 %"), QStringLiteral("3 175 Kč")));
    column->addWidget(legendRow(T::Steel, QStringLiteral("Ostatní"), QStringLiteral("8 %"), QStringLiteral("2 540 Kč")));
    // The accessory beside the card title holds the currency and a demo badge.
    auto *accessory = new QWidget;
    auto *row = new QHBoxLayout(accessory);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(label(QStringLiteral("Kč"), 12, T::SecondaryText));
    row->addWidget(new DemoBadge);
    return new VessaDonutCard(QStringLiteral("Výdaje podle kategorie"),
                              QStringLiteral("Podíly pod 8 % jsou v Ostatní: Zdraví, Dárky, Vzdělávání, Domácí "
                                             "mazlíčci, Předplatné a další drobné kategorie, které se sem nevešly."),
                              accessory, ring, legend);
}

QWidget *cardsColumn()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    // Five cards: one with an accessory, a divider and a sensitive amount; one with an accent; a
    // balance card; one with no title and a minimum height; and a sheet with personal data.
    auto *plain = new VessaCard;
    plain->setTitle(QStringLiteral("Karta s doplňkem"));
    plain->setAccessory(new DemoBadge);
    auto *plainBody = new QWidget;
    auto *plainLayout = new QVBoxLayout(plainBody);
    plainLayout->setContentsMargins(0, 0, 0, 0);
    plainLayout->addWidget(label(QStringLiteral("Obsah karty začíná pod záhlavím.")));
    plainLayout->addWidget(new VessaDivider);
    // 26-point demibold in the Income colour. vessaSensitive then marks it, as the privacy
    // screenshot is meant to show.
    auto *amount = label(QStringLiteral("12 480,00 Kč"), 26, T::Income, QFont::DemiBold);
    plainLayout->addWidget(amount);
    vessaSensitive(amount);
    plain->setContent(plainBody);
    layout->addWidget(plain);

    auto *accent = new VessaCard;
    accent->setTitle(QStringLiteral("Karta se zvýrazněním"));
    accent->setAccent(T::Warning);
    accent->setContent(label(QStringLiteral("Proužek před nadpisem a jemný nádech barvy."), 14, T::SecondaryText));
    layout->addWidget(accent);

    auto *balanceBody = new QWidget;
    auto *balanceLayout = new QVBoxLayout(balanceBody);
    balanceLayout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QStringLiteral("Zůstatek"));
    VessaTextPreferences::bindFont(caption, 12);
    // Unlike label(), the caption and balance take a fixed white palette, so their colour stays
    // the same in every appearance. Only their fonts are bound to the text size.
    QPalette white = caption->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    caption->setPalette(white);
    auto *balance = new QLabel(QStringLiteral("84 213,40 Kč"));
    VessaTextPreferences::bindFont(balance, 32, QFont::DemiBold);
    balance->setPalette(white);
    balanceLayout->addWidget(caption);
    balanceLayout->addWidget(balance);
    vessaSensitive(balance);
    // The balance card has no title and no minimum height, and passes true as its fourth argument.
    layout->addWidget(vessaCard(balanceBody, std::nullopt, std::nullopt, true));

    // The second argument is the card's minimum height, 120 here and 170 for the sheet below.
    auto *untitled = vessaCard(label(QStringLiteral("Karta bez nadpisu s nejmenší výškou 120.")), 120.0);
    layout->addWidget(untitled);

    auto *sheetBody = new QWidget;
    auto *sheetLayout = new QVBoxLayout(sheetBody);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->addWidget(label(QStringLiteral("Obsah listu s osobními údaji")));
    sheetLayout->addWidget(label(QStringLiteral("CZ65 0800 0000 1920 0014 5399"), 14, T::SecondaryText));
    sheetLayout->addWidget(new VessaPrimaryButton(QStringLiteral("Pokračovat")), 0, Qt::AlignLeft);
    auto *sheet = vessaCard(sheetBody, 170.0);
    // The sheet sits in a holder widget with no margins, and the holder, not the sheet, goes into
    // the column.
    auto *sheetHolder = new QWidget;
    auto *holderLayout = new QVBoxLayout(sheetHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(sheet);
    vessaSensitive(sheet, true, [] {});
    layout->addWidget(sheetHolder);
    layout->addStretch(1);
    return column;
}

class GalleryPage final : public QWidget {
public:
    GalleryPage()
    {
        // Without autoFillBackground the Window colour that refresh sets would not be painted
        // behind the page.
        setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(16);

        auto *header = new QHBoxLayout;
        header->setSpacing(12);
        // The header holds the mark, the title and a subtitle that refresh fills. It ends with a
        // demo badge and two privacy toggles, one built with true and one with false.
        header->addWidget(new VessaMark(64));
        auto *titles = new QVBoxLayout;
        titles->addWidget(label(QStringLiteral("Zorvik – stavebnice vzhledu"), 26, T::Text, QFont::DemiBold));
        m_subtitle = label(QString(), 12, T::SecondaryText);
        titles->addWidget(m_subtitle);
        header->addLayout(titles, 1);
        header->addWidget(new DemoBadge, 0, Qt::AlignVCenter);
        header->addWidget(new PrivacyToggle(true), 0, Qt::AlignVCenter);
        header->addWidget(new PrivacyToggle(false), 0, Qt::AlignVCenter);
        layout->addLayout(header);

        layout->addWidget(tokensCard());
        layout->addWidget(buttonsCard());
        auto *columns = new QHBoxLayout;
        columns->setSpacing(16);
        columns->addWidget(cardsColumn(), 1);
        auto *right = new QVBoxLayout;
        right->addWidget(donutCard());
        right->addStretch(1);
        columns->addLayout(right, 1);
        layout->addLayout(columns);
        layout->addWidget(screenBlocksSection());
        layout->addStretch(1);
        // Called once here so the first frame is right. After that it runs only when the
        // appearance or the text size changes.
        refresh();
        connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, [this] { refresh(); });
        connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, [this] { refresh(); });
    }

    void refresh()
    {
        QPalette p = palette();
        // The background follows the resolved theme on each refresh. The subtitle names the
        // current appearance and text size, so each screenshot states what it shows.
        p.setColor(QPalette::Window, VessaTheme::background());
        setPalette(p);
        m_subtitle->setText(QStringLiteral("Vzhled: %1 · velikost textu: %2")
                                .arg(vessaResolvedAppearanceName(VessaTheme::current()),
                                     vessaTextSizeRawValue(VessaTextPreferences::shared().size())));
    }

private:
    QLabel *m_subtitle = nullptr;
};

// One screenshot's settings: the desktop's dark and high-contrast state, the app's appearance, the
// text size and whether privacy is on. The loop in main applies them in that order.
struct Shot {
    QString name;
    bool desktopDark;
    bool highContrast;
    VessaAppearance appearance;
    VessaTextSize size;
    bool privacy;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorvik-design-gallery"));
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Save one PNG per appearance into DIR and quit."),
                                  QStringLiteral("DIR"));
    parser.addOption(screenshot);
    // process prints the help and ends the program when "--help" is given.
    parser.process(app);

    // The gallery never touches the user's settings.
    MemorySettingsStore store;
    // The three preference singletons are attached to the memory store before any widget is built,
    // so the page reads its first values from there.
    VessaTextPreferences::shared().attachStore(&store);
    PrivacyPreferences::shared().attachStore(&store);
    VessaAppearancePreferences::shared().attachStore(&store);
    // The loop and the check boxes change the desktop's dark and contrast state only through
    // desktop.set.
    FixedDesktopAppearance desktop;
    VessaAppearanceRoot root(&desktop);

    auto *page = new GalleryPage;
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    scroll.setWidget(page);
    scroll.resize(1280, 900);

    if (parser.isSet(screenshot)) {
        const QString dir = parser.value(screenshot);
        QDir().mkpath(dir);
        // Nine shots. Only "light" and "dark" take the appearance from the desktop (System). The
        // others set it explicitly, so "dark-privacy" is dark through the Dark appearance while
        // the desktop stays light.
        const QList<Shot> shots = {
            {QStringLiteral("light"), false, false, VessaAppearance::System, VessaTextSize::Standard, false},
            {QStringLiteral("dark"), true, false, VessaAppearance::System, VessaTextSize::Standard, false},
            {QStringLiteral("high-contrast-light"), false, true, VessaAppearance::Light, VessaTextSize::Standard, false},
            {QStringLiteral("high-contrast-dark"), false, true, VessaAppearance::Dark, VessaTextSize::Standard, false},
            {QStringLiteral("light-largest"), false, false, VessaAppearance::Light, VessaTextSize::Largest, false},
            {QStringLiteral("dark-largest"), false, false, VessaAppearance::Dark, VessaTextSize::Largest, false},
            {QStringLiteral("high-contrast-light-largest"), false, true, VessaAppearance::Light, VessaTextSize::Largest, false},
            {QStringLiteral("high-contrast-dark-largest"), false, true, VessaAppearance::Dark, VessaTextSize::Largest, false},
            {QStringLiteral("dark-privacy"), false, false, VessaAppearance::Dark, VessaTextSize::Standard, true},
        };
        // The scroll area is shown and activated so the page gets laid out and the focused button
        // can take focus.
        scroll.show();
        scroll.activateWindow();
        for (const Shot &shot : shots) {
            desktop.set(shot.desktopDark, shot.highContrast);
            VessaAppearancePreferences::shared().setAppearance(shot.appearance);
            VessaTextPreferences::shared().setSize(shot.size);
            PrivacyPreferences::shared().setEnabled(shot.privacy);
            if (auto *focused = page->findChild<QWidget *>(QStringLiteral("gallery-focused-button")))
                focused->setFocus(Qt::TabFocusReason);
            // The width is fixed first so the height follows from text wrapping at 1280. Three
            // rounds of events let queued updates settle before the final height is taken.
            page->setFixedWidth(1280);
            page->adjustSize();
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            // The page is resized to its full height hint, so grab captures the whole page rather
            // than only the part the scroll area shows.
            page->resize(1280, page->sizeHint().height());
            QApplication::processEvents();
            const QString path = QDir(dir).filePath(QStringLiteral("gallery-%1.png").arg(shot.name));
            // A failed save stops the run with code 1, and later shots are not made.
            if (!page->grab().save(path)) {
                qWarning("Could not save %s", qPrintable(path));
                return 1;
            }
            // The popover is a window of its own: one more picture of it open.
            if (auto *badge = page->findChild<DemoBadge *>()) {
                // findChild returns one of the page's three demo badges. Clicking it opens its
                // popover, which is grabbed and closed again, so it does not show in the next
                // shot.
                badge->click();
                QApplication::processEvents();
                if (QWidget *popover = badge->popover()) {
                    const QString popoverPath = QDir(dir).filePath(QStringLiteral("popover-%1.png").arg(shot.name));
                    if (!popover->grab().save(popoverPath)) {
                        qWarning("Could not save %s", qPrintable(popoverPath));
                        return 1;
                    }
                    popover->close();
                }
            }
        }
        // Screenshot mode ends here without entering the event loop.
        return 0;
    }

    // Controls for switching what the screenshots show.
    auto *controls = new QWidget;
    auto *bar = new QHBoxLayout(controls);
    auto *appearance = new QComboBox;
    // The item texts are the raw values the parser reads. An unknown value falls back to System,
    // and for sizes to Standard.
    appearance->addItems({QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark")});
    auto *desktopDark = new QCheckBox(QStringLiteral("Tmavá plocha"));
    auto *contrast = new QCheckBox(QStringLiteral("Vysoký kontrast"));
    auto *size = new QComboBox;
    size->addItems({QStringLiteral("standard"), QStringLiteral("larger"), QStringLiteral("largest")});
    bar->addWidget(appearance);
    bar->addWidget(desktopDark);
    bar->addWidget(contrast);
    bar->addWidget(size);
    bar->addStretch(1);
    QObject::connect(appearance, &QComboBox::currentTextChanged, [](const QString &raw) {
        VessaAppearancePreferences::shared().setAppearance(vessaAppearanceFromRawValue(raw).value_or(VessaAppearance::System));
    });
    // Both check boxes send both flags together, so changing one never resets the other to a stale
    // value. The combo boxes start on "system" and "standard" and signal only on a change, so the
    // starting preferences are left as they are.
    const auto desktopChanged = [&] { desktop.set(desktopDark->isChecked(), contrast->isChecked()); };
    QObject::connect(desktopDark, &QCheckBox::toggled, desktopChanged);
    QObject::connect(contrast, &QCheckBox::toggled, desktopChanged);
    QObject::connect(size, &QComboBox::currentTextChanged, [](const QString &raw) {
        VessaTextPreferences::shared().setSize(vessaTextSizeFromRawValue(raw).value_or(VessaTextSize::Standard));
    });
    QWidget window;
    auto *windowLayout = new QVBoxLayout(&window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(controls);
    windowLayout->addWidget(&scroll);
    // The window is taller and wider than the 1280×900 scroll area, leaving room for the control
    // bar above it.
    window.resize(1300, 950);
    window.show();
    return QApplication::exec();
}
