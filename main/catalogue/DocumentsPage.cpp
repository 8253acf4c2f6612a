#include "DocumentsPage.h"

#include "DocumentsModule.h"
#include "Database.h"
#include "DataSetModel.h"
#include "DocumentFolders.h"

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
    grid->verticalHeader()->setDefaultSectionSize(22);
    return grid;
}

} // namespace

DocumentsPage::DocumentsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsDok"));
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    DBAdvGrid10 = makeGrid(QStringLiteral("DBAdvGrid10"), Splitter1);
    DBAdvGrid7 = makeGrid(QStringLiteral("DBAdvGrid7"), Splitter1);
    Splitter1->addWidget(DBAdvGrid10);
    Splitter1->addWidget(DBAdvGrid7);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({200, 400});

    dsPodKat = new TDataSource(this);
    dsPliki = new TDataSource(this);
    new TGridBinder(DBAdvGrid10, dsPodKat, {{QStringLiteral("KAT"), QStringLiteral("Podkategorie")}});
    new TGridBinder(DBAdvGrid7, dsPliki, {{QStringLiteral("NAZWA"), QStringLiteral("Nazwa dokumentu")}});
    // A click anywhere in the list filters, even in an empty list, so it is taken from the viewport.
    DBAdvGrid10->viewport()->installEventFilter(this);
    connect(DBAdvGrid7, &QTableView::doubleClicked, this, &DocumentsPage::DBAdvGrid7DblClickCell);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);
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
    if (watched == DBAdvGrid10->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        DBAdvGrid10Click();
    return QWidget::eventFilter(watched, event);
}

void DocumentsPage::DBAdvGrid10Click()
{
    if (m_docs)
        m_docs->FilterBySubcategory();
}

void DocumentsPage::DBAdvGrid7DblClickCell()
{
    if (m_docs && m_docs->qryPliki->currentRow() >= 0)
        OpenCatalogueDocument(m_docs->qryPliki->value(QStringLiteral("SCIEZKA")).toString(), window());
}
