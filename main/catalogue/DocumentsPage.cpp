/*
 * Builds the catalogue browsing page as a vertical splitter: the subcategory list on top, the
 * document list below, each grid bound through its own data source. Until BindDocuments stores the
 * documents module, m_docs is null and both handlers return at once. A left-button release in the
 * subcategory list asks the module to narrow the documents to the current subcategory. A double
 * click on a document opens its SCIEZKA path under the documents folder.
 */
#include "DocumentsPage.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "Database.h"
#include "DocumentOpening.h"
#include "DocumentsModule.h"
#include "ErrorDisplay.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QTableView *makeGrid(const QString &name, QWidget *parent)
{
    QTableView *grid = MakeListView(name, parent);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Fixed 22-pixel rows in both lists.
    grid->verticalHeader()->setDefaultSectionSize(22);
    return grid;
}

} // namespace

DocumentsPage::DocumentsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsDok"));
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    subcategoryGrid = makeGrid(QStringLiteral("DBAdvGrid10"), splitter);
    documentGrid = makeGrid(QStringLiteral("DBAdvGrid7"), splitter);
    subcategoryGrid->setAccessibleName(QStringLiteral("Podkategorie"));
    documentGrid->setAccessibleName(QStringLiteral("Dokumenty"));
    splitter->addWidget(subcategoryGrid);
    splitter->addWidget(documentGrid);
    splitter->setChildrenCollapsible(false);
    // Only the document list takes extra height when the page grows; the starting split is 200
    // pixels for subcategories and 400 for documents.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 400});

    dsPodKat = new TDataSource(this);
    dsPliki = new TDataSource(this);
    new TGridBinder(subcategoryGrid, dsPodKat, {{QStringLiteral("KAT"), QStringLiteral("Podkategorie")}});
    new TGridBinder(documentGrid, dsPliki, {{QStringLiteral("NAZWA"), QStringLiteral("Nazwa dokumentu")}});
    // A click anywhere in the list filters, even in an empty list, so it is taken from the viewport.
    subcategoryGrid->viewport()->installEventFilter(this);
    ConnectCommand(documentGrid, &QTableView::doubleClicked, this, &DocumentsPage::documentGridDoubleClicked);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

void DocumentsPage::BindDocuments(TdmfDocs *docs)
{
    m_docs = docs;
    dsPodKat->setDataSet(docs->qryPodKat);
    OpenIfClosed(dsPodKat);
    dsPliki->setDataSet(docs->qryPliki);
    OpenIfClosed(dsPliki);
}

bool DocumentsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only the left button filters; a right or middle click leaves the documents as they are.
    if (watched == subcategoryGrid->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        subcategoryGridClicked();
    // The release is passed on, not consumed, so the view still handles it as usual.
    return QWidget::eventFilter(watched, event);
}

void DocumentsPage::subcategoryGridClicked()
{
    if (m_docs)
        m_docs->FilterBySubcategory();
}

void DocumentsPage::documentGridDoubleClicked()
{
    // With no current row, as in an empty list, nothing is opened.
    if (m_docs && m_docs->qryPliki->currentRow() >= 0)
        OpenCatalogueDocument(m_docs->qryPliki->value(QStringLiteral("SCIEZKA")).toString(), window());
}
