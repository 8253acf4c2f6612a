#include "AddTaskWindow.h"

#include "ErrorDisplay.h"
#include "PlannerModule.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TForm4::TForm4(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Dodaj do listy"));
    // A title without buttons: the window is left only through "Ok" or "Anuluj".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);

    taskTextEdit = new QLineEdit(this);
    taskTextEdit->setObjectName(QStringLiteral("Edit1"));
    taskTextEdit->setMinimumWidth(320);
    taskTextEdit->setMaxLength(TdmfPlanner::TaskTextLength);
    // The window shows no label: the field is named for assistive technology.
    taskTextEdit->setAccessibleName(QStringLiteral("Treść zadania"));
    btnOK = new QPushButton(QStringLiteral("Ok"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnuluj);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(taskTextEdit);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A task that could not be stored stays typed in the window.
    ConnectCommand(btnOK, &QPushButton::clicked, this, &TForm4::btnOKClick, &ReportEditorFailure);
    ConnectCommand(btnAnuluj, &QPushButton::clicked, this, &TForm4::btnAnulujClick);
}

void TForm4::btnOKClick()
{
    emit taskEntered(taskTextEdit->text());
    hide();
}

void TForm4::btnAnulujClick()
{
    hide();
}

// Centred on the screen, not on the main window.
void TForm4::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    taskTextEdit->setFocus();
}
