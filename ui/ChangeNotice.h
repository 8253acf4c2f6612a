#pragma once

#include "DataSet.h"

#include <QFrame>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

// The bar an editor shows above its fields when another user changed or deleted what is being
// edited. It tells so at once without taking the keyboard from the field being typed in, and
// offers the other version or to keep typing; what was typed stays until the user chooses.
// Keeping on means the store later meets the usual check for others' changes and asks there.
class TChangeNotice : public QFrame
{
    Q_OBJECT
public:
    explicit TChangeNotice(QWidget *parent);

    void showFor(OtherVersion kind);
    OtherVersion shownFor() const { return m_kind; }
    QString text() const;
    QPushButton *takeButton() const { return m_take; }
    QPushButton *keepButton() const { return m_keep; }

signals:
    // The user chose the other version (for a deleted row: to leave the editor without storing).
    void otherVersionTaken(OtherVersion kind);

private:
    QLabel *m_text;
    QPushButton *m_take;
    QPushButton *m_keep;
    OtherVersion m_kind = OtherVersion::None;
};

// Ties a notice to the editor of the current row of a list: while the editor is shown the row is
// held (TDataSet::holdRow), so that reading the list again never replaces it; a changed or
// deleted version found then shows the notice. Taking a changed version puts the stored values
// in the fields; taking a deleted one calls `leave`, which closes the editor without storing.
// Owned by the editor.
class TEditedRowWatch : public QObject
{
    Q_OBJECT
public:
    TEditedRowWatch(QWidget *editor, TDataSource *source, TChangeNotice *notice, std::function<void()> leave);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hold();
    void release();
    void found(const QVariant &key, OtherVersion kind);
    void taken(OtherVersion kind);

    QWidget *m_editor;
    QPointer<TDataSource> m_source;
    TChangeNotice *m_notice;
    std::function<void()> m_leave;
    std::unique_ptr<TRowHold> m_hold;
    QMetaObject::Connection m_found;
};
