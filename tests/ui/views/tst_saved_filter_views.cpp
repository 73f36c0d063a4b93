#include <QTest>
class SavedFilterViewsTest : public QObject { Q_OBJECT };
QTEST_MAIN(SavedFilterViewsTest)
#include "tst_saved_filter_views.moc"
