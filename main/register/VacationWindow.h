#pragma once

#include "RegisterEditor.h"

class TRegisterLists;

// The vacation editor: "Ok" stores the vacation, runs the vacation accounting and tells the user
// its outcome in a plain message box.
class Turlopy : public TRegisterEditor
{
    Q_OBJECT
public:
    Turlopy(TRegisterLists *lists, QWidget *parent);

    static inline const QString NotEnoughDays = QStringLiteral("Pracownik nie ma tylu dostępnych dni urlopu.");

protected:
    void Ok() override;

private:
    TRegisterLists *m_lists;
};
