#include "platform/free_memory_return.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zorvik {

FreeMemoryReturn::FreeMemoryReturn(int quiet, Trim trim, QObject *parent)
    : QObject(parent), m_trim(trim ? std::move(trim) : Trim(&FreeMemoryReturn::trimNow))
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quiet);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        // One short run on Qt's pool: our workers' pool is out of this layer's reach, and
        // the frees it waited for have had the quiet interval to end.
        QThreadPool::globalInstance()->start(m_trim, -1);
    });
}

void FreeMemoryReturn::soon()
{
    m_quiet.start();
}

void FreeMemoryReturn::trimNow()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace zorvik
