/*
 * Checks IniFile against real files in one temporary folder. Each case writes fixture bytes to a
 * fresh file and builds an IniFile on its path. It then compares what readString returns, or the
 * exact bytes left on disk, with the expected result. The data-driven pairs (reading, writing,
 * encodings) list inputs and expected results in rows, and the other slots build their own
 * fixtures. Together they fix case-insensitive names, quote and blank trimming, the length cut,
 * untouched lines kept byte for byte, kept line ends and encodings, and IniWriteError on any write
 * that cannot reach the file.
 */
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestIniFile : public QObject
{
    Q_OBJECT

private:
    // Shared by every case, and its files stay until the test object is destroyed, so each case
    // needs a name no earlier case used.
    QTemporaryDir m_dir;
    // Only ever grows, so no two calls to newPath within a run give the same name.
    int m_fileNumber = 0;

    // The counter is incremented before use, so the first name is f1.ini, then f2.ini and so on;
    // only a name is made, the file is not created.
    QString newPath() { return m_dir.filePath(QStringLiteral("f%1.ini").arg(++m_fileNumber)); }

    // A failed open or a short write aborts the whole run with qFatal, because every later check
    // would otherwise compare against a wrong fixture.
    QString fileWith(const QByteArray &bytes)
    {
        const QString path = newPath();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture %s", qPrintable(path));
        return path;
    }

    // Returns the sentinel text <missing> for a file that cannot be opened, so a comparison with
    // expected bytes fails visibly instead of matching an empty read.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private slots:
    // The folder is made when the test object is built; if that failed, every fixture path below
    // would be unusable.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each row holds raw file bytes, the section and key asked for, and the expected string, where
    // <default> means the lookup must fall through to the default passed in reading().
    void reading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        const QString def = QStringLiteral("<default>");
        // 2000 'a' followed by 1000 'b': the first 2047 characters are the 2000 a's and 47 b's, so
        // the expected value shows exactly where the cut falls.
        const QByteArray long3000 = QByteArray(2000, 'a') + QByteArray(1000, 'b');
        QTest::newRow("names ignore case") << QByteArray("[Document]\nDocuments=abc\n") << "DOCUMENT"
                                           << "documents"
                                           << "abc";
        QTest::newRow("blanks and tabs trimmed") << QByteArray("[s]\n  k \t=  \t a b \t \n") << "s"
                                                 << "k"
                                                 << "a b";
        QTest::newRow("double quotes removed") << QByteArray("[s]\nk= \"a b\" \n") << "s"
                                               << "k"
                                               << "a b";
        QTest::newRow("single quotes removed") << QByteArray("[s]\nk='x y'\n") << "s"
                                               << "k"
                                               << "x y";
        // Only the outermost pair goes, so the value with doubled quotes on both sides reads back
        // as x inside one pair of quotes.
        QTest::newRow("only one pair removed") << QByteArray("[s]\nk=\"\"x\"\"\n") << "s"
                                               << "k"
                                               << "\"x\"";
        QTest::newRow("unmatched quotes kept") << QByteArray("[s]\nk=\"abc'\n") << "s"
                                               << "k"
                                               << "\"abc'";
        QTest::newRow("opening quote only kept") << QByteArray("[s]\nk=\"abc\n") << "s"
                                                 << "k"
                                                 << "\"abc";
        QTest::newRow("lone quote kept") << QByteArray("[s]\nk=\"\n") << "s"
                                         << "k"
                                         << "\"";
        QTest::newRow("inner quotes kept") << QByteArray("[s]\nk=a\"b\"\n") << "s"
                                           << "k"
                                           << "a\"b\"";
        QTest::newRow("no escapes") << QByteArray("[s]\nk=C:\\new\\table\n") << "s"
                                    << "k"
                                    << "C:\\new\\table";
        QTest::newRow("equals sign in value") << QByteArray("[s]\nk=a=b\n") << "s"
                                              << "k"
                                              << "a=b";
        QTest::newRow("empty value is not the default") << QByteArray("[s]\nk=\n") << "s"
                                                        << "k"
                                                        << "";
        QTest::newRow("3000 characters cut to 2047") << QByteArray("[s]\nk=" + long3000 + "\n") << "s"
                                                     << "k" << QString::fromLatin1(long3000.left(2047));
        // The quotes are stripped before cutting, so the result still holds 2047 content
        // characters rather than a quote and 2046 characters.
        QTest::newRow("quotes removed before the cut") << QByteArray("[s]\nk=\"" + long3000 + "\"\n") << "s"
                                                       << "k" << QString::fromLatin1(long3000.left(2047));
        // Names compare without case, so K=2 duplicates k and only the first line counts.
        QTest::newRow("first duplicate key wins") << QByteArray("[s]\nk=1\nK=2\n") << "s"
                                                  << "k"
                                                  << "1";
        QTest::newRow("CR LF line ends") << QByteArray("[s]\r\nk=v\r\nz=w\r\n") << "s"
                                         << "k"
                                         << "v";
        QTest::newRow("no newline at the end") << QByteArray("[s]\nk=v") << "s"
                                               << "k"
                                               << "v";
        // A null QByteArray writes a zero-length file, not a missing one.
        QTest::newRow("empty file") << QByteArray() << "s"
                                    << "k" << def;
        QTest::newRow("missing section") << QByteArray("[a]\nk=1\n") << "s"
                                         << "k" << def;
        QTest::newRow("missing key") << QByteArray("[s]\nj=1\n") << "s"
                                     << "k" << def;
        QTest::newRow("key of the next section") << QByteArray("[s]\n[t]\nk=1\n") << "s"
                                                 << "k" << def;
        QTest::newRow("key before any section") << QByteArray("k=1\n[s]\n") << "s"
                                                << "k" << def;
        QTest::newRow("comment is not a key") << QByteArray("[s]\n;k=1\n") << "s"
                                              << "k" << def;
        // The bare k line has no '=' and is skipped, so the later k=2 is the first match.
        QTest::newRow("line without equals ignored") << QByteArray("[s]\nk\nk=2\n") << "s"
                                                     << "k"
                                                     << "2";
    }

    void reading()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // A fresh IniFile per row, so nothing carries from one row to the next; the default passed
        // here is the same text as def in the data.
        QCOMPARE(IniFile(fileWith(file)).readString(section, key, QStringLiteral("<default>")), expected);
    }

    void missingFileGivesDefaultsAndIsNotCreated()
    {
        const QString path = newPath();
        const IniFile ini(path);
        QCOMPARE(ini.readString("s", "k", "d"), QString("d"));
        QVERIFY(!ini.sectionExists("s"));
        QVERIFY(!ini.keyExists("s", "k"));
        // newPath only makes a name, so the file was absent before the IniFile was built, and the
        // reads above must not have created it.
        QVERIFY(!QFile::exists(path));
    }

    void existence()
    {
        // The fixture has an empty value, a bare word without '=', and a commented-out key; only
        // the empty value counts as a key.
        const IniFile ini(fileWith("[Database_Docs]\npassword=\nembedded\n;user=x\n"));
        QVERIFY(ini.sectionExists("database_docs"));
        QVERIFY(!ini.sectionExists("database_planner"));
        QVERIFY(ini.keyExists("DATABASE_DOCS", "Password"));
        QVERIFY(!ini.keyExists("database_docs", "embedded"));
        QVERIFY(!ini.keyExists("database_docs", "user"));
    }

    // Each row holds the file before, the write made, and the exact bytes expected after, so any
    // change to untouched lines, spacing or line ends fails.
    void writing_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        // Shared fixture: a leading comment, a spaced key, a comment and a junk line inside [a], a
        // blank line before [b], and a final newline.
        const QByteArray file = "; settings\n[a]\nx = 1\n; note\njunk\ny=2\n\n[b]\nx=1\n";
        // The key is found without regard to case. Its line is rewritten as X=9 in the caller's
        // spelling without spaces, while the header [a] keeps its own spelling.
        QTest::newRow("replace keeps everything else")
            << file << "A"
            << "X"
            << "9" << QByteArray("; settings\n[a]\nX=9\n; note\njunk\ny=2\n\n[b]\nx=1\n");
        QTest::newRow("replace in second section")
            << file << "b"
            << "x"
            << "" << QByteArray("; settings\n[a]\nx = 1\n; note\njunk\ny=2\n\n[b]\nx=\n");
        // z=3 goes right after y=2, the section's last key line, and before the blank line that
        // separates [b].
        QTest::newRow("new key after the section's last key")
            << file << "a"
            << "z"
            << "3" << QByteArray("; settings\n[a]\nx = 1\n; note\njunk\ny=2\nz=3\n\n[b]\nx=1\n");
        QTest::newRow("new key in last section") << file << "b"
                                                 << "z"
                                                 << "3" << QByteArray(file + "z=3\n");
        QTest::newRow("new key in empty section") << QByteArray("[a]\n\n[b]\n") << "a"
                                                  << "k"
                                                  << "v" << QByteArray("[a]\nk=v\n\n[b]\n");
        QTest::newRow("new section at the end") << file << "c"
                                                << "k"
                                                << "v" << QByteArray(file + "[c]\nk=v\n");
        // The missing final newline is supplied before the new header, so [c] starts on a line of
        // its own.
        QTest::newRow("new section, no final newline") << QByteArray("[a]\nx=1") << "c"
                                                       << "k"
                                                       << "v" << QByteArray("[a]\nx=1\n[c]\nk=v\n");
        // Only the replaced line changes, so a file without a final newline still has none.
        QTest::newRow("replace keeps a missing final newline") << QByteArray("[a]\nx=1") << "a"
                                                               << "x"
                                                               << "2" << QByteArray("[a]\nx=2");
        // The inserted line takes the file's CR LF ending too.
        QTest::newRow("CR LF kept") << QByteArray("[a]\r\nx=1\r\n") << "a"
                                    << "y"
                                    << "2" << QByteArray("[a]\r\nx=1\r\ny=2\r\n");
        // With no sections at all, the section and key are created in the caller's spelling.
        QTest::newRow("empty file") << QByteArray() << "document"
                                    << "documents"
                                    << "${APP_DIR}" << QByteArray("[document]\ndocuments=${APP_DIR}\n");
        QTest::newRow("first duplicate replaced") << QByteArray("[a]\nx=1\nx=2\n") << "a"
                                                  << "x"
                                                  << "3" << QByteArray("[a]\nx=3\nx=2\n");
        // Each of the three break characters becomes a space: '1', LF, '[b]', CR, LF, 'y=2' turns
        // into '1 [b]  y=2', so no section [b] can appear.
        QTest::newRow("line breaks cannot add lines") << QByteArray("[a]\n") << "a"
                                                      << "x"
                                                      << "1\n[b]\r\ny=2" << QByteArray("[a]\nx=1 [b]  y=2\n");
    }

    void writing()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        const QString path = fileWith(before);
        // The IniFile is a temporary, so the check reads the bytes straight from disk after
        // writeString returns.
        IniFile(path).writeString(section, key, value);
        QCOMPARE(contents(path), after);
    }

    // Three writes through one object on a path that does not exist yet: the first creates the
    // file, and the later ones add keys and a section with no blank line between sections.
    void newFileInAnExistingFolder()
    {
        const QString path = m_dir.filePath("Pilotex.ini");
        IniFile ini(path);
        ini.writeString("database_docs", "user", "SYSDBA");
        ini.writeString("database_docs", "password", "");
        ini.writeString("document", "documents", "${APP_DIR}");
        QCOMPARE(contents(path),
                 QByteArray("[database_docs]\nuser=SYSDBA\npassword=\n[document]\ndocuments=${APP_DIR}\n"));
    }

    // As with the profile functions, a missing folder is a failed write, not a folder to make.
    void missingFolderIsAFailedWrite()
    {
        const QString path = m_dir.filePath("new/sub/Pilotex.ini");
        try {
            IniFile(path).writeString("document", "documents", "${APP_DIR}");
            // Reached only if writeString returned normally instead of throwing.
            QFAIL("no IniWriteError");
        } catch (const IniWriteError &error) {
            QCOMPARE(error.message(), QStringLiteral("Unable to write to %1").arg(path));
        }
        // The failed write must leave no part of the missing folder chain behind.
        QVERIFY(!QDir(m_dir.filePath("new")).exists());
    }

    // The values read back with upper-cased names. They are Polish letters, '=' and ';', an empty
    // value, both quote kinds, backslashes, and a value exactly MaxValueLength long, which must
    // come back uncut.
    void valuesRoundTrip()
    {
        IniFile ini(newPath());
        const QStringList values = {"Zażółć gęślą jaźń ŁÓDŹ",
                                    "a=b;c",
                                    "",
                                    "x\"y'z",
                                    "C:\\Dane\\KOMPO.GDB",
                                    QString(IniFile::MaxValueLength, QLatin1Char('w'))};
        for (int i = 0; i < values.size(); ++i)
            ini.writeString("s", QStringLiteral("k%1").arg(i), values[i]);
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(ini.readString("S", QStringLiteral("K%1").arg(i), "<default>"), values[i]);
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("header"); // bytes a rewritten file must start with

        const QString text = QStringLiteral("[Sekcja]\r\nk=Łódź źdźbło\r\n");
        QTest::newRow("UTF-8") << text.toUtf8() << QByteArray("[Sekcja]");
        // The byte order mark must survive the rewrite.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF" + text.toUtf8()) << QByteArray("\xEF\xBB\xBF[");
        // Single-byte text without a byte order mark: after the write the file must still start
        // with the plain header, so no mark is added.
        QTest::newRow("Windows-1250") << QByteArray("[Sekcja]\r\nk=\xA3\xF3"
                                                    "d\x9F \x9F"
                                                    "d\x9F"
                                                    "b\xB3o\r\n")
                                      << QByteArray("[Sekcja]");
        // The byte order mark is prepended by hand. The four-byte header contains a NUL, so its
        // length is given explicitly rather than letting the literal end at the NUL.
        QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE" + QStringEncoder(QStringConverter::Utf16LE).encode(text))
                                   << QByteArray("\xFF\xFE[\0", 4);
        QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF" + QStringEncoder(QStringConverter::Utf16BE).encode(text))
                                   << QByteArray("\xFE\xFF\0[", 4);
    }

    // Reading, then writing back in the file's own form, then reading both values again.
    void encodings()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, header);
        const QString path = fileWith(file);
        IniFile ini(path);
        QCOMPARE(ini.readString("sekcja", "k", ""), QStringLiteral("Łódź źdźbło"));

        ini.writeString("Sekcja", "n", QStringLiteral("Gdańsk"));
        // Only the first bytes are compared, which is enough to see that the mark and the
        // code-unit order were kept; the reads after it show the rewritten file still decodes.
        QVERIFY(contents(path).startsWith(header));
        QCOMPARE(ini.readString("sekcja", "k", ""), QStringLiteral("Łódź źdźbło"));
        QCOMPARE(ini.readString("sekcja", "n", ""), QStringLiteral("Gdańsk"));
    }

    // Each line is UTF-8 when it is valid UTF-8, Windows-1250 otherwise; a line no write changed
    // keeps its bytes, whatever its encoding.
    void linesDecodeOneByOneAndUnchangedLinesKeepTheirBytes()
    {
        // The three lines use UTF-8, Windows-1250 and a quoted plain value, each ending in CR LF.
        const QByteArray utf8Line = QStringLiteral("documents=/srv/Księgowość\r\n").toUtf8();
        const QByteArray cp1250Line = "my_documents=/srv/Dzia\xB3 kadr\r\n";
        const QByteArray quoted = "user = \"SYSDBA\" \r\n";
        const QString path = fileWith("[document]\r\n" + utf8Line + cp1250Line + quoted);
        IniFile ini(path);
        QCOMPARE(ini.readString("document", "documents", ""), QStringLiteral("/srv/Księgowość"));
        QCOMPARE(ini.readString("document", "my_documents", ""), QStringLiteral("/srv/Dział kadr"));

        // Values that already read as written leave their lines alone.
        ini.writeString("document", "documents", QStringLiteral("/srv/Księgowość"));
        ini.writeString("document", "my_documents", QStringLiteral("/srv/Dział kadr"));
        // This value reads as SYSDBA once the quotes and blanks are removed, so its spaced, quoted
        // line must stay byte for byte.
        ini.writeString("document", "user", QStringLiteral("SYSDBA"));
        ini.writeString("document", "new", QStringLiteral("Łódź"));
        // Only the new key's line is added, encoded as UTF-8 and ended with CR LF like the file's
        // other lines.
        QCOMPARE(contents(path),
                 "[document]\r\n" + utf8Line + cp1250Line + quoted + QStringLiteral("new=Łódź\r\n").toUtf8());

        // A changed line is written as UTF-8; the others stay as they were.
        ini.writeString("document", "my_documents", QStringLiteral("/srv/Dział płac"));
        // The changed line is now UTF-8 although it was Windows-1250 before, while its neighbours
        // keep their bytes.
        QCOMPARE(contents(path),
                 "[document]\r\n" + utf8Line + QStringLiteral("my_documents=/srv/Dział płac\r\n").toUtf8() + quoted
                     + QStringLiteral("new=Łódź\r\n").toUtf8());
        QCOMPARE(ini.readString("document", "documents", ""), QStringLiteral("/srv/Księgowość"));
        QCOMPARE(ini.readString("document", "my_documents", ""), QStringLiteral("/srv/Dział płac"));
    }

    // A file opened to a group of users (the machine-wide configuration) stays theirs to read
    // after a write: permissions, owner and group as they were.
    void writeKeepsPermissionsOwnerAndGroup()
    {
        const QString path = fileWith("[a]\nk=1\n");
        const QByteArray name = QFile::encodeName(path);
        QVERIFY(::chmod(name.constData(), 0640) == 0);
        const bool administrator = ::geteuid() == 0;
        // chown to one's own uid and gid needs no privilege. As root, the file is given to a fixed
        // other id, so keeping owner and group is tested with ids that differ from the writer's.
        const uid_t owner = administrator ? 65534 : ::geteuid();
        const gid_t group = administrator ? 65534 : ::getegid();
        QVERIFY(::chown(name.constData(), owner, group) == 0);
        IniFile(path).writeString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("2"));
        QCOMPARE(contents(path), QByteArray("[a]\nk=2\n"));
        struct stat after = {};
        QVERIFY(::stat(name.constData(), &after) == 0);
        // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits of st_mode.
        QCOMPARE(after.st_mode & 07777, mode_t(0640));
        QCOMPARE(after.st_uid, owner);
        QCOMPARE(after.st_gid, group);
    }

    void readOnlyFileIsNotWritten()
    {
        const QByteArray before = "[a]\nx=1\n";
        const QString path = fileWith(before);
        // Read permission only, for owner, group and others, so opening the file for writing is
        // refused.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        IniFile ini(path);
        try {
            ini.writeString("a", "x", "2");
            QFAIL("no IniWriteError");
        } catch (const IniWriteError &error) {
            QCOMPARE(error.message(), QStringLiteral("Unable to write to %1").arg(path));
            // IniWriteError carries the path as well as the message.
            QCOMPARE(error.path(), path);
        }
        QCOMPARE(contents(path), before);
        // After the failed write the object still reads the file's value, not the one it tried to
        // write.
        QCOMPARE(ini.readString("a", "x", ""), QStringLiteral("1"));
    }

    void folderThatCannotBeMadeFails()
    {
        // A regular file stands where a folder is needed, so the path below it can be neither made
        // nor written.
        const QString path = fileWith("not a folder") + QStringLiteral("/sub/x.ini");
        QVERIFY_THROWS_EXCEPTION(IniWriteError, IniFile(path).writeString("a", "x", "1"));
    }
};

// Generates a main that runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
