#pragma once

#include <QByteArrayView>
#include <QString>

#include <atomic>

// The text of a document file, or why it could not be read.
struct ExtractedText
{
    QString text;
    QString failure; // empty when the file was read; its text may still be empty

    bool ok() const { return failure.isEmpty(); }
    static ExtractedText failed(const QString &why) { return {QString(), why}; }
};

enum class DocumentFormat {
    Unknown,
    PlainText, // .txt, .csv, ...: UTF-8 or UTF-16 with a byte-order mark, else UTF-8 or Windows-1250
    Rtf,
    Html,
    OpenDocument, // .odt, .ods, .odp
    OfficeOpenXml, // .docx, .xlsx, .pptx
    EncryptedOffice, // an Office Open XML file saved with a password: an OLE container
    Pdf,
    WordBinary, // Word 97-2003 .doc
    ExcelBinary, // Excel 97-2003 .xls
};

// The format of a file from its first bytes, then from its extension: a .doc may hold RTF or
// HTML, as many Word forms do.
DocumentFormat DetectFormat(const QString &path, QByteArrayView head);

// Reads the text of one document file. Never throws; a file that cannot be read (missing,
// damaged, password-protected, of unknown format, too large) gives its failure. A set cancel
// flag ends a long read early, with a failure.
ExtractedText ExtractText(const QString &path, const std::atomic_bool *cancel = nullptr);

// The longest text taken from one document; the rest is not indexed.
inline constexpr qsizetype MaxExtractedCharacters = 8 * 1024 * 1024;
