/*
 * Writes test documents to disk, each format built by hand so the reader under test sees known
 * bytes: raw files through writeBytes, RTF through windows1250, and ODT, ODS, DOCX and XLSX as XML
 * strings handed to writeZip. The zip writers escape every text through xmlEscaped and pass
 * writeZip their named parts in order, so the part listed first is the one stored uncompressed.
 * Every writer except writePdf creates the parent directory first, and every failure they check is
 * reported by throwing std::runtime_error, so a test stops at once instead of reading a
 * half-written file.
 */
#pragma once

// Document files of each format, written by the tests themselves: plain bytes, zip containers
// of XML through libzip, a PDF through Qt's PDF writer.

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPair>
#include <QPdfWriter>
#include <QStringEncoder>

#include <stdexcept>

namespace TestDocuments {

// A short write counts as a failure, just as a failed open does.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a test document");
}

// Used by rtf, whose \'xx escapes need the bytes of this code page.
inline QByteArray windows1250(const QString &text)
{
    QStringEncoder encoder("windows-1250");
    return encoder(text);
}

// A zip container of the given parts, the first one stored uncompressed (as ODF wants its mimetype).
inline void writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &parts)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Any old file is removed before the archive is opened, and ZIP_TRUNCATE also discards any
    // existing content.
    QFile::remove(path);
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot make a zip file");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray &bytes = parts.at(i).second;
        // With the last argument 1, libzip frees the buffer itself, so the data is copied into
        // memory from malloc. At least one byte is allocated because malloc(0) may return null.
        void *copy = malloc(size_t(qMax<qsizetype>(1, bytes.size())));
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1);
        // ZIP_FL_OVERWRITE makes a repeated name replace the earlier part instead of failing.
        // ZIP_FL_ENC_UTF_8 marks the name as UTF-8.
        const zip_int64_t index = zip_file_add(archive, parts.at(i).first.toUtf8().constData(), source,
                                               ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0)
            throw std::runtime_error("cannot add a part to a zip file");
        if (i == 0)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // libzip writes the archive only at zip_close, so errors in the added data show up here.
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write a zip file");
}

inline QByteArray xmlEscaped(const QString &text)
{
    // toHtmlEscaped turns <, >, & and " into entities, which is enough for element text. For
    // example, "a<b" becomes "a&lt;b".
    return text.toHtmlEscaped().toUtf8();
}

inline void writeOdt(const QString &path, const QStringList &paragraphs, bool encrypted = false)
{
    QByteArray body;
    for (const QString &paragraph : paragraphs)
        body += "<text:p>" + xmlEscaped(paragraph) + "</text:p>";
    const QByteArray content
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text>"
        + body + "</office:text></office:body></office:document-content>";
    // When encrypted, the manifest lists encryption data for content.xml and content.xml holds
    // bytes that are not XML. A reader can learn of the encryption only from the manifest.
    const QByteArray manifest = encrypted
        ? QByteArray("<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
                     "<manifest:file-entry manifest:full-path=\"content.xml\"><manifest:encryption-data/>"
                     "</manifest:file-entry></manifest:manifest>")
        : QByteArray("<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"/>");
    writeZip(path,
             {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
              {QStringLiteral("META-INF/manifest.xml"), manifest},
              {QStringLiteral("content.xml"), encrypted ? QByteArray("\x13\x99garbage") : content}});
}

// A spreadsheet: rows of cells.
inline void writeOds(const QString &path, const QList<QStringList> &rows)
{
    // Every cell is typed string and wraps its text in a text:p paragraph; all rows go into one
    // sheet.
    QByteArray table;
    for (const QStringList &row : rows) {
        table += "<table:table-row>";
        for (const QString &cell : row)
            table += "<table:table-cell office:value-type=\"string\"><text:p>" + xmlEscaped(cell)
                + "</text:p></table:table-cell>";
        table += "</table:table-row>";
    }
    const QByteArray content
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
          "<table:table table:name=\"Arkusz1\">"
        + table + "</table:table></office:spreadsheet></office:body></office:document-content>";
    writeZip(path,
             {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
              {QStringLiteral("content.xml"), content}});
}

inline void writeDocx(const QString &path, const QStringList &paragraphs)
{
    QByteArray body;
    for (const QString &paragraph : paragraphs) {
        // Word splits a paragraph into runs wherever the formatting changes.
        const qsizetype half = paragraph.size() / 2;
        body += "<w:p><w:r><w:t xml:space=\"preserve\">" + xmlEscaped(paragraph.left(half))
            + "</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>" + xmlEscaped(paragraph.mid(half)) + "</w:t></w:r></w:p>";
    }
    const QByteArray document = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
                                "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        + body + "</w:body></w:document>";
    writeZip(path,
             {{QStringLiteral("[Content_Types].xml"),
               "<?xml version=\"1.0\"?><Types "
               "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
              {QStringLiteral("word/document.xml"), document}});
}

// A workbook: the first cell of each row a shared string, the second an inline string.
inline void writeXlsx(const QString &path, const QList<QPair<QString, QString>> &rows)
{
    QByteArray shared
        = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    QByteArray sheet = "<?xml version=\"1.0\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    int index = 0;
    // Row i's first cell refers to shared string i, because shared gains exactly one entry per row
    // in the same order. The third cell of each row is a formula with a cached value of 42.
    for (const auto &[first, second] : rows) {
        shared += "<si><t>" + xmlEscaped(first) + "</t></si>";
        sheet += "<row><c t=\"s\"><v>" + QByteArray::number(index++) + "</v></c><c t=\"inlineStr\"><is><t>"
            + xmlEscaped(second) + "</t></is></c><c><f>SUM(A1)</f><v>42</v></c></row>";
    }
    shared += "</sst>";
    sheet += "</sheetData></worksheet>";
    writeZip(path,
             {{QStringLiteral("[Content_Types].xml"),
               "<?xml version=\"1.0\"?><Types "
               "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
              {QStringLiteral("xl/workbook.xml"), "<?xml version=\"1.0\"?><workbook/>"},
              {QStringLiteral("xl/sharedStrings.xml"), shared},
              {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
}

// RTF as Word on Polish Windows writes it: code page 1250, letters beyond ASCII as \'xx.
inline QByteArray rtf(const QString &text)
{
    QByteArray body;
    for (const char c : windows1250(text)) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above become \'xx in lower-case hex, so a byte of 0xb3 is written as
        // \'b3. Newlines become \par, and every other byte is copied as it is.
        if (byte >= 0x80)
            body += "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
        else if (c == '\n')
            body += "\\par\n";
        else
            body += c;
    }
    return "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 " + body + "\\par}";
}

inline void writePdf(const QString &path, const QStringList &lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots per inch the drawing coordinates are points. Text starts 40 points from the left
    // at y = 60, and each line goes 20 points lower.
    writer.setResolution(72);
    // The painter ends the document when it is destroyed at the end of the function, which
    // finishes writing the PDF file. Every line goes on the first page.
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    int y = 60;
    for (const QString &line : lines) {
        painter.drawText(40, y, line);
        y += 20;
    }
}

} // namespace TestDocuments
