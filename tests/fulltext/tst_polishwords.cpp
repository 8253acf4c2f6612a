/*
 * Checks the word layer the index is built on: folding to lower case without Polish diacritics,
 * dictionary base forms, the terms kept per word, and splitting text into words. initTestCase
 * insists on the stemmer's dictionary, so a machine without it fails once, with a clear message,
 * rather than in every base-form row.
 */
#include "PolishWords.h"
#include "TestMain.h"

class TestPolishWords : public QObject
{
    Q_OBJECT

    std::shared_ptr<const PolishStemmer> m_stemmer = PolishStemmer::load();

private slots:
    void initTestCase() { QVERIFY2(m_stemmer->hasDictionary(), "hunspell-pl is not installed"); }

    void foldsCaseAndDiacritics_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("folded");
        QTest::newRow("Polish letters") << "Zażółć"
                                        << "zazolc";
        QTest::newRow("capitals") << "ŻÓŁW"
                                  << "zolw";
        // Each of the nine Polish letters, small then capital, maps to one plain letter, so the 18
        // input letters give 18 folded ones.
        QTest::newRow("every Polish letter") << "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"
                                             << "acelnoszzacelnoszz";
        QTest::newRow("abbreviation") << "ZUS"
                                      << "zus";
        QTest::newRow("digits stay") << "PIT11"
                                     << "pit11";
        // Only Polish diacritics are removed; Cyrillic letters are kept and just lowercased.
        QTest::newRow("other scripts keep their letters") << "Гжель"
                                                          << "гжель";
    }
    void foldsCaseAndDiacritics()
    {
        QFETCH(QString, word);
        QFETCH(QString, folded);
        QCOMPARE(FoldWord(word), folded);
    }

    void findsBaseForms_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("baseForm");
        QTest::newRow("umowy") << "umowy"
                               << "umowa";
        QTest::newRow("umowę") << "umowę"
                               << "umowa";
        QTest::newRow("umową") << "umową"
                               << "umowa";
        QTest::newRow("capitalised") << "Umowy"
                                     << "umowa";
        QTest::newRow("wypowiedzenia") << "wypowiedzenia"
                                       << "wypowiedzenie";
        QTest::newRow("stron") << "stron"
                               << "strona";
        QTest::newRow("niekaralności") << "niekaralności"
                                       << "niekaralność";
        QTest::newRow("najmu") << "najmu"
                               << "najem";
    }
    void findsBaseForms()
    {
        QFETCH(QString, word);
        QFETCH(QString, baseForm);
        // A word may have several base forms, so the row only requires the expected one among
        // them; on failure the message lists all that were found.
        const QStringList forms = m_stemmer->baseForms(word);
        QVERIFY2(forms.contains(baseForm), qPrintable(forms.join(QLatin1Char(','))));
    }

    void unknownWordsHaveNoBaseForms()
    {
        // The folded spelling is not looked up as its Polish original: "zolw" gets no base form,
        // so base forms come from the word as written.
        QVERIFY(m_stemmer->baseForms(QStringLiteral("zolw")).isEmpty());
        QVERIFY(m_stemmer->baseForms(QStringLiteral("Гжель")).isEmpty()); // not in the dictionary's character set
        // An overlong word must give an empty list rather than fail.
        QVERIFY(m_stemmer->baseForms(QString(200, QLatin1Char('a'))).isEmpty());
    }

    void termsOfAWordAreFoldedOnce()
    {
        WordTerms terms(m_stemmer);
        // Both the folded spelling and the base forms are held as UTF-8 std::string, and the
        // capital and the ę are folded away.
        const WordTerms::Terms &umowe = terms.of(QStringLiteral("Umowę"));
        QCOMPARE(umowe.folded, std::string("umowe"));
        QCOMPARE(umowe.baseForms, std::vector<std::string>{"umowa"});
        // A base form equal to the word itself is no second term.
        QVERIFY(terms.of(QStringLiteral("umowa")).baseForms.empty());
    }

    void splitsWords()
    {
        QStringList words;
        ForEachWord(QStringLiteral("„Umowa” nr 12/2024, ZUS-u; O'Brien... żółw!"),
                    [&](QStringView word, qsizetype) { words.append(word.toString()); });
        // Quotes, slashes, hyphens, commas, semicolons, dots and the exclamation mark all end a
        // word. An apostrophe between letters does not, and digit runs are words of their own.
        QCOMPARE(words, (QStringList{"Umowa", "nr", "12", "2024", "ZUS", "u", "O'Brien", "żółw"}));
    }
};

KOMPENDO_TEST_MAIN(TestPolishWords)
#include "tst_polishwords.moc"
