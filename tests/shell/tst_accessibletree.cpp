// The accessible tree of every window, walked as a screen reader walks it: every object that can
// take the focus has a name and a role that says what it is; windows are windows, panels are not
// frames; a button's description does not repeat its name.
#include "ProgramWindows.h"
#include "TestMain.h"
#include "planner/DayViewAccessible.h"

#include <QAccessible>
#include <QToolButton>

namespace {

// Roles a control that takes the focus may have.
bool fitsAFocusableControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ScrollBar:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Table:
    case QAccessible::Cell:
    case QAccessible::Tree:
    case QAccessible::TreeItem:
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
    case QAccessible::MenuItem:
    case QAccessible::MenuBar:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Document: // a print preview's pages
        return true;
    default:
        return false;
    }
}

QString roleName(QAccessible::Role role)
{
    return QString::fromLatin1(
        QAccessible::staticMetaObject.enumerator(QAccessible::staticMetaObject.indexOfEnumerator("Role"))
            .valueToKey(role));
}

// What a screen reader would stumble on below the node: one line each.
void walk(QAccessibleInterface *node, int depth, QStringList &problems, const QString &where)
{
    if (!node || !node->isValid() || depth > 40)
        return;
    const QAccessible::State state = node->state();
    if (state.invisible)
        return;
    const QAccessible::Role role = node->role();
    const QString name = node->text(QAccessible::Name).trimmed();
    const QString object = node->object() ? QStringLiteral("%1 %2").arg(
                               QLatin1String(node->object()->metaObject()->className()), node->object()->objectName())
                                          : QString();
    const QString at = QStringLiteral("%1 %2 \"%3\" (%4)").arg(where, roleName(role), name, object);
    if (depth == 0 && role != QAccessible::Window && role != QAccessible::Dialog)
        problems << at + QStringLiteral(": a window that is not a window");
    if (depth > 0 && (role == QAccessible::Window || role == QAccessible::Border))
        problems << at + QStringLiteral(": a frame inside a window");
    if (state.focusable && !state.disabled) {
        if (name.isEmpty())
            problems << at + QStringLiteral(": takes the focus without a name");
        if (!fitsAFocusableControl(role))
            problems << at + QStringLiteral(": takes the focus as a ") + roleName(role);
        // A button that shows its caption needs no tooltip saying it again; one that shows only a
        // picture has its caption in the tooltip.
        const QString description = node->text(QAccessible::Description).trimmed();
        const auto *tool = qobject_cast<const QToolButton *>(node->object());
        const bool pictureOnly = tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly;
        if (role == QAccessible::PushButton && !pictureOnly && !name.isEmpty() && description == name)
            problems << at + QStringLiteral(": its description repeats its name");
    }
    // Rows and cells are named by what they hold, which may be nothing.
    if (role == QAccessible::Table || role == QAccessible::List || role == QAccessible::Tree)
        if (!node->object() || !node->object()->inherits("TPlannerView"))
            return;
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), depth + 1, problems, where);
}

QStringList problemsOf(QWidget *window, const QString &where)
{
    QStringList problems;
    walk(QAccessible::queryAccessibleInterface(window), 0, problems, where);
    return problems;
}

} // namespace

class TestAccessibleTree : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellInstallation> m_installation;
    std::unique_ptr<RecordingPresenter> m_presenter;
    std::unique_ptr<RecordingPlatform> m_platform;

    TForm1 *form() const { return m_installation->form.get(); }

private slots:
    void initTestCase()
    {
        QAccessible::installFactory(DayViewAccessibleFactory);
        m_presenter = std::make_unique<RecordingPresenter>();
        m_platform = std::make_unique<RecordingPlatform>();
        m_installation = std::make_unique<ShellInstallation>();
        QVERIFY(m_installation->start());
        AddWindowRows();
        // An event made from a task, which has no subject of its own.
        form()->tsTerminarz()->AddTask(QStringLiteral("Zadzwonić do ZUS"));
        form()->tsTerminarz()->MoveTaskToDayView(0, QDateTime(QDate::currentDate(), QTime(10, 0)));
    }

    void cleanupTestCase()
    {
        m_installation.reset();
        m_platform.reset();
        m_presenter.reset();
    }

    void init() { QApplication::setActiveWindow(form()); }

    void everyPageOfTheMainWindow()
    {
        QStringList problems;
        for (int page = TForm1::PageDocuments; page <= TForm1::PagePersonnelFiles; ++page) {
            form()->ShowPage(page);
            problems << problemsOf(form(), QStringLiteral("page %1:").arg(page));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void everyWindow()
    {
        QStringList problems;
        for (const ProgramWindow &window : ProgramWindows()) {
            QVERIFY2(InWindow(
                         window.className, [&] { window.open(form()); },
                         [&](QWidget *top) {
                             problems << problemsOf(top, QString::fromLatin1(window.name) + QLatin1Char(':'));
                         }),
                     window.name);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // An event made from a task is named by its task, not by its times alone.
    void eventFromATaskIsNamedByItsText()
    {
        form()->ShowPage(TForm1::PagePlanner);
        QAccessibleInterface *planner
            = QAccessible::queryAccessibleInterface(Control<QWidget>(form(), QStringLiteral("Planner")));
        QVERIFY(planner->tableInterface());
        QCOMPARE(planner->tableInterface()->columnCount(), 7);
        QStringList names;
        for (int day = 0; day < planner->childCount(); ++day)
            for (int i = 0; i < planner->child(day)->childCount(); ++i)
                names << planner->child(day)->child(i)->text(QAccessible::Name);
        QCOMPARE(names, QStringList{QStringLiteral("10:00–10:30 Zadzwonić do ZUS")});
    }
};

SHELL_TEST_MAIN(TestAccessibleTree)
#include "tst_accessibletree.moc"
