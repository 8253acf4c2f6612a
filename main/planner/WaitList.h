#pragma once

#include <QListWidget>
#include <QVariant>

class QMimeData;

// The task list beside the day view: tasks without a date, one a row, 32 pixels high. A task is
// its text and the key of its row in the table "list". Tasks are dragged out onto the day view;
// the drag carries the task's key and this program's process, so that the day view takes only
// tasks of its own list. From the keyboard, Enter asks for the selected task to be scheduled.
class TPlannerWaitList : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 32;

    explicit TPlannerWaitList(QWidget *parent = nullptr);

    struct Task
    {
        QString text;
        QVariant rowKey;
    };
    void addTask(const QString &text, const QVariant &rowKey);
    // Shows these tasks instead, keeping the selected task (by its key), the scroll position and
    // the keyboard focus; nothing happens when they are the tasks shown.
    void setTasks(const QList<Task> &tasks);
    void removeTask(int row);
    int taskCount() const { return count(); }
    QString taskText(int row) const;
    QVariant taskKey(int row) const;
    int taskRow(const QVariant &rowKey) const; // -1 when not listed
    int selectedTask() const; // -1 when none is selected

    // The key of the task that the drag carries, when it comes from a task list of this program;
    // an invalid QVariant for anything else (a file, a grid row, another program's task).
    static QVariant draggedTaskKey(const QMimeData *data);

signals:
    // Enter on a selected task: the keyboard's way of dragging it onto the day view.
    void scheduleRequested(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The drag only carries the task: the list itself changes when the day view takes the task,
    // never because some other program accepted the drop as a move.
    void startDrag(Qt::DropActions supportedActions) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
};
