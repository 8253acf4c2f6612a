/*
 * Runs external text-extracting programs and wraps them for old binary Word, Excel and RTF files.
 * RunExtractor finds the program in PATH and starts it directly with a null stdin, with the
 * program's other descriptors set to close in the child. It then polls every 100 ms, collecting
 * stdout and checking the time limit, the output size and the cancel flag. The readers pass
 * absolute paths with fixed options, and ReadWordBinary tries antiword when catdoc fails.
 */
#include "FormatReaders.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <linux/close_range.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// 30 s in all, counted from the start; at most 64 MiB of output.
constexpr int TimeLimitMs = 30000;
constexpr qint64 MaxOutputBytes = 64 * 1024 * 1024;

// The tool must not keep the program's open files (the embedded database's among them) for
// itself: every descriptor but the standard three is closed when it starts.
void closeInheritedDescriptors()
{
    ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
}

// An absolute path never begins with '-', so no tool takes a file name for an option.
QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

bool isEmptyText(const QByteArray &output)
{
    // Output of whitespace only counts as empty.
    return output.trimmed().isEmpty();
}

} // namespace

ExtractedText RunExtractor(const QString &program, const QStringList &arguments, const std::atomic_bool *cancel)
{
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        return ExtractedText::failed(program + QStringLiteral(" is not installed"));
    QProcess process;
    process.setProgram(executable);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setChildProcessModifier(closeInheritedDescriptors);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted())
        return ExtractedText::failed(program + QStringLiteral(" could not be started: ") + process.errorString());

    const QDeadlineTimer deadline(TimeLimitMs);
    QByteArray output;
    // Reading stdout while waiting keeps the pipe drained. A limit or a cancel is noticed within
    // about 100 ms, checked in the order time, size, cancel.
    while (!process.waitForFinished(100)) {
        output += process.readAllStandardOutput();
        QString stop;
        if (deadline.hasExpired())
            stop = program + QStringLiteral(" took longer than %1 s").arg(TimeLimitMs / 1000);
        else if (output.size() > MaxOutputBytes)
            stop = program + QStringLiteral(" wrote too much text");
        else if (cancel && cancel->load())
            stop = QStringLiteral("cancelled");
        if (!stop.isEmpty()) {
            // Killed, then waited for, so the process has ended before the QProcess goes.
            process.kill();
            process.waitForFinished();
            return ExtractedText::failed(stop);
        }
    }
    // Whatever the tool wrote after the last poll.
    output += process.readAllStandardOutput();
    const QString complaint = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit)
        return ExtractedText::failed(program + QStringLiteral(" crashed"));
    // Exit code 0 with empty output and nothing on stderr counts as success with empty text. A
    // complaint is cut to 200 characters.
    if (process.exitCode() != 0 || (isEmptyText(output) && !complaint.isEmpty()))
        return ExtractedText::failed(program + QStringLiteral(": ")
                                     + (complaint.isEmpty() ? QStringLiteral("failed") : complaint.left(200)));
    return {QString::fromUtf8(output), {}};
}

ExtractedText ReadWithCatdoc(const QString &path, const std::atomic_bool *cancel)
{
    return RunExtractor(QStringLiteral("catdoc"),
                        {QStringLiteral("-d"), QStringLiteral("utf-8"), QStringLiteral("-w"), absolute(path)}, cancel);
}

ExtractedText ReadWordBinary(const QString &path, const std::atomic_bool *cancel)
{
    ExtractedText text = ReadWithCatdoc(path, cancel);
    // No second tool is tried once the work is cancelled.
    if (text.ok() || (cancel && cancel->load()))
        return text;
    // antiword reads some Word files catdoc gives up on.
    ExtractedText second = RunExtractor(
        QStringLiteral("antiword"),
        {QStringLiteral("-m"), QStringLiteral("UTF-8.txt"), QStringLiteral("-w"), QStringLiteral("0"), absolute(path)},
        cancel);
    // When both fail, catdoc's error is the one returned.
    return second.ok() ? second : text;
}

ExtractedText ReadExcelBinary(const QString &path, const std::atomic_bool *cancel)
{
    // UTF-8 output, cells separated by tabs.
    return RunExtractor(QStringLiteral("xls2csv"),
                        {QStringLiteral("-d"), QStringLiteral("utf-8"), QStringLiteral("-q"), QStringLiteral("0"),
                         QStringLiteral("-c"), QStringLiteral("\t"), absolute(path)},
                        cancel);
}
