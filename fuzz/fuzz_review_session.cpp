// A settings row of any type and content under an account's review session key gives a
// valid session, nothing or a refusal, never a crash; a valid session is written and
// read back the same.
#include "core/review/review_session.h"
#include "core/views/scoped_presentation_store.h"
#include "core/workspace/account_workspace.h"
#include "foundation/json/record_json.h"
#include "fuzz_input.h"
#include "fuzz_settings_rows.h"

#include <QUuid>

namespace {

const QUuid account(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using zorvik::ScopedPresentationStore;
    const QString prefix = zorvik::AccountWorkspace::sessionPrefix;
    zorvik::fuzz::SettingsRows defaults(zorvik::fuzz::bytes(data, size), {prefix + zorvik::recordjson::uuidText(account)});
    std::optional<zorvik::ReviewSession> session;
    try {
        session = ScopedPresentationStore(defaults, prefix).read(account, zorvik::ReviewSession::fromJson);
        if (session)
            session->validate();
    } catch (const std::exception &) { // a refusal of the stored value
        return 0;
    }
    if (!session)
        return 0;

    zorvik::MemorySettingsStore saved;
    ScopedPresentationStore again(saved, prefix);
    again.write(session->toJson(), account);
    if (again.read(account, zorvik::ReviewSession::fromJson) != session)
        std::abort();
    return 0;
}
