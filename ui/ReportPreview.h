#pragma once

#include "ReportRenderer.h"

#include <QPrintPreviewDialog>

class QAction;
class QPrintPreviewWidget;

// The preview of a printed list: Qt's print preview, opened at 100 %, with its printing (to the
// default printer unless the user chooses another), page setup, zoom and page navigation, and a
// command of ours that exports the report to a PDF file (Ctrl+E). The printer belongs to the caller.
class TReportPreview : public QPrintPreviewDialog
{
    Q_OBJECT
public:
    TReportPreview(QPrinter *printer, TReportRenderer report, QWidget *parent);

    QPrintPreviewWidget *previewWidget() const { return m_preview; }
    QAction *exportPdfAction() const { return m_exportPdf; }
    // Writes the PDF file; tells the user when it cannot be written.
    bool exportPdf(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void askAndExportPdf();

    TReportRenderer m_report;
    QPrintPreviewWidget *m_preview;
    QAction *m_exportPdf;
};

// Gives the preview's commands keys shown in their tooltips (Ctrl+P prints, Ctrl+Shift+P sets up
// the page, Ctrl+E exports to PDF where there is that command, Ctrl+plus and Ctrl+minus zoom,
// Ctrl+PageUp/PageDown/Home/End turn the pages) and lets Tab reach its buttons and fields.
void GivePreviewKeyboardAccess(QPrintPreviewDialog *preview);
// As large as the page at 100 %, within nine tenths of the screen, so that the whole bar shows.
void FitPreviewToScreen(QPrintPreviewDialog *preview);

// Prepares a printer for the report (A4, its orientation, 10 mm margins) and shows the preview
// modally; returns when the user closes it.
void ShowReportPreview(const TReportRenderer &report, QWidget *parent);
