/*
 * A single-selection list of undated tasks, each storing its text plus a table row key in
 * Qt::UserRole. setTasks replaces the whole list only when the texts or keys differ, and restores
 * the selection, current row and scroll position afterwards. Dragging a task puts "pid:key" under
 * a private MIME type, and draggedTaskKey accepts only data carrying this process's id. Enter on a
 * selected task emits scheduleRequested instead of a drag.
 */
#include "WaitList.h"

#include <QCoreApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

const QString TaskMimeType = QStringLiteral("application/x-kompendo-planner-task");

} // namespace

TPlannerWaitList::TPlannerWaitList(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::MoveAction);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideRight);
    setWordWrap(false);
}

void TPlannerWaitList::addTask(const QString &text, const QVariant &rowKey)
{
    auto *task = new QListWidgetItem(text, this);
    // taskKey reads the key back from Qt::UserRole; a width of 0 in the size hint leaves the width
    // to the view.
    task->setData(Qt::UserRole, rowKey);
    task->setToolTip(text);
    task->setSizeHint(QSize(0, RowHeight));
}

void TPlannerWaitList::setTasks(const QList<Task> &tasks)
{
    // Compared in order by text and by the key's string form: a reordered or retitled list counts
    // as different and is rebuilt.
    bool same = tasks.size() == count();
    for (int row = 0; same && row < count(); ++row)
        same = taskText(row) == tasks.at(row).text && taskKey(row).toString() == tasks.at(row).rowKey.toString();
    if (same)
        return;
    const QVariant selectedKey = taskKey(selectedTask());
    const QVariant currentKey = taskKey(currentRow());
    const int scrolled = verticalScrollBar()->value();
    // Blocks selection signals while the rows are cleared and refilled, so listeners do not see
    // the selection vanish and come back.
    const QSignalBlocker quiet(selectionModel());
    clear();
    for (const Task &task : tasks)
        addTask(task.text, task.rowKey);
    if (selectedKey.isValid() && taskRow(selectedKey) >= 0)
        item(taskRow(selectedKey))->setSelected(true);
    if (currentKey.isValid() && taskRow(currentKey) >= 0)
        setCurrentRow(taskRow(currentKey), QItemSelectionModel::NoUpdate);
    // Restored after the rows exist; before the refill the range may be too short to hold the old
    // value.
    verticalScrollBar()->setValue(scrolled);
}

void TPlannerWaitList::removeTask(int row)
{
    // takeItem returns null for a row out of range, and deleting null does nothing.
    delete takeItem(row);
}

QString TPlannerWaitList::taskText(int row) const
{
    const QListWidgetItem *task = item(row);
    return task ? task->text() : QString();
}

QVariant TPlannerWaitList::taskKey(int row) const
{
    const QListWidgetItem *task = item(row);
    return task ? task->data(Qt::UserRole) : QVariant();
}

int TPlannerWaitList::taskRow(const QVariant &rowKey) const
{
    for (int row = 0; row < count(); ++row) {
        // Compares string forms, so a key stored as the integer 17 matches "17" taken from a drag.
        // Rows with an invalid key never match.
        if (taskKey(row).isValid() && taskKey(row).toString() == rowKey.toString())
            return row;
    }
    return -1;
}

int TPlannerWaitList::selectedTask() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.front());
}

void TPlannerWaitList::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only Return or Enter on its own (the keypad's flag ignored) schedules; Shift+Enter and the
    // rest go to the base list.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && selectedTask() >= 0) {
        emit scheduleRequested(selectedTask());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TPlannerWaitList::startDrag(Qt::DropActions supportedActions)
{
    const QList<QListWidgetItem *> tasks = selectedItems();
    if (tasks.isEmpty())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeData(tasks));
    const QRect row = visualItemRect(tasks.front());
    drag->setPixmap(viewport()->grab(row));
    // The hotspot keeps the cursor at the same spot on the row's image as on the row itself.
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - row.topLeft());
    // The drop result is ignored: the list is not changed here.
    drag->exec(supportedActions, Qt::MoveAction);
}

QStringList TPlannerWaitList::mimeTypes() const
{
    return {TaskMimeType, QStringLiteral("text/plain")};
}

QMimeData *TPlannerWaitList::mimeData(const QList<QListWidgetItem *> &items) const
{
    if (items.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    // Only the first item is carried. A process id of 4242 and key 17 give "4242:17".
    const QString carried = QString::number(QCoreApplication::applicationPid()) + QLatin1Char(':')
        + items.front()->data(Qt::UserRole).toString();
    data->setData(TaskMimeType, carried.toUtf8());
    // Plain text carries only the task's text, for other programs.
    data->setText(items.front()->text());
    return data;
}

QVariant TPlannerWaitList::draggedTaskKey(const QMimeData *data)
{
    if (!data || !data->hasFormat(TaskMimeType))
        return {};
    const QString carried = QString::fromUtf8(data->data(TaskMimeType));
    // Splits at the first colon, so everything after it, colons included, is the key. The result
    // is a QString; taskRow compares by string form.
    const qsizetype colon = carried.indexOf(QLatin1Char(':'));
    if (colon < 0 || carried.left(colon) != QString::number(QCoreApplication::applicationPid()))
        return {};
    return carried.mid(colon + 1);
}
