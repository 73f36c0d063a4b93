#pragma once

#include <QString>

namespace zorvik {

// Tightens every folder below `root` (itself included) to 0700 and every file to 0600,
// as they may have been loosened by hand or by an older version; links are neither
// followed nor changed, nor is a root that is a link. At start, for the data and
// configuration roots.
void tightenPrivateTree(const QString &root);

} // namespace zorvik
