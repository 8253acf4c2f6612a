/*
 * Writes sample files of each supported format into a temporary folder and checks ExtractText on
 * them. Polish text must come out whatever the encoding or container, while script, style and
 * formula text stays out. Broken, encrypted or unknown files must give a failure reason and no
 * text, and DetectFormat must choose by leading bytes before the file name. The _data functions
 * write the files themselves, so a row's file exists only once its data function has run; the test
 * functions only read it back.
 */
#include "TestDocuments.h"
#include "TestMain.h"
#include "TextExtraction.h"

#include <QStringEncoder>
#include <QTemporaryDir>

using namespace TestDocuments;

namespace {

// Checked after simplified(), so formats that break it over lines or runs still match, provided
// the words stay whole and in order.
const QString Sentence = QStringLiteral("Wypowiedzenie umowy o pracę za porozumieniem stron");
// Small and capital Polish letters, which the single-byte and UTF-16 encodings below must carry
// through unchanged.
const QString Letters = QStringLiteral("Zażółć gęślą jaźń ŻÓŁW");

} // namespace

class TestTextExtraction : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every fixture shares one folder for the whole test object, so file names must differ between
    // rows.
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Each format, written the way its programs write it, with Polish text.
    void readsEachFormat_data()
    {
        QTest::addColumn<QString>("file");
        // Two lines, so a line break sits between the two checked phrases in every format.
        const QString both = Sentence + QLatin1Char('\n') + Letters;

        writeBytes(path("utf8.txt"), both.toUtf8());
        QTest::newRow("text in UTF-8") << "utf8.txt";
        // The same text in a single-byte Windows code page with nothing naming it, so the reader
        // must recognise the encoding from the bytes alone.
        writeBytes(path("windows.txt"), windows1250(both));
        QTest::newRow("text in Windows-1250") << "windows.txt";
        // WriteBom puts the byte-order mark first, as the row name requires.
        QStringEncoder utf16(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
        writeBytes(path("utf16.csv"), utf16(both));
        QTest::newRow("CSV in UTF-16 with a byte-order mark") << "utf16.csv";
        // The script holds "umowa", but only the body text is required here; what must be left out
        // is checked in leavesOutWhatIsNoText.
        writeBytes(path("page.html"),
                   "<html><head><meta charset=\"utf-8\"><title>Formularz</title><style>p{color:red}</style>"
                   "<script>var umowa = 1;</script></head><body><p>"
                       + Sentence.toUtf8() + "</p><table><tr><td>" + Letters.toUtf8()
                       + "</td></tr></table></body></html>");
        QTest::newRow("HTML with its character set") << "page.html";
        // No charset is named, unlike page.html, so this HTML depends on recognising the encoding
        // from the bytes.
        writeBytes(path("old.htm"), "<html><body><p>" + windows1250(both) + "</p></body></html>");
        QTest::newRow("HTML in Windows-1250 naming none") << "old.htm";
        writeBytes(path("form.rtf"), rtf(both));
        QTest::newRow("RTF") << "form.rtf";
        // RTF content under a .doc name, so the reader has to go by content rather than extension.
        writeBytes(path("word-form.doc"), rtf(both));
        QTest::newRow("RTF under a .doc name") << "word-form.doc";
        writeOdt(path("form.odt"), {Sentence, Letters});
        QTest::newRow("OpenDocument text") << "form.odt";
        // "Zażółć" and the rest sit in separate cells, which is why the check below asks for the
        // two pieces separately rather than the whole Letters line.
        writeOds(path("sheet.ods"), {{Sentence}, {QStringLiteral("Zażółć"), QStringLiteral("gęślą jaźń ŻÓŁW")}});
        QTest::newRow("OpenDocument spreadsheet") << "sheet.ods";
        writeDocx(path("form.docx"), {Sentence, Letters});
        QTest::newRow("Word document, runs split") << "form.docx";
        writeXlsx(path("sheet.xlsx"), {{Sentence, QStringLiteral("Zażółć gęślą jaźń ŻÓŁW")}});
        QTest::newRow("Excel workbook, shared and inline strings") << "sheet.xlsx";
        writePdf(path("form.pdf"), {Sentence, Letters});
        QTest::newRow("PDF") << "form.pdf";
    }
    void readsEachFormat()
    {
        QFETCH(QString, file);
        const ExtractedText text = ExtractText(path(file));
        QVERIFY2(text.ok(), qPrintable(text.failure));
        // simplified() turns each run of whitespace into one space, so paragraph, cell and line
        // breaks between words all compare as single spaces.
        const QString simplified = text.text.simplified();
        QVERIFY2(simplified.contains(Sentence), qPrintable(simplified));
        QVERIFY2(simplified.contains(QStringLiteral("Zażółć"))
                     && simplified.contains(QStringLiteral("gęślą jaźń ŻÓŁW")),
                 qPrintable(simplified));
    }

    void leavesOutWhatIsNoText()
    {
        writeBytes(path("script.html"),
                   "<html><head><script>var tajne = 1;</script><style>.x{}</style></head>"
                   "<body>widoczne</body></html>");
        // Script and style content is dropped entirely, leaving only the body word.
        QCOMPARE(ExtractText(path("script.html")).text.simplified(), QStringLiteral("widoczne"));
        writeXlsx(path("formula.xlsx"), {{QStringLiteral("a"), QStringLiteral("b")}});
        const QString sheet = ExtractText(path("formula.xlsx")).text;
        // The text must hold "42" and no "SUM", so a cell contributes its shown value, never a
        // formula's text.
        QVERIFY2(!sheet.contains(QStringLiteral("SUM")) && sheet.contains(QStringLiteral("42")), qPrintable(sheet));
    }

    // Files that cannot be read give a reason and no text, never a crash or a hang.
    void failsOnUnreadableFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "nothing-here.txt"
                                 << "does not exist";
        // Neither the .jpg name nor the leading bytes match a supported format, so the readable
        // tail must not be taken as text.
        writeBytes(path("photo.jpg"), "\xFF\xD8\xFF\xE0 not text");
        QTest::newRow("unknown format") << "photo.jpg"
                                        << "unknown format";
        // Starts like a PDF, so it is detected as one, but the body that follows cannot be parsed.
        writeBytes(path("broken.pdf"), "%PDF-1.4\n1 0 obj << /Type /Catalog >> garbage");
        QTest::newRow("damaged PDF") << "broken.pdf"
                                     << "damaged PDF";
        // Leading bytes of a zip container with no archive after them.
        writeBytes(path("broken.docx"), "PK\x03\x04 this is no zip at all");
        QTest::newRow("damaged container") << "broken.docx"
                                           << "damaged container";
        writeOdt(path("secret.odt"), {Sentence}, true);
        QTest::newRow("password-protected OpenDocument") << "secret.odt"
                                                         << "password-protected";
        // The eight header bytes that the Word 97 and Excel 97 rows below also use, followed only
        // by zero bytes. Under a .docx name, this must be reported as password-protected rather
        // than damaged.
        writeBytes(path("secret.docx"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(1024, '\0'));
        QTest::newRow("encrypted Word document") << "secret.docx"
                                                 << "password-protected";
        // The same header with filler bytes under .doc; the failure reason must mention catdoc.
        writeBytes(path("broken.doc"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(2048, '\x07'));
        QTest::newRow("damaged Word 97 file") << "broken.doc"
                                              << "catdoc";
        // A well-formed archive whose only entry is the content-types part.
        writeZip(path("empty.docx"), {{QStringLiteral("[Content_Types].xml"), "<Types/>"}});
        QTest::newRow("container without a document") << "empty.docx"
                                                      << "without a document";
        // This first write is replaced at once by writeZip on the same path, leaving a document
        // part whose elements are never closed.
        writeDocx(path("cut.docx"), {Sentence});
        {
            // The document part cut short: no well-formed XML.
            writeZip(path("cut.docx"),
                     {{QStringLiteral("[Content_Types].xml"), "<Types/>"},
                      {QStringLiteral("word/document.xml"), "<w:document><w:body><w:p><w:t>umo"}});
        }
        QTest::newRow("damaged XML") << "cut.docx"
                                     << "damaged XML";
    }
    void failsOnUnreadableFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        const ExtractedText text = ExtractText(path(file));
        QVERIFY(!text.ok());
        QVERIFY2(text.failure.contains(reason), qPrintable(text.failure));
        // Both a reason and empty text are required, so a file that fails part-way never hands on
        // half its text.
        QVERIFY(text.text.isEmpty());
    }

    // The format is taken from what the file holds before its name.
    void detectsFormatByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("format");
        // Each of the first four rows gives an extension that disagrees with the content, so only
        // the content can select the expected format.
        QTest::newRow("PDF named .doc") << "a.doc" << QByteArray("%PDF-1.5") << int(DocumentFormat::Pdf);
        QTest::newRow("RTF named .txt") << "a.txt" << QByteArray("{\\rtf1\\ansi") << int(DocumentFormat::Rtf);
        QTest::newRow("HTML named .doc") << "a.doc" << QByteArray("<html><body>") << int(DocumentFormat::Html);
        // The zip header with the "mimetype" entry naming an OpenDocument type is enough without
        // any extension.
        QTest::newRow("ODF without its extension")
            << "a.bin" << QByteArray("PK\x03\x04....mimetypeapplication/vnd.oasis.opendocument.text")
            << int(DocumentFormat::OpenDocument);
        // Word 97 and Excel 97 share the same eight bytes. Here only the extension, in either
        // letter case, tells them apart, so for these formats the name does decide.
        QTest::newRow("Word 97") << "a.DOC" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)
                                 << int(DocumentFormat::WordBinary);
        QTest::newRow("Excel 97") << "a.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)
                                  << int(DocumentFormat::ExcelBinary);
        QTest::newRow("image") << "a.png" << QByteArray("\x89PNG") << int(DocumentFormat::Unknown);
    }
    void detectsFormatByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, head);
        QFETCH(int, format);
        // Compared as int because the data column is int.
        QCOMPARE(int(DetectFormat(name, head)), format);
    }
};

KOMPENDO_TEST_MAIN(TestTextExtraction)
#include "tst_textextraction.moc"
