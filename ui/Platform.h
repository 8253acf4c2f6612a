#pragma once

#include "DesktopApplications.h"

#include <QString>
#include <QStringList>

class QWidget;

// Everything that touches the operating system goes through this one object, so
// that tests can record what the program asks for instead of starting programs.
class Platform
{
public:
    virtual ~Platform() = default;

    // The shell's "open" of a document in the application associated with its type: opened,
    // no program set for its type, or the desktop's failure.
    virtual DocumentOpening openDocument(const QString &path, QWidget *owner);
    // Starts a program detached; nothing waits for it.
    virtual bool startDetached(const QString &program, const QStringList &arguments = {},
                               const QString &workingFolder = {});
    // The desktop's start-up event sound, played synchronously; a beep where no sound system answers.
    virtual void playSystemSound();
    // The desktop's calculator and text editor (first present of a short list in PATH); empty when none.
    virtual QString calculatorProgram() const;
    virtual QString textEditorProgram() const;
};

// Marks every descriptor of the process above the standard three close-on-exec. The embedded
// database engine opens its files without that mark, and Qt starts programs (and the desktop's
// opener of documents) with everything inherited: a program started from here would hold the
// database files, and their exclusive locks, for as long as it runs, after this program ended.
void KeepDescriptorsFromStartedPrograms();

Platform &CurrentPlatform();
// Installs another platform (nullptr restores the real one); returns the one replaced.
Platform *SetPlatform(Platform *platform);
