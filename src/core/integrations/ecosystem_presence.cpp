/*
 * Decides whether a sibling application's link may be handed over, and turns each result into a
 * Czech label or explanation. check asks the workspace which application handles the probe URL and
 * compares that application's identifier with the expected one. When the identifier can't be read,
 * it falls back to comparing the handler's path with the paths of known copies.
 */
#include "core/integrations/ecosystem_presence.h"

#include "platform/ecosystem/ecosystem_workspace.h"

#include <QDir>
#include <QFileInfo>

namespace zorvik::EcosystemPresences {

namespace {

QString standardised(const QString &path)
{
    // Absolute, with "." and ".." removed, so "/x/a/../App" equals "/x/App". Symlinks are not
    // resolved.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QString statusLabel(EcosystemPresence presence)
{
    switch (presence) {
    case EcosystemPresence::ready:
        return QStringLiteral("Nainstalováno · schéma dostupné");
    case EcosystemPresence::notFound:
        return QStringLiteral("Nenalezeno");
    case EcosystemPresence::schemeUnavailable:
        return QStringLiteral("Nainstalováno · propojení se připravuje");
    case EcosystemPresence::differentHandler:
        return QStringLiteral("Schéma obsluhuje jiná aplikace");
    case EcosystemPresence::unverifiable:
        return QStringLiteral("Obsluhu odkazu nelze ověřit");
    }
    Q_UNREACHABLE();
}

QString explanation(EcosystemPresence presence, EcosystemApp app)
{
    const QString name = EcosystemApps::displayName(app);
    switch (presence) {
    case EcosystemPresence::ready:
        return QStringLiteral("Odkaz jen otevře druhou appku; dostupnost konkrétní obrazovky závisí na její verzi.");
    case EcosystemPresence::notFound:
        return QStringLiteral("Appku ") + name
               + QStringLiteral(" na tomhle počítači nemůžu najít. Pokud ji máš, spusť ji a zkus propojení znovu.");
    case EcosystemPresence::schemeUnavailable:
        return QStringLiteral("Appka ") + name
               + QStringLiteral(" je nainstalovaná, ale zatím nenabízí potřebné URL schéma. Propojení se připravuje.");
    case EcosystemPresence::differentHandler:
        return QStringLiteral("Tohle URL schéma obsluhuje jiná aplikace. Nic jí neposílám; zkontroluj instalaci ") + name
               + u'.';
    case EcosystemPresence::unverifiable:
        return QStringLiteral("Nemůžu spolehlivě ověřit, která aplikace odkaz převezme. Nic neposílám. Spusť ") + name
               + QStringLiteral(" a zkus to znovu.");
    }
    Q_UNREACHABLE();
}

EcosystemPresence check(EcosystemApp app, const EcosystemWorkspace &workspace)
{
    const QString expected = EcosystemApps::expectedIdentifier(app);
    const std::optional<QString> handler = workspace.handlerForURL(EcosystemApps::probeURL(app));
    // No handler for the probe URL: schemeUnavailable if the expected application is installed
    // anyway, otherwise notFound.
    if (!handler)
        return workspace.applicationForIdentifier(expected) ? EcosystemPresence::schemeUnavailable
                                                            : EcosystemPresence::notFound;
    // A readable identifier decides alone: a mismatch is differentHandler even if the path would
    // match a copy.
    if (const std::optional<QString> identifier = workspace.identifierOfApplication(*handler))
        return *identifier == expected ? EcosystemPresence::ready : EcosystemPresence::differentHandler;
    // A handler whose identity cannot be read is still ours when it is one of our copies.
    if (!handler->isEmpty()) {
        const QString handlerPath = standardised(*handler);
        for (const QString &candidate : workspace.applicationURLs(expected))
            if (standardised(candidate) == handlerPath)
                return EcosystemPresence::ready;
    }
    // Reached when the identifier is unreadable and no known copy shares the handler's path.
    return EcosystemPresence::unverifiable;
}

} // namespace zorvik::EcosystemPresences
