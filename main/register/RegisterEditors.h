#pragma once

#include "RegisterEditor.h"

class TRegisterLists;

// The small register editors: one list each, the fields of one row.

class TListakontakt : public TRegisterEditor
{
    Q_OBJECT
public:
    TListakontakt(TRegisterLists *lists, QWidget *parent);
};

class TPracownicy : public TRegisterEditor
{
    Q_OBJECT
public:
    TPracownicy(TRegisterLists *lists, QWidget *parent);
};

class Tspoznienia : public TRegisterEditor
{
    Q_OBJECT
public:
    Tspoznienia(TRegisterLists *lists, QWidget *parent);
};

// Opens at the top left corner of the screen instead of over the main window.
class Tl4 : public TRegisterEditor
{
    Q_OBJECT
public:
    Tl4(TRegisterLists *lists, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;
};

class TZatrudnienie : public TRegisterEditor
{
    Q_OBJECT
public:
    TZatrudnienie(TRegisterLists *lists, QWidget *parent);
};

class TDzieci : public TRegisterEditor
{
    Q_OBJECT
public:
    TDzieci(TRegisterLists *lists, QWidget *parent);
};
