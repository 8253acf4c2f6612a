/*
 * Reads the text of one document file. ExtractText checks that the file exists, is a regular file
 * and is under the size limit, then reads its first 4096 bytes and hands them with the path to
 * DetectFormat. The format picks the reader: plain text and HTML are read whole here, and the
 * other formats go to the readers of FormatReaders.h, with the cancel flag passed to those that
 * take it. Whatever a reader returns is then cut to MaxExtractedCharacters.
 */
#include "TextExtraction.h"

#include "FormatReaders.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Larger files are not read at all: a catalogue of forms holds none, and reading one would
// hold the whole file in memory.
constexpr qint64 MaxFileSize = 256 * 1024 * 1024;
// The first bytes tell most formats apart.
constexpr qint64 HeadSize = 4096;

// A head that starts with these bytes marks the container that DetectFormat then tells apart by
// suffix alone.
const QByteArray OleMagic = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");

QString suffixOf(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

bool looksLikeHtml(QByteArrayView head)
{
    // Only the first 1024 bytes count, trimmed of leading blanks and lower-cased, so "  <!DOCTYPE
    // HTML" matches, and so does a "<html" that follows an XML prologue.
    const QByteArray start = head.first(qMin<qsizetype>(head.size(), 1024)).toByteArray().trimmed().toLower();
    return start.startsWith("<!doctype html") || start.startsWith("<html") || start.contains("<html");
}

bool isOneOf(const QString &suffix, std::initializer_list<const char *> suffixes)
{
    for (const char *candidate : suffixes)
        if (suffix == QLatin1String(candidate))
            return true;
    return false;
}

ExtractedText readBytes(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ExtractedText::failed(QStringLiteral("cannot be opened: ") + file.errorString());
    // readAll returns whatever it got even when reading fails, so the error state is checked
    // afterwards.
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ExtractedText::failed(QStringLiteral("cannot be read: ") + file.errorString());
    return {};
}

} // namespace

DocumentFormat DetectFormat(const QString &path, QByteArrayView head)
{
    const QString suffix = suffixOf(path);
    // Content is checked before the suffix: a .doc that starts with "{\rtf" goes to the RTF
    // reader.
    if (head.startsWith("%PDF-"))
        return DocumentFormat::Pdf;
    if (head.startsWith("{\\rtf"))
        return DocumentFormat::Rtf;
    // For a zip container the suffix decides first and the head second; when neither matches, the
    // file is unknown rather than guessed.
    if (head.startsWith("PK\x03\x04")) {
        if (isOneOf(suffix, {"odt", "ods", "odp", "ott", "ots", "otp"}))
            return DocumentFormat::OpenDocument;
        if (isOneOf(suffix, {"docx", "xlsx", "pptx", "docm", "xlsm", "dotx", "xltx"}))
            return DocumentFormat::OfficeOpenXml;
        // A container under another name: what it holds decides, as the readers look it up.
        if (head.contains("mimetypeapplication/vnd.oasis.opendocument"))
            return DocumentFormat::OpenDocument;
        if (head.contains("[Content_Types].xml"))
            return DocumentFormat::OfficeOpenXml;
        return DocumentFormat::Unknown;
    }
    if (head.startsWith(OleMagic)) {
        // In this container a docx-style suffix means an Office Open XML file saved with a
        // password, which no reader here opens.
        if (isOneOf(suffix, {"docx", "xlsx", "pptx", "docm", "xlsm"}))
            return DocumentFormat::EncryptedOffice;
        if (isOneOf(suffix, {"xls", "xlt"}))
            return DocumentFormat::ExcelBinary;
        if (isOneOf(suffix, {"doc", "dot"}))
            return DocumentFormat::WordBinary;
        return DocumentFormat::Unknown;
    }
    // With no signature, an .htm or .html suffix is enough, but a .doc or .xls counts as HTML only
    // when its head looks like HTML; any other .doc with no signature is unknown.
    if (isOneOf(suffix, {"html", "htm", "xhtml"}) || (isOneOf(suffix, {"doc", "xls"}) && looksLikeHtml(head)))
        return DocumentFormat::Html;
    if (isOneOf(suffix, {"txt", "text", "csv", "tsv", "md", "log"}))
        return DocumentFormat::PlainText;
    return DocumentFormat::Unknown;
}

QString DecodePlainText(const QByteArray &bytes)
{
    // A byte-order mark decides the encoding. Without one, UTF-8 is tried first, then Windows-1250
    // when the decoder reports an error, and Latin-1 when Qt has no Windows-1250 codec.
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*marked);
        return decoder(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows1250("windows-1250");
    if (windows1250.isValid())
        return windows1250(bytes);
    return QString::fromLatin1(bytes);
}

ExtractedText ExtractText(const QString &path, const std::atomic_bool *cancel)
{
    const QFileInfo info(path);
    if (!info.exists())
        return ExtractedText::failed(QStringLiteral("the file does not exist"));
    if (!info.isFile())
        return ExtractedText::failed(QStringLiteral("not a file"));
    // Checked before opening, so a file over 256 MB is never read at all.
    if (info.size() > MaxFileSize)
        return ExtractedText::failed(QStringLiteral("the file is larger than %1 MB").arg(MaxFileSize / 1024 / 1024));

    QByteArray head;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return ExtractedText::failed(QStringLiteral("cannot be opened: ") + file.errorString());
        // A file shorter than HeadSize gives a shorter head. An empty file gives an empty head
        // that matches no signature, so only its suffix counts.
        head = file.read(HeadSize);
    }

    ExtractedText result;
    switch (DetectFormat(path, head)) {
    case DocumentFormat::Unknown:
        return ExtractedText::failed(QStringLiteral("unknown format"));
    case DocumentFormat::EncryptedOffice:
        return ExtractedText::failed(QStringLiteral("password-protected or encrypted"));
    case DocumentFormat::PlainText: {
        QByteArray bytes;
        result = readBytes(path, bytes);
        if (result.ok())
            result.text = DecodePlainText(bytes);
        break;
    }
    case DocumentFormat::Html: {
        QByteArray bytes;
        result = readBytes(path, bytes);
        if (result.ok())
            result = ReadHtml(bytes);
        break;
    }
    case DocumentFormat::Rtf:
        result = ReadWithCatdoc(path, cancel);
        break;
    case DocumentFormat::OpenDocument:
        result = ReadOpenDocument(path);
        break;
    case DocumentFormat::OfficeOpenXml:
        result = ReadOfficeOpenXml(path);
        break;
    case DocumentFormat::Pdf:
        result = ReadPdf(path, cancel);
        break;
    case DocumentFormat::WordBinary:
        result = ReadWordBinary(path, cancel);
        break;
    case DocumentFormat::ExcelBinary:
        result = ReadExcelBinary(path, cancel);
        break;
    }
    // ReadPdf stops only after passing the limit, so the text is cut here to exactly
    // MaxExtractedCharacters.
    if (result.text.size() > MaxExtractedCharacters)
        result.text.truncate(MaxExtractedCharacters);
    return result;
}
