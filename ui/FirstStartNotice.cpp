/*
 * Shows once, on a user's first start, where that user's data lives and which settings file
 * applies.
 */
#include "FirstStartNotice.h"

#include "Database.h"
#include "Messages.h"

#include <QDir>

void ShowFirstStartNotice()
{
    const QString folder = qEnvironmentVariable(NewUserFolderVariable);
    if (folder.isEmpty())
        return;
    // The variable is removed before the window is shown, so programs started from here later say
    // nothing.
    qunsetenv(NewUserFolderVariable);
    QString text = QStringLiteral("To pierwsze uruchomienie Kompendo na tym koncie. Folder programu nie służy do "
                                  "przechowywania danych, dlatego Twoje dane (bazy danych silnika wbudowanego, folder "
                                  "dokumentów dane i folder MyDocuments) są przechowywane w folderze:\n%1")
                       .arg(QDir::toNativeSeparators(folder));
    // With no configuration-file variable, the user's own settings file applies; otherwise the
    // file named there applies.
    if (qEnvironmentVariableIsEmpty(ConfigFileVariable)) {
        text += QStringLiteral("\n\nUstawienia programu są w pliku %1; zmienia je konfigurator (pozycja "
                               "„Ustawienia”).")
                    .arg(GetIniFileName());
    } else {
        text += QStringLiteral("\n\nUstawienia baz danych pochodzą z pliku konfiguracyjnego tego komputera: %1. "
                               "Zmienia go administrator komputera.")
                    .arg(GetIniFileName());
    }
    ShowInfo(text);
}
