/*
 * Builds the full-text catalogue for the document connection and then watches every event in the
 * application until some widget of the given window is painted. At that point it stops watching
 * and schedules the catalogue's update 1.5 seconds later. The catalogue is the timer's context
 * object, so the update is dropped if the catalogue is destroyed first.
 */
#include "FullTextStartup.h"

#include "DatabaseModule.h"
#include "DocumentFolders.h"
#include "FullTextCatalogue.h"

#include <QApplication>
#include <QEvent>
#include <QSqlDatabase>
#include <QTimer>
#include <QWidget>

namespace {

// After the first paint the user's first clicks come; the update waits for them to pass.
constexpr int DelayAfterFirstPaintMs = 1500;

} // namespace

FullTextStartup::FullTextStartup(QWidget *window) : m_window(window)
{
    const QString connection = QLatin1String(TdmfDB::DocsConnection);
    m_catalogue = std::make_unique<FullTextCatalogue>(
        connection, DocumentsFolder(), FullTextCatalogue::IndexFolder(QSqlDatabase::database(connection, false)));
    QApplication::instance()->installEventFilter(this);
}

FullTextStartup::~FullTextStartup() = default;

bool FullTextStartup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == m_window) {
        QApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(DelayAfterFirstPaintMs, m_catalogue.get(), &FullTextCatalogue::requestUpdate);
    }
    // Returning false lets every event still reach its own receiver.
    return false;
}
