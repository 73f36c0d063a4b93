#include "platform/private_tree.h"

#include <QFile>

#include <ftw.h>
#include <sys/stat.h>

namespace zorvik {

void tightenPrivateTree(const QString &root)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(root);
    if (root.isEmpty() || ::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    // Folders come before what they hold, so each is closed to others before it is walked.
    const auto tighten = [](const char *path, const struct stat *info, int kind, struct FTW *) -> int {
        const mode_t mode = kind == FTW_D || kind == FTW_DNR ? 0700 : kind == FTW_F && S_ISREG(info->st_mode) ? 0600 : 0;
        if (mode && (info->st_mode & 07777) != mode)
            ::chmod(path, mode);
        return 0;
    };
    ::nftw(native.constData(), tighten, 16, FTW_PHYS | FTW_MOUNT);
}

} // namespace zorvik
