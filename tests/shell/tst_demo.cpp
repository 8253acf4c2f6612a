// The README's demo installation (scripts/demo.sh) holds every file the installed package
// holds, the help document among them, besides its own demo data.
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns an empty string on success and "did not finish" after 300 seconds. On a crash or nonzero
// exit it returns the merged output, so callers pass the result straight to QVERIFY2.
QString runScript(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(300000))
        return QStringLiteral("did not finish");
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromUtf8(process.readAll());
    return QString();
}

// The files below a folder, as paths relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    // Hidden files are included and subfolders descended. Relative paths let the package and demo
    // trees be compared by the same names.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace

class TestDemo : public QObject
{
    Q_OBJECT
private slots:
    void demoFolderHoldsEveryFileOfThePackage();
};

void TestDemo::demoFolderHoldsEveryFileOfThePackage()
{
    // Both temporary folders are removed when the test ends.
    QTemporaryDir package;
    QTemporaryDir demoParent;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Installs the build into a fresh prefix; the files found there are the package the demo must
    // match.
    QString failure = runScript(
        QStringLiteral("cmake"),
        {QStringLiteral("--install"), QStringLiteral(KOMPENDO_BINARY_DIR), QStringLiteral("--prefix"), package.path()},
        environment);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    const QString demo = demoParent.filePath(QStringLiteral("demo"));
    // The same environment as the install, with three variables for demo.sh. The demo goes into a
    // folder not yet made inside the temporary parent.
    environment.insert(QStringLiteral("KOMPENDO_SKIP_INSTALL"), QStringLiteral("1"));
    environment.insert(QStringLiteral("KOMPENDO_SKIP_BUILD"), QStringLiteral("1"));
    environment.insert(QStringLiteral("BUILD_DIR"), QStringLiteral(KOMPENDO_BINARY_DIR));
    failure = runScript(QStringLiteral("bash"),
                        {QStringLiteral(KOMPENDO_SOURCE_DIR "/scripts/demo.sh"), QStringLiteral("--no-start"), demo},
                        environment);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    const QStringList packaged = filesBelow(package.path());
    // Requiring opis.doc keeps an empty install from passing with an empty missing list.
    QVERIFY(packaged.contains(QStringLiteral("opis.doc")));
    const QStringList demoFiles = filesBelow(demo);
    QStringList missing;
    for (const QString &file : packaged) {
        if (!demoFiles.contains(file))
            missing.append(file);
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("missing in the demo: ") + missing.join(QStringLiteral(", "))));
    // The loop only proves the file exists; its size shows it holds content.
    QVERIFY(QFileInfo(demo + QStringLiteral("/opis.doc")).size() > 0);
    // The demo's own data, not the package's empty databases.
    QVERIFY(QFileInfo::exists(demo + QStringLiteral("/dane")));
    QVERIFY(QFile(demo + QStringLiteral("/Pilotex.ini")).open(QIODevice::ReadOnly));
}

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
