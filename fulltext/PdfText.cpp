/*
 * Turns a PDF into plain text with Poppler's C++ interface: the file is loaded, refused when it
 * cannot be opened or is locked, and then read page by page, each page's UTF-8 text followed by a
 * newline. The cancel flag is checked before each page, and reading stops once the collected text
 * has passed MaxExtractedCharacters; ExtractText cuts off what lies past that limit.
 */
#include "FormatReaders.h"
#include "FullTextLog.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <QFile>

#include <memory>

namespace {

// Poppler's complaints about a damaged file go to the log rather than to the terminal.
void popplerMessage(const std::string &message, void *)
{
    qCDebug(lcFullText, "poppler: %s", message.c_str());
}

} // namespace

ExtractedText ReadPdf(const QString &path, const std::atomic_bool *cancel)
{
    // Set on every call and before the load, so that messages about this very file already go to
    // the log.
    poppler::set_debug_error_function(popplerMessage, nullptr);
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_file(QFile::encodeName(path).toStdString()));
    if (!document)
        return ExtractedText::failed(QStringLiteral("damaged PDF or PDF with a password"));
    if (document->is_locked())
        return ExtractedText::failed(QStringLiteral("password-protected"));
    QString text;
    const int pages = document->pages();
    for (int i = 0; i < pages; ++i) {
        if (cancel && cancel->load())
            return ExtractedText::failed(QStringLiteral("cancelled"));
        const std::unique_ptr<poppler::page> page(document->create_page(i));
        if (!page)
            continue;
        const poppler::byte_array utf8 = page->text().to_utf8();
        text += QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        text += QLatin1Char('\n');
        if (text.size() > MaxExtractedCharacters)
            break;
    }
    return {text, {}};
}
