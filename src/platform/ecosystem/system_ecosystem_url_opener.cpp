/*
 * Launches GIO's default handler for the fully encoded URL. Any GError is freed unread, so callers
 * learn only whether the launch succeeded.
 */
#include "platform/ecosystem/system_ecosystem_url_opener.h"

#include <gio/gio.h>

namespace zorvik {

bool SystemEcosystemURLOpener::open(const QUrl &url)
{
    const QByteArray uri = url.toString(QUrl::FullyEncoded).toUtf8();
    GError *error = nullptr;
    const bool launched = g_app_info_launch_default_for_uri(uri.constData(), nullptr, &error);
    if (error)
        g_error_free(error);
    return launched;
}

} // namespace zorvik
