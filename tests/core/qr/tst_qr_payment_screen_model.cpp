/*
 * Exercises the QR payment screen model together with the payee template store, the confirmation
 * content for prefill requests, and the template card and editor helpers. Before each test, init
 * opens a fresh on-disk template set for account A, timed by a manual clock, so the order of saved
 * templates and the default due date are fixed. Prefill requests from another app or from the tax
 * screen enter through consumePrefill; a user step (apply, amount only, discard) may follow, and
 * then the form, notice, disclaimer and waiting request are checked. A store that cannot open is
 * modelled by a factory that returns null.
 */
#include "core/qr/qr_payee_template_editor_model.h"
#include "core/qr/qr_payee_templates.h"
#include "core/qr/qr_payee_templates_card_state.h"
#include "core/qr/qr_payment_screen_model.h"
#include "core/qr/qr_prefill_confirmation_content.h"
#include "platform/clock.h"
#include "qr_template_fixture.h"
#include "support/prague_times.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zorvik;
using namespace zorvik::qrtest;
using Source = QRPrefillRequest::Source;
using Action = QRPrefillConfirmationContent::Action;
using PlanKind = QRPrefillPlanner::Plan::Kind;
using Slot = QRPaymentScreenModel::PreviewSlot;

// These types are used as QTest data columns, which requires them to be registered as metatypes.
Q_DECLARE_METATYPE(Source)
Q_DECLARE_METATYPE(QList<Action>)
Q_DECLARE_METATYPE(QRPayeeTemplatesCardState::Body)

namespace {

// A form the user typed before a request came: another payee, the due date on.
const QString typedIBAN = QStringLiteral("CZ6508000000192000145399");
const QString rentName = QStringLiteral("Nájem");
const QString taxName = QStringLiteral("Finanční úřad – daň z příjmů");

// Step names the user's answer on the confirmation card; none leaves any request unanswered.
enum class Step { none, apply, amountOnly, discard };

} // namespace

// Step is declared here, after its definition, because a QTest column of this type needs the
// metatype.
Q_DECLARE_METATYPE(Step)

class TestQRPaymentScreenModel : public QObject {
    Q_OBJECT

private:
    // Each openTemplates call names a new database file in this directory from a fresh UUID, so no
    // test reuses another's templates.
    QTemporaryDir m_dir;
    // The manual clock starts at a fixed Prague time; advancing it separates save times and shows
    // whether the due date is reset to now.
    ManualClock m_clock{pragueAt(QStringLiteral("2026-03-10 09:30"))};
    std::unique_ptr<QRPayeeTemplates> m_templates;
    QString m_rentID;

    // Account A holds "Nájem" (1200 Kč, VS 2024) and the tax office's template.
    void openTemplates(bool broken = false)
    {
        // The previous templates object is dropped before the new one is built.
        m_templates.reset();
        const QString path = m_dir.filePath(QStringLiteral("t%1.sqlite").arg(QUuid::createUuid().toString(QUuid::Id128)));
        if (broken) {
            // A broken store is never activated or filled, so nothing is saved for it and any
            // templates operation runs without a store.
            m_templates = std::make_unique<QRPayeeTemplates>([] { return nullptr; }, m_clock);
            return;
        }
        m_templates = std::make_unique<QRPayeeTemplates>(
            [path] { return std::make_unique<QRPayeeTemplateStore>(path); }, m_clock);
        m_templates->activate(accountA);
        QRPayeeTemplateDraft rent = draft(rentName);
        rent.amount = QStringLiteral("1200");
        rent.variableSymbol = QStringLiteral("2024");
        m_templates->save(std::nullopt, rent);
        // The one-second step gives the two saves distinct times. The id of the first listed value
        // is then taken as rent's, and later tests that use values().first() as rent rely on this
        // order.
        m_clock.advance(1);
        m_templates->save(std::nullopt, draft(taxName));
        m_rentID = m_templates->values().first().id;
    }

    QRPrefillRequest request(Source source, const QString &templ, const QString &hint, const QString &amount,
                             std::optional<QUuid> account = accountA)
    {
        QRPrefillRequest r;
        r.id = QUuid::createUuid();
        // "rent" maps to the saved rent id, "deleted" maps to an id no template has, and any other
        // text leaves templateID unset; an empty hint or amount likewise stays unset.
        if (templ == QLatin1String("rent"))
            r.templateID = m_rentID;
        else if (templ == QLatin1String("deleted"))
            r.templateID = QStringLiteral("DDDDDDDD-0000-4000-8000-000000000000");
        if (!hint.isEmpty())
            r.nameHint = hint;
        if (!amount.isEmpty())
            r.amount = Decimal::parse(amount);
        r.source = source;
        r.accountID = account;
        return r;
    }

    void typeForm(QRPaymentScreenModel &model)
    {
        // The form gets another payee's IBAN, amount 10, VS 777 and the due date switched on.
        // Prefill rows expect exactly these values back whenever nothing was applied.
        model.editInput([](SPDPaymentInput &in) {
            in.iban = typedIBAN;
            in.amount = QStringLiteral("10");
            in.variableSymbol = QStringLiteral("777");
        });
        model.setIncludeDueDate(true);
    }

private Q_SLOTS:
    void init() { openTemplates(); }

    void freshForm()
    {
        QRPaymentScreenModel model(m_templates.get(), m_clock, accountA);
        QCOMPARE(model.input().currency, QStringLiteral("CZK"));
        QVERIFY(model.input().iban.isEmpty());
        QVERIFY(!model.includeDueDate());
        QVERIFY(!model.detailsExpanded());
        QVERIFY(!model.notice());
        QVERIFY(!model.showsEstimateDisclaimer());
        // A fresh form defaults to CZK with an empty IBAN, which gives the incomplete status and a
        // placeholder preview.
        QCOMPARE(model.statusText(), QRPaymentScreenModel::incompleteStatus);
        QCOMPARE(model.previewSlot(false), Slot::placeholder);
        // Copying with no descriptor returns nothing and sets no notice, as the repeated notice
        // check confirms.
        QVERIFY(!model.copyDescriptor());
        QVERIFY(!model.notice());
    }

    // Fields keep what was typed; only the descriptor holds the normalised IBAN.
    void form_data()
    {
        QTest::addColumn<QString>("iban");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("bic");
        QTest::addColumn<QString>("descriptor");
        QTest::addColumn<Slot>("slot");
        QTest::addColumn<QString>("error");

        // Every valid row ends with *CC:CZK* because the currency defaults to CZK even when the
        // user never set it.
        const QString spd = QStringLiteral("SPD*1.0*ACC:CZ4308000000190000123456");
        QTest::newRow("valid IBAN alone") << iban << "" << "" << spd + "*CC:CZK*" << Slot::qrCard << "";
        // The spaced, lowercase IBAN yields the same descriptor as the compact one, while the
        // field keeps the text exactly as typed.
        QTest::newRow("spaces and lower case") << "cz43 0800 0000 1900 0012 3456" << "" << ""
                                               << spd + "*CC:CZK*" << Slot::qrCard << "";
        // Spaces alone count as an empty IBAN, so the result is a placeholder rather than an
        // error.
        QTest::newRow("only spaces") << "   " << "" << "" << "" << Slot::placeholder << "";
        // A comma decimal with three fraction digits is rejected; at most two are allowed.
        QTest::newRow("three decimals")
            << iban << "1,005" << "" << "" << Slot::error
            << "Zadej kladnou částku do 9 999 999,99, nejvýše se dvěma desetinnými místy; nebo ji nech prázdnou.";
        // A four-character BIC fails, because only an empty BIC or one of 8 or 11 characters is
        // accepted.
        QTest::newRow("bad BIC") << iban << "" << "GIBA" << "" << Slot::error
                                 << "BIC nech prázdný, nebo zadej 8 či 11 znaků.";
    }

    void form()
    {
        QFETCH(QString, iban);
        QFETCH(QString, amount);
        QFETCH(QString, bic);
        QFETCH(QString, descriptor);
        QFETCH(Slot, slot);
        QFETCH(QString, error);
        QRPaymentScreenModel model(m_templates.get(), m_clock, accountA);
        model.editInput([&](SPDPaymentInput &in) {
            in.iban = iban;
            in.amount = amount;
            in.bic = bic;
        });
        QCOMPARE(model.input().iban, iban);
        QCOMPARE(model.result().descriptor.value_or(QString()), descriptor);
        QCOMPARE(model.previewSlot(true), slot);
        if (slot == Slot::error)
            QCOMPARE(model.errorText().value_or(QString()), error);
        QCOMPARE(model.statusText(),
                 descriptor.isEmpty() ? QRPaymentScreenModel::incompleteStatus : QRPaymentScreenModel::readyStatus);
        // A descriptor that cannot be drawn leaves the slot empty, never an error.
        if (!descriptor.isEmpty())
            QCOMPARE(model.previewSlot(false), Slot::nothing);
        // Copying returns the descriptor and sets the copied notice only when a descriptor exists.
        QCOMPARE(model.copyDescriptor().value_or(QString()), descriptor);
        QCOMPARE(model.notice().value_or(QString()), descriptor.isEmpty() ? QString() : QRPaymentScreenModel::copiedNotice);
    }

    void dueDateFollowsItsToggle()
    {
        QRPaymentScreenModel model(m_templates.get(), m_clock, accountA);
        model.editInput([](SPDPaymentInput &in) { in.iban = iban; });
        model.setIncludeDueDate(true);
        // The due date starts at the clock's current day in Prague.
        QVERIFY(model.result().descriptor->contains(QStringLiteral("*DT:20260310*")));
        // Late in the evening in Prague is already the next day in UTC; the Prague day counts.
        model.setDueDate(pragueAt(QStringLiteral("2026-04-02 23:30")));
        QVERIFY(model.result().descriptor->contains(QStringLiteral("*DT:20260402*")));
        // Switching the toggle off removes DT from the descriptor but keeps the chosen date, so
        // switching it back on restores that date rather than today.
        model.setIncludeDueDate(false);
        QVERIFY(!model.result().descriptor->contains(QStringLiteral("DT:")));
        model.setIncludeDueDate(true);
        QVERIFY(model.result().descriptor->contains(QStringLiteral("*DT:20260402*")));
    }

    void saveAsTemplate_data()
    {
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("bic");
        QTest::addColumn<bool>("account");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("named") << "Pronajímatel" << "" << true << false << true;
        // The BIC does not block saving as a template, since a template carries no BIC; only the
        // recipient name, an account and a usable store decide.
        QTest::newRow("invalid BIC still saves, a template has none") << "Pronajímatel" << "GIBA" << true << false << true;
        QTest::newRow("no name") << "" << "" << true << false << false;
        QTest::newRow("no account") << "Pronajímatel" << "" << false << false << false;
        QTest::newRow("no store") << "Pronajímatel" << "" << true << true << false;
    }

    void saveAsTemplate()
    {
        QFETCH(QString, recipient);
        QFETCH(QString, bic);
        QFETCH(bool, account);
        QFETCH(bool, broken);
        QFETCH(bool, enabled);
        openTemplates(broken);
        QRPaymentScreenModel model(m_templates.get(), m_clock, account ? std::optional(accountA) : std::nullopt);
        model.editInput([&](SPDPaymentInput &in) {
            in.iban = iban;
            in.recipient = recipient;
            in.bic = bic;
        });
        QCOMPARE(model.canSaveAsTemplate(), enabled);
        // Even when saving is disabled, the request is built: it has no template id, so it opens
        // as a new template named after the recipient, and it sets no notice.
        const QRTemplateEditorRequest editor = model.saveAsTemplateRequest();
        QVERIFY(!editor.templateID);
        QCOMPARE(editor.draft.name, recipient);
        QVERIFY(!model.notice());
    }

    void templateFromTheCardReplacesTheForm()
    {
        QRPaymentScreenModel model(m_templates.get(), m_clock, accountA);
        // The form starts typed, with a BIC, and with a request waiting, so the test can show that
        // applying a template from the card replaces all of these.
        typeForm(model);
        model.editInput([](SPDPaymentInput &in) { in.bic = QStringLiteral("GIBACZPX"); });
        model.consumePrefill(request(Source::Inbound, {}, QStringLiteral("Nikdo"), {}));
        // The clock moves one hour so the check below can show that the due date is reset to the
        // new now, not kept.
        m_clock.advance(3600);
        // The template replaces the IBAN and amount, clears the BIC, switches the due date off,
        // expands the details, drops the waiting request and sets the template notice.
        model.applyTemplate(m_templates->values().first());
        QCOMPARE(model.input().iban, iban);
        QCOMPARE(model.input().amount, QStringLiteral("1200"));
        QVERIFY(model.input().bic.isEmpty());
        QVERIFY(!model.includeDueDate());
        QCOMPARE(model.dueDate(), m_clock.now());
        QVERIFY(model.detailsExpanded());
        QVERIFY(!model.prefillRequest());
        QCOMPARE(model.notice(), QRPaymentScreenModel::templateNotice);
    }

    void prefill_data()
    {
        QTest::addColumn<Source>("source");
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("otherAccount");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<Step>("step");
        // After the step:
        QTest::addColumn<QString>("formAmount");
        QTest::addColumn<QString>("formIBAN");
        QTest::addColumn<bool>("dueOn");
        QTest::addColumn<bool>("details");
        QTest::addColumn<bool>("disclaimer");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("waiting");

        const QString filled = QRPaymentScreenModel::filledNotice;
        const QString noAmount = QRPaymentScreenModel::noAmountNotice;
        // A tax request naming an existing template is applied at once, with no confirmation. Its
        // 4500 overrides the template's 1200, the due date goes off, and the estimate disclaimer
        // appears.
        QTest::newRow("tax filled at once") << Source::Taxes << "rent" << "" << "4500" << false << false << Step::none
                                            << "4500" << iban << false << true << true << filled << false;
        // A tax request with no amount empties the amount field rather than keeping the template's
        // 1200, and it uses the no-amount notice.
        QTest::newRow("tax without amount empties the template's")
            << Source::Taxes << "rent" << "" << "" << false << false << Step::none << "" << iban << false << true
            << true << noAmount << false;
        // A tax request whose template is gone changes nothing in the form and waits on the card.
        QTest::newRow("tax with a deleted template") << Source::Taxes << "deleted" << "" << "4500" << false << false
                                                     << Step::none << "10" << typedIBAN << true << false << false << ""
                                                     << true;
        // A link from another app always waits for confirmation, even when its name hint matches a
        // template.
        QTest::newRow("link waits for the user") << Source::Inbound << "" << rentName << "250" << false << false
                                                 << Step::none << "10" << typedIBAN << true << false << false << ""
                                                 << true;
        QTest::newRow("link with amount, applied")
            << Source::Inbound << "" << rentName << "250" << false << false << Step::apply << "250" << iban << false
            << true << true << filled << false;
        // Without a link amount, the template's 1200 stays and no disclaimer is shown, so the
        // disclaimer follows an amount taken from the request.
        QTest::newRow("link without amount keeps the template's")
            << Source::Inbound << "" << rentName << "" << false << false << Step::apply << "1200" << iban << false
            << true << false << filled << false;
        // A link with neither template nor hint writes only the amount into the typed form; IBAN,
        // VS and the due date stay.
        QTest::newRow("amount only") << Source::Inbound << "" << "" << "99.5" << false << false << Step::apply << "99.5"
                                     << typedIBAN << true << false << true << filled << false;
        // A hint naming no template still lets the amount-only action write 80 into the typed
        // form.
        QTest::newRow("missing template, amount only")
            << Source::Inbound << "" << "Nikdo" << "80" << false << false << Step::amountOnly << "80" << typedIBAN
            << true << false << true << filled << false;
        // After the account changes, neither action touches the form and the request keeps
        // waiting.
        QTest::newRow("account switched, apply") << Source::Inbound << "" << rentName << "250" << true << false
                                                 << Step::apply << "10" << typedIBAN << true << false << false << ""
                                                 << true;
        QTest::newRow("account switched, amount only")
            << Source::Inbound << "" << rentName << "250" << true << false << Step::amountOnly << "10" << typedIBAN
            << true << false << false << "" << true;
        // With no store, even a link carrying only an amount is not applied by either action, and
        // it stays waiting.
        QTest::newRow("store error, amount only") << Source::Inbound << "" << "" << "80" << false << true << Step::apply
                                                  << "10" << typedIBAN << true << false << false << "" << true;
        QTest::newRow("store error, amount-only action")
            << Source::Inbound << "" << "" << "80" << false << true << Step::amountOnly << "10" << typedIBAN << true
            << false << false << "" << true;
        // Discarding drops the request and leaves the typed form as it was.
        QTest::newRow("discarded") << Source::Inbound << "" << rentName << "250" << false << false << Step::discard
                                   << "10" << typedIBAN << true << false << false << "" << false;
    }

    void prefill()
    {
        QFETCH(Source, source);
        QFETCH(QString, templ);
        QFETCH(QString, hint);
        QFETCH(QString, amount);
        QFETCH(bool, otherAccount);
        QFETCH(bool, broken);
        QFETCH(Step, step);
        openTemplates(broken);
        QRPaymentScreenModel model(m_templates.get(), m_clock, accountA);
        typeForm(model);
        const QRPrefillRequest r = request(source, templ, hint, amount);
        model.consumePrefill(r);
        // The window is rebuilt on a switch of account; the model sees only the new id.
        if (otherAccount)
            model.setActiveAccountID(accountB);
        // Each step is taken after the optional account switch, so the plan in use is the one
        // computed for the current account.
        switch (step) {
        case Step::none:
            break;
        case Step::apply:
            model.confirmApply();
            break;
        case Step::amountOnly:
            model.confirmAmountOnly();
            break;
        case Step::discard:
            model.discard();
            break;
        }
        // Each QTEST compares against the data column of the given name, fetched from the current
        // row.
        QTEST(model.input().amount, "formAmount");
        QTEST(model.input().iban, "formIBAN");
        QTEST(model.includeDueDate(), "dueOn");
        QTEST(model.detailsExpanded(), "details");
        QTEST(model.showsEstimateDisclaimer(), "disclaimer");
        QTEST(model.notice().value_or(QString()), "notice");
        QFETCH(bool, waiting);
        QCOMPARE(model.prefillRequest().has_value(), waiting);
        // The waiting request must be the very one consumed, matched by its id.
        if (waiting)
            QCOMPARE(model.prefillRequest()->id, r.id);
    }

    void secondLinkReplacesTheFirst()
    {
        QRPaymentScreenModel model(m_templates.get(), m_clock, accountA);
        const QRPrefillRequest first = request(Source::Inbound, {}, rentName, QStringLiteral("111"));
        const QRPrefillRequest second = request(Source::Inbound, {}, rentName, QStringLiteral("222"));
        model.consumePrefill(first);
        // A null request leaves the waiting one in place; only a new request replaces it.
        model.consumePrefill(std::nullopt);
        QCOMPARE(model.prefillRequest()->id, first.id);
        model.consumePrefill(second);
        QCOMPARE(model.prefillRequest()->id, second.id);
        model.confirmApply();
        QCOMPARE(model.input().amount, QStringLiteral("222"));
        // A stale action of the first card has nothing left to use.
        model.applyPrefill(first, false, false);
        QCOMPARE(model.input().amount, QStringLiteral("222"));
    }

    void discardKeepsAnEarlierFill()
    {
        QRPaymentScreenModel model(m_templates.get(), m_clock, accountA);
        model.consumePrefill(request(Source::Taxes, QStringLiteral("rent"), {}, QStringLiteral("4500")));
        // The tax request fills the form at once; the link that follows only waits, so discarding
        // the link restores nothing and keeps the earlier fill, its disclaimer and its notice.
        const SPDPaymentInput filled = model.input();
        model.consumePrefill(request(Source::Inbound, {}, QStringLiteral("Nikdo"), QStringLiteral("5")));
        model.discard();
        QVERIFY(!model.prefillRequest());
        QCOMPARE(model.input(), filled);
        QVERIFY(model.showsEstimateDisclaimer());
        QCOMPARE(model.notice(), QRPaymentScreenModel::filledNotice);
    }

    void planFollowsTemplatesAndAccount()
    {
        QRPaymentScreenModel model(m_templates.get(), m_clock, accountA);
        const QRPrefillRequest link = request(Source::Inbound, {}, QStringLiteral("Pojišťovna"), {});
        model.consumePrefill(link);
        // The plan is recomputed each time it is asked for. A missing template becomes
        // applyTemplate once one with that name is saved, and accountChanged after the switch;
        // both changes emit templatesStateChanged, hence at least two signals.
        QCOMPARE(model.prefillPlan(link).kind, PlanKind::missingTemplate);
        int changes = 0;
        connect(&model, &QRPaymentScreenModel::templatesStateChanged, this, [&changes] { ++changes; });
        m_templates->save(std::nullopt, draft(QStringLiteral("Pojišťovna")));
        QCOMPARE(model.prefillPlan(link).kind, PlanKind::applyTemplate);
        model.setActiveAccountID(accountB);
        QCOMPARE(model.prefillPlan(link).kind, PlanKind::accountChanged);
        QVERIFY(changes >= 2);
        // A new template from the card keeps the request waiting.
        QRTemplateEditorRequest editor = model.createTemplateRequest();
        QCOMPARE(editor.draft, QRTemplateEditorRequest::newTemplate().draft);
        QVERIFY(model.prefillRequest());
        model.manageAccounts();
        QVERIFY(!model.prefillRequest());
    }

    void confirmation_data()
    {
        QTest::addColumn<Source>("source");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QRPrefillPlanner::Plan>("plan");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<bool>("amountLine");
        QTest::addColumn<bool>("estimate");
        QTest::addColumn<QList<Action>>("actions");

        const QString inbound = QRPrefillConfirmationContent::inboundTitle;
        const QString taxes = QRPrefillConfirmationContent::taxesTitle;
        // An applyTemplate plan with an arbitrary id and no name; the texts depend only on the
        // hint and the source.
        const QRPrefillPlanner::Plan apply = QRPrefillPlanner::Plan::applyTemplate(QStringLiteral("x"), std::nullopt);
        // For a tax request whose template is gone, an amount line and the estimate note still
        // show, but the only action is to create a template.
        QTest::newRow("tax, template deleted")
            << Source::Taxes << "" << "4500" << QRPrefillPlanner::Plan::missingTemplate(std::nullopt) << taxes
            << "Vybranou šablonu už nemáš. Vytvoř si ji podle vlastních údajů, nebo se vrať k výběru v Daních." << true
            << true << QList<Action>{Action::createTemplate};
        // The explanation is the same with or without an amount; the amount only adds the amount
        // line, the estimate note and the amount-only action.
        QTest::newRow("link, no such name, amount")
            << Source::Inbound << "Nikdo" << "80" << QRPrefillPlanner::Plan::missingTemplate(QStringLiteral("Nikdo"))
            << inbound
            << "Šablonu s tímto názvem nemáš. Vytvoř si ji podle vlastních údajů, nebo potvrď jen částku pro současný "
               "formulář."
            << true << true << QList<Action>{Action::createTemplate, Action::applyAmountOnly};
        QTest::newRow("link, no such name, no amount")
            << Source::Inbound << "Nikdo" << "" << QRPrefillPlanner::Plan::missingTemplate(QStringLiteral("Nikdo"))
            << inbound
            << "Šablonu s tímto názvem nemáš. Vytvoř si ji podle vlastních údajů, nebo potvrď jen částku pro současný "
               "formulář."
            << false << false << QList<Action>{Action::createTemplate};
        // A link with neither a template nor an amount offers no action and leaves the form
        // unchanged.
        QTest::newRow("link, nothing in it") << Source::Inbound << "" << ""
                                             << QRPrefillPlanner::Plan::amountOnly(std::nullopt) << inbound
                                             << "Odkaz neobsahuje šablonu ani částku. Formulář zůstává beze změny."
                                             << false << false << QList<Action>{};
        QTest::newRow("link, amount only")
            << Source::Inbound << "" << "80" << QRPrefillPlanner::Plan::amountOnly(Decimal::parse(u"80")) << inbound
            << "Odkaz z jiné appky chce vyplnit jen částku do současného formuláře. Účet příjemce ani měnu nezměním. "
               "Použít?"
            << true << true << QList<Action>{Action::apply};
        // The explanation quotes the hint as given; when the hint is missing, as in the tax row
        // below, a generic template wording takes its place.
        QTest::newRow("link, template, amount")
            << Source::Inbound << "nájem" << "80" << apply << inbound
            << "Odkaz z jiné appky chce vyplnit šablonu „nájem“ a částku uvedenou níže. Použít?" << true << true
            << QList<Action>{Action::apply};
        QTest::newRow("tax reaching the card with a template")
            << Source::Taxes << "" << "" << apply << taxes
            << "Odkaz z jiné appky chce vyplnit šablonu „vybraná šablona“. Použít?" << false << true
            << QList<Action>{Action::apply};
        // An ambiguous name offers only template creation, with no amount line because the request
        // has no amount.
        QTest::newRow("ambiguous") << Source::Inbound << "Nájem" << "" << QRPrefillPlanner::Plan::ambiguousTemplate(rentName)
                                   << inbound
                                   << "Tenhle název má víc šablon. Vyber si šablonu ručně v seznamu níže, nebo potvrď "
                                      "jen částku."
                                   << false << false << QList<Action>{Action::createTemplate};
        QTest::newRow("no templates, tax") << Source::Taxes << "" << "100" << QRPrefillPlanner::Plan::only(PlanKind::noTemplates)
                                           << taxes
                                           << "Nemáš uloženou QR šablonu. Vytvoř si ji podle vlastního přehledu; účet "
                                              "ani symboly za tebe nedoplňuji."
                                           << true << true << QList<Action>{Action::createTemplate};
        // An unavailable store offers only the way to manage accounts.
        QTest::newRow("unavailable") << Source::Inbound << "" << "" << QRPrefillPlanner::Plan::only(PlanKind::unavailable)
                                     << inbound
                                     << "Pro vyplnění si nejdřív vyber účet s dostupným úložištěm šablon. Formulář "
                                        "zůstává beze změny."
                                     << false << false << QList<Action>{Action::manageAccounts};
        // A changed account or a currency mismatch offers no action, though the amount line and
        // estimate note still appear for an amount.
        QTest::newRow("account changed")
            << Source::Inbound << "Nájem" << "80" << QRPrefillPlanner::Plan::only(PlanKind::accountChanged) << inbound
            << "Mezitím jsi změnil účet. Tenhle návrh nepoužiji; připrav si ho znovu pro aktuální účet." << true << true
            << QList<Action>{};
        QTest::newRow("currency") << Source::Taxes << "" << "100"
                                  << QRPrefillPlanner::Plan::only(PlanKind::incompatibleCurrency) << taxes
                                  << "Odklad je v Kč a šablona má jinou měnu. Vyber si korunovou šablonu; částku "
                                     "nepřevádím."
                                  << true << true << QList<Action>{};
    }

    void confirmation()
    {
        QFETCH(Source, source);
        QFETCH(QString, hint);
        QFETCH(QString, amount);
        QFETCH(QRPrefillPlanner::Plan, plan);
        // The request is built without an id or account, so the content is derived only from
        // source, hint, amount and plan.
        QRPrefillRequest r;
        r.source = source;
        if (!hint.isEmpty())
            r.nameHint = hint;
        if (!amount.isEmpty())
            r.amount = Decimal::parse(amount);
        const QRPrefillConfirmationContent content = QRPrefillConfirmationContent::make(r, plan);
        QTEST(content.title, "title");
        QTEST(content.explanation, "explanation");
        QFETCH(bool, amountLine);
        QCOMPARE(content.amountLine.has_value(), amountLine);
        if (amountLine)
            QCOMPARE(*content.amountLine, QStringLiteral("Částka: %1 · měna podle šablony nebo formuláře").arg(amount));
        QTEST(content.showsEstimateNote, "estimate");
        QTEST(content.actions, "actions");
    }

    void cardBody_data()
    {
        using Body = QRPayeeTemplatesCardState::Body;
        QTest::addColumn<bool>("account");
        QTest::addColumn<int>("count");
        QTest::addColumn<Body>("body");
        QTest::addColumn<bool>("header");
        // Without an account the card shows noAccount whatever the template count; the header
        // button appears only when there is a list.
        QTest::newRow("no account though templates remain") << false << 3 << Body::noAccount << false;
        QTest::newRow("no account, none") << false << 0 << Body::noAccount << false;
        QTest::newRow("empty") << true << 0 << Body::empty << false;
        QTest::newRow("list") << true << 2 << Body::list << true;
    }

    void cardBody()
    {
        QFETCH(bool, account);
        QFETCH(int, count);
        QTEST(QRPayeeTemplatesCardState::body(account, count), "body");
        QTEST(QRPayeeTemplatesCardState::showsHeaderButton(account, count), "header");
    }

    void cardTexts()
    {
        using namespace QRPayeeTemplatesCardState;
        // The mask keeps the last four characters, and a string shorter than four is shown whole
        // after the dots.
        QCOMPARE(maskedIBAN(iban), QStringLiteral("•••• 3456"));
        QCOMPARE(maskedIBAN(QStringLiteral("CZ4")), QStringLiteral("•••• CZ4"));
        QRPayeeTemplateDraft d = draft(rentName);
        // A draft without an amount has no amount text; with one, the amount and currency are
        // joined by a space.
        QVERIFY(!amountText(d));
        d.amount = QStringLiteral("1200.5");
        d.currency = QStringLiteral("EUR");
        QCOMPARE(amountText(d), QStringLiteral("1200.5 EUR"));
        const std::optional<QString> card = QStringLiteral("card"), model = QStringLiteral("model");
        // The card's own error takes precedence over the model's, and with neither there is no
        // error text.
        QCOMPARE(errorText(card, model), card);
        QCOMPARE(errorText(std::nullopt, model), model);
        QVERIFY(!errorText(std::nullopt, std::nullopt));
    }

    void editorStatusLine()
    {
        QRPayeeTemplateEditorModel editor(QRTemplateEditorRequest::newTemplate(), m_templates.get());
        QCOMPARE(editor.title(), QRPayeeTemplateEditorModel::newTitle);
        // The status line leads through the missing fields in order: first the name, then the
        // IBAN, then ready.
        QCOMPARE(editor.statusLine(), QStringLiteral("Pojmenuj si šablonu. Název použijeme i jako jméno příjemce v QR."));
        QVERIFY(!editor.canSave());
        QVERIFY(!editor.save());
        editor.edit([](QRPayeeTemplateDraft &d) { d.name = QStringLiteral("Pojišťovna"); });
        QCOMPARE(editor.statusLine(),
                 QStringLiteral("Zadej IBAN příjemce v základním formátu země + kontrolní číslice + účet."));
        editor.edit([](QRPayeeTemplateDraft &d) { d.iban = iban; });
        QCOMPARE(editor.statusLine(), QRPayeeTemplateEditorModel::ready);
        QVERIFY(editor.canSave());

        // Without an active account the save fails inside the sheet and keeps the draft.
        m_templates->activate(std::nullopt);
        // The count before the attempt proves that the failed save adds no template, while the
        // editor keeps its draft and explains why.
        const int before = m_templates->values().size();
        QVERIFY(!editor.save());
        QCOMPARE(editor.statusLine(), QStringLiteral("Nejdřív si vyber nebo přidej účet v Nastavení."));
        QCOMPARE(editor.draft().name, QStringLiteral("Pojišťovna"));
        QCOMPARE(m_templates->values().size(), before);
        editor.edit([](QRPayeeTemplateDraft &d) { d.message = QStringLiteral("x"); });
        // Any later edit recomputes the status, which returns to ready, so the account error is
        // not sticky.
        QCOMPARE(editor.statusLine(), QRPayeeTemplateEditorModel::ready);
    }

    void editorOverwritesItsTemplate()
    {
        const QRPayeeTemplateValue rent = m_templates->values().first();
        // An edit request carries the template's id, so saving overwrites it in place: the count
        // stays 2, the id stays first and the new amount is stored.
        QRPayeeTemplateEditorModel editor(QRTemplateEditorRequest::edit(rent), m_templates.get());
        QCOMPARE(editor.title(), QRPayeeTemplateEditorModel::editTitle);
        editor.edit([](QRPayeeTemplateDraft &d) { d.amount = QStringLiteral("1300"); });
        QVERIFY(editor.save());
        QCOMPARE(m_templates->values().size(), 2);
        QCOMPARE(m_templates->values().first().id, rent.id);
        QCOMPARE(m_templates->values().first().draft.amount, QStringLiteral("1300"));
    }

    void editorWithoutStore()
    {
        openTemplates(true);
        QRPayeeTemplateEditorModel editor(QRTemplateEditorRequest::fromDraft(draft(rentName)), m_templates.get());
        // A valid draft reads as ready, yet saving stays disabled because the store could not be
        // opened.
        QCOMPARE(editor.statusLine(), QRPayeeTemplateEditorModel::ready);
        QVERIFY(!editor.canSave());
    }
};

QTEST_GUILESS_MAIN(TestQRPaymentScreenModel)
#include "tst_qr_payment_screen_model.moc"
