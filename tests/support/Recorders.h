#pragma once

#include "Messages.h"
#include "Platform.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Records every message box and answers it from a queue (Yes / OK when the queue is empty).
// Installed for its lifetime.
class RecordingPresenter : public MessagePresenter
{
public:
    RecordingPresenter();
    ~RecordingPresenter() override;

    QList<MessageRequest> messages;
    QQueue<QMessageBox::StandardButton> answers; // for Yes/No questions and choices
    QQueue<QString> filesToChoose; // answers of file dialogs; empty = cancel
    QQueue<QString> foldersToChoose; // answers of folder dialogs; empty = cancel
    QQueue<QString> savePathsToChoose; // answers of save dialogs; empty = cancel
    QStringList saveDialogStartPaths;
    QStringList fileDialogStartFolders;
    bool printAnswer = true;
    QString printFile; // when set, a confirmed print goes to this PDF file
    int printDialogs = 0; // printer dialogs asked for

    QMessageBox::StandardButton showMessage(const MessageRequest &request) override;
    QString chooseOpenFile(QWidget *parent, const QString &caption, const QString &startFolder,
                           const QString &filter) override;
    QString chooseSaveFile(QWidget *parent, const QString &caption, const QString &startPath,
                           const QString &filter) override;
    QString chooseFolder(QWidget *parent, const QString &caption, const QString &startFolder) override;
    bool confirmPrint(QPrinter *printer, QWidget *parent) override;

    // The texts of the recorded messages, for short assertions.
    QStringList texts() const;

private:
    MessagePresenter *m_previous;
};

// Records what the program asks of the operating system instead of doing it. Installed for its lifetime.
class RecordingPlatform : public Platform
{
public:
    RecordingPlatform();
    ~RecordingPlatform() override;

    QStringList openedDocuments;
    DocumentOpening opening; // what openDocument answers after recording the path
    QList<QStringList> startedPrograms; // program followed by its arguments
    int soundsPlayed = 0;
    QString calculator = QStringLiteral("/usr/bin/test-calculator");
    QString editor = QStringLiteral("/usr/bin/test-editor");

    DocumentOpening openDocument(const QString &path, QWidget *owner) override;
    bool startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder) override;
    void playSystemSound() override;
    QString calculatorProgram() const override;
    QString textEditorProgram() const override;

private:
    Platform *m_previous;
};
