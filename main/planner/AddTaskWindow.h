#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Dodaj do listy": the small window in which a task is typed. One instance lives from start-up
// to the end of the run, shown without being modal and hidden again; it keeps its text.
class TForm4 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm4(QWidget *owner = nullptr);

signals:
    // "Ok": the text typed is to be added to the task list. A failure thrown by a receiver keeps
    // the window open.
    void taskEntered(const QString &text);

public slots:
    void btnOKClick();
    void btnAnulujClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *taskTextEdit;
    QPushButton *btnOK;
    QPushButton *btnAnuluj;
};
