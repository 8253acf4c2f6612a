/*
 * Writes a TableData as a one-sheet OpenDocument spreadsheet, a zip package built with libzip.
 * contentXml turns the headers and rows into the sheet, with its own date and header styles;
 * stylesXml, metaXml and manifestXml write the other parts the package needs. WriteOdsFile builds
 * every part in memory first, then adds them to the archive with mimetype first and uncompressed.
 * Any failure throws ExchangeError with a Polish message naming the path, and the archive is then
 * discarded rather than written.
 */
#include "TableData.h"

#include "ExchangeError.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QXmlStreamWriter>

#include <zip.h>

#include <memory>

namespace {

// Namespace URIs passed to QXmlStreamWriter; each document declares the prefixes it uses through
// writeNamespace before its root element.
const QString Office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString Table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString Text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString Style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString Number = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
const QString Fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString Manifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
const QString Meta = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0");
// Both the content of the mimetype part and the media type of the root entry in the manifest.
const QByteArray MimeType = "application/vnd.oasis.opendocument.spreadsheet";

// A sheet name as spreadsheets accept it: without the characters they forbid, at most 31 long.
QString sheetName(const QString &title)
{
    // Whitespace is collapsed, forbidden characters become spaces, then it is collapsed again so
    // replaced characters leave no doubled or edge spaces: " Q1/Q2: plan " becomes "Q1 Q2 plan". A
    // title that ends up empty becomes "Arkusz1".
    QString name = title.simplified();
    static const QString forbidden = QStringLiteral("[]*?:/\\'");
    for (QChar &c : name) {
        if (forbidden.contains(c))
            c = QLatin1Char(' ');
    }
    name = name.simplified().left(31);
    return name.isEmpty() ? QStringLiteral("Arkusz1") : name;
}

// Day, month and year, each in long form and separated by dots, plus " hours:minutes" when
// withTime is set. The shown form thus matches the "dd.MM.yyyy" and "dd.MM.yyyy HH:mm" texts that
// valueCell writes.
void dateStyle(QXmlStreamWriter &xml, const QString &name, bool withTime)
{
    xml.writeStartElement(Number, QStringLiteral("date-style"));
    xml.writeAttribute(Style, QStringLiteral("name"), name);
    // The style attribute lands on the empty element just written, because QXmlStreamWriter keeps
    // that element open until the next element or text.
    const auto part = [&](const QString &element, bool longForm) {
        xml.writeEmptyElement(Number, element);
        if (longForm)
            xml.writeAttribute(Number, QStringLiteral("style"), QStringLiteral("long"));
    };
    const auto text
        = [&](const QString &separator) { xml.writeTextElement(Number, QStringLiteral("text"), separator); };
    part(QStringLiteral("day"), true);
    text(QStringLiteral("."));
    part(QStringLiteral("month"), true);
    text(QStringLiteral("."));
    part(QStringLiteral("year"), true);
    if (withTime) {
        text(QStringLiteral(" "));
        part(QStringLiteral("hours"), true);
        text(QStringLiteral(":"));
        part(QStringLiteral("minutes"), true);
    }
    xml.writeEndElement();
}

// A table-cell style; data-style-name links it by name to a date-style, so ceDate uses nDate and
// ceDateTime uses nDateTime.
void cellStyle(QXmlStreamWriter &xml, const QString &name, const QString &dataStyle, bool bold)
{
    xml.writeStartElement(Style, QStringLiteral("style"));
    xml.writeAttribute(Style, QStringLiteral("name"), name);
    xml.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("table-cell"));
    if (!dataStyle.isEmpty())
        xml.writeAttribute(Style, QStringLiteral("data-style-name"), dataStyle);
    if (bold) {
        xml.writeEmptyElement(Style, QStringLiteral("text-properties"));
        xml.writeAttribute(Fo, QStringLiteral("font-weight"), QStringLiteral("bold"));
    }
    xml.writeEndElement();
}

// Each LF-separated line becomes its own text:p, so a multi-line value shows as several lines in
// one cell. An empty text still writes one empty paragraph.
void textCell(QXmlStreamWriter &xml, const QString &text, const QString &style = {})
{
    xml.writeStartElement(Table, QStringLiteral("table-cell"));
    if (!style.isEmpty())
        xml.writeAttribute(Table, QStringLiteral("style-name"), style);
    xml.writeAttribute(Office, QStringLiteral("value-type"), QStringLiteral("string"));
    for (const QString &line : text.split(QLatin1Char('\n')))
        xml.writeTextElement(Text, QStringLiteral("p"), line);
    xml.writeEndElement();
}

void valueCell(QXmlStreamWriter &xml, const QVariant &value)
{
    // A null value or an empty string becomes a cell with no value-type, so the spreadsheet sees a
    // blank cell rather than an empty string.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty())) {
        xml.writeEmptyElement(Table, QStringLiteral("table-cell"));
        return;
    }
    // Writes the cell's value-type and its value in the attribute the reader parses. The shown
    // text is a paragraph that readers display as written.
    const auto typed = [&](const QString &type, const QString &attribute, const QString &stored, const QString &style,
                           const QString &shown) {
        xml.writeStartElement(Table, QStringLiteral("table-cell"));
        if (!style.isEmpty())
            xml.writeAttribute(Table, QStringLiteral("style-name"), style);
        xml.writeAttribute(Office, QStringLiteral("value-type"), type);
        xml.writeAttribute(Office, attribute, stored);
        xml.writeTextElement(Text, QStringLiteral("p"), shown);
        xml.writeEndElement();
    };
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        typed(QStringLiteral("date"), QStringLiteral("date-value"), date.toString(Qt::ISODate),
              QStringLiteral("ceDate"), date.toString(QStringLiteral("dd.MM.yyyy")));
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime time = value.toDateTime();
        // A QDateTime at midnight is written as a plain date with the date-only style. Otherwise
        // the stored value keeps seconds, but the shown text stops at minutes; no zone is written,
        // only the clock time.
        const bool midnight = time.time() == QTime(0, 0);
        typed(QStringLiteral("date"), QStringLiteral("date-value"),
              midnight ? time.date().toString(Qt::ISODate) : time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
              midnight ? QStringLiteral("ceDate") : QStringLiteral("ceDateTime"),
              time.toString(midnight ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("dd.MM.yyyy HH:mm")));
        return;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        typed(QStringLiteral("float"), QStringLiteral("value"), QString::number(value.toDouble(), 'g', 15), {},
              value.toString());
        return;
    case QMetaType::Bool:
        // The stored value is the ODF true/false; only the shown text is in Polish.
        typed(QStringLiteral("boolean"), QStringLiteral("boolean-value"),
              value.toBool() ? QStringLiteral("true") : QStringLiteral("false"), {},
              value.toBool() ? QStringLiteral("PRAWDA") : QStringLiteral("FAŁSZ"));
        return;
    // Bytes are taken as UTF-8 text.
    case QMetaType::QByteArray:
        textCell(xml, QString::fromUtf8(value.toByteArray()));
        return;
    // Any other type is written as text through QVariant::toString.
    default:
        textCell(xml, value.toString());
    }
}

QByteArray contentXml(const TableData &table)
{
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.writeStartDocument();
    xml.writeNamespace(Office, QStringLiteral("office"));
    xml.writeNamespace(Table, QStringLiteral("table"));
    xml.writeNamespace(Text, QStringLiteral("text"));
    xml.writeNamespace(Style, QStringLiteral("style"));
    xml.writeNamespace(Number, QStringLiteral("number"));
    xml.writeNamespace(Fo, QStringLiteral("fo"));
    xml.writeStartElement(Office, QStringLiteral("document-content"));
    xml.writeAttribute(Office, QStringLiteral("version"), QStringLiteral("1.2"));
    xml.writeStartElement(Office, QStringLiteral("automatic-styles"));
    dateStyle(xml, QStringLiteral("nDate"), false);
    dateStyle(xml, QStringLiteral("nDateTime"), true);
    cellStyle(xml, QStringLiteral("ceDate"), QStringLiteral("nDate"), false);
    cellStyle(xml, QStringLiteral("ceDateTime"), QStringLiteral("nDateTime"), false);
    cellStyle(xml, QStringLiteral("ceHeader"), {}, true);
    xml.writeEndElement(); // automatic-styles
    xml.writeStartElement(Office, QStringLiteral("body"));
    xml.writeStartElement(Office, QStringLiteral("spreadsheet"));
    xml.writeStartElement(Table, QStringLiteral("table"));
    // The table name goes through sheetName so that readers accept it.
    xml.writeAttribute(Table, QStringLiteral("name"), sheetName(table.title));
    // One column element repeated once per header, and at least once, so that a table without
    // headers still declares a column.
    xml.writeEmptyElement(Table, QStringLiteral("table-column"));
    xml.writeAttribute(Table, QStringLiteral("number-columns-repeated"),
                       QString::number(std::max<qsizetype>(1, table.headers.size())));
    // The header row is always written, even with no headers, so that data rows start on the
    // second row.
    xml.writeStartElement(Table, QStringLiteral("table-row"));
    for (const QString &header : table.headers)
        textCell(xml, header, QStringLiteral("ceHeader"));
    xml.writeEndElement();
    // Rows are written as given; a row shorter or longer than the headers is not padded or cut.
    for (const QVariantList &row : table.rows) {
        xml.writeStartElement(Table, QStringLiteral("table-row"));
        for (const QVariant &value : row)
            valueCell(xml, value);
        xml.writeEndElement();
    }
    // writeEndDocument also closes every element still open: table, spreadsheet, body and
    // document-content.
    xml.writeEndDocument();
    return text;
}

// A styles part with no styles, since the cell and date styles live among the automatic styles of
// content.xml.
QByteArray stylesXml()
{
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.writeStartDocument();
    xml.writeNamespace(Office, QStringLiteral("office"));
    xml.writeStartElement(Office, QStringLiteral("document-styles"));
    xml.writeAttribute(Office, QStringLiteral("version"), QStringLiteral("1.2"));
    xml.writeEndDocument();
    return text;
}

QByteArray metaXml()
{
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.writeStartDocument();
    xml.writeNamespace(Office, QStringLiteral("office"));
    xml.writeNamespace(Meta, QStringLiteral("meta"));
    xml.writeStartElement(Office, QStringLiteral("document-meta"));
    xml.writeAttribute(Office, QStringLiteral("version"), QStringLiteral("1.2"));
    xml.writeStartElement(Office, QStringLiteral("meta"));
    xml.writeTextElement(Meta, QStringLiteral("generator"), QStringLiteral("Kompendo Pilotex"));
    // The creation time is the local clock time, written without a zone.
    xml.writeTextElement(Meta, QStringLiteral("creation-date"),
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    xml.writeEndDocument();
    return text;
}

QByteArray manifestXml()
{
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.writeStartDocument();
    xml.writeNamespace(Manifest, QStringLiteral("manifest"));
    xml.writeStartElement(Manifest, QStringLiteral("manifest"));
    xml.writeAttribute(Manifest, QStringLiteral("version"), QStringLiteral("1.2"));
    const auto entry = [&](const QString &path, const QString &type) {
        xml.writeEmptyElement(Manifest, QStringLiteral("file-entry"));
        xml.writeAttribute(Manifest, QStringLiteral("full-path"), path);
        xml.writeAttribute(Manifest, QStringLiteral("media-type"), type);
    };
    // The root entry "/" carries the package's media type; every other part is listed as text/xml,
    // and the mimetype part itself is not listed.
    entry(QStringLiteral("/"), QString::fromLatin1(MimeType));
    entry(QStringLiteral("content.xml"), QStringLiteral("text/xml"));
    entry(QStringLiteral("styles.xml"), QStringLiteral("text/xml"));
    entry(QStringLiteral("meta.xml"), QStringLiteral("text/xml"));
    xml.writeEndDocument();
    return text;
}

// The archive of one package: left unwritten (the file as it was) unless closed in full.
struct ZipDiscard
{
    // zip_discard frees the archive without writing it. Because this deleter runs whenever the
    // pointer still owns the archive, an exception anywhere between open and close leaves the
    // target file untouched.
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;

} // namespace

void WriteOdsFile(const TableData &table, const QString &path)
{
    // Only builds the error; each failure point throws it.
    const auto failed = [&](const QString &reason) {
        return ExchangeError(
            QStringLiteral("Nie zapisano arkusza w pliku „%1”: %2").arg(QDir::toNativeSeparators(path), reason));
    };
    // The library keeps pointers to the parts until the archive is written.
    const QList<std::pair<const char *, QByteArray>> parts{{"mimetype", MimeType},
                                                           {"content.xml", contentXml(table)},
                                                           {"styles.xml", stylesXml()},
                                                           {"meta.xml", metaXml()},
                                                           {"META-INF/manifest.xml", manifestXml()}};
    // Filled by zip_open only when it fails, then turned into readable text through a zip_error_t.
    int openError = 0;
    // ZIP_CREATE | ZIP_TRUNCATE starts a new archive whether or not the file exists. After a
    // successful zip_close the pointer is released, so the deleter never touches an archive that
    // closing has already freed.
    ZipPtr archive(zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw failed(reason);
    }
    for (const auto &[name, data] : parts) {
        // The buffer is neither copied nor freed by the source, which is why parts must outlive
        // the close. If zip_file_add fails, the source is still ours and is freed here; once it is
        // added, the archive owns it.
        zip_source_t *source = zip_source_buffer(archive.get(), data.constData(), zip_uint64_t(data.size()), 0);
        // A missing source is treated as index -1, so both failures share one error path.
        const zip_int64_t index = source ? zip_file_add(archive.get(), name, source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            throw failed(QString::fromLocal8Bit(zip_strerror(archive.get())));
        }
        // OpenDocument readers recognise the package by its first, uncompressed part.
        if (qstrcmp(name, "mimetype") == 0
            && zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
            throw failed(QString::fromLocal8Bit(zip_strerror(archive.get())));
    }
    // The library writes a temporary file beside the target and puts it in place at the end.
    if (zip_close(archive.get()) != 0)
        throw failed(QString::fromLocal8Bit(zip_strerror(archive.get())));
    (void)archive.release();
}
