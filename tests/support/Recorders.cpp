/*
 * Test doubles for the message presenter and the platform. Each one installs itself as the current
 * one on construction and puts the previous one back on destruction, so nested doubles must end in
 * reverse order. Every request is appended to a public list. Answers come from queues the test
 * fills beforehand, with a fixed default when a queue is empty.
 */
#include "Recorders.h"

#include <QPrinter>

RecordingPresenter::RecordingPresenter() : m_previous(SetPresenter(this)) {}

RecordingPresenter::~RecordingPresenter()
{
    SetPresenter(m_previous);
}

QMessageBox::StandardButton RecordingPresenter::showMessage(const MessageRequest &request)
{
    messages.append(request);
    // Plain messages always get Ok. Yes/no and choice messages take the next queued answer, or Yes
    // when none is queued.
    if (!request.yesNo && !request.choice())
        return QMessageBox::Ok;
    return answers.isEmpty() ? QMessageBox::Yes : answers.dequeue();
}

QString RecordingPresenter::chooseOpenFile(QWidget *, const QString &, const QString &startFolder, const QString &)
{
    // Open-file and folder dialogs record their start folder in the same list.
    fileDialogStartFolders.append(startFolder);
    return filesToChoose.isEmpty() ? QString() : filesToChoose.dequeue();
}

QString RecordingPresenter::chooseSaveFile(QWidget *, const QString &, const QString &startPath, const QString &)
{
    saveDialogStartPaths.append(startPath);
    return savePathsToChoose.isEmpty() ? QString() : savePathsToChoose.dequeue();
}

QString RecordingPresenter::chooseFolder(QWidget *, const QString &, const QString &startFolder)
{
    fileDialogStartFolders.append(startFolder);
    return foldersToChoose.isEmpty() ? QString() : foldersToChoose.dequeue();
}

bool RecordingPresenter::confirmPrint(QPrinter *printer, QWidget *)
{
    ++printDialogs;
    // The printer is redirected to a PDF file only when printing is confirmed, a printer is given
    // and a target file is set.
    if (printAnswer && printer && !printFile.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printFile);
    }
    return printAnswer;
}

QStringList RecordingPresenter::texts() const
{
    QStringList result;
    for (const MessageRequest &message : messages)
        result.append(message.text);
    return result;
}

RecordingPlatform::RecordingPlatform() : m_previous(SetPlatform(this)) {}

RecordingPlatform::~RecordingPlatform()
{
    SetPlatform(m_previous);
}

DocumentOpening RecordingPlatform::openDocument(const QString &path, QWidget *)
{
    openedDocuments.append(path);
    return opening;
}

bool RecordingPlatform::startDetached(const QString &program, const QStringList &arguments, const QString &)
{
    // Records the program followed by its arguments; nothing is started, and success is always
    // reported.
    startedPrograms.append(QStringList{program} + arguments);
    return true;
}

void RecordingPlatform::playSystemSound()
{
    ++soundsPlayed;
}

QString RecordingPlatform::calculatorProgram() const
{
    return calculator;
}

QString RecordingPlatform::textEditorProgram() const
{
    return editor;
}
