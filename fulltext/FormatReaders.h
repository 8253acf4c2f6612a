#pragma once

#include "TextExtraction.h"

#include <QByteArray>
#include <QStringList>

// One reader per kind of file, each through the library or tool made for it.

// Text files: a byte-order mark decides; without one, UTF-8 when the bytes are valid UTF-8,
// otherwise Windows-1250, the code page of Polish Windows.
QString DecodePlainText(const QByteArray &bytes);
// HTML through libxml2's HTML parser: the text of the page without scripts and styles.
ExtractedText ReadHtml(const QByteArray &bytes);
// OpenDocument and Office Open XML: the container through libzip, its XML with QXmlStreamReader.
ExtractedText ReadOpenDocument(const QString &path);
ExtractedText ReadOfficeOpenXml(const QString &path);
// PDF through poppler.
ExtractedText ReadPdf(const QString &path, const std::atomic_bool *cancel);
// Old binary Word and Excel files and RTF through the catdoc package's tools (and antiword).
ExtractedText ReadWithCatdoc(const QString &path, const std::atomic_bool *cancel);
ExtractedText ReadWordBinary(const QString &path, const std::atomic_bool *cancel);
ExtractedText ReadExcelBinary(const QString &path, const std::atomic_bool *cancel);

// Runs a text-extracting program (found in PATH) with arguments, never through a shell, and
// returns what it wrote, as UTF-8. Gives up after a time limit and when the output grows too
// large; a program that fails, or writes nothing but complaints, gives a failure.
ExtractedText RunExtractor(const QString &program, const QStringList &arguments, const std::atomic_bool *cancel);
