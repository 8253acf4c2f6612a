/*
 * Turns a TableData into CSV text that a Polish spreadsheet opens directly: a UTF-8 byte order
 * mark, a header line, then one line per row, with fields split by semicolons and lines ended by
 * CR LF. Each value is first written as the text a Polish user would type into a cell, then quoted
 * by libcsv. WriteCsvFile writes the text through QSaveFile, so the target is replaced only when
 * the text is complete.
 */
#include "TableData.h"

#include "ExchangeError.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QSaveFile>

#include <csv.h>

namespace {

// How a Polish spreadsheet reads a value typed into a cell.
QString cellText(const QVariant &value)
{
    static const QLocale polish(QLocale::Polish, QLocale::Poland);
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime time = value.toDateTime();
        // A date-time at exactly midnight is shown as the date alone, so date-only values stored
        // as date-times read as dates.
        return time.time() == QTime(0, 0) ? time.date().toString(QStringLiteral("dd.MM.yyyy"))
                                          : time.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Up to 15 significant digits with a comma as the decimal point; group separators are
        // removed, so 1234.5 becomes "1234,5", not a value with a space in it.
        return polish.toString(value.toDouble(), 'g', 15).remove(polish.groupSeparator());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

// One field as RFC 4180 quotes it, by the library.
QByteArray quoted(const QString &text)
{
    const QByteArray raw = text.toUtf8();
    // csv_write doubles each quote and wraps the field in quotes, so twice the length plus room
    // for the quotes is always enough; the buffer is then cut to the count it reports.
    QByteArray field(int(raw.size() * 2 + 3), Qt::Uninitialized);
    const size_t written = csv_write(field.data(), size_t(field.size()), raw.constData(), size_t(raw.size()));
    field.truncate(int(written));
    return field;
}

QByteArray line(const QStringList &fields)
{
    QByteArray text;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // A semicolon, because in Polish the comma is the decimal separator.
        if (i > 0)
            text += ';';
        text += quoted(fields.at(i));
    }
    return text + "\r\n";
}

} // namespace

QByteArray CsvText(const TableData &table)
{
    // The byte order mark lets the spreadsheet detect UTF-8 instead of a local code page.
    QByteArray text("\xEF\xBB\xBF");
    text += line(table.headers);
    for (const QVariantList &row : table.rows) {
        QStringList fields;
        for (const QVariant &value : row)
            fields << cellText(value);
        text += line(fields);
    }
    return text;
}

void WriteCsvFile(const TableData &table, const QString &path)
{
    const QByteArray text = CsvText(table);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw ExchangeError(QStringLiteral("Nie zapisano listy w pliku „%1”: %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
}
