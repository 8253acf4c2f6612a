// GIO first: its headers name struct members "signals", which Qt's headers define as a keyword.
#include <gio/gio.h>

#include "DesktopApplications.h"

#include "Messages.h"

#include <QMimeDatabase>
#include <QUrl>

#include <memory>

namespace {

// Deleter for std::unique_ptr, so that the GAppInfo returned by GIO, which the caller owns, is
// released with g_object_unref on every return path.
struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfo = std::unique_ptr<GAppInfo, GObjectUnref>;

// Deleter that frees the GError a failed launch filled in; it is wrapped only after the launch has
// failed.
struct GErrorFree
{
    void operator()(GError *error) const { g_error_free(error); }
};

} // namespace

DocumentOpening OpenWithDefaultApplication(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    // FALSE asks for the default application even if it does not declare URI support; a null
    // result means the desktop has no program for this type.
    const AppInfo application(g_app_info_get_default_for_type(type.name().toUtf8().constData(), FALSE));
    if (!application) {
        const QString comment = type.comment();
        // The type is named by its comment with the MIME name in brackets, for example "PDF
        // document (application/pdf)", or by the MIME name alone when there is no comment.
        return {DocumentOpening::Result::NoProgram,
                comment.isEmpty() ? type.name() : QStringLiteral("%1 (%2)").arg(comment, type.name()),
                {}};
    }
    QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    // A one-element GList built on the stack: it only points into uri's buffer, so uri must
    // outlive the launch call.
    GList uris{uri.data(), nullptr, nullptr};
    GError *failure = nullptr;
    if (g_app_info_launch_uris(application.get(), &uris, nullptr, &failure))
        return {};
    const std::unique_ptr<GError, GErrorFree> error(failure);
    // The error text stays empty if GIO gave no GError.
    return {DocumentOpening::Result::Failed, {}, error ? QString::fromUtf8(error->message) : QString()};
}

void ShowOpeningFailure(const DocumentOpening &opening, const QString &path)
{
    switch (opening.result) {
    case DocumentOpening::Result::Opened:
        break;
    case DocumentOpening::Result::NoProgram:
        ShowError(QStringLiteral("Na tym komputerze nie ustawiono programu do otwierania plików typu „%1”.\n Plik: "
                                 "%2.\nUstaw program dla tego rodzaju plików w ustawieniach pulpitu (na przykład "
                                 "„Otwórz za pomocą” w menedżerze plików).")
                      .arg(opening.fileType, path));
        break;
    case DocumentOpening::Result::Failed:
        ShowError(QStringLiteral("Nie udało się otworzyć pliku.\n Plik: %1.\n%2\nSprawdź program ustawiony dla tego "
                                 "rodzaju plików w ustawieniach pulpitu.")
                      .arg(path, opening.error));
        break;
    }
}
