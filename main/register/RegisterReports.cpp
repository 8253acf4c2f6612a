#include "RegisterReports.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "ReportPreview.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

const Qt::Alignment kTopLeft = Qt::AlignLeft | Qt::AlignTop;
const QString kMonthFirst = QStringLiteral("MM.dd.yyyy");

TRegisterReportColumn column(const QString &header, const QString &content, double width,
                             Qt::Alignment alignment = Qt::AlignCenter, const QString &dateFormat = QString())
{
    return TRegisterReportColumn{header, content, width, alignment, dateFormat};
}

QString fieldText(const QVariant &value, const QString &dateFormat)
{
    if (!dateFormat.isEmpty()) {
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(dateFormat);
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date().toString(dateFormat);
    }
    return TDataSetModel::displayText(value);
}

// The column's content with each {FIELD} replaced by that field's value in the row.
QString cellText(const TRegisterReportColumn &column, const TDataSet *rows, int row)
{
    static const QRegularExpression field(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
    QString text;
    qsizetype done = 0;
    for (const QRegularExpressionMatch &match : field.globalMatch(column.content)) {
        text += column.content.mid(done, match.capturedStart() - done);
        text += fieldText(rows->valueAt(row, match.captured(1)), column.dateFormat);
        done = match.capturedEnd();
    }
    return text + column.content.mid(done);
}

} // namespace

namespace RegisterReports {

const TRegisterReport &frpracownicy()
{
    static const TRegisterReport report{
        s("frpracownicy"),
        &TRegisterLists::qpracownik,
        s("Lista pracowników"),
        false,
        QPageLayout::Portrait,
        5,
        {column(s("Nazwisko i imię"), s("{NAZWISKOIMIE}"), 72),
         column(s("Data zatrudnienia"), s("{DATAZAT}"), 29, Qt::AlignCenter, kMonthFirst),
         column(s("Data końca umowy"), s("{DATAKONCAUMOWY}"), 34, Qt::AlignCenter, kMonthFirst),
         column(s("Liczba dni urlopu"), s("{URLOP}"), 29), column(s("Pozostały urlop"), s("{URLOPUZAOST}"), 26)}};
    return report;
}

const TRegisterReport &frkontrahenci()
{
    static const TRegisterReport report{
        s("frkontrahenci"),
        &TRegisterLists::qklienci,
        s("Lista Kontrachentów"),
        false,
        QPageLayout::Landscape,
        10,
        {column(s("Nazwa"), s("{NAZWA}"), 74), column(s("Adres"), s("{ULICA}\n{KOD} {MIEJSCOWOSC}"), 85),
         column(s("NIP"), s("{NIP}"), 26), column(s("Regon"), s("{REGON}"), 33), column(s("Telefon"), s("{TEL1}"), 26),
         column(s("Strona www"), s("{STRONA}"), 33)}};
    return report;
}

const TRegisterReport &frspoznienia()
{
    static const TRegisterReport report{
        s("frspoznienia"),
        &TRegisterLists::qspoznien,
        s("Spóźnienia"),
        true,
        QPageLayout::Portrait,
        5,
        {column(s("Data"), s("{DATA}"), 72, kTopLeft), column(s("Opis"), s("{OPIS}"), 118)}};
    return report;
}

const TRegisterReport &frl4()
{
    static const TRegisterReport report{
        s("frl4"),
        &TRegisterLists::ql4,
        s("Zwolnienia L4"),
        true,
        QPageLayout::Portrait,
        5,
        {column(s("Od kiedy"), s("{DATAROZ}"), 92, kTopLeft), column(s("Do kiedy"), s("{DATAZAK}"), 98)}};
    return report;
}

const TRegisterReport &frurlopy()
{
    static const TRegisterReport report{
        s("frurlopy"),
        &TRegisterLists::qurlopy,
        s("Urlopy"),
        true,
        QPageLayout::Portrait,
        5,
        {column(s("Od kiedy"), s("{OD}"), 92, kTopLeft), column(s("Do kiedy"), s("{DOK}"), 98)}};
    return report;
}

TReportTable Prepare(const TRegisterReport &report, const TDataSet *rows, const TDataSet *employees)
{
    TReportTable table;
    table.title = report.title;
    if (report.titleNamesEmployee && employees)
        table.title += QLatin1Char(' ') + employees->value(QStringLiteral("NAZWISKOIMIE")).toString();
    table.orientation = report.orientation;
    table.rowHeight = report.rowHeight;
    for (const TRegisterReportColumn &column : report.columns)
        table.columns.append({column.header, column.width, column.alignment});
    for (int row = 0; rows && row < rows->recordCount(); ++row) {
        QStringList texts;
        for (const TRegisterReportColumn &column : report.columns)
            texts.append(cellText(column, rows, row));
        table.rows.append(texts);
    }
    return table;
}

void Show(const TRegisterReport &report, const TRegisterLists *lists, QWidget *parent)
{
    ShowReportPreview(TReportRenderer(Prepare(report, lists->*report.list, lists->qpracownik)), parent);
}

} // namespace RegisterReports
