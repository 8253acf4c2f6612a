// OpenDocument and Office Open XML files: zip containers (libzip) of XML parts (QXmlStreamReader).
#include "FormatReaders.h"

#include <zip.h>

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

namespace {

// A part larger than this once unpacked is not read: a small zip can unpack to gigabytes.
constexpr zip_uint64_t MaxPartSize = 64 * 1024 * 1024;

// Lets unique_ptr close the archive without writing anything back, as it is only read.
struct ZipDiscard
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ZipFileClose
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// Holds one archive opened read-only. isOpen and failure report whether the constructor opened it
// and why not, and read keeps the reason for its last failure in the same field.
class ZipArchive
{
public:
    explicit ZipArchive(const QString &path)
    {
        int error = 0;
        // On failure libzip gives only a code, which is turned into a message through a
        // zip_error_t.
        m_archive.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
        if (!m_archive) {
            zip_error_t zipError;
            zip_error_init_with_code(&zipError, error);
            m_failure = QStringLiteral("damaged container: ") + QString::fromLocal8Bit(zip_error_strerror(&zipError));
            zip_error_fini(&zipError);
        }
    }

    bool isOpen() const { return m_archive != nullptr; }
    const QString &failure() const { return m_failure; }

    bool contains(const char *name) const { return isOpen() && zip_name_locate(m_archive.get(), name, 0) >= 0; }

    QStringList names() const
    {
        QStringList names;
        // Entries whose name libzip cannot give are skipped.
        const zip_int64_t count = zip_get_num_entries(m_archive.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i)
            if (const char *name = zip_get_name(m_archive.get(), zip_uint64_t(i), 0))
                names.append(QString::fromUtf8(name));
        return names;
    }

    // The unpacked part, or the failure in m_failure and false.
    bool read(const QString &name, QByteArray &bytes)
    {
        const QByteArray entry = name.toUtf8();
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(m_archive.get(), entry.constData(), 0, &stat) != 0)
            return fail(QStringLiteral("the part ") + name + QStringLiteral(" is missing"));
        // Only fields that libzip marks valid are checked, so an unknown encryption method or size
        // does not stop the read here.
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return fail(QStringLiteral("password-protected"));
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > MaxPartSize)
            return fail(QStringLiteral("the part ") + name + QStringLiteral(" is too large"));
        const std::unique_ptr<zip_file_t, ZipFileClose> file(zip_fopen(m_archive.get(), entry.constData(), 0));
        if (!file)
            return fail(QStringLiteral("damaged container: ") + QString::fromLocal8Bit(zip_strerror(m_archive.get())));
        // The caller's buffer is reused across parts, so it is emptied first.
        bytes.clear();
        char buffer[64 * 1024];
        zip_int64_t got = 0;
        while ((got = zip_fread(file.get(), buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, qsizetype(got));
            // The size is checked again while reading, because it may not have been declared;
            // reading stops at the first chunk past 64 MiB.
            if (zip_uint64_t(bytes.size()) > MaxPartSize)
                return fail(QStringLiteral("the part ") + name + QStringLiteral(" is too large"));
        }
        // A negative count is a read error; zero ends the part.
        if (got < 0)
            return fail(QStringLiteral("damaged container: ") + QString::fromLocal8Bit(zip_file_strerror(file.get())));
        return true;
    }

private:
    bool fail(const QString &why)
    {
        m_failure = why;
        return false;
    }

    std::unique_ptr<zip_t, ZipDiscard> m_archive;
    QString m_failure;
};

// Starts a new line unless the text is empty or already ends a line, so empty paragraphs add no
// blank lines.
void endLine(QString &text)
{
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
}

QString xmlFailure(const QXmlStreamReader &xml, const QString &part)
{
    return QStringLiteral("damaged XML in %1: %2").arg(part, xml.errorString());
}

// content.xml of an OpenDocument file: paragraphs and headings on lines of their own, table
// cells apart by tabs.
ExtractedText openDocumentText(const QByteArray &content)
{
    const QString textNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString tableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    QXmlStreamReader xml(content);
    QString text;
    bool inBody = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // Any element named body, in any namespace, starts the text, and characters before it
            // are not indexed. A text:s stands for c spaces, at least one: c=3 gives three spaces,
            // while a missing or zero c gives one.
            if (xml.name() == QLatin1String("body"))
                inBody = true;
            else if (xml.namespaceUri() == textNs && xml.name() == QLatin1String("s"))
                text += QString(qMax(1, xml.attributes().value(textNs, QLatin1String("c")).toInt()), QLatin1Char(' '));
            else if (xml.namespaceUri() == textNs && xml.name() == QLatin1String("tab"))
                text += QLatin1Char('\t');
            else if (xml.namespaceUri() == textNs && xml.name() == QLatin1String("line-break"))
                text += QLatin1Char('\n');
            break;
        case QXmlStreamReader::EndElement:
            if (xml.namespaceUri() == textNs && (xml.name() == QLatin1String("p") || xml.name() == QLatin1String("h")))
                endLine(text);
            else if (xml.namespaceUri() == tableNs && xml.name() == QLatin1String("table-cell"))
                text += QLatin1Char('\t');
            else if (xml.namespaceUri() == tableNs && xml.name() == QLatin1String("table-row"))
                endLine(text);
            break;
        case QXmlStreamReader::Characters:
            if (inBody)
                text += xml.text();
            break;
        default:
            break;
        }
        // Stops at the limit and keeps the text read so far.
        if (text.size() > MaxExtractedCharacters)
            break;
    }
    // An XML error fails the document only when the text stayed within the limit.
    if (xml.hasError() && text.size() <= MaxExtractedCharacters)
        return ExtractedText::failed(xmlFailure(xml, QStringLiteral("content.xml")));
    return {text, {}};
}

// A WordprocessingML part: runs of text, paragraphs on lines of their own. Deleted text of
// tracked changes and field codes are left out.
bool appendWordText(const QByteArray &part, const QString &name, QString &text, QString &failure)
{
    QXmlStreamReader xml(part);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // Elements are matched by local name only, in any namespace. A t element's whole
            // content, children included, is read at once, so its characters are not seen again by
            // this loop.
            if (xml.name() == QLatin1String("t"))
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (xml.name() == QLatin1String("tab"))
                text += QLatin1Char('\t');
            else if (xml.name() == QLatin1String("br") || xml.name() == QLatin1String("cr"))
                text += QLatin1Char('\n');
            break;
        case QXmlStreamReader::EndElement:
            // A table cell ends in a tab, after the paragraphs inside it have ended their lines.
            if (xml.name() == QLatin1String("p"))
                endLine(text);
            else if (xml.name() == QLatin1String("tc"))
                text += QLatin1Char('\t');
            break;
        default:
            break;
        }
    }
    if (xml.hasError()) {
        failure = xmlFailure(xml, name);
        return false;
    }
    return true;
}

// The shared strings of a workbook, in their order: the cells refer to them by number.
bool readSharedStrings(const QByteArray &part, QStringList &strings, QString &failure)
{
    QXmlStreamReader xml(part);
    QString current;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // A rich-text string has several runs, each with its own t, and they are joined into
            // one string. That string is added when its si ends, so the list's positions match the
            // numbers that cells use.
            if (xml.name() == QLatin1String("si"))
                current.clear();
            else if (xml.name() == QLatin1String("t"))
                current += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (xml.name() == QLatin1String("rPh"))
                xml.skipCurrentElement(); // phonetic hints of East Asian text
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == QLatin1String("si"))
                strings.append(current);
            break;
        default:
            break;
        }
    }
    if (xml.hasError()) {
        failure = xmlFailure(xml, QStringLiteral("xl/sharedStrings.xml"));
        return false;
    }
    return true;
}

// A worksheet: each row on a line, its cells apart by tabs.
bool appendSheetText(const QByteArray &part, const QString &name, const QStringList &shared, QString &text,
                     QString &failure)
{
    QXmlStreamReader xml(part);
    QString cellType;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("c")) {
                // Remembered until the cell's value is read: "s" marks the value as a number into
                // the shared strings.
                cellType = xml.attributes().value(QLatin1String("t")).toString();
            } else if (xml.name() == QLatin1String("v")) {
                const QString value = xml.readElementText();
                // Example: a value of 2 in a cell of type s adds shared string number 2, the
                // third. A value that is no number or is out of range adds nothing, and values of
                // any other type are added as written.
                if (cellType == QLatin1String("s")) {
                    bool number = false;
                    const int index = value.toInt(&number);
                    if (number && index >= 0 && index < shared.size())
                        text += shared.at(index);
                } else {
                    text += value;
                }
            } else if (xml.name() == QLatin1String("t")) { // inline strings
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (xml.name() == QLatin1String("f")) {
                xml.skipCurrentElement(); // formulas are no text of the sheet
            }
            break;
        case QXmlStreamReader::EndElement:
            // Each cell, empty ones included, ends in a tab, so columns keep their places on the
            // line.
            if (xml.name() == QLatin1String("c"))
                text += QLatin1Char('\t');
            else if (xml.name() == QLatin1String("row"))
                endLine(text);
            break;
        default:
            break;
        }
    }
    if (xml.hasError()) {
        failure = xmlFailure(xml, name);
        return false;
    }
    return true;
}

// Parts numbered as Office numbers them (sheet2 before sheet10).
QStringList numberedParts(const QStringList &names, const QString &prefix)
{
    // Keeps the parts whose name starts with the prefix and ends in .xml, leaving out relationship
    // parts under _rels.
    QStringList parts;
    for (const QString &name : names)
        if (name.startsWith(prefix) && name.endsWith(QLatin1String(".xml")) && !name.contains(QLatin1String("/_rels/")))
            parts.append(name);
    // Shorter names come first, then alphabetical order. So sheet2.xml (10 characters) comes
    // before sheet10.xml (11), which a plain comparison would put first.
    std::sort(parts.begin(), parts.end(),
              [](const QString &a, const QString &b) { return a.size() != b.size() ? a.size() < b.size() : a < b; });
    return parts;
}

// DrawingML text of presentation slides.
bool appendSlideText(const QByteArray &part, const QString &name, QString &text, QString &failure)
{
    QXmlStreamReader xml(part);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.isEndElement() && xml.name() == QLatin1String("p"))
            endLine(text);
    }
    if (xml.hasError()) {
        failure = xmlFailure(xml, name);
        return false;
    }
    return true;
}

} // namespace

ExtractedText ReadOpenDocument(const QString &path)
{
    ZipArchive archive(path);
    if (!archive.isOpen())
        return ExtractedText::failed(archive.failure());
    QByteArray manifest;
    // A manifest that cannot be read is no failure. One that mentions encryption-data is reported
    // as password-protected before content.xml is tried.
    if (archive.read(QStringLiteral("META-INF/manifest.xml"), manifest) && manifest.contains("encryption-data"))
        return ExtractedText::failed(QStringLiteral("password-protected"));
    QByteArray content;
    // content.xml is required, and its failure, such as a missing part, becomes the document's.
    if (!archive.read(QStringLiteral("content.xml"), content))
        return ExtractedText::failed(archive.failure());
    return openDocumentText(content);
}

ExtractedText ReadOfficeOpenXml(const QString &path)
{
    ZipArchive archive(path);
    if (!archive.isOpen())
        return ExtractedText::failed(archive.failure());
    const QStringList names = archive.names();
    QString text;
    QString failure;
    QByteArray part;
    // Reads a part into the one shared buffer and copies the archive's failure into failure. The
    // append functions also set failure, so a single ExtractedText::failed call reports either.
    auto readPart = [&](const QString &name) {
        if (archive.read(name, part))
            return true;
        failure = archive.failure();
        return false;
    };

    // The first of the three main parts found decides the kind: a word-processing document, then a
    // workbook, then a presentation.
    if (archive.contains("word/document.xml")) {
        // The body, then the headers, footers and notes, which often hold a form's title.
        QStringList parts{QStringLiteral("word/document.xml")};
        // Header and footer parts are numbered, so they are found by prefix and put in order. The
        // notes parts have fixed names and are added only when present.
        for (const char *prefix : {"word/header", "word/footer"})
            parts += numberedParts(names, QLatin1String(prefix));
        for (const char *notes : {"word/footnotes.xml", "word/endnotes.xml"})
            if (archive.contains(notes))
                parts.append(QLatin1String(notes));
        // Any part that cannot be read or parsed fails the whole document, discarding the text
        // already gathered.
        for (const QString &name : parts)
            if (!readPart(name) || !appendWordText(part, name, text, failure))
                return ExtractedText::failed(failure);
        return {text, {}};
    }
    if (archive.contains("xl/workbook.xml")) {
        QStringList shared;
        // The shared strings are optional; without them, cells of type s add nothing.
        if (archive.contains("xl/sharedStrings.xml")
            && (!readPart(QStringLiteral("xl/sharedStrings.xml")) || !readSharedStrings(part, shared, failure)))
            return ExtractedText::failed(failure);
        for (const QString &name : numberedParts(names, QStringLiteral("xl/worksheets/sheet"))) {
            if (!readPart(name) || !appendSheetText(part, name, shared, text, failure))
                return ExtractedText::failed(failure);
            // Each sheet ends its line, so the next sheet's first row starts on a new one.
            endLine(text);
        }
        return {text, {}};
    }
    if (archive.contains("ppt/presentation.xml")) {
        // A presentation without slides gives empty text, not a failure.
        for (const QString &name : numberedParts(names, QStringLiteral("ppt/slides/slide")))
            if (!readPart(name) || !appendSlideText(part, name, text, failure))
                return ExtractedText::failed(failure);
        return {text, {}};
    }
    // Reached when none of the three main parts is present.
    return ExtractedText::failed(QStringLiteral("an Office Open XML container without a document"));
}
