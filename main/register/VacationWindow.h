#pragma once

#include "RegisterEditor.h"

class TRegisterLists;

// The vacation editor: "Ok" stores the vacation and runs the vacation accounting.
class Turlopy : public TRegisterEditor
{
    Q_OBJECT
public:
    Turlopy(TRegisterLists *lists, QWidget *parent);

protected:
    void Ok() override;

private:
    TRegisterLists *m_lists;
};
