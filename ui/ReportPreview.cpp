#include "ReportPreview.h"

#include "ErrorDisplay.h"
#include "Messages.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>

TReportPreview::TReportPreview(QPrinter *printer, TReportRenderer report, QWidget *parent)
    : QPrintPreviewDialog(printer, parent), m_report(std::move(report)), m_preview(findChild<QPrintPreviewWidget *>()),
      m_exportPdf(
          new QAction(QIcon::fromTheme(QStringLiteral("document-export")), QStringLiteral("Eksportuj do PDF"), this))
{
    setWindowTitle(QStringLiteral("Podgląd wydruku"));
    if (const QScreen *place = screen())
        resize(QSize(1100, 850).boundedTo(place->availableSize() * 9 / 10));
    m_exportPdf->setObjectName(QStringLiteral("exportPdfAction"));
    if (auto *toolBar = findChild<QToolBar *>()) {
        toolBar->addSeparator();
        toolBar->addAction(m_exportPdf);
    } else {
        addAction(m_exportPdf);
    }
    ConnectCommand(m_exportPdf, &QAction::triggered, this, &TReportPreview::askAndExportPdf);
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *target) { m_report.render(target); });
}

// The dialog's own zoom box is set, so that it shows the zoom and leaves its fit modes; the
// preview alone would change without the box saying so.
void TReportPreview::showEvent(QShowEvent *event)
{
    QPrintPreviewDialog::showEvent(event);
    const auto *toolBar = findChild<QToolBar *>();
    QComboBox *zoom = toolBar ? toolBar->findChild<QComboBox *>() : nullptr;
    const int actualSize = zoom ? zoom->findText(QStringLiteral("100"), Qt::MatchStartsWith) : -1;
    if (actualSize >= 0) {
        zoom->setCurrentIndex(actualSize);
        emit zoom->lineEdit()->editingFinished();
    }
    if (m_preview && m_preview->zoomFactor() != 1.0)
        m_preview->setZoomFactor(1.0);
    // At actual size the page is larger than the window: show its top left corner, where the
    // list begins, once the view has laid itself out.
    QTimer::singleShot(0, this, [this] {
        if (auto *view = m_preview ? m_preview->findChild<QAbstractScrollArea *>() : nullptr) {
            view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
        }
    });
}

bool TReportPreview::exportPdf(const QString &path)
{
    if (m_report.writePdf(path))
        return true;
    ShowError(QStringLiteral("Nie można zapisać pliku %1.").arg(QDir::toNativeSeparators(path)));
    return false;
}

void TReportPreview::askAndExportPdf()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Eksport do PDF"),
        QDir(folder).filePath((m_report.table().title.isEmpty() ? QStringLiteral("Wydruk") : m_report.table().title)
                              + QStringLiteral(".pdf")),
        QStringLiteral("Dokument PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    exportPdf(path);
}

void ShowReportPreview(const TReportRenderer &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout());
    printer.setDocName(report.table().title);
    TReportPreview preview(&printer, report, parent);
    preview.exec();
}
