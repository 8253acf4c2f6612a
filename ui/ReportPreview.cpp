#include "ReportPreview.h"

#include "ErrorDisplay.h"
#include "Messages.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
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
#include <QToolButton>

TReportPreview::TReportPreview(QPrinter *printer, TReportRenderer report, QWidget *parent)
    : QPrintPreviewDialog(printer, parent), m_report(std::move(report)), m_preview(findChild<QPrintPreviewWidget *>()),
      m_exportPdf(
          new QAction(QIcon::fromTheme(QStringLiteral("document-export")), QStringLiteral("Eksportuj do PDF"), this))
{
    setWindowTitle(QStringLiteral("Podgląd wydruku"));
    FitPreviewToScreen(this);
    m_exportPdf->setObjectName(QStringLiteral("exportPdfAction"));
    if (auto *toolBar = findChild<QToolBar *>()) {
        toolBar->addSeparator();
        toolBar->addAction(m_exportPdf);
    } else {
        addAction(m_exportPdf);
    }
    m_exportPdf->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    GivePreviewKeyboardAccess(this);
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

namespace {

// The preview's own commands, found by the texts Qt gives them.
QAction *previewAction(const QToolBar *toolBar, const char *text)
{
    const QString caption = QCoreApplication::translate("QPrintPreviewDialog", text);
    for (QAction *action : toolBar->actions()) {
        if (action->text() == caption)
            return action;
    }
    return nullptr;
}

} // namespace

void GivePreviewKeyboardAccess(QPrintPreviewDialog *preview)
{
    auto *toolBar = preview->findChild<QToolBar *>();
    if (!toolBar)
        return;
    const QList<QPair<const char *, QKeySequence>> keys = {
        {"Print", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"Page setup", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
        {"Zoom in", QKeySequence(QKeySequence::ZoomIn)},
        {"Zoom out", QKeySequence(QKeySequence::ZoomOut)},
        {"First page", QKeySequence(Qt::CTRL | Qt::Key_Home)},
        {"Previous page", QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        {"Next page", QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        {"Last page", QKeySequence(Qt::CTRL | Qt::Key_End)},
    };
    for (const auto &[text, key] : keys) {
        if (QAction *action = previewAction(toolBar, text))
            action->setShortcut(key);
    }
    for (QAction *action : toolBar->actions()) {
        if (!action->shortcut().isEmpty()) {
            action->setToolTip(action->text() + QStringLiteral(" (")
                               + action->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')'));
        }
        // Reached with Tab too, not only with the mouse.
        if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(action)))
            button->setFocusPolicy(Qt::TabFocus);
    }
    // The zoom box (and the field inside it) and the page number field have no label.
    for (QLineEdit *field : toolBar->findChildren<QLineEdit *>()) {
        auto *zoom = qobject_cast<QComboBox *>(field->parentWidget());
        field->setAccessibleName(zoom ? QStringLiteral("Powiększenie") : QStringLiteral("Numer strony"));
        if (zoom)
            zoom->setAccessibleName(QStringLiteral("Powiększenie"));
    }
    // The pages are one stop, named; the widget around them is none, and the focus the dialog
    // gives it on opening goes to the pages, where the arrows scroll.
    if (auto *pages = preview->findChild<QPrintPreviewWidget *>()) {
        pages->setFocusPolicy(Qt::NoFocus);
        for (QAbstractScrollArea *view :
             pages->findChildren<QAbstractScrollArea *>(QString(), Qt::FindDirectChildrenOnly)) {
            view->setAccessibleName(QStringLiteral("Strony wydruku"));
            pages->setFocusProxy(view);
            // The graphics view makes its viewport focusable too: a second, unnamed stop. The
            // policy passes on to the viewport's focus proxy, the view, which gets its own back.
            view->viewport()->setFocusPolicy(Qt::NoFocus);
            view->setFocusPolicy(Qt::StrongFocus);
        }
    }
}

void FitPreviewToScreen(QPrintPreviewDialog *preview)
{
    if (const QScreen *place = preview->screen())
        preview->resize(QSize(1100, 850).boundedTo(place->availableSize() * 9 / 10));
}

void ShowReportPreview(const TReportRenderer &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout());
    printer.setDocName(report.table().title);
    TReportPreview preview(&printer, report, parent);
    preview.exec();
}
