/*
 * Sets up how the main window looks: where icons are looked for and which theme supplies them, the
 * window font, one style sheet for each of the navigation bar, the dock and the ribbon, and the
 * bold coloured page titles. The sheets reach their widgets only through object names that the
 * main window sets on its parts (InspectorBar1, AdvSmoothDock2, CommandRibbon), so renaming a part
 * there silently drops its look.
 */
#include "Look.h"

#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QStandardPaths>
#include <QWidget>

void UseIconTheme()
{
    // Without a desktop session Qt knows no theme, and on some platforms not even where the
    // themes lie; Adwaita comes with Debian's desktop.
    QStringList paths = QIcon::themeSearchPaths();
    // Each system icons directory not already listed is appended after Qt's own paths, so no path
    // appears twice and Qt's own paths keep precedence.
    const QStringList systemPaths = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                              QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    for (const QString &path : systemPaths) {
        if (!paths.contains(path))
            paths.append(path);
    }
    QIcon::setThemeSearchPaths(paths);
    const QString theme = QIcon::themeName();
    // Only an empty theme or the bare hicolor base is replaced; a theme the desktop already chose
    // is kept.
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    // A fallback set elsewhere is kept; hicolor is used only when none is set.
    if (QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

namespace {

// Each part gets its own sheet: a sheet on the whole window would put every control of every
// page through the style-sheet style, which polishes and paints them all more slowly.
const char NavigationBarSheet[] = R"(
QLabel#NavigationBarCaption {
    color: white; font-weight: bold; padding: 7px 8px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4a7fc1, stop:1 #2c5a99);
}
#NavigationBarItems, #NavigationBarScroll {
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #eef3fa, stop:1 #dce6f4);
}
#InspectorBar1 { border-right: 1px solid #a9bcd8; }
#InspectorBar1 QToolButton { border: 2px solid transparent; border-radius: 4px; padding: 0px; color: #1d3557; }
#InspectorBar1 QToolButton:hover { background: #c8daf2; }
#InspectorBar1 QToolButton:pressed { background: #a9c4ea; }
#InspectorBar1 QToolButton:focus { border: 2px solid #2c5a99; background: #dce6f4; }
)";

const char DockSheet[] = R"(
#AdvSmoothDock2 {
    border-top: 1px solid #a9bcd8;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f7fb, stop:1 #d5e0ef);
}
#SmoothDockScroll, #SmoothDockItems { background: transparent; }
#AdvSmoothDock2 QToolButton { border: 2px solid transparent; border-radius: 6px; padding: 1px; color: #1d3557; }
#AdvSmoothDock2 QToolButton:hover { background: rgba(255, 255, 255, 170); border: 2px solid #9db5d9; }
#AdvSmoothDock2 QToolButton:pressed { background: #c8daf2; }
#AdvSmoothDock2 QToolButton:focus { border: 2px solid #2c5a99; background: rgba(255, 255, 255, 170); }
)";

const char RibbonSheet[] = R"(
#CommandRibbon QToolBar { border: none; background: transparent; spacing: 4px; }
#CommandRibbon > QWidget { background: #f7f9fc; }
)";

} // namespace

void ApplyLook(QWidget *window)
{
    QFont font = window->font();
    // Qt tries the families in this order and uses the first one installed. Only the families and
    // the size change; the window's other font settings stay.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(9);
    window->setFont(font);
}

void ApplyPartLooks(QWidget *navigationBar, QWidget *dock, QWidget *ribbon)
{
    // Each sheet goes on its own part, so its selectors only ever match that part and its
    // children.
    navigationBar->setStyleSheet(QString::fromLatin1(NavigationBarSheet));
    dock->setStyleSheet(QString::fromLatin1(DockSheet));
    ribbon->setStyleSheet(QString::fromLatin1(RibbonSheet));
}

void ApplyPageTitleLook(QLabel *title)
{
    QFont font = title->font();
    font.setPointSize(13);
    font.setBold(true);
    title->setFont(font);
    // The colour is set through the palette rather than a sheet, which keeps the label off the
    // style-sheet style.
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, QColor(0x2c, 0x5a, 0x99));
    title->setPalette(palette);
    title->setContentsMargins(0, 6, 0, 6);
}
