#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TDataSet;
class TDataSource;

// The general rename dialog: one name field bound to a column of the current row of a list.
// "&Zapisz" ends it with Accepted (the caller stores the row), "Z&rezygnuj", Escape and the close
// box with Rejected (the caller discards the change). The dialog never stores or discards itself.
// A blank name is refused: while the field holds nothing but blanks, "&Zapisz" is disabled and a
// line under the field says why.
class TbcChangeName : public QDialog
{
    Q_OBJECT
public:
    // The name field shows and edits this column of the bound list; maxLength is the column's length.
    TbcChangeName(const QString &field, int maxLength, QWidget *owner);

    // Binds the dialog's data source to the list whose current row is renamed.
    void BindDataSet(TDataSet *dataSet);

    TDataSource *dsMain;

    void accept() override;

private:
    QLabel *lblNazwa;
    QLineEdit *edtNazwa;
    QPushButton *btnSave;
    QPushButton *btnCancel;
    QLabel *lblBlankName;

    bool nameIsBlank() const;
    void nameChanged();
};

// Renames an entry of my documents (MD_NAME of qryMojeDok).
class TZmianNazwyMojegoDok : public TbcChangeName
{
    Q_OBJECT
public:
    explicit TZmianNazwyMojegoDok(QWidget *owner);
};

// Renames a subcategory of the catalogue (KAT of the administration panel's qryTree2).
class TZmienPodkategorie : public TbcChangeName
{
    Q_OBJECT
public:
    explicit TZmienPodkategorie(QWidget *owner);
};
