/*
 * Defines the five printed register lists as static data and turns one of them into a table of
 * ready text for the report renderer. Prepare copies the title, page orientation, row height and
 * column layout, then builds one string per column for each record. cellText does this by filling
 * every {FIELD} placeholder in the column's content from the record, and fieldText formats each
 * value. Show picks the list to print through a pointer to a member of TRegisterLists and passes
 * the prepared table to the print preview.
 */
#include "RegisterReports.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "ReportPreview.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

const Qt::Alignment kTopLeft = Qt::AlignLeft | Qt::AlignTop;
// Month-first format used by the employee dates, so 28 December 2000 prints as 12.28.2000.
const QString kMonthFirst = QStringLiteral("MM.dd.yyyy");

// An empty dateFormat leaves the formatting of dates to TDataSetModel::displayText in fieldText.
TRegisterReportColumn column(const QString &header, const QString &content, double width,
                             Qt::Alignment alignment = Qt::AlignCenter, const QString &dateFormat = QString())
{
    return TRegisterReportColumn{header, content, width, alignment, dateFormat};
}

QString fieldText(const QVariant &value, const QString &dateFormat)
{
    // The column's format applies only to QDate and QDateTime values; for a QDateTime the time of
    // day is dropped.
    if (!dateFormat.isEmpty()) {
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(dateFormat);
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date().toString(dateFormat);
    }
    // Every other value, and every date in a column without a format, takes the grid's display
    // text.
    return TDataSetModel::displayText(value);
}

// The column's content with each {FIELD} replaced by that field's value in the row.
QString cellText(const TRegisterReportColumn &column, const TDataSet *rows, int row)
{
    // Only braces around letters, digits and underscores count as placeholders; something like {A
    // B} stays in the text as written.
    static const QRegularExpression field(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
    QString text;
    qsizetype done = 0;
    // For "{ULICA}\n{KOD} {MIEJSCOWOSC}" the first match spans 0 to 7, so the street is added and
    // done becomes 7. The "\n" before KOD is then copied, and so is the space before MIEJSCOWOSC,
    // giving street, a line break, then postcode and town.
    for (const QRegularExpressionMatch &match : field.globalMatch(column.content)) {
        text += column.content.mid(done, match.capturedStart() - done);
        text += fieldText(rows->valueAt(row, match.captured(1)), column.dateFormat);
        done = match.capturedEnd();
    }
    // Adds the text after the last placeholder; content with no placeholders comes back unchanged.
    return text + column.content.mid(done);
}

} // namespace

namespace RegisterReports {

const TRegisterReport &frpracownicy()
{
    // The report is built once, on the first call, and the reference returned stays valid for the
    // rest of the run.
    static const TRegisterReport report{
        QStringLiteral("frpracownicy"),
        &TRegisterLists::qpracownik,
        QStringLiteral("Lista pracowników"),
        false,
        QPageLayout::Portrait,
        5,
        {column(QStringLiteral("Nazwisko i imię"), QStringLiteral("{NAZWISKOIMIE}"), 72),
         column(QStringLiteral("Data zatrudnienia"), QStringLiteral("{DATAZAT}"), 29, Qt::AlignCenter, kMonthFirst),
         column(QStringLiteral("Data końca umowy"), QStringLiteral("{DATAKONCAUMOWY}"), 34, Qt::AlignCenter,
                kMonthFirst),
         column(QStringLiteral("Liczba dni urlopu"), QStringLiteral("{URLOP}"), 29),
         column(QStringLiteral("Pozostały urlop"), QStringLiteral("{URLOPUZAOST}"), 26)}};
    return report;
}

const TRegisterReport &frkontrahenci()
{
    // Landscape with 10 mm rows gives the two-line address column room.
    static const TRegisterReport report{
        QStringLiteral("frkontrahenci"),
        &TRegisterLists::qklienci,
        QStringLiteral("Lista Kontrachentów"),
        false,
        QPageLayout::Landscape,
        10,
        {column(QStringLiteral("Nazwa"), QStringLiteral("{NAZWA}"), 74),
         column(QStringLiteral("Adres"), QStringLiteral("{ULICA}\n{KOD} {MIEJSCOWOSC}"), 85),
         column(QStringLiteral("NIP"), QStringLiteral("{NIP}"), 26),
         column(QStringLiteral("Regon"), QStringLiteral("{REGON}"), 33),
         column(QStringLiteral("Telefon"), QStringLiteral("{TEL1}"), 26),
         column(QStringLiteral("Strona www"), QStringLiteral("{STRONA}"), 33)}};
    return report;
}

const TRegisterReport &frspoznienia()
{
    // The true value makes the title carry the current employee's name.
    static const TRegisterReport report{QStringLiteral("frspoznienia"),
                                        &TRegisterLists::qspoznien,
                                        QStringLiteral("Spóźnienia"),
                                        true,
                                        QPageLayout::Portrait,
                                        5,
                                        {column(QStringLiteral("Data"), QStringLiteral("{DATA}"), 72, kTopLeft),
                                         column(QStringLiteral("Opis"), QStringLiteral("{OPIS}"), 118)}};
    return report;
}

const TRegisterReport &frl4()
{
    static const TRegisterReport report{QStringLiteral("frl4"),
                                        &TRegisterLists::ql4,
                                        QStringLiteral("Zwolnienia L4"),
                                        true,
                                        QPageLayout::Portrait,
                                        5,
                                        {column(QStringLiteral("Od kiedy"), QStringLiteral("{DATAROZ}"), 92, kTopLeft),
                                         column(QStringLiteral("Do kiedy"), QStringLiteral("{DATAZAK}"), 98)}};
    return report;
}

const TRegisterReport &frurlopy()
{
    static const TRegisterReport report{QStringLiteral("frurlopy"),
                                        &TRegisterLists::qurlopy,
                                        QStringLiteral("Urlopy"),
                                        true,
                                        QPageLayout::Portrait,
                                        5,
                                        {column(QStringLiteral("Od kiedy"), QStringLiteral("{OD}"), 92, kTopLeft),
                                         column(QStringLiteral("Do kiedy"), QStringLiteral("{DOK}"), 98)}};
    return report;
}

TReportTable Prepare(const TRegisterReport &report, const TDataSet *rows, const TDataSet *employees)
{
    TReportTable table;
    table.title = report.title;
    // Without employees the title stays plain; with them the name comes from the employees list's
    // current record.
    if (report.titleNamesEmployee && employees)
        table.title += QLatin1Char(' ') + employees->value(QStringLiteral("NAZWISKOIMIE")).toString();
    table.orientation = report.orientation;
    table.rowHeight = report.rowHeight;
    for (const TRegisterReportColumn &column : report.columns)
        table.columns.append({column.header, column.width, column.alignment});
    // A null rows gives a table with headers and columns but no rows.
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
    // lists->*report.list picks the report's own list, for example qspoznien. qpracownik is always
    // passed as the employees list, although only the reports with titleNamesEmployee use it.
    ShowReportPreview(TReportRenderer(Prepare(report, lists->*report.list, lists->qpracownik)), parent);
}

} // namespace RegisterReports
