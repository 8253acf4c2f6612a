/*
 * Renders the register's reports to PDF files and checks them by reading them back with poppler's
 * command-line tools: page size, page count, each page's text and where each word lies. Each test
 * gets a fresh RegisterFixture, fills it through SQL where it needs rows and opens its lists with
 * OpenLists. It then either calls render, which prepares a report definition against a data set
 * and writes a numbered PDF into a temporary directory, or clicks a page's print button and
 * inspects the modal preview that opens. The helpers run pdfinfo and pdftotext and parse their
 * output with regular expressions, so pdftotext must be installed, which initTestCase checks
 * first.
 */
#include "Controls.h"
#include "Recorders.h"
#include "RegisterFixture.h"
#include "ReportPreview.h"
#include "TestMain.h"
#include "register/ContractorsPage.h"
#include "register/EmployeesPage.h"
#include "register/RegisterReports.h"
#include "register/RegisterWindows.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {

// A PDF file as poppler reads it: its pages' size in points and each page's text.
struct PdfText
{
    // Stays an invalid default size when pdfinfo's output has no page size line.
    QSizeF pageSize;
    QStringList pages;
    // Joining with a form feed means a needle without one cannot match text running across a page
    // break.
    QString all() const { return pages.join(QLatin1Char('\f')); }
};

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to 30 seconds; a timeout or a non-zero exit gives an empty string, so callers see
    // an unreadable PDF as no text and no pages rather than failing here.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

PdfText readPdf(const QString &path)
{
    PdfText pdf;
    // If pdfinfo fails, info is empty: no size is set and the page count below parses as 0, so
    // pages stays empty.
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch size
        = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    if (size.hasMatch())
        pdf.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    // Pages are extracted one at a time with -f and -l so each entry holds exactly one page;
    // -layout keeps a row's cells on one line, which the tests' column patterns rely on, and
    // trimming turns a blank page into an empty string.
    for (int page = 1; page <= pages; ++page)
        pdf.pages << run(QStringLiteral("pdftotext"),
                         {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                          QStringLiteral("-layout"), path, QStringLiteral("-")})
                         .trimmed();
    return pdf;
}

// The top of each word as poppler places it (in points from the top of the page).
QHash<QString, double> wordTops(const QString &path)
{
    QHash<QString, double> tops;
    // With -bbox pdftotext emits an HTML-like listing with one word element per word, carrying its
    // box coordinates.
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    const QRegularExpression word(QStringLiteral("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    // Keyed by the word's text, so when a word occurs more than once the last occurrence's top
    // wins.
    for (const QRegularExpressionMatch &match : word.globalMatch(html))
        tops.insert(match.captured(2), match.captured(1).toDouble());
    return tops;
}

// Each word with its box as poppler places it (in points from the top left of the page).
struct PdfWord
{
    QString text;
    QRectF box;
};

QList<PdfWord> words(const QString &path)
{
    QList<PdfWord> result;
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // The pattern expects the four coordinates in exactly this order: captures 1 to 4 are xMin,
    // yMin, xMax and yMax, and capture 5 is the word.
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (const QRegularExpressionMatch &match : word.globalMatch(html))
        result.append({match.captured(5),
                       QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                              QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()))});
    return result;
}

// An inch is 72 points and 25.4 mm, so for example 5 mm is about 14.17 points.
constexpr double PointsPerMm = 72 / 25.4;

bool isPortraitA4(const QSizeF &size)
{
    // A4 is 210 by 297 mm, about 595.3 by 841.9 points; the one-point margin absorbs poppler's
    // rounding.
    return qAbs(size.width() - 595.3) < 1 && qAbs(size.height() - 841.9) < 1;
}
bool isLandscapeA4(const QSizeF &size)
{
    return qAbs(size.width() - 841.9) < 1 && qAbs(size.height() - 595.3) < 1;
}

// Lines of the text in the order they appear, for checking the order of rows.
int lineOf(const QString &text, const QString &needle)
{
    // Returns the index of the first line containing the needle, or -1 when no line does.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(needle))
            return i;
    }
    return -1;
}

} // namespace

class TestRegisterReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void employeeList();
    void employeeListOverThreePages();
    void contractorsAfterASearch();
    void employeeReportsNameTheEmployee_data();
    void employeeReportsNameTheEmployee();
    void emptyListGivesOneBlankPage();
    void longTextsShowWholeLinesInTheirRows();
    void printButtonsShowThePreview();
    void previewIsWorkedFromTheKeyboard();

private:
    // Writes the prepared report to a PDF in m_dir and returns its path, or an empty string when
    // writing fails.
    QString render(const TRegisterReport &report, TDataSet *rows);

    // Created in init and dropped in cleanup, so each test starts from an empty database.
    std::unique_ptr<RegisterFixture> f;
    // Lives as long as the test object, so the PDFs of all tests share it and are removed together
    // at the end.
    QTemporaryDir m_dir;
    // Never reset, so each rendered file gets a distinct name even when the same report is
    // rendered twice.
    int m_files = 0;
};

void TestRegisterReports::initTestCase()
{
    // Set before any test, so locale-dependent formatting in every render starts from Polish.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // Only pdftotext is looked for; pdfinfo ships in the same poppler-utils package.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext (poppler-utils) is needed");
}

void TestRegisterReports::init()
{
    f = std::make_unique<RegisterFixture>();
}

void TestRegisterReports::cleanup()
{
    f.reset();
}

QString TestRegisterReports::render(const TRegisterReport &report, TDataSet *rows)
{
    // For example, the third render overall of a report whose name is frl4 writes frl4-3.pdf.
    const QString path = m_dir.filePath(QStringLiteral("%1-%2.pdf").arg(report.name).arg(++m_files));
    // Prepare gets the employee list besides the rows; the employee reports' titles carry the
    // current employee's name, as employeeReportsNameTheEmployee checks.
    const TReportRenderer renderer(RegisterReports::Prepare(report, rows, f->lists->qpracownik));
    if (!renderer.writePdf(path))
        return QString();
    return path;
}

void TestRegisterReports::employeeList()
{
    f->sql(QStringLiteral("insert into pracownicy (ID, NAZWISKOIMIE, DATAZAT, DATAKONCAUMOWY, URLOP, URLOPUZAOST) "
                          "values (1, 'Żak Łucja', '2011-03-15', null, 26, 12)"));
    f->sql(QStringLiteral("insert into pracownicy (ID, NAZWISKOIMIE, DATAZAT, DATAKONCAUMOWY, URLOP, URLOPUZAOST) "
                          "values (2, 'Adamski Piotr', '2020-12-01', '2024-01-31', 20, 3)"));
    f->lists->OpenLists();
    const QString path = render(RegisterReports::frpracownicy(), f->lists->qpracownik);
    QVERIFY(!path.isEmpty());
    const PdfText pdf = readPdf(path);
    QCOMPARE(pdf.pages.size(), 1);
    QVERIFY(isPortraitA4(pdf.pageSize));
    const QString page = pdf.pages.first();
    for (const char *header : {"Lista pracowników", "Nazwisko i imię", "Data zatrudnienia", "Data końca umowy",
                               "Liczba dni urlopu", "Pozostały urlop"})
        QVERIFY2(page.contains(QString::fromUtf8(header)), header);
    // This report prints month first: 2011-03-15 shows as 03.15.2011.
    QVERIFY(page.contains(QStringLiteral("03.15.2011")));
    QVERIFY(page.contains(QStringLiteral("12.01.2020")));
    QVERIFY(page.contains(QStringLiteral("01.31.2024")));
    // In the list's order, after the heading.
    QVERIFY(lineOf(page, QStringLiteral("Lista pracowników")) < lineOf(page, QStringLiteral("Adamski Piotr")));
    // Adamski Piotr comes first despite the higher ID and the later hire date, so the list is in
    // neither ID nor hire-date order.
    QVERIFY(lineOf(page, QStringLiteral("Adamski Piotr")) < lineOf(page, QStringLiteral("Żak Łucja")));
    // With -layout the row stays on one line, so name, hire date, leave days and remaining leave
    // follow each other separated only by spaces; the empty end date leaves nothing between them.
    QVERIFY(page.contains(QRegularExpression(QStringLiteral("Żak Łucja\\s+03.15.2011\\s+26\\s+12"))));
}

void TestRegisterReports::employeeListOverThreePages()
{
    // 5 mm rows on 277 mm: 52 under the heading, then 55 a page.
    for (int i = 1; i <= 108; ++i)
        f->sql(QStringLiteral("insert into pracownicy (ID, NAZWISKOIMIE) values (?, ?)"),
               {i, QStringLiteral("Pracownik %1").arg(i, 3, 10, QLatin1Char('0'))});
    f->lists->OpenLists();
    const PdfText pdf = readPdf(render(RegisterReports::frpracownicy(), f->lists->qpracownik));
    // 52 rows plus 55 rows make 107, so row 108 falls alone on the third page.
    QCOMPARE(pdf.pages.size(), 3);
    QVERIFY(pdf.pages.at(0).contains(QStringLiteral("Lista pracowników")));
    QVERIFY(pdf.pages.at(0).contains(QStringLiteral("Pracownik 052")));
    QVERIFY(!pdf.pages.at(0).contains(QStringLiteral("Pracownik 053")));
    for (int page : {1, 2}) {
        // Only the first page carries the title and the column headers.
        QVERIFY(!pdf.pages.at(page).contains(QStringLiteral("Lista pracowników")));
        QVERIFY(!pdf.pages.at(page).contains(QStringLiteral("Nazwisko i imię")));
    }
    // startsWith and endsWith can be exact because readPdf trims each page.
    QVERIFY(pdf.pages.at(1).startsWith(QStringLiteral("Pracownik 053")));
    QVERIFY(pdf.pages.at(1).endsWith(QStringLiteral("Pracownik 107")));
    QCOMPARE(pdf.pages.at(2), QStringLiteral("Pracownik 108"));
}

void TestRegisterReports::contractorsAfterASearch()
{
    f->sql(QStringLiteral(
        "insert into klienci (NAZWA, ULICA, KOD, MIEJSCOWOSC, NIP, REGON, TEL1, STRONA) values "
        "('Kabel sp. j.', 'Długa 5', '90-001', 'Łódź', '725-00-00-001', '470000001', '42 600 00 01', 'kabel.pl')"));
    f->sql(QStringLiteral(
        "insert into klienci (NAZWA, ULICA, KOD, MIEJSCOWOSC) values ('Firma ABC', null, '00-950', 'Warszawa')"));
    f->sql(QStringLiteral("insert into klienci (NAZWA, MIEJSCOWOSC) values ('Zakład Mleczarski', 'Krasnystaw')"));
    f->lists->OpenLists();
    // "a" matches all three names; "ab" keeps Kabel and Firma ABC, and the latter matches only
    // when case is ignored.
    f->lists->SearchContractors(QStringLiteral("a"));
    QCOMPARE(f->lists->qklienci->recordCount(), 3);
    f->lists->SearchContractors(QStringLiteral("ab"));
    QCOMPARE(f->lists->qklienci->recordCount(), 2);
    // Rendered from the searched data set, so only the two matches print and Zakład is absent.
    const QString path = render(RegisterReports::frkontrahenci(), f->lists->qklienci);
    const PdfText pdf = readPdf(path);
    QCOMPARE(pdf.pages.size(), 1);
    QVERIFY(isLandscapeA4(pdf.pageSize));
    const QString page = pdf.pages.first();
    for (const char *header : {"Lista Kontrachentów", "Nazwa", "Adres", "NIP", "Regon", "Telefon", "Strona www"})
        QVERIFY2(page.contains(QString::fromUtf8(header)), header);
    QVERIFY(lineOf(page, QStringLiteral("Firma ABC")) < lineOf(page, QStringLiteral("Kabel sp. j.")));
    QVERIFY(!page.contains(QStringLiteral("Zakład")));
    for (const char *text : {"Długa 5", "90-001 Łódź", "725-00-00-001", "470000001", "42 600 00 01", "kabel.pl"})
        QVERIFY2(page.contains(QString::fromUtf8(text)), text);

    // The address holds the street on its first line and the code and town on its second: with
    // an empty street the first line is empty, so the town sits below the middle of the row,
    // where the name is.
    const QHash<QString, double> tops = wordTops(path);
    // Długa, the first address line, sits above the name's top, while Łódź, the second line, sits
    // below it.
    QVERIFY(tops.value(QStringLiteral("Długa")) < tops.value(QStringLiteral("Kabel")));
    QVERIFY(tops.value(QStringLiteral("Łódź")) > tops.value(QStringLiteral("Kabel")));
    // With no street the town must sit more than 2 points below the name's top.
    QVERIFY(tops.value(QStringLiteral("Warszawa")) > tops.value(QStringLiteral("Firma")) + 2);
}

void TestRegisterReports::employeeReportsNameTheEmployee_data()
{
    // Dates print with two-digit days and months (04.03.2011), not Qt's Polish short form (4.03.2011).
    QTest::addColumn<QString>("report");
    // Each row gives the report's key, the SQL adding one detail record for employee 7, and the
    // texts its page must contain.
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("frspoznienia")
        << QStringLiteral("frspoznienia")
        << QStringLiteral("insert into spoznienia (IDPRAC, DATA, OPIS) values (7, '2011-03-04', 'Korek na moście')")
        << QStringList{QStringLiteral("Spóźnienia Żak Łucja"), QStringLiteral("Data"), QStringLiteral("Opis"),
                       QStringLiteral("04.03.2011"), QStringLiteral("Korek na moście")};
    // ILEDNI is set to 987, a value nowhere else in the data, so its absence below shows that
    // column is not printed.
    QTest::newRow("frl4")
        << QStringLiteral("frl4")
        << QStringLiteral("insert into l4 (ID, DATAROZ, DATAZAK, ILEDNI) values (7, '2011-03-04', '2011-03-29', 987)")
        << QStringList{QStringLiteral("Zwolnienia L4 Żak Łucja"), QStringLiteral("Od kiedy"),
                       QStringLiteral("Do kiedy"), QStringLiteral("04.03.2011"), QStringLiteral("29.03.2011")};
    QTest::newRow("frurlopy") << QStringLiteral(
        "frurlopy") << QStringLiteral("insert into urlopy (ID, OD, DOK) values (7, '2011-03-15', '2011-04-08')")
                              << QStringList{QStringLiteral("Urlopy Żak Łucja"), QStringLiteral("Od kiedy"),
                                             QStringLiteral("Do kiedy"), QStringLiteral("15.03.2011"),
                                             QStringLiteral("08.04.2011")};
}

void TestRegisterReports::employeeReportsNameTheEmployee()
{
    QFETCH(QString, report);
    QFETCH(QString, insert);
    QFETCH(QStringList, texts);
    f->sql(QStringLiteral("insert into pracownicy (ID, NAZWISKOIMIE) values (7, 'Żak Łucja')"));
    f->sql(QStringLiteral("insert into pracownicy (ID, NAZWISKOIMIE) values (8, 'Adamski Piotr')"));
    f->sql(insert);
    f->lists->OpenLists();
    // Row 1 counting from zero is Żak Łucja, since Adamski Piotr comes first as in employeeList;
    // the detail records belong to her ID 7.
    f->lists->qpracownik->setCurrentRow(1);
    // A key missing here would make value() return a null pointer, so every data row's key must
    // appear.
    const QHash<QString, const TRegisterReport *> reports
        = {{QStringLiteral("frspoznienia"), &RegisterReports::frspoznienia()},
           {QStringLiteral("frl4"), &RegisterReports::frl4()},
           {QStringLiteral("frurlopy"), &RegisterReports::frurlopy()}};
    const TRegisterReport &definition = *reports.value(report);
    // definition.list is a pointer to a member of the lists object naming the data set the report
    // reads, so each report renders its own detail list.
    const PdfText pdf = readPdf(render(definition, f->lists.get()->*definition.list));
    QCOMPARE(pdf.pages.size(), 1);
    QVERIFY(isPortraitA4(pdf.pageSize));
    for (const QString &text : texts)
        QVERIFY2(pdf.pages.first().contains(text), qPrintable(text + QStringLiteral(" in ") + pdf.pages.first()));
    QVERIFY(!pdf.all().contains(QStringLiteral("987"))); // the sick-leave report leaves out the number of days
}

void TestRegisterReports::emptyListGivesOneBlankPage()
{
    f->sql(QStringLiteral("insert into pracownicy (ID, NAZWISKOIMIE) values (7, 'Żak Łucja')"));
    f->lists->OpenLists();
    // Żak Łucja has no latenesses and no contractors exist, so both data sets are empty, yet each
    // report must still produce exactly one page with no words on it.
    for (const TRegisterReport *report : {&RegisterReports::frspoznienia(), &RegisterReports::frkontrahenci()}) {
        const QString path = render(*report, f->lists.get()->*report->list);
        const PdfText pdf = readPdf(path);
        QCOMPARE(pdf.pages.size(), 1);
        QCOMPARE(pdf.pages.first(), QString());
        QVERIFY(wordTops(path).isEmpty());
    }
}

// A text longer than its cell shows as many whole lines as the row holds, from its start, the
// last one ending with "…"; no line is cut at the cell's edges. Every word lies inside the band
// (title, headers or a row) its middle is in.
void TestRegisterReports::longTextsShowWholeLinesInTheirRows()
{
    QStringList many;
    // 18 words of 12 characters plus 17 spaces make 233 characters.
    for (int i = 1; i <= 18; ++i) // about 230 characters: OPIS holds 255
        many << QStringLiteral("spóźnienie%1").arg(i, 2, 10, QLatin1Char('0'));
    // The name, the street and the website each run far past their cells, so the contractors
    // report must cut all three.
    const QString longName = QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe Mazowieckie Zakłady Przetwórstwa "
                                            "Owocowo-Warzywnego i Spożywczego spółka z ograniczoną odpowiedzialnością");
    f->sql(QStringLiteral("insert into pracownicy (ID, NAZWISKOIMIE) values (7, 'Żak Łucja')"));
    f->sql(QStringLiteral("insert into spoznienia (IDPRAC, DATA, OPIS) values (7, '2011-03-04', ?)"),
           {many.join(QLatin1Char(' '))});
    f->sql(QStringLiteral("insert into spoznienia (IDPRAC, DATA, OPIS) values (7, '2011-03-05', 'Krótko')"));
    f->sql(QStringLiteral("insert into klienci (NAZWA, ULICA, KOD, MIEJSCOWOSC, STRONA) values (?, ?, '90-001', "
                          "'Łódź', 'https://www.bardzo-dluga-nazwa-przedsiebiorstwa-handlowego.com.pl/kontakt')"),
           {longName, QStringLiteral("ulica Generała Jarosława Henryka Dąbrowskiego-Zawadzkiego 118 lokal 24")});
    f->lists->OpenLists();

    struct Case
    {
        const TRegisterReport *report;
        double pageHeightMm;
    };
    // Each case pairs a report with its page height in mm: 297 for the portrait latenesses report,
    // 210 for the landscape contractors report.
    for (const Case &report :
         {Case{&RegisterReports::frspoznienia(), 297}, Case{&RegisterReports::frkontrahenci(), 210}}) {
        const QString path = render(*report.report, f->lists.get()->*report.report->list);
        const QString text = readPdf(path).all();
        QVERIFY2(text.contains(QChar(0x2026)), qPrintable(text));
        QList<double> edges = {10, 18, 23}; // millimetres: the title, the headers, then the rows
        // Row edges continue while a whole row still ends at least 10 mm above the page bottom;
        // for example, with 5 mm rows on 297 mm the edges run 23, 28, … 283, as 288 would pass
        // 287.
        while (edges.last() + report.report->rowHeight <= report.pageHeightMm - 10)
            edges.append(edges.last() + report.report->rowHeight);
        for (const PdfWord &word : words(path)) {
            const double middle = word.box.center().y() / PointsPerMm;
            // upper_bound gives the first edge lower on the page than the word's middle, so the
            // word's band lies between the previous edge and that one; a middle above 10 mm or
            // below the last edge fails the next check.
            const auto below = std::upper_bound(edges.begin(), edges.end(), middle);
            QVERIFY(below != edges.begin() && below != edges.end());
            // Allows 0.1 mm for rounding in poppler's coordinates.
            const double tolerance = 0.1;
            QVERIFY2(word.box.top() / PointsPerMm >= *(below - 1) - tolerance
                         && word.box.bottom() / PointsPerMm <= *below + tolerance,
                     qPrintable(QStringLiteral("%1 at %2-%3 mm crosses %4-%5 mm")
                                    .arg(word.text)
                                    .arg(word.box.top() / PointsPerMm)
                                    .arg(word.box.bottom() / PointsPerMm)
                                    .arg(*(below - 1))
                                    .arg(*below)));
        }
    }

    // The description starts at its beginning; the short one stays whole.
    const QString latenesses = readPdf(render(RegisterReports::frspoznienia(), f->lists->qspoznien)).all();
    // The long description keeps its first words, and its last word is cut away.
    QVERIFY(latenesses.contains(QStringLiteral("spóźnienie01 spóźnienie02")));
    QVERIFY(!latenesses.contains(QStringLiteral("spóźnienie18")));
    QVERIFY(latenesses.contains(QStringLiteral("Krótko")));
    // A description that fits gets no ellipsis.
    QVERIFY(!latenesses.contains(QStringLiteral("Krótko") + QChar(0x2026)));
    // The address keeps its second line (code and town) however long the street is.
    const QString contractors = readPdf(render(RegisterReports::frkontrahenci(), f->lists->qklienci)).all();
    QVERIFY2(contractors.contains(QStringLiteral("90-001 Łódź")), qPrintable(contractors));
    QVERIFY(contractors.contains(QStringLiteral("ulica Generała")));
    QVERIFY(contractors.contains(QStringLiteral("Przedsiębiorstwo")));
}

// Each print command prepares its report from the lists as they are and shows it at 100 %.
void TestRegisterReports::printButtonsShowThePreview()
{
    f->sql(QStringLiteral("insert into pracownicy (ID, NAZWISKOIMIE) values (7, 'Żak Łucja')"));
    f->sql(QStringLiteral("insert into klienci (NAZWA) values ('Firma ABC')"));
    f->lists->OpenLists();
    // Owns the pages and the windows object, so they are deleted when the test ends.
    QWidget main;
    auto *contractors = new ContractorsPage(&main);
    auto *employees = new EmployeesPage(&main);
    auto *windows = new TRegisterWindows(f->lists.get(), &main);
    contractors->Bind(f->lists.get(), windows);
    employees->Bind(f->lists.get(), windows);
    // Collects any message shown while the buttons run; none is expected.
    RecordingPresenter presenter;

    // Each button is paired with the document name its preview's printer must carry; the employee
    // reports name the only employee, Żak Łucja.
    const QList<QPair<QPushButton *, QString>> buttons
        = {{Control<QPushButton>(contractors, "AdvGlowButton7"), QStringLiteral("Lista Kontrachentów")},
           {Control<QPushButton>(employees, "AdvGlowButton14"), QStringLiteral("Lista pracowników")},
           {Control<QPushButton>(employees, "DBAdvGlowButton1"), QStringLiteral("Spóźnienia Żak Łucja")},
           {Control<QPushButton>(employees, "DBAdvGlowButton2"), QStringLiteral("Zwolnienia L4 Żak Łucja")},
           {Control<QPushButton>(employees, "DBAdvGlowButton3"), QStringLiteral("Urlopy Żak Łucja")}};
    for (const auto &[button, title] : buttons) {
        bool shown = false;
        // Handles the next modal dialog; title is copied into the capture because a C++17 lambda
        // cannot capture a structured binding.
        WhenModal([&, title = title](QDialog *dialog) {
            auto *preview = qobject_cast<TReportPreview *>(dialog);
            QVERIFY(preview);
            QCOMPARE(preview->previewWidget()->zoomFactor(), 1.0);
            QCOMPARE(preview->previewWidget()->pageCount(), 1);
            QCOMPARE(preview->printer()->docName(), title);
            QCOMPARE(preview->printer()->pageLayout().pageSize().id(), QPageSize::A4);
            QVERIFY(preview->exportPdfAction());
            const QString path = m_dir.filePath(QStringLiteral("export.pdf"));
            // Each iteration overwrites the same export.pdf.
            QVERIFY(preview->exportPdf(path));
            QCOMPARE(readPdf(path).pages.size(), 1);
            shown = true;
            // Closing the dialog ends its modal loop, so the click below returns.
            dialog->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        // shown stays false when the button opened no preview.
        QVERIFY2(shown, qPrintable(title));
    }
    QVERIFY(presenter.messages.isEmpty());
}

// Printing, export and page set-up have keys, shown in their tooltips; Tab reaches every button.
void TestRegisterReports::previewIsWorkedFromTheKeyboard()
{
    f->lists->OpenLists();
    QWidget main;
    auto *contractors = new ContractorsPage(&main);
    contractors->Bind(f->lists.get(), new TRegisterWindows(f->lists.get(), &main));
    bool shown = false;
    WhenModal([&](QDialog *dialog) {
        auto *preview = qobject_cast<TReportPreview *>(dialog);
        QVERIFY(preview);
        // Shortcuts work in the active window, as on a desktop.
        QApplication::setActiveWindow(preview);
        QVERIFY(QTest::qWaitForWindowActive(preview));
        auto *bar = preview->findChild<QToolBar *>();
        QVERIFY(bar);
        const QHash<QString, QKeySequence> keys = {
            {QStringLiteral("Wydrukuj"), QKeySequence(Qt::CTRL | Qt::Key_P)},
            {QStringLiteral("Eksportuj do PDF"), QKeySequence(Qt::CTRL | Qt::Key_E)},
            {QStringLiteral("Ustawienia strony"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
        };
        QHash<QString, QAction *> actions;
        // Collects the three commands by their text and requires Tab focus on every tool button,
        // whatever its action.
        for (QAction *action : bar->actions()) {
            if (keys.contains(action->text()))
                actions.insert(action->text(), action);
            if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
                QVERIFY2(button->focusPolicy() & Qt::TabFocus, qPrintable(action->text()));
        }
        // Equal sizes mean each of the three commands was found on the toolbar.
        QCOMPARE(actions.size(), keys.size());
        for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
            QCOMPARE(actions.value(it.key())->shortcut(), it.value());
            // The tooltip must show the shortcut in platform form, for example "Ctrl+P".
            QVERIFY2(actions.value(it.key())->toolTip().contains(it.value().toString(QKeySequence::NativeText)),
                     qPrintable(actions.value(it.key())->toolTip()));
        }
        for (const QString &command : {QStringLiteral("Eksportuj do PDF"), QStringLiteral("Wydrukuj")}) {
            QSignalSpy triggered(actions.value(command), &QAction::triggered);
            // Rejects the dialog the command opens, so the key click returns instead of waiting in
            // that dialog's loop.
            WhenModal([](QDialog *asked) { asked->reject(); }); // the file or printer dialog it opens
            // The offscreen platform does not give the activation back when the asked dialog closes.
            QApplication::setActiveWindow(preview);
            // Sends the shortcut's first key combination to the focused widget, leaving Qt's
            // shortcut handling to route it to the action.
            QTest::keyClick(QApplication::focusWidget(), keys.value(command)[0].key(),
                            keys.value(command)[0].keyboardModifiers());
            // Exactly one trigger per key press.
            QCOMPARE(triggered.size(), 1);
        }
        shown = true;
        dialog->close();
    });
    // Opens the contractors preview, which the handler above inspects before closing it.
    Control<QPushButton>(contractors, "AdvGlowButton7")->click();
    QVERIFY(shown);
}

KOMPENDO_TEST_MAIN(TestRegisterReports)
#include "tst_registerreports.moc"
