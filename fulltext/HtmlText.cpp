/*
 * Turns HTML bytes into plain text for indexing. Unless the page declares its own character set,
 * the bytes are first converted to UTF-8. libxml2 then parses them leniently, and the resulting
 * tree is walked depth first. Scripts, styles and similar elements are dropped, block elements put
 * their text on lines of their own, and table cells end in tabs, until the text passes the
 * extraction limit.
 */
#include "FormatReaders.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <QRegularExpression>

#include <memory>
#include <mutex>

namespace {

struct DocumentFree
{
    // Lets a unique_ptr free the parsed document when ReadHtml returns.
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};

bool isSkipped(const xmlChar *name)
{
    for (const char *skipped : {"script", "style", "noscript", "template"})
        if (xmlStrcasecmp(name, reinterpret_cast<const xmlChar *>(skipped)) == 0)
            return true;
    return false;
}

bool isBlock(const xmlChar *name)
{
    for (const char *block :
         {"p",     "div", "br", "li", "tr", "h1",         "h2",  "h3",      "h4",      "h5",     "h6",    "title",
          "table", "ul",  "ol", "dt", "dd", "blockquote", "pre", "section", "article", "header", "footer"})
        if (xmlStrcasecmp(name, reinterpret_cast<const xmlChar *>(block)) == 0)
            return true;
    return false;
}

// Walks a node and its following siblings, recursing into children. A block adds a newline before
// and after only where the text does not already end in one, so lines never double. Example:
// <p>a</p><p>b</p> yields newline, a, newline, b, newline.
void appendText(const xmlNode *node, QString &text)
{
    for (; node; node = node->next) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            text += QString::fromUtf8(reinterpret_cast<const char *>(node->content));
        } else if (node->type == XML_ELEMENT_NODE && !isSkipped(node->name)) {
            const bool block = isBlock(node->name);
            if (block && !text.endsWith(QLatin1Char('\n')))
                text += QLatin1Char('\n');
            appendText(node->children, text);
            if (xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>("td")) == 0
                || xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>("th")) == 0)
                text += QLatin1Char('\t');
            else if (block && !text.endsWith(QLatin1Char('\n')))
                text += QLatin1Char('\n');
        }
        // Checked after each sibling, so the text may pass the limit by one node's text. A nested
        // call that stops returns here, and the same check then stops the caller too.
        if (text.size() > MaxExtractedCharacters)
            return;
    }
}

// The character set the page names for itself, if any: libxml2 then follows it.
bool declaresCharset(const QByteArray &bytes)
{
    static const QRegularExpression charset(QStringLiteral("<meta[^>]+charset"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Only the first 4096 bytes, read as Latin-1, are searched for a meta charset; a leading XML
    // declaration also counts.
    return charset.match(QString::fromLatin1(bytes.left(4096))).hasMatch() || bytes.startsWith("<?xml");
}

} // namespace

ExtractedText ReadHtml(const QByteArray &bytes)
{
    static std::once_flag initialised;
    // libxml2 is initialised before the first parse; call_once does it once even when pages are
    // read on several threads.
    std::call_once(initialised, xmlInitParser);
    // A page that names no character set is UTF-8 when its bytes are, else Windows-1250: it is
    // handed to the parser as UTF-8 either way.
    QByteArray utf8Bytes;
    const char *encoding = nullptr;
    if (!declaresCharset(bytes)) {
        utf8Bytes = DecodePlainText(bytes).toUtf8();
        encoding = "UTF-8";
    }
    // Binds to whichever buffer is parsed, without copying it.
    const QByteArray &input = encoding ? utf8Bytes : bytes;
    const std::unique_ptr<xmlDoc, DocumentFree> document(
        htmlReadMemory(input.constData(), int(input.size()), nullptr, encoding,
                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
    if (!document)
        return ExtractedText::failed(QStringLiteral("damaged HTML"));
    QString text;
    appendText(xmlDocGetRootElement(document.get()), text);
    return {text, {}};
}
